#include "mainwindow/additionalfiles.h"

#include "mainwindow/filecommands.h"
#include "mainwindow/viewdispatcher.h"

#include "records/addressfile.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/calendarrecord.h"
#include "records/hooks.h"
#include "records/openfilerefusal.h"
#include "records/openfiles.h"

#include "settings/settings.h"

#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/safefile.h"

#include <QFileInfo>

namespace mainwindow {

namespace {

AdditionalFilesDialog &dialogSlot()
{
    static AdditionalFilesDialog dialog;
    return dialog;
}

} // namespace

QString additionalFilesHeader()
{
    return additionalFilesHeader(records::CurrentCalendarFile.trimmed());
}

QString additionalFilesHeader(const QString &calendarFile)
{
    return QStringLiteral("Mit ") + calendarFile + QStringLiteral(" werden angezeigt:");
}

QStringList additionalFilesList()
{
    return records::AddFiles.mid(1);
}

bool addAdditionalFile(QStringList &lines, const platform::OpenFileDialog &openDialog)
{
    if (!openDialog)
        return false;
    platform::FileDialogRequest request;
    request.title = QStringLiteral("Datei hinzufügen");
    if (!settings::SettingDefaultFilename.isEmpty())
        request.initialFolder
            = QFileInfo(platform::programPath(settings::SettingDefaultFilename)).absolutePath();
    request.filter = QStringLiteral("Corvessa ZT Kalender Dateien (*.cvk; *.xml)|*.cvk;*.xml|");
    const std::optional<QString> path = openDialog(request);
    if (!path || path->isEmpty())
        return false;
    if (platform::refuseUnreadableFile(
            platform::programPath(*path), QStringLiteral("Datei öffnen")))
        return false;
    // The open calendar's records are shown already: listed, each would come twice.
    if (records::openDataFile(*path) == records::OpenDataFile::Calendar) {
        ui::MsgBox(QStringLiteral("Die Datei ") + *path
                + QStringLiteral(" ist die geöffnete Kalenderdatei. Ihre Einträge werden schon "
                                 "angezeigt."),
            ui::Buttons::Ok, ui::Icon::Critical, request.title);
        return false;
    }
    for (const QString &line : lines) {
        if (records::sameDataFile(line, *path)) {
            ui::MsgBox(QStringLiteral("Die Datei ") + *path
                    + QStringLiteral(" steht bereits in der Liste."),
                ui::Buttons::Ok, ui::Icon::Critical, request.title);
            return false;
        }
    }
    // A ".bak" copy would show the entries of the file it copies twice, and that file's next
    // save would replace it: refused before its password is asked.
    if (const QString refusal
        = records::programFileOpenRefusalText(*path, records::openDataFilePaths());
        !refusal.isEmpty()) {
        ui::MsgBox(refusal, ui::Buttons::Ok, ui::Icon::Critical, request.title);
        return false;
    }
    // Only a calendar file of the program gives records; anything else would be refused
    // again at every load of the calendar.
    const std::optional<records::FileKindCheck> check = checkCalendarFileToOpen(*path);
    if (!check)
        return false;
    // A calendar file open as the address, diary or notes file: that role's next save would
    // replace it.
    if (records::refuseFileForRole(*path, records::OpenDataFile::AdditionalCalendar, request.title))
        return false;
    // The password given here opens the file when OK reads the calendar again.
    if (check->passwordChecked)
        records::rememberCalendarPassword(*path, check->password);
    lines.append(*path);
    return true;
}

void applyAdditionalFiles(const QStringList &lines)
{
    const QStringList before = records::AddFiles;
    records::AddFiles = QStringList { QString() } + lines;
    if (!records::Write_XMLData(records::CurrentCalendarFile, records::CalendarRecords,
            qint32(records::CalendarRecords.size()) - 1)) {
        records::AddFiles = before;
        return;
    }
    records::runReadAddressFile(records::CurrentAddressFile);
    records::ReadCalendarFile(records::CurrentCalendarFile);
    records::runAddBirthdayEvents();
    showView(DisplayMode, 0);
}

void setAdditionalFilesDialog(AdditionalFilesDialog dialog)
{
    dialogSlot() = std::move(dialog);
}

void File_Additional_Click()
{
    if (!dialogSlot())
        return;
    const std::optional<QStringList> lines = dialogSlot()(additionalFilesList());
    if (!lines)
        return;
    applyAdditionalFiles(*lines);
}

} // namespace mainwindow
