#include "platform/folders.h"

#include "platform/safefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString overriddenProgramFolder;

// The part of the cleaned path below the cleaned folder, "" for the folder itself.
std::optional<QString> relativeWithin(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return std::nullopt;
    if (path == folder)
        return QString();
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    if (!path.startsWith(prefix))
        return std::nullopt;
    return path.mid(prefix.size());
}

// The path with its links followed: the existing part of it made canonical, the rest, which
// does not exist yet, added as it stands. Empty when no part of it can be resolved.
QString canonicalPath(const QString &cleanAbsolute)
{
    QString at = cleanAbsolute;
    QStringList rest;
    for (;;) {
        const QString canonical = QFileInfo(at).canonicalFilePath();
        if (!canonical.isEmpty()) {
            rest.prepend(canonical);
            return QDir::cleanPath(rest.join(u'/'));
        }
        const QFileInfo info(at);
        const QString parent = info.absolutePath();
        if (parent == at)
            return QString();
        rest.prepend(info.fileName());
        at = parent;
    }
}

// Makes the folder private to the user, and takes every right of others from one found
// there, as an earlier version may have left it. The owner's own rights stay as the owner
// set them: a folder made read-only stays read-only, and a save into it is refused.
void makeDataFolderPrivate(const QString &folder)
{
    makePrivateFolder(folder);
    const QByteArray name = QFile::encodeName(folder);
    struct stat info
    {
    };
    if (::stat(name.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
        && (info.st_mode & 077) != 0)
        ::chmod(name.constData(), info.st_mode & 07700);
}

} // namespace

QString programFolder()
{
    if (!overriddenProgramFolder.isEmpty())
        return overriddenProgramFolder;
    return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString &folder)
{
    overriddenProgramFolder = folder;
}

QString userDataFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        folder = QDir::home().filePath(QStringLiteral(".local/share/CorvessaZT"));
    // The user's diary and addresses live here: only the user may enter it.
    makeDataFolderPrivate(folder);
    return folder;
}

QString userDataSubfolder(const QString &name)
{
    const QString folder = QDir(userDataFolder()).filePath(name);
    makeDataFolderPrivate(folder);
    return folder;
}

QString userConfigFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString programPath(const QString &path)
{
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    return QDir(programFolder()).filePath(path);
}

QString dataPath(const QString &path)
{
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    return QDir(userDataFolder()).filePath(path);
}

void copySampleFiles(const QStringList &fileNames)
{
    const QDir data(userDataFolder());
    for (const QString &name : fileNames) {
        const QString target = data.filePath(name);
        const QString source = programPath(name);
        QByteArray bytes;
        if (!QFileInfo::exists(target) && readWholeFile(source, &bytes))
            writeFileSafely(target, bytes, WriteFor::Program);
    }
}

QString programRelativePath(const QString &path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return path;
    const QString folder = QDir::cleanPath(QFileInfo(programFolder()).absoluteFilePath());
    const QString clean = QDir::cleanPath(path);
    if (clean == folder)
        return QStringLiteral(".");
    if (clean.startsWith(folder + QLatin1Char('/')))
        return clean.mid(folder.size() + 1);
    return path;
}

std::optional<QString> pathInsideFolder(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty() || !QDir::isAbsolutePath(path))
        return std::nullopt;
    // Cleaned first, so that "data/../elsewhere" is taken for where it leads.
    const QString cleaned = QDir::cleanPath(path);
    const QString cleanFolder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (const auto relative = relativeWithin(cleaned, cleanFolder))
        return relative;
    const QString canonicalFolder = canonicalPath(cleanFolder);
    if (canonicalFolder.isEmpty())
        return std::nullopt;
    return relativeWithin(canonicalPath(cleaned), canonicalFolder);
}

std::optional<QString> pathFromInsideFolder(const QString &relative, const QString &folder)
{
    if (QDir::isAbsolutePath(relative))
        return std::nullopt;
    const QString clean = QDir::cleanPath(relative);
    if (clean == QLatin1String("..") || clean.startsWith(QLatin1String("../")))
        return std::nullopt;
    const QString base = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (clean.isEmpty() || clean == QLatin1String("."))
        return base;
    return QDir::cleanPath(base + u'/' + clean);
}

bool sameFile(const QString &first, const QString &second)
{
    if (first.trimmed().isEmpty() || second.trimmed().isEmpty())
        return false;
    const QString a = QDir::cleanPath(QFileInfo(programPath(first)).absoluteFilePath());
    const QString b = QDir::cleanPath(QFileInfo(programPath(second)).absoluteFilePath());
    struct stat x
    {
    };
    struct stat y
    {
    };
    // The file itself: also a hard link, which no comparison of names finds.
    if (::stat(QFile::encodeName(a).constData(), &x) == 0
        && ::stat(QFile::encodeName(b).constData(), &y) == 0)
        return x.st_dev == y.st_dev && x.st_ino == y.st_ino;
    const QString canonicalA = canonicalPath(a);
    const QString canonicalB = canonicalPath(b);
    return (canonicalA.isEmpty() ? a : canonicalA) == (canonicalB.isEmpty() ? b : canonicalB);
}

} // namespace platform
