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
const QLatin1String SocketName("CorvessaZT.socket");
const QLatin1String AddressName("CorvessaZT.address");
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
// Gone already counts as removed.
bool removeUnheldLock(const QString &path)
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
        && held.st_size > 0 && ::lstat(name.constData(), &named) == 0 && named.st_dev == held.st_dev
        && named.st_ino == held.st_ino;
    const bool removed = removable && ::unlink(name.constData()) == 0;
    ::close(handle);
    return removed;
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

QString SingleInstance::lockFolder()
{
    const QString config = userConfigFolder();
    return config.isEmpty() ? QString()
                            : privateFolderIn(config, QStringLiteral("CorvessaZT-lock"));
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
    // Only now: closing the server removes its socket through this handle.
    if (m_socketFolder >= 0)
        ::close(m_socketFolder);
}

QString SingleInstance::lockPath() const
{
    return m_folder.isEmpty() ? QString() : QDir(m_folder).filePath(LockName);
}

QString SingleInstance::socketPath() const
{
    return m_folder.isEmpty() ? QString() : QDir(m_folder).filePath(SocketName);
}

QString SingleInstance::addressPath() const
{
    return m_folder.isEmpty() ? QString() : QDir(m_folder).filePath(AddressName);
}

void SingleInstance::setArrivalHandler(std::function<void(const QStringList &)> handler)
{
    m_handler = std::move(handler);
}

bool SingleInstance::claim()
{
    // No private place for a lock at all (no config folder, a home that cannot be written):
    // rather run than refuse to start.
    if (m_folder.isEmpty() || !makePrivateFolder(m_folder))
        return true;
    m_lock = std::make_unique<QLockFile>(lockPath());
    // Stale only when its program is gone (the lock file names the process); a program that
    // runs for weeks keeps its lock.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() != QLockFile::LockFailedError) {
            // The folder cannot hold a lock: rather run than refuse to start.
            m_lock.reset();
            return true;
        }
        m_lock.reset();
        return false;
    }
    m_place = placeOf(m_folder);
    // No command writes over the lock or the files beside it while the program holds it: a
    // later start would find a lock it cannot read, or an address that leads nowhere.
    keep(lockPath());
    keep(addressPath());
    // An address left by a program that crashed names a socket that no one listens on.
    QFile::remove(addressPath());
    listen();
    return true;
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
    const QDeadlineTimer deadline(timeoutMs);
    if (claim())
        return Start::First;
    for (;;) {
        switch (offer(arguments, deadline)) {
        case Offer::Taken:
            return Start::HandedOver;
        case Offer::CopiedLockRemoved:
            // Another start in the copy may have been quicker; then it is the first.
            if (claim())
                return Start::First;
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
    }
    return Offer::Unanswered;
}

} // namespace platform
