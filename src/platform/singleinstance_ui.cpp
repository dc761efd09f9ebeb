#include "platform/singleinstance_ui.h"

#include "platform/safefile.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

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
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime;
    // Without a runtime folder: one of our own that only the user may enter.
    const QString own = QDir::temp().filePath(QStringLiteral("corvessazt-%1").arg(::getuid()));
    makePrivateFolder(own);
    return own;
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
}

QString SingleInstance::lockPath() const
{
    return QDir(m_folder).filePath(LockName);
}

QString SingleInstance::socketPath() const
{
    const QString path = QDir(m_folder).filePath(SocketName);
    // A socket's path holds at most 107 bytes. A deeper folder (a long TMPDIR) has its socket
    // in a short private folder of the user's, named by a digest of the folder, so that the
    // program still answers a second start and each folder keeps a socket of its own.
    if (size_t(QFile::encodeName(path).size()) < sizeof(sockaddr_un::sun_path))
        return path;
    const QString shortFolder = QStringLiteral("/tmp/corvessazt-%1").arg(::getuid());
    makePrivateFolder(shortFolder);
    const QByteArray digest
        = QCryptographicHash::hash(QFile::encodeName(m_folder), QCryptographicHash::Md5).toHex();
    return shortFolder + QLatin1Char('/') + QLatin1String(digest.left(16))
        + QStringLiteral(".socket");
}

void SingleInstance::setArrivalHandler(std::function<void(const QStringList &)> handler)
{
    m_handler = std::move(handler);
}

bool SingleInstance::claim()
{
    makePrivateFolder(m_folder);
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
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer;
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath()))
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
    QElapsedTimer clock;
    clock.start();
    // The first program may still be starting: its socket comes a moment after its lock.
    while (clock.elapsed() < timeoutMs) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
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
