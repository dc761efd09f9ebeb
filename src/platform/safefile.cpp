#include "platform/safefile.h"

#include "platform/clock.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool failingWrites = false;

// Our temporary files: hidden, named after the file they become, so that a crash leaves
// nothing that looks like data and the next start knows exactly what to remove.
const QLatin1String TemporaryMark(".corvessa-tmp-");

QString reasonOf(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("Der Datenträger ist voll");
    case EACCES:
    case EPERM:
        return QStringLiteral("Keine Berechtigung zum Schreiben in diesem Ordner");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("Der Ordner fehlt");
    case EROFS:
        return QStringLiteral("Der Datenträger ist schreibgeschützt");
    case EISDIR:
        return QStringLiteral("Unter diesem Namen steht ein Ordner");
    case EIO:
        return QStringLiteral("Fehler beim Zugriff auf den Datenträger");
    default:
        return QStringLiteral("Schreibfehler (%1)")
            .arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

QString readReasonOf(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("die Datei fehlt");
    case EACCES:
    case EPERM:
        return QStringLiteral("keine Berechtigung zum Lesen");
    case EISDIR:
        return QStringLiteral("unter diesem Namen steht ein Ordner");
    case EIO:
        return QStringLiteral("Fehler beim Zugriff auf den Datenträger");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

QString readFailedText(const QString &path, const QString &reason)
{
    return QStringLiteral("Die Datei %1 konnte nicht gelesen werden: %2.").arg(path, reason);
}

QString randomTail()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString tail;
    for (int i = 0; i < 6; ++i)
        tail += QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]);
    return tail;
}

bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(std::min<qint64>(size, 1 << 30)));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

QString stampKey(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QHash<QString, FileStamp> &stamps()
{
    static QHash<QString, FileStamp> all;
    return all;
}

} // namespace

void setFailingWritesForTest(bool fail)
{
    failingWrites = fail;
}

QString saveFailedText(const QString &path, const QString &reason)
{
    QString text = QStringLiteral("Datei konnte nicht gespeichert werden: ") + path;
    if (!reason.isEmpty())
        text += QStringLiteral(" (") + reason + QLatin1Char(')');
    return text;
}

QString temporaryFileNameFor(const QString &fileName)
{
    return QLatin1Char('.') + fileName + TemporaryMark;
}

bool writeFileSafely(const QString &path, const QByteArray &bytes, QString *error)
{
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!QFileInfo(folder).isDir())
        return fail(reasonOf(ENOENT));
    if (target.isDir())
        return fail(reasonOf(EISDIR));
    // A file the user made read-only stays as it is; renaming over it would ignore that.
    const QByteArray targetName = QFile::encodeName(target.absoluteFilePath());
    if (target.exists() && ::access(targetName.constData(), W_OK) != 0 && errno == EACCES)
        return fail(QStringLiteral("Die Datei ist schreibgeschützt"));

    QString temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 20 && fd < 0; ++attempt) {
        temporary
            = folder + QLatin1Char('/') + temporaryFileNameFor(target.fileName()) + randomTail();
        fd = ::open(QFile::encodeName(temporary).constData(),
            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0 && errno != EEXIST)
            return fail(reasonOf(errno));
    }
    if (fd < 0)
        return fail(reasonOf(EEXIST));
    const QByteArray temporaryName = QFile::encodeName(temporary);
    auto abandon = [&](int code) {
        ::close(fd);
        ::unlink(temporaryName.constData());
        return fail(reasonOf(code));
    };
    // The umask may have taken bits away, never added any; the mode is set exactly.
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0)
        return abandon(errno);
    if (failingWrites) {
        // As a full disk would: part of the data went out, then the write failed.
        writeAll(fd, bytes.constData(), bytes.size() / 2);
        return abandon(ENOSPC);
    }
    if (!writeAll(fd, bytes.constData(), bytes.size()) || ::fsync(fd) != 0)
        return abandon(errno);
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temporaryName.constData());
        return fail(reasonOf(code));
    }
    if (::rename(temporaryName.constData(), targetName.constData()) != 0) {
        const int code = errno;
        ::unlink(temporaryName.constData());
        return fail(reasonOf(code));
    }
    // The rename itself reaches the disk with the folder.
    const int dir
        = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool makeBackupCopy(const QString &path, QString *error)
{
    if (!QFileInfo::exists(path))
        return true;
    QByteArray bytes;
    if (!readWholeFile(path, &bytes, error))
        return false;
    return writeFileSafely(path + QStringLiteral(".bak"), bytes, error);
}

bool isRegularFile(const QString &path)
{
    struct stat info
    {
    };
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0
        && S_ISREG(info.st_mode);
}

bool readWholeFile(const QString &path, QByteArray *bytes, QString *error)
{
    bytes->clear();
    auto fail = [&](const QString &reason) {
        if (error)
            *error = readFailedText(path, reason);
        return false;
    };
    // Opened without waiting, so that a pipe without a writer cannot hang the program.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(readReasonOf(errno));
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0) {
        const int code = errno;
        ::close(fd);
        return fail(readReasonOf(code));
    }
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        return fail(readReasonOf(EISDIR));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(QStringLiteral("sie ist keine gewöhnliche Datei (Gerät oder Pipe)"));
    }
    if (info.st_size > MaxReadSize) {
        ::close(fd);
        return fail(QStringLiteral("sie ist größer als 1 GiB"));
    }
    QByteArray data;
    data.resize(qsizetype(info.st_size));
    qsizetype filled = 0;
    for (;;) {
        if (filled == data.size()) {
            // The file may have grown since it was measured.
            if (data.size() >= MaxReadSize) {
                ::close(fd);
                return fail(QStringLiteral("sie ist größer als 1 GiB"));
            }
            data.resize(data.size() + 65536);
        }
        const ssize_t got = ::read(fd, data.data() + filled, size_t(data.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int code = errno;
            ::close(fd);
            return fail(readReasonOf(code));
        }
        if (got == 0)
            break;
        filled += got;
    }
    ::close(fd);
    data.truncate(filled);
    *bytes = std::move(data);
    return true;
}

QStringList removeStaleTemporaryFiles(const QString &folder)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\..+\\.corvessa-tmp-[A-Za-z0-9]{6}$"));
    QStringList removed;
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (pattern.match(name).hasMatch() && QFile::remove(dir.filePath(name)))
            removed.append(name);
    }
    return removed;
}

bool makePrivateFolder(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QStringList missing;
    QString at = clean;
    while (!QFileInfo(at).exists()) {
        missing.prepend(at);
        const QString parent = QFileInfo(at).absolutePath();
        if (parent == at)
            break;
        at = parent;
    }
    for (const QString &step : missing) {
        if (::mkdir(QFile::encodeName(step).constData(), S_IRWXU) != 0 && errno != EEXIST)
            return false;
        ::chmod(QFile::encodeName(step).constData(), S_IRWXU);
    }
    return QFileInfo(clean).isDir();
}

// --- Stamps ----------------------------------------------------------------------------

namespace {

struct DiskState
{
    bool found = false;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    quint64 inode = 0;
    quint64 device = 0;
};

DiskState diskState(const QString &path)
{
    DiskState state;
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return state;
    state.found = true;
    state.size = qint64(info.st_size);
    state.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    state.changedNs = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    state.inode = quint64(info.st_ino);
    state.device = quint64(info.st_dev);
    return state;
}

// The real time, not the program's clock: file times are real.
qint64 realNowNs()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Longer than the coarsest file time step of the usual file systems.
constexpr qint64 SettledNs = qint64(3) * 1000000000;

// The guard tells another program's change from the bytes the program read or wrote; it
// needs no protection against a deliberate collision, so a fast hash serves.
QByteArray digestOf(const QByteArray &bytes)
{
    const QByteArrayView view(bytes);
    const quint64 parts[]
        = { quint64(qHash(view, size_t(0x5a17c0de))), quint64(qHash(view, size_t(0x2b9e4f31))) };
    return QByteArray(reinterpret_cast<const char *>(parts), sizeof parts);
}

bool sameDiskState(const FileStamp &stamp, const DiskState &state)
{
    return state.found && state.size == stamp.size && state.modifiedNs == stamp.modifiedNs
        && state.changedNs == stamp.changedNs && state.inode == stamp.inode
        && state.device == stamp.device;
}

} // namespace

FileStamp stampOfBytes(const QString &path, const QByteArray &bytes)
{
    FileStamp stamp;
    const QFileInfo info(path);
    stamp.exists = info.exists();
    stamp.size = bytes.size();
    stamp.modified = info.lastModified().toMSecsSinceEpoch();
    stamp.digest = digestOf(bytes);
    const DiskState state = diskState(path);
    if (state.found && state.size == stamp.size) {
        stamp.modifiedNs = state.modifiedNs;
        stamp.changedNs = state.changedNs;
        stamp.inode = state.inode;
        stamp.device = state.device;
        const qint64 age = realNowNs() - state.changedNs;
        stamp.settled = age > SettledNs;
    }
    return stamp;
}

void rememberFileStamp(const QString &path, const QByteArray &bytes)
{
    stamps().insert(stampKey(path), stampOfBytes(path, bytes));
}

void forgetFileStamp(const QString &path)
{
    stamps().remove(stampKey(path));
}

bool changedSinceRead(const QString &path, QByteArray *current)
{
    if (current)
        current->clear();
    const auto known = stamps().find(stampKey(path));
    if (known == stamps().end())
        return false;
    const QFileInfo info(path);
    if (!info.exists())
        // Removed meanwhile: writing it again loses nothing.
        return false;
    if (!known->exists)
        return true;
    // A settled file that the file system shows unchanged holds the same bytes; otherwise
    // the bytes decide, so that a file touched but not changed is no conflict.
    const DiskState state = diskState(path);
    if (known->settled && sameDiskState(*known, state))
        return false;
    if (state.found && state.size != known->size)
        return true;
    QByteArray bytes;
    if (!readWholeFile(path, &bytes))
        return false;
    const bool changed = bytes.size() != known->size || digestOf(bytes) != known->digest;
    if (!changed) {
        // The same bytes: from now on the file system's word is enough once it settled.
        // Only when nothing changed while it was read.
        const DiskState after = diskState(path);
        if (after.found && after.size == known->size && after.modifiedNs == state.modifiedNs
            && after.changedNs == state.changedNs && after.inode == state.inode
            && after.device == state.device) {
            known->modifiedNs = after.modifiedNs;
            known->changedNs = after.changedNs;
            known->inode = after.inode;
            known->device = after.device;
            known->settled = realNowNs() - after.changedNs > SettledNs;
        }
    }
    if (current)
        *current = std::move(bytes);
    return changed;
}

QString conflictPath(const QString &path)
{
    const QFileInfo info(path);
    const QString stem
        = info.completeBaseName().isEmpty() ? info.fileName() : info.completeBaseName();
    const QString extension = info.suffix().isEmpty() || info.completeBaseName().isEmpty()
        ? QString()
        : QLatin1Char('.') + info.suffix();
    const QString moment = Clock::now().toString(QStringLiteral("yyyy-MM-dd HH-mm"));
    const QDir dir = info.absoluteDir();
    QString candidate = dir.filePath(
        stem + QStringLiteral(" (Konflikt ") + moment + QLatin1Char(')') + extension);
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = dir.filePath(stem + QStringLiteral(" (Konflikt ") + moment + QLatin1Char(' ')
            + QString::number(n) + QLatin1Char(')') + extension);
    return candidate;
}

} // namespace platform
