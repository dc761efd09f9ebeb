#include "records/openfilerefusal.h"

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

QString openFileRefusalText(const QString &path, OpenDataFile own)
{
    // The program keeps its settings in that file and writes it whole at its next save: what
    // a command wrote there would be lost, and the settings with it.
    if (sameDataFile(path, settings::userSettingsFileName()))
        return settingsFileRefusalText(path);
    const OpenDataFile role = openDataFile(path);
    if (role == OpenDataFile::None || role == own)
        return QString();
    return openDataFileRefusalText(path, role);
}

bool refuseOpenDataFile(const QString &path, const QString &title, OpenDataFile own)
{
    const QString refusal = openFileRefusalText(path, own);
    if (refusal.isEmpty())
        return false;
    ui::MsgBox(refusal, ui::Buttons::Ok, ui::Icon::Critical, title);
    return true;
}

void guardOpenFilesFromUserWrites()
{
    platform::setUserFileGate([](const QString &path) { return openFileRefusalText(path); });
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
    const QString refusal = importOfOpenFileText(source, target);
    if (refusal.isEmpty())
        return false;
    ui::MsgBox(refusal, ui::Buttons::Ok, ui::Icon::Critical, title);
    return true;
}

} // namespace records
