#include "settings/settingsfile.h"

#include "settings/settings.h"
#include "settings/settingsstore.h"

#include "platform/messages.h"
#include "platform/safefile.h"

#include <QFileInfo>

namespace settings {

bool ExportSettingsFile(const QString &path, QString *error)
{
    SettingsFileStore file(path);
    // A file that is there but cannot be read is not replaced by one without its content.
    if (!file.load()) {
        if (error)
            *error = QStringLiteral("Die Datei kann nicht gelesen werden.");
        return false;
    }
    SaveSettings(file);
    return file.commit(error);
}

bool ImportSettingsFile(const QString &path, QString *error)
{
    SettingsFileStore file(path);
    // Said in the words of every open command; a pipe is never opened.
    QString problem = platform::openProblem(path);
    if (problem.isEmpty() && !file.load())
        problem = QStringLiteral("Datei konnte nicht gelesen werden: ") + path;
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    // Loading a file without settings would put every setting back to its default and
    // lose the user's own.
    if (!holdsAnySetting(file)) {
        if (error)
            *error = QStringLiteral("Keine Corvessa ZT Einstellungsdatei: ") + path
                + QStringLiteral("\r\nDie Datei enthält keine exportierten Einstellungen. Eine "
                                 "solche Datei wird mit „Einstellungen exportieren“ (Menü "
                                 "„Diverses“) angelegt.\r\nEs wurde nichts geändert.");
        return false;
    }
    // A file made by hand or by an earlier version may hold only some settings: the others
    // stay as they are.
    LoadSettingsHeldBy(file);
    return true;
}

void ExportSettingsCommand(const std::optional<QString> &chosenPath)
{
    if (!chosenPath || chosenPath->isEmpty())
        return;
    const QString &path = *chosenPath;
    if (QFileInfo(path).isFile()
        && ui::MsgBox(QStringLiteral("Datei bereits vorhanden, Überschreiben? ") + path,
               ui::Buttons::OkCancel, ui::Icon::None, QStringLiteral("Speichern unter"))
            != ui::Answer::Ok)
        return;
    QString error;
    if (!ExportSettingsFile(path, &error)) {
        ui::MsgBox(platform::saveFailedText(path, error), ui::Buttons::Ok, ui::Icon::Critical);
        return;
    }
    ui::MsgBox(
        QStringLiteral("Einstellungen erfolgreich nach ") + path + QStringLiteral(" exportiert"),
        ui::Buttons::Ok);
}

void ImportSettingsCommand(const std::optional<QString> &chosenPath)
{
    if (!chosenPath)
        return;
    const QString &path = *chosenPath;
    if (platform::refuseUnreadableFile(path, QStringLiteral("Datei öffnen")))
        return;
    QString error;
    if (!ImportSettingsFile(path, &error)) {
        ui::MsgBox(error, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Datei öffnen"));
        return;
    }
    ui::MsgBox(QStringLiteral("Einstellungen erfolgreich importiert"), ui::Buttons::Ok);
}

} // namespace settings
