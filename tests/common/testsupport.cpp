/*
 * Helpers for tests that work with real files, folders, environment variables and processes. The
 * small functions read, write and inspect files and report failure through an empty or zero result
 * rather than an error. The scoped classes change the environment, the thread's capabilities or a
 * path's permission bits in the constructor and put the old value back in the destructor. For
 * root, permission bits count only while a RootFileRightsSetAside is alive, so it belongs before
 * an UnreadableFile or UnwritableFolder, and their holds() tells whether the kernel really
 * refuses. The last function forks a child that dies in the middle of a save.
 */
#include "testsupport.h"

#include "platform/safefile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

QString dataPath(const QString &relative)
{
    return QStringLiteral(CORVESSA_TEST_DATA "/") + relative;
}

// Whatever an earlier call left under the same name is deleted first, so two folders in use at
// once need different names. The mkpath also creates the base folder when it is not there yet.
QString freshFolder(const QString &name)
{
    QDir base(qEnvironmentVariable("CORVESSA_TEST_TMP"));
    QDir folder(base.filePath(name));
    folder.removeRecursively();
    base.mkpath(name);
    return folder.absolutePath();
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Keys are paths relative to the source folder. Line n of a file is at index n - 1, and a file
// ending in a newline has an empty last entry.
QMap<QString, QStringList> programSources()
{
    const QString sources = QDir::cleanPath(QStringLiteral(CORVESSA_TEST_DATA "/../../src"));
    QMap<QString, QStringList> files;
    QDirIterator it(sources, { QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(
            QDir(sources).relativeFilePath(path), QString::fromUtf8(readBytes(path)).split(u'\n'));
    }
    return files;
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// lstat looks at the link itself, so a link whose target is gone still counts.
bool isSymbolicLink(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Follows links. 0 stands for a failed stat as well as for a file with no permission bits.
unsigned fileMode(const QString &path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

bool waitsForFileLock(qint64 pid, const QString &path)
{
    struct stat info
    {
    };
    QFile locks(QStringLiteral("/proc/locks"));
    if (pid <= 0 || ::stat(QFile::encodeName(path).constData(), &info) != 0
        || !locks.open(QIODevice::ReadOnly))
        return false;
    // A waiting lock: "1: -> FLOCK  ADVISORY  WRITE <pid> <major>:<minor>:<inode> 0 EOF".
    const QString inode = QStringLiteral(":%1").arg(info.st_ino);
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QStringList parts = QString::fromLatin1(line).simplified().split(QLatin1Char(' '));
        // Split at the spaces, "1: -> FLOCK ADVISORY WRITE 4242 08:01:1234 0 EOF" has the arrow at
        // 1, the pid at 5 and the file at 6. A lock already held has no arrow, which moves its
        // fields one place down. The colon in front of the inode keeps 234 from matching 1234.
        if (parts.size() >= 7 && parts.at(1) == QLatin1String("->")
            && parts.at(2) == QLatin1String("FLOCK") && parts.at(5) == QString::number(pid)
            && parts.at(6).endsWith(inode))
            return true;
    }
    return false;
}

// A null value removes the variable, while an empty one sets it to the empty string.
ScopedVariable::ScopedVariable(const char *name, const QString &value)
    : m_name(name)
    , m_had(qEnvironmentVariableIsSet(name))
    , m_old(qgetenv(name))
{
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, QFile::encodeName(value));
}

ScopedVariable::~ScopedVariable()
{
    // qgetenv gives an empty array for an unset variable too, so m_had decides between the two.
    if (m_had)
        qputenv(m_name, m_old);
    else
        qunsetenv(m_name);
}

namespace {

// The capability sets of the calling thread, through the system calls themselves (no libcap).
bool threadCapabilities(__user_cap_data_struct (&data)[2])
{
    // Version 3 of the interface spreads the 64 capability bits over two structures, hence the
    // array of two. Pid 0 means the calling thread.
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool setThreadCapabilities(const __user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

const char *nameOf(NoFile kind)
{
    return kind == NoFile::Pipe ? "pipe" : "folder";
}

// Fails if the path already exists, whatever it is.
bool makeNoFile(NoFile kind, const QString &path)
{
    if (kind == NoFile::Folder)
        return QDir().mkdir(path);
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

QString cannotBeReadText(NoFile kind, const QString &path)
{
    return QStringLiteral("Die Datei ") + path + QStringLiteral(" konnte nicht gelesen werden: ")
        + (kind == NoFile::Pipe
                ? QStringLiteral("sie ist keine gewöhnliche Datei (Gerät oder Pipe).")
                : QStringLiteral("unter diesem Namen steht ein Ordner."));
}

// Does nothing for a user other than root. The change is to the calling thread alone, so the
// object must be destroyed on the thread that made it.
RootFileRightsSetAside::RootFileRightsSetAside()
{
    __user_cap_data_struct data[2] {};
    if (::geteuid() != 0 || !threadCapabilities(data))
        return;
    static_assert(sizeof m_savedCapabilities == sizeof data);
    std::memcpy(m_savedCapabilities, data, sizeof data);
    // The permitted set stays as it was, which is what lets the destructor raise the two
    // capabilities again. Both have numbers below 32 and so lie in data[0].
    data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    m_setAside = setThreadCapabilities(data);
}

RootFileRightsSetAside::~RootFileRightsSetAside()
{
    if (m_setAside) {
        __user_cap_data_struct data[2] {};
        std::memcpy(data, m_savedCapabilities, sizeof data);
        setThreadCapabilities(data);
    }
}

// The old mode is read before the chmod, for the destructor. Taking the read bits from 0644 leaves
// 0200.
UnreadableFile::UnreadableFile(const QString &path)
    : m_path(QFile::encodeName(path))
    , m_mode(fileMode(path))
{
    ::chmod(m_path.constData(), m_mode & ~0444u);
}

UnreadableFile::~UnreadableFile()
{
    ::chmod(m_path.constData(), m_mode);
}

bool UnreadableFile::holds() const
{
    // Without O_NONBLOCK, opening a pipe would wait for a writer.
    const int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    // Another error, such as a missing file, does not count as unreadable.
    return errno == EACCES;
}

UnwritableFolder::UnwritableFolder(const QString &path, unsigned mode)
    : m_path(QFile::encodeName(path))
    , m_mode(fileMode(path))
{
    ::chmod(m_path.constData(), mode);
}

UnwritableFolder::~UnwritableFolder()
{
    ::chmod(m_path.constData(), m_mode);
}

bool UnwritableFolder::holds() const
{
    const QByteArray probe = m_path + "/.unwritable-probe";
    // O_EXCL makes sure that the probe removed below is one created here.
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.constData());
        return false;
    }
    return errno == EACCES;
}

// Returns the path of the file the interrupted save left beside the target, or a null string if
// the child failed or no new name appeared.
QString temporaryFileLeftBySave(const QString &path, const QByteArray &bytes)
{
    const QDir folder = QFileInfo(path).absoluteDir();
    // Hidden files are listed too, so that a temporary name starting with a dot is found.
    const QStringList before = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    const pid_t child = ::fork();
    if (child == 0) {
        platform::SafeFileWriter writer(path, platform::WriteFor::Program);
        const bool started = writer.open() && writer.write(bytes.constData(), bytes.size());
        // Ended as a killed program ends: nothing of the writer's runs any more.
        ::_exit(started ? 0 : 1);
    }
    int status = -1;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)
        || WEXITSTATUS(status) != 0)
        return QString();
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!before.contains(name))
            return folder.filePath(name);
    }
    return QString();
}

} // namespace testsupport
