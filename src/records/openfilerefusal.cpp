#include "records/openfilerefusal.h"

#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/safefile.h"
#include "settings/settingsstore.h"

#include <QDir>

namespace records {

QString openDataFileRefusalText(const QString &path, OpenDataFile role)
{
    // A name typed with "../" in the file dialog is shown as the file it names.
    return QStringLiteral("Die Datei ") + QDir::cleanPath(path) + QStringLiteral(" ist als ")
        + openDataFileName(role)
        + QStringLiteral(" geöffnet und kann hier nicht überschrieben werden.\r\n")
        + platform::chooseAnotherFileAdvice();
}

QString settingsFileRefusalText(const QString &path)
{
    return QStringLiteral("Die Datei ") + QDir::cleanPath(path)
        + QStringLiteral(" ist die Einstellungsdatei von Corvessa ZT und kann hier nicht "
                         "überschrieben werden.\r\n")
        + platform::chooseAnotherFileAdvice();
}

QString backupCopyRefusalText(const QString &path, const QString &openFile)
{
    return QStringLiteral("Die Datei ") + QDir::cleanPath(path)
        + QStringLiteral(" ist die Sicherungskopie von ") + QDir::cleanPath(openFile)
        + QStringLiteral(" und kann hier nicht überschrieben werden.\r\nBitte wählen Sie eine "
                         "andere Datei.");
}

namespace {

// The lock the settings store takes beside its file while it writes it: a file there makes
// the store wait for it to grow stale, and then removes it.
QString settingsLockPath(const QString &settingsFile)
{
    return settingsFile + QStringLiteral(".lock");
}

} // namespace

QString keptNameRefusalText(const QString &path)
{
    return keptNameRefusalText(path, openDataFilePaths());
}

QString keptNameRefusalText(const QString &path, const QStringList &files)
{
    using platform::WriteFor;
    if (path.trimmed().isEmpty())
        return QString();
    // The next save of the open file replaces its ".bak" copy: what was written there would
    // be lost without a word.
    for (const QString &open : files) {
        if (open.trimmed().isEmpty())
            continue;
        const QString backup = platform::backupCopyPathOf(platform::programPath(open));
        if (platform::writeReaches(path, WriteFor::User, backup))
            return backupCopyRefusalText(path, open);
    }
    if (platform::writeReaches(
            path, WriteFor::User, settingsLockPath(settings::userSettingsFileName())))
        return platform::keptFileRefusalText(path);
    return platform::keptNameRefusal(path);
}

QString programFileRefusalText(const QString &path, const QStringList &files)
{
    if (sameDataFile(path, settings::userSettingsFileName()))
        return settingsFileRefusalText(path);
    return keptNameRefusalText(path, files);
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
    if (const QString refusal = programFileRefusalText(path, openDataFilePaths());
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
