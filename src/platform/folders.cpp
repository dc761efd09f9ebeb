#include "platform/folders.h"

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
    QDir().mkpath(folder);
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
        if (!QFileInfo::exists(target) && QFileInfo::exists(source))
            QFile::copy(source, target);
    }
}

} // namespace platform
