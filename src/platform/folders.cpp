#include "platform/folders.h"

#include "platform/safefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {
QString overriddenProgramFolder;
}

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
    makePrivateFolder(folder);
    QFile::setPermissions(folder,
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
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
            writeFileSafely(target, bytes);
    }
}

QString programRelativePath(const QString &path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return path;
    const QString folder = QDir::cleanPath(QFileInfo(programFolder()).absoluteFilePath());
    const QString clean = QDir::cleanPath(path);
    if (clean.startsWith(folder + QLatin1Char('/')))
        return clean.mid(folder.size() + 1);
    return path;
}

} // namespace platform
