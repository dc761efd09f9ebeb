#include "records/openfilerefusal.h"

#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/safefile.h"
#include "settings/settingsstore.h"

#include <QDir>
#include <QFileInfo>

namespace records {

QString openDataFileRefusalText(const QString &path, OpenDataFile role)
{
    // A name typed with "../" in the file dialog is shown as the file it names.
    return QStringLiteral("Die Datei ") + QDir::cleanPath(path) + QStringLiteral(" ist als ")
        + openDataFileName(role)
        + QStringLiteral(" geöffnet und kann hier nicht überschrieben werden.\r\n")
        + platform::chooseAnotherFileAdvice();
}

namespace {

// "Die Datei … ist … und kann hier nicht überschrieben werden.", and the advice.
QString commandRefusal(const QString &path, const QString &clause)
{
    return QStringLiteral("Die Datei ") + QDir::cleanPath(path) + u' ' + clause
        + QStringLiteral(" und kann hier nicht überschrieben werden.\r\n")
        + platform::chooseAnotherFileAdvice();
}

// "Die Datei … ist … und wird nicht geöffnet.", and the advice: a command that only reads the
// file says what it does not do.
QString openRefusal(const QString &path, const QString &clause)
{
    return QStringLiteral("Die Datei ") + QDir::cleanPath(path) + u' ' + clause
        + QStringLiteral(" und wird nicht geöffnet.\r\n") + platform::chooseAnotherFileAdvice();
}

QString settingsFileClause()
{
    return QStringLiteral("ist die Einstellungsdatei von Corvessa ZT");
}

QString backupCopyClause(const QString &file)
{
    return QStringLiteral("ist die Sicherungskopie von ") + QDir::cleanPath(file);
}

// The lock the settings store takes beside its file while it writes it: a file there makes
// the store wait for it to grow stale, and then removes it.
QString settingsLockPath(const QString &settingsFile)
{
    return settingsFile + QStringLiteral(".lock");
}

// The ending every save gives the copy it keeps beside its file. A file system that does not
// tell letter cases apart (a memory stick) takes ".BAK" for it as well.
bool hasBackupEnding(const QString &path)
{
    return QFileInfo(path).fileName().endsWith(QLatin1String(".bak"), Qt::CaseInsensitive);
}

} // namespace

QString settingsFileRefusalText(const QString &path)
{
    return commandRefusal(path, settingsFileClause());
}

QString backupCopyRefusalText(const QString &path, const QString &openFile)
{
    return commandRefusal(path, backupCopyClause(openFile));
}

QString keptNameClause(const QString &path, const QStringList &files)
{
    using platform::WriteFor;
    if (path.trimmed().isEmpty())
        return QString();
    // The next save of the file replaces its ".bak" copy: what was written there would be
    // lost without a word.
    for (const QString &open : files) {
        if (open.trimmed().isEmpty())
            continue;
        const QString backup = platform::backupCopyPathOf(platform::programPath(open));
        if (platform::writeReaches(path, WriteFor::User, backup))
            return backupCopyClause(open);
    }
    if (platform::writeReaches(
            path, WriteFor::User, settingsLockPath(settings::userSettingsFileName()))
        || platform::isKeptName(path))
        return platform::keptFileClause();
    // A ".bak" is the copy of whatever file beside it carries its name, now or once there is
    // one: the next save of that file replaces it, whichever role had taken it.
    const QString written = platform::writtenFileOf(platform::programPath(path), WriteFor::User);
    for (const QString &name : { QDir::cleanPath(path), written }) {
        if (!hasBackupEnding(name))
            continue;
        const QString file = name.chopped(4);
        if (QFileInfo::exists(platform::programPath(file))
            && platform::writeReaches(
                path, WriteFor::User, platform::backupCopyPathOf(platform::programPath(file))))
            return backupCopyClause(file);
        return QStringLiteral("hat die Endung .bak der Sicherungskopien von Corvessa ZT");
    }
    return QString();
}

QString keptNameRefusalText(const QString &path)
{
    return keptNameRefusalText(path, openDataFilePaths());
}

QString keptNameRefusalText(const QString &path, const QStringList &files)
{
    const QString clause = keptNameClause(path, files);
    return clause.isEmpty() ? QString() : commandRefusal(path, clause);
}

QString programFileClause(const QString &path, const QStringList &files)
{
    if (sameDataFile(path, settings::userSettingsFileName()))
        return settingsFileClause();
    return keptNameClause(path, files);
}

QString programFileRefusalText(const QString &path, const QStringList &files)
{
    const QString clause = programFileClause(path, files);
    return clause.isEmpty() ? QString() : commandRefusal(path, clause);
}

QString programFileOpenRefusalText(const QString &path, const QStringList &files)
{
    const QString clause = programFileClause(path, files);
    return clause.isEmpty() ? QString() : openRefusal(path, clause);
}

QString openFileRefusalText(const QString &path, OpenDataFile own)
{
    // The program keeps its settings in that file and writes it whole at its next save: what
    // a command wrote there would be lost, and the settings with it.
    if (sameDataFile(path, settings::userSettingsFileName()))
        return settingsFileRefusalText(path);
    const OpenDataFile role = openDataFile(path);
    if (role != OpenDataFile::None && role != own)
        return openDataFileRefusalText(path, role);
    // The command's own file is replaced as asked; a name kept for another purpose is not.
    if (role == OpenDataFile::None)
        return keptNameRefusalText(path);
    return QString();
}

namespace {

// Shows a refusal, when there is one, with the error icon and the command's title; whether
// there was one.
bool sayRefusal(const QString &refusal, const QString &title)
{
    if (refusal.isEmpty())
        return false;
    ui::MsgBox(refusal, ui::Buttons::Ok, ui::Icon::Critical, title);
    return true;
}

// "Unter diesem Namen ist die Kalenderdatei geöffnet": why a write is refused, for
// platform::saveFailedText.
QString openUnderThisNameReason(OpenDataFile role)
{
    return QStringLiteral("Unter diesem Namen ist die ") + openDataFileName(role)
        + QStringLiteral(" geöffnet");
}

} // namespace

QString copyRefusalReason(const QString &path)
{
    using platform::WriteFor;
    const QString settingsFile = settings::userSettingsFileName();
    if (platform::writeReaches(path, WriteFor::Copy, settingsFile))
        return QStringLiteral("Unter diesem Namen liegt die Einstellungsdatei von Corvessa ZT");
    if (platform::writeReaches(path, WriteFor::Copy, settingsLockPath(settingsFile)))
        return platform::keptFileCopyReason();
    for (const QString &open : openDataFilePaths()) {
        if (platform::writeReaches(path, WriteFor::Copy, open))
            return openUnderThisNameReason(openDataFile(open));
    }
    return QString();
}

QString roleFileRefusalText(const QString &path, OpenDataFile own)
{
    // Read as a data file, it would be written over by the role's next save.
    if (const QString refusal = programFileOpenRefusalText(path, openDataFilePaths());
        !refusal.isEmpty())
        return refusal;
    for (const RoleFile &open : openFilesReachedBy(path)) {
        // The calendar that is opened brings its own list of additional files.
        if (open.role == own
            || (own == OpenDataFile::Calendar && open.role == OpenDataFile::AdditionalCalendar))
            continue;
        return openDataFileRefusalText(path, open.role);
    }
    return QString();
}

bool refuseFileForRole(const QString &path, OpenDataFile own, const QString &title)
{
    return sayRefusal(roleFileRefusalText(path, own), title);
}

QString otherRoleWriteReason(const QString &path, OpenDataFile own)
{
    const OpenDataFile other = otherOpenRole(path, own);
    return other == OpenDataFile::None ? QString() : openUnderThisNameReason(other);
}

QString startFileRefusalText(const QList<RoleFile> &startFiles, int index)
{
    const RoleFile &file = startFiles.at(index);
    QStringList others;
    for (int j = 0; j < startFiles.size(); ++j) {
        if (j != index)
            others.append(startFiles.at(j).path);
    }
    if (const QString refusal = programFileRefusalText(file.path, others); !refusal.isEmpty())
        return refusal;
    for (int j = 0; j < startFiles.size(); ++j) {
        const RoleFile &other = startFiles.at(j);
        if (j != index
            && platform::writeReaches(file.path, platform::WriteFor::Program, other.path))
            return QStringLiteral("Die Datei ") + QDir::cleanPath(file.path)
                + QStringLiteral(" ist als ") + openDataFileName(other.role)
                + QStringLiteral(" eingestellt und kann nicht zugleich ")
                + openDataFileName(file.role) + QStringLiteral(" sein.\r\n")
                + platform::chooseAnotherFileAdvice();
    }
    return QString();
}

QString sharedFileReason(const QString &path)
{
    QList<OpenDataFile> roles;
    for (const RoleFile &open : openFilesReachedBy(path)) {
        if (!roles.contains(open.role))
            roles.append(open.role);
    }
    if (roles.size() < 2)
        return QString();
    return QStringLiteral("Unter diesem Namen sind die ") + openDataFileName(roles.at(0))
        + QStringLiteral(" und die ") + openDataFileName(roles.at(1)) + QStringLiteral(" geöffnet");
}

bool refuseOpenDataFile(const QString &path, const QString &title, OpenDataFile own)
{
    return sayRefusal(openFileRefusalText(path, own), title);
}

void guardOpenFilesFromUserWrites()
{
    platform::setWriteGate([](const QString &path, platform::WriteFor owner) {
        switch (owner) {
        case platform::WriteFor::User:
            return openFileRefusalText(path);
        case platform::WriteFor::Copy:
            return copyRefusalReason(path);
        case platform::WriteFor::Program:
            break;
        }
        return QString();
    });
    // A data file's own save: refused where its path now names the file of another role as
    // well (a link pointed elsewhere, a name linked to it since), which the save would
    // replace.
    platform::setProgramWriteGate(sharedFileReason);
}

QString importOfOpenFileText(const QString &source, OpenDataFile target)
{
    if (target == OpenDataFile::None || openDataFile(source) != target)
        return QString();
    return QStringLiteral("Die Datei ") + source + QStringLiteral(" ist die geöffnete ")
        + openDataFileName(target)
        + QStringLiteral(".\r\nEine Datei kann nicht in sich selbst importiert werden; es wurde "
                         "nichts importiert.");
}

bool refuseImportOfOpenFile(const QString &source, OpenDataFile target, const QString &title)
{
    return sayRefusal(importOfOpenFileText(source, target), title);
}

} // namespace records
