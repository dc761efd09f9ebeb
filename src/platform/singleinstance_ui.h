#pragma once

// One program per user. The first program holds a lock file in the user's runtime folder
// and listens on a local socket beside it; a second start finds the lock, hands its command
// line over the socket and ends, and the first brings its window to the front. A lock left
// by a program that crashed is taken over.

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
    // folder: where the lock and the socket live (the user's runtime folder by default).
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

    // The user's runtime folder ($XDG_RUNTIME_DIR, else a private folder of our own).
    static QString runtimeFolder();

private:
    void listen();

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    std::function<void(const QStringList &)> m_handler;
};

} // namespace platform
