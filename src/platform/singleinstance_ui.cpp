#include "platform/singleinstance_ui.h"

#include "platform/folders.h"
#include "platform/safefile.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

const QLatin1String LockName("CorvessaZT.lock");
const QLatin1String StartLockName("CorvessaZT.start");
const QLatin1String SocketName("CorvessaZT.socket");
const QLatin1String AddressName("CorvessaZT.address");
const QLatin1String NotesName("CorvessaZT.temporaries");
constexpr char Acknowledged = '1';
// A path, with room to spare; anything longer is not an address of ours.
constexpr qsizetype MaxAddressSize = 4096;

QByteArray framed(const QStringList &arguments)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out << arguments;
    QByteArray message;
    QDataStream frame(&message, QIODevice::WriteOnly);
    frame << quint32(payload.size());
    message += payload;
    return message;
}

// The first of name, name-2, name-3 in parent that is a private folder of the user's, made
// when missing. A folder of that name that is not one (a link, say) is passed by; every
// start tries the names in the same order, so all find the same one.
QString privateFolderIn(const QString &parent, const QString &name)
{
    for (int n = 1; n <= 3; ++n) {
        const QString folder
            = QDir(parent).filePath(n == 1 ? name : QStringLiteral("%1-%2").arg(name).arg(n));
        if (makeOwnedPrivateFolder(folder))
            return folder;
    }
    return QString();
}

// A socket's address holds at most 107 bytes. A socket in a deeper folder (a long home or
// runtime folder) is reached through a handle on its folder, whose name is short.
QString addressThrough(int folderHandle, const QString &name)
{
    return QStringLiteral("/proc/self/fd/%1/").arg(folderHandle) + name;
}

// The socket named in the address file; empty while there is none. The file lies in the
// lock's folder, and is taken only as a regular file of the user's.
QString namedSocket(const QString &addressPath)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(addressPath).constData(), &info) != 0 || !S_ISREG(info.st_mode)
        || info.st_uid != ::geteuid() || info.st_size > MaxAddressSize)
        return QString();
    QByteArray bytes;
    if (!readWholeFile(addressPath, &bytes) || !bytes.endsWith('\n'))
        return QString();
    bytes.chop(1);
    const QString path = QFile::decodeName(bytes);
    return QDir::isAbsolutePath(path) ? path : QString();
}

// The socket's name in the runtime folder: one of this lock's own, so that programs on other
// settings folders keep theirs.
QString runtimeSocketName(const QString &lockFolder)
{
    const QByteArray digest = QCryptographicHash::hash(
        QFile::encodeName(QFileInfo(lockFolder).absoluteFilePath()), QCryptographicHash::Sha256);
    return QStringLiteral("CorvessaZT-%1.socket").arg(QLatin1String(digest.toHex().left(16)));
}

// Reads one framed list of strings from the socket, waiting until the deadline; nothing when
// none came whole in time or it is too long to be one of ours.
std::optional<QStringList> readFramed(QLocalSocket &socket, const QDeadlineTimer &deadline)
{
    auto waitFor = [&](qint64 bytes) {
        while (socket.bytesAvailable() < bytes) {
            if (deadline.hasExpired() || socket.state() != QLocalSocket::ConnectedState)
                return false;
            socket.waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 1, 100)));
        }
        return true;
    };
    if (!waitFor(4))
        return std::nullopt;
    quint32 size = 0;
    QDataStream(socket.read(4)) >> size;
    // A path, with room to spare.
    if (size > 64 * 1024 || !waitFor(size))
        return std::nullopt;
    QStringList list;
    QDataStream in(socket.read(size));
    in >> list;
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    return list;
}

// The place of a lock folder as both programs name it, whatever link either was started
// through.
QString placeOf(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(folder).absoluteFilePath() : canonical;
}

// Removes the lock file at path when no program holds it. A program holds its lock file
// locked (flock) from the moment it made it until it ends, and writes its process number
// after: a lock file that nobody holds and that names a process is a copy, or left over.
// An empty one is being made, unless the caller holds the start lock, which every start
// holds while it makes its lock: then it was left by a program that ended meanwhile.
// Gone already counts as removed.
bool removeUnheldLock(const QString &path, bool emptyToo = false)
{
    const QByteArray name = QFile::encodeName(path);
    const int handle = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0)
        return errno == ENOENT;
    struct stat held
    {
    };
    struct stat named
    {
    };
    // The name must still be the file locked, so that a lock made meanwhile is left alone.
    const bool removable = ::flock(handle, LOCK_EX | LOCK_NB) == 0 && ::fstat(handle, &held) == 0
        && (held.st_size > 0 || emptyToo) && ::lstat(name.constData(), &named) == 0
        && named.st_dev == held.st_dev && named.st_ino == held.st_ino;
    const bool removed = removable && ::unlink(name.constData()) == 0;
    ::close(handle);
    return removed;
}

// Whether a program holds the lock file at path: the system holds its lock (flock) for it
// until it ends. A lock file that is gone, or that nobody holds, is no program's.
bool isLockHeld(const QString &path)
{
    const int handle
        = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0)
        return errno != ENOENT;
    const bool free = ::flock(handle, LOCK_SH | LOCK_NB) == 0;
    ::close(handle);
    return !free;
}

// Connects to the socket at path only when it is a socket of the user's in a private folder
// of the user's: a socket that someone else put in place would receive the command line,
// file names and all.
bool connectToOwnSocket(QLocalSocket &socket, const QString &path, int timeoutMs)
{
    const QFileInfo place(path);
    const int folder = openOwnedPrivateFolder(place.path());
    if (folder < 0)
        return false;
    struct stat info
    {
    };
    const QByteArray name = QFile::encodeName(place.fileName());
    const bool own = ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISSOCK(info.st_mode) && info.st_uid == ::geteuid();
    bool connected = false;
    if (own) {
        socket.connectToServer(addressThrough(folder, place.fileName()));
        connected = socket.waitForConnected(timeoutMs);
    }
    ::close(folder);
    return connected;
}

} // namespace

namespace {

// A folder in which no one but the user, or the system, may make, rename or remove an entry:
// no one else can take the lock's name there before the user's first start, nor move the
// lock away under a running program.
bool onlyTheUserWritesIn(const QString &folder)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && (info.st_uid == ::geteuid() || info.st_uid == 0)
        && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

QString SingleInstance::lockFolder()
{
    const QString config = userConfigFolder();
    if (config.isEmpty() || !makePrivateFolder(config))
        return QString();
    // Beside the settings, where every start on them finds it, unless others may write
    // there: then its name may be theirs, so whether a start found it must not decide where
    // the lock is.
    if (onlyTheUserWritesIn(config)) {
        const QString folder = privateFolderIn(config, QStringLiteral("CorvessaZT-lock"));
        if (!folder.isEmpty())
            return folder;
    }
    // Else in the user's private data folder, under a name of these settings' own, which
    // every start on them takes whatever another user has made.
    const QString data = userDataFolder();
    if (!isOwnedPrivateFolder(data))
        return QString();
    const QByteArray digest
        = QCryptographicHash::hash(QFile::encodeName(placeOf(config)), QCryptographicHash::Sha256);
    const QString folder = QDir(data).filePath(
        QStringLiteral(".CorvessaZT-lock-") + QLatin1String(digest.toHex().left(16)));
    return makeOwnedPrivateFolder(folder) ? folder : QString();
}

QString SingleInstance::noLockText()
{
    return QStringLiteral("Corvessa ZT kann seine Sperre nicht anlegen, an der ein zweiter Start "
                          "erkennt, dass es auf diesen Dateien schon läuft: Weder im "
                          "Einstellungsordner %1 noch im Datenordner %2 gibt es einen Ordner, "
                          "den nur Sie verändern dürfen. Damit nicht zwei Programme dieselben "
                          "Dateien überschreiben, wird Corvessa ZT nicht gestartet.\r\nBitte "
                          "sorgen Sie dafür, dass nur Sie in einen der beiden Ordner schreiben "
                          "dürfen.")
        .arg(userConfigFolder(), userDataFolder());
}

QString SingleInstance::runtimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && isOwnedPrivateFolder(runtime))
        return runtime;
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        cache = QDir::home().filePath(QStringLiteral(".cache"));
    return privateFolderIn(cache, QStringLiteral("CorvessaZT"));
}

SingleInstance::SingleInstance(const QString &folder)
    : m_folder(folder.isEmpty() ? lockFolder() : folder)
{
}

SingleInstance::~SingleInstance()
{
    for (const QString &kept : std::as_const(m_kept))
        releaseProgramFile(kept);
    // First, so that no later start is sent to a socket that is about to close.
    if (m_addressWritten)
        QFile::remove(addressPath());
    if (m_server)
        m_server->close();
    delete m_server;
    if (m_lock)
        m_lock->unlock();
    releaseStartLock();
    // Only now: closing the server removes its socket through this handle.
    if (m_socketFolder >= 0)
        ::close(m_socketFolder);
}

QString SingleInstance::lockPath() const
{
    return m_folder.isEmpty() ? QString() : QDir(m_folder).filePath(LockName);
}

QString SingleInstance::startLockPath() const
{
    return m_folder.isEmpty() ? QString() : QDir(m_folder).filePath(StartLockName);
}

QString SingleInstance::socketPath() const
{
    return m_folder.isEmpty() ? QString() : QDir(m_folder).filePath(SocketName);
}

QString SingleInstance::addressPath() const
{
    return m_folder.isEmpty() ? QString() : QDir(m_folder).filePath(AddressName);
}

QString SingleInstance::notesFolder() const
{
    return m_folder.isEmpty() ? QString() : QDir(m_folder).filePath(NotesName);
}

void SingleInstance::setArrivalHandler(std::function<void(const QStringList &)> handler)
{
    m_handler = std::move(handler);
}

SingleInstance::StartLock SingleInstance::takeStartLock(bool wait)
{
    if (m_startLock >= 0)
        return StartLock::Held;
    // Never through a link, never a pipe's open that could wait: the file is made here, in
    // the private folder, and stays there for every later start.
    const int handle = ::open(QFile::encodeName(startLockPath()).constData(),
        O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (handle < 0)
        return StartLock::Unavailable;
    struct stat info
    {
    };
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(handle);
        return StartLock::Unavailable;
    }
    int result = 0;
    while ((result = ::flock(handle, wait ? LOCK_EX : LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (result != 0) {
        const int error = errno;
        ::close(handle);
        return error == EWOULDBLOCK ? StartLock::Busy : StartLock::Unavailable;
    }
    m_startLock = handle;
    return StartLock::Held;
}

void SingleInstance::releaseStartLock()
{
    if (m_startLock < 0)
        return;
    // Released for the starts that wait for it, also where a process forked from this one
    // still has the file open.
    ::flock(m_startLock, LOCK_UN);
    ::close(m_startLock);
    m_startLock = -1;
}

bool SingleInstance::claim()
{
    if (!claimForStart(false))
        return false;
    answerLaterStarts();
    return true;
}

bool SingleInstance::claimForStart(bool wait)
{
    // No private place for a lock at all (no config folder, a home that cannot be written): a
    // start that cannot tell whether another program runs on the same files is no program.
    if (m_folder.isEmpty() || !makePrivateFolder(m_folder)) {
        m_noLock = true;
        return false;
    }
    // A folder that holds no lock of this kind (no flock) is taken as it is: the lock alone
    // then keeps the programs apart, as a program that answers at once.
    const StartLock start = takeStartLock(wait);
    if (start == StartLock::Busy)
        return false;
    m_lock = std::make_unique<QLockFile>(lockPath());
    // Stale only when its program is gone (the lock file names the process); a program that
    // runs for weeks keeps its lock.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() != QLockFile::LockFailedError) {
            // The folder cannot hold a lock.
            m_lock.reset();
            releaseStartLock();
            m_noLock = true;
            return false;
        }
        // A lock that nobody holds came with a copy of the files (a home copied while its
        // program ran, which the lock names): this program's own is made in its place.
        if (!removeUnheldLock(lockPath(), start == StartLock::Held) || !m_lock->tryLock(0)) {
            m_lock.reset();
            releaseStartLock();
            return false;
        }
    }
    m_place = placeOf(m_folder);
    // No command writes over the lock or the files beside it while the program holds it: a
    // later start would find a lock it cannot read, or an address that leads nowhere.
    keep(lockPath());
    keep(startLockPath());
    keep(addressPath());
    // An address left by a program that crashed names a socket that no one listens on.
    QFile::remove(addressPath());
    return true;
}

void SingleInstance::answerLaterStarts()
{
    if (m_lock && m_lock->isLocked() && !m_server)
        listen();
    // After the address is written: a start let go finds the socket it is to hand over to.
    releaseStartLock();
}

void SingleInstance::keep(const QString &path)
{
    keepProgramFile(path);
    m_kept.append(path);
}

bool SingleInstance::listenIn(const QString &folder, const QString &name)
{
    m_socketFolder = openOwnedPrivateFolder(folder);
    if (m_socketFolder < 0)
        return false;
    const QString address = addressThrough(m_socketFolder, name);
    // A socket file left by a crashed program; the lock says it is ours now.
    QLocalServer::removeServer(address);
    if (m_server->listen(address))
        return true;
    ::close(m_socketFolder);
    m_socketFolder = -1;
    return false;
}

void SingleInstance::listen()
{
    m_server = new QLocalServer;
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QString socket = socketPath();
    if (!listenIn(m_folder, SocketName)) {
        // Some file systems hold no sockets (a home on a network share).
        const QString runtime = runtimeFolder();
        const QString name = runtimeSocketName(m_folder);
        if (runtime.isEmpty() || !listenIn(runtime, name))
            return;
        socket = QDir(runtime).filePath(name);
    }
    keep(socket);
    m_addressWritten
        = writeFileSafely(addressPath(), QFile::encodeName(socket) + '\n', WriteFor::Program);
    QObject::connect(m_server, &QLocalServer::newConnection, m_server, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // The place of this lock first: a start hands over only to the program of its
            // own files, not to one whose lock it found in a copy of them.
            socket->write(framed({ m_place }));
            socket->flush();
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (socket->bytesAvailable() < 4)
                    return;
                QDataStream peek(socket->peek(4));
                quint32 size = 0;
                peek >> size;
                // A command line is short; anything else is not a start of ours.
                if (size > 1024 * 1024) {
                    socket->abort();
                    return;
                }
                if (socket->bytesAvailable() < qint64(size) + 4)
                    return;
                socket->read(4);
                QDataStream in(socket->read(size));
                QStringList arguments;
                in >> arguments;
                socket->write(&Acknowledged, 1);
                socket->flush();
                if (m_handler)
                    m_handler(arguments);
            });
        }
    });
}

SingleInstance::Start SingleInstance::start(const QStringList &arguments, int timeoutMs)
{
    // Waits, as long as it takes, for a program that is still starting on these files.
    if (claimForStart(true))
        return Start::First;
    if (m_noLock)
        return Start::NoLock;
    // The program that holds the lock has started (it let go of the start lock): it answers
    // from its event loop.
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        switch (offer(arguments, deadline)) {
        case Offer::Taken:
            return Start::HandedOver;
        case Offer::CopiedLockRemoved:
        case Offer::FirstEnded:
            // Another start may have been quicker; then it is the first.
            if (claimForStart(true))
                return Start::First;
            if (m_noLock)
                return Start::NoLock;
            if (deadline.hasExpired())
                return Start::Unanswered;
            break;
        case Offer::Unanswered:
            return Start::Unanswered;
        }
    }
}

bool SingleInstance::handOver(const QStringList &arguments, int timeoutMs)
{
    return offer(arguments, QDeadlineTimer(timeoutMs)) == Offer::Taken;
}

SingleInstance::Offer SingleInstance::offer(
    const QStringList &arguments, const QDeadlineTimer &deadline)
{
    if (m_folder.isEmpty())
        return Offer::Unanswered;
    const QString ownPlace = placeOf(m_folder);
    // The first program may still be starting: its socket and the address come a moment
    // after its lock. The address is read again each time, as a crashed program's may still
    // be there.
    while (!deadline.hasExpired()) {
        const QString path = namedSocket(addressPath());
        QLocalSocket socket;
        if (!path.isEmpty()
            && connectToOwnSocket(
                socket, path, int(std::max<qint64>(100, deadline.remainingTime())))) {
            const std::optional<QStringList> place = readFramed(socket, deadline);
            if (place && place->value(0) != ownPlace) {
                // A program on other files, named by a copy of its lock and address that
                // came with these files: the lock is nobody's here.
                socket.abort();
                if (removeUnheldLock(lockPath()))
                    return Offer::CopiedLockRemoved;
            } else if (place) {
                socket.write(framed(arguments));
                socket.flush();
                while (socket.bytesAvailable() < 1 && !deadline.hasExpired()) {
                    if (!socket.waitForReadyRead(100)
                        && socket.state() != QLocalSocket::ConnectedState)
                        break;
                }
                if (socket.bytesAvailable() >= 1 && socket.read(1) == QByteArray(1, Acknowledged))
                    return Offer::Taken;
            }
        }
        QThread::msleep(std::clamp<qint64>(deadline.remainingTime(), 0, 100));
        // A program that has ended holds no lock any more.
        if (!isLockHeld(lockPath()))
            return Offer::FirstEnded;
    }
    return Offer::Unanswered;
}

} // namespace platform
