#include "platform/singleinstance_ui.h"

#include "platform/safefile.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

const QLatin1String LockName("CorvessaZT.lock");
const QLatin1String SocketName("CorvessaZT.socket");
constexpr char Acknowledged = '1';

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

} // namespace

QString SingleInstance::runtimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && isOwnedPrivateFolder(runtime))
        return runtime;
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        cache = QDir::home().filePath(QStringLiteral(".cache"));
    // A folder of that name that is not a private one of the user's (a link, say) is passed
    // by; every start tries the names in the same order, so all find the same one.
    for (int n = 1; n <= 3; ++n) {
        const QString folder = QDir(cache).filePath(
            n == 1 ? QStringLiteral("CorvessaZT") : QStringLiteral("CorvessaZT-%1").arg(n));
        if (makeOwnedPrivateFolder(folder))
            return folder;
    }
    return QString();
}

SingleInstance::SingleInstance(const QString &folder)
    : m_folder(folder.isEmpty() ? runtimeFolder() : folder)
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
    delete m_server;
    if (m_lock)
        m_lock->unlock();
    // Only now: closing the server removes its socket through this handle.
    if (m_folderHandle >= 0)
        ::close(m_folderHandle);
}

QString SingleInstance::lockPath() const
{
    return m_folder.isEmpty() ? QString() : QDir(m_folder).filePath(LockName);
}

QString SingleInstance::socketPath() const
{
    return m_folder.isEmpty() ? QString() : QDir(m_folder).filePath(SocketName);
}

QString SingleInstance::socketAddress()
{
    // A socket's address holds at most 107 bytes. A deeper folder (a long home or runtime
    // folder) is reached through this program's handle on it, whose name is short.
    const QString path = socketPath();
    if (size_t(QFile::encodeName(path).size()) < sizeof(sockaddr_un::sun_path))
        return path;
    if (m_folderHandle < 0) {
        m_folderHandle
            = ::open(QFile::encodeName(m_folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    if (m_folderHandle < 0)
        return path;
    return QStringLiteral("/proc/self/fd/%1/").arg(m_folderHandle) + SocketName;
}

void SingleInstance::setArrivalHandler(std::function<void(const QStringList &)> handler)
{
    m_handler = std::move(handler);
}

bool SingleInstance::claim()
{
    // No private place for a lock at all (no runtime folder, a home that cannot be written):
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
    listen();
    return true;
}

void SingleInstance::listen()
{
    // A socket file left by a crashed program; the lock says it is ours now.
    const QString address = socketAddress();
    QLocalServer::removeServer(address);
    m_server = new QLocalServer;
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(address))
        return;
    QObject::connect(m_server, &QLocalServer::newConnection, m_server, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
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

bool SingleInstance::handOver(const QStringList &arguments, int timeoutMs)
{
    if (m_folder.isEmpty())
        return false;
    const QString address = socketAddress();
    QElapsedTimer clock;
    clock.start();
    // The first program may still be starting: its socket comes a moment after its lock.
    while (clock.elapsed() < timeoutMs) {
        QLocalSocket socket;
        socket.connectToServer(address);
        if (socket.waitForConnected(std::max<int>(100, timeoutMs - int(clock.elapsed())))) {
            socket.write(framed(arguments));
            socket.flush();
            while (socket.bytesAvailable() < 1 && clock.elapsed() < timeoutMs) {
                if (!socket.waitForReadyRead(100) && socket.state() != QLocalSocket::ConnectedState)
                    break;
            }
            if (socket.bytesAvailable() >= 1 && socket.read(1) == QByteArray(1, Acknowledged))
                return true;
        }
        QThread::msleep(100);
    }
    return false;
}

} // namespace platform
