#pragma once

// One program per set of files. The first program holds a lock file in a private folder of
// the user's beside the settings file and listens on a local socket; a second start finds
// the lock, hands its command line over the socket and ends, and the first brings its window
// to the front. A lock left by a program that crashed is taken over, and so is one that came
// with a copy of the files (a home copied while its program ran): the first program names
// the place of its lock to each later start, which hands over only when it is its own.
//
// The lock's place depends on the settings' folder alone, as the files the program works on
// do: not on the session's runtime folder (a start over ssh, after su or from a job has
// none, or another one) nor on the cache, which cleaners empty while the program runs.
// Every start on the same files finds the same lock. It lies beside the settings when no
// one else may write in their folder; in a folder open to others (mode 1777), where another
// user may have made its names first, it lies in the user's private data folder under a
// name of those settings' own. Where there is no such place, no start runs as a program.
//
// The socket lies beside the lock. Where that folder's file system holds no sockets, it lies
// in the user's runtime folder instead. Either way a file beside the lock names its place,
// so that a start with another runtime folder, or none, finds it.
//
// The folders are ones that no other user can make, take or remove (see
// makeOwnedPrivateFolder), and a socket is reached only when it is the user's own.
//
// A program answers later starts only once it has started (its event loop runs). Until
// then it holds a second lock beside the first, the start lock, which every start takes
// before it looks at the lock: a later start waits for the program that is still starting,
// however long its start takes, and goes on when that program answers or ends (the system
// frees the lock of a program that ended). Only a program that is past its start and does
// not answer is called unanswered.

#include <QLockFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QDeadlineTimer;
class QLocalServer;

namespace platform {

class SingleInstance
{
public:
    // folder: where the lock lives, a folder the caller knows to be the user's (lockFolder()
    // by default).
    explicit SingleInstance(const QString &folder = QString());
    ~SingleInstance();

    enum class Start {
        First, // this program holds the lock and listens for later starts
        HandedOver, // the program of the same files took the command line
        Unanswered, // a program holds the lock but took nothing in time
        NoLock, // no lock can be made: whether a program runs on the same files is unknown
    };
    // Takes the lock, or hands the command line to the program that holds it. A lock that
    // came with a copy of the files, naming the program of the original, is taken over. While
    // another program holds the start lock, it waits for it; the program that holds the lock
    // after its start has timeoutMs to take the command line. The first program is starting:
    // it answers later starts from answerLaterStarts() on.
    Start start(const QStringList &arguments, int timeoutMs = 5000);

    // Takes the lock; true for the first program, which then listens for later starts. False
    // too while another program holds the start lock, and where no lock can be made
    // (lockUnavailable).
    bool claim();
    // No lock could be made in the lock's folder, or there is none.
    bool lockUnavailable() const { return m_noLock; }
    // Takes the lock for a program that is still starting: later starts wait for it until
    // answerLaterStarts() or its end. wait: waits while another program holds the start lock
    // instead of giving up. A lock that nobody holds (one that came with a copy of the files)
    // is taken over.
    bool claimForStart(bool wait);
    // The first program has started: it listens for later starts, names its socket beside
    // the lock and lets the starts that wait for it go on.
    void answerLaterStarts();
    // Called in the first program with the command line of each later start.
    void setArrivalHandler(std::function<void(const QStringList &)> handler);
    // A later start: hands the command line to the first program; true when it took it.
    // A program whose lock lies elsewhere takes nothing: its lock here is a copy, and is
    // removed when nobody holds it.
    bool handOver(const QStringList &arguments, int timeoutMs = 5000);

    QString lockPath() const;
    // The start lock beside the lock.
    QString startLockPath() const;
    // The socket's place beside the lock.
    QString socketPath() const;
    // The file beside the lock that names the socket the first program listens on.
    QString addressPath() const;
    // The folder beside the lock where the saves of the program that holds it note their
    // temporary files (platform::setTemporaryNotesFolder): one for each set of files.
    QString notesFolder() const;

    // A private folder of the user's in the user's config folder, where the settings file
    // lies, where only the user may write there; else one in the user's private data folder
    // named after the config folder; empty when there is none.
    static QString lockFolder();
    // What a start says that can make no lock, and ends.
    static QString noLockText();
    // Where the socket goes when the lock's folder cannot hold one: $XDG_RUNTIME_DIR when it
    // is a private folder of the user's, else a private folder in the user's cache folder;
    // empty when there is none.
    static QString runtimeFolder();

private:
    enum class Offer { Taken, CopiedLockRemoved, FirstEnded, Unanswered };
    Offer offer(const QStringList &arguments, const QDeadlineTimer &deadline);
    enum class StartLock { Held, Busy, Unavailable };
    StartLock takeStartLock(bool wait);
    void releaseStartLock();
    void listen();
    bool listenIn(const QString &folder, const QString &name);
    // Keeps the file from being written over while this program holds the lock.
    void keep(const QString &path);

    QString m_folder;
    // The lock folder's place, which the first program tells each later start.
    QString m_place;
    std::unique_ptr<QLockFile> m_lock;
    // The start lock while this program holds it (flock), -1 otherwise.
    int m_startLock = -1;
    QLocalServer *m_server = nullptr;
    // The socket's folder, held open: the socket is bound through it, by a name short enough
    // for a socket's address whatever the depth of the folder.
    int m_socketFolder = -1;
    bool m_addressWritten = false;
    bool m_noLock = false;
    QStringList m_kept;
    std::function<void(const QStringList &)> m_handler;
};

} // namespace platform
