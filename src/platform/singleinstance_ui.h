#pragma once

// One program per user. The first program holds a lock file in a private folder of the
// user's and listens on a local socket beside it; a second start finds the lock, hands its
// command line over the socket and ends, and the first brings its window to the front. A
// lock left by a program that crashed is taken over.
//
// The folder is one that no other user can make, take or remove: the user's runtime folder
// when it is private, else one in the user's own cache folder. A folder in the shared
// temporary folder could be made first by another user, or be removed by him between two
// starts, so that the second start would look elsewhere than the first.

#include <QLockFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QLocalServer;

namespace platform {

class SingleInstance
{
public:
    // folder: where the lock and the socket live, a folder the caller knows to be the
    // user's (runtimeFolder() by default).
    explicit SingleInstance(const QString &folder = QString());
    ~SingleInstance();

    // Takes the lock; true for the first program, which then listens for later starts.
    bool claim();
    // Called in the first program with the command line of each later start.
    void setArrivalHandler(std::function<void(const QStringList &)> handler);
    // A later start: hands the command line to the first program; true when it took it.
    bool handOver(const QStringList &arguments, int timeoutMs = 5000);

    QString lockPath() const;
    QString socketPath() const;

    // $XDG_RUNTIME_DIR when it is a private folder of the user's (see
    // makeOwnedPrivateFolder), else a private folder in the user's cache folder; empty when
    // there is none.
    static QString runtimeFolder();

private:
    void listen();
    // The address of the socket, short enough for a socket's address whatever the depth
    // of the folder.
    QString socketAddress();

    QString m_folder;
    int m_folderHandle = -1;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    std::function<void(const QStringList &)> m_handler;
};

} // namespace platform
