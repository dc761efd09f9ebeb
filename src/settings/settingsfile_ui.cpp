/*
 * Puts Qt's file dialogs in front of the settings export, the settings import and the icon choice.
 * Each dialog takes its filter through one converter from "description|patterns|" pairs, and its
 * result goes on as an optional path in which nullopt means cancelled. Reading, writing and the
 * messages about them are left to the commands called afterwards.
 */
#include "settings/settingsfile_ui.h"

#include "settings/settings.h"
#include "settings/settingsfile.h"

#include <QFileDialog>
#include <QFileInfo>

namespace settings {

// "Bilder (*.gif)|*.gif;*.png|" becomes "Bilder (*.gif *.png)": the description loses its own
// bracket, since Qt reads the patterns from the one added here.
QString qtFileFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|', Qt::SkipEmptyParts);
    QStringList filters;
    // A last part without a partner is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i);
        const qsizetype bracket = description.indexOf(u'(');
        if (bracket >= 0)
            description = description.left(bracket);
        QString patterns = parts.at(i + 1);
        patterns.replace(u';', u' ');
        filters.append(description.trimmed() + QStringLiteral(" (") + patterns.simplified() + u')');
    }
    return filters.join(QStringLiteral(";;"));
}

namespace {

QString folderOf(const QString &path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

} // namespace

void Tools_Options_Export_Click(
    QWidget *parent, const std::function<bool(const QString &path)> &refused)
{
    // The file dialog asks no overwrite question: the command asks its own.
    const QString path
        = QFileDialog::getSaveFileName(parent, QStringLiteral("Einstellungen speichern unter"),
            QDir(folderOf(SettingDefaultFilename)).filePath(QStringLiteral("CorvessaSettings.ini")),
            qtFileFilter(QStringLiteral("Corvessa ZT Einstellungs Dateien (*.ini)|*.ini|")),
            nullptr, QFileDialog::DontConfirmOverwrite);
    // Asked before the command runs, because the command writes the file.
    if (!path.isEmpty() && refused && refused(path))
        return;
    ExportSettingsCommand(path.isEmpty() ? std::nullopt : std::optional<QString>(path));
}

void Tools_options_import_Click(QWidget *parent)
{
    const QString path = QFileDialog::getOpenFileName(parent,
        QStringLiteral("Corvessa Einstellungen öffnen"), folderOf(SettingDefaultFilename),
        qtFileFilter(QStringLiteral("Corvessa ZT Einstellungen (*.ini)|*.ini|")));
    // Qt reports a cancelled dialog as an empty path; the import command returns silently only on
    // nullopt.
    ImportSettingsCommand(path.isEmpty() ? std::nullopt : std::optional<QString>(path));
}

QString ChooseIcon(QWidget *parent, const QString &currentPath)
{
    return platform::ChooseIcon(currentPath, [parent](const platform::FileDialogRequest &request) {
        // A file already named wins over the folder, so the dialog opens at that file.
        const QString start = request.fileName.isEmpty() ? request.initialFolder : request.fileName;
        const QString path = QFileDialog::getOpenFileName(
            parent, request.title, start, qtFileFilter(request.filter));
        return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
    });
}

} // namespace settings
