/*
 * Runs the import, export and print commands, from the file dialogs to the closing message. An
 * import passes through a fixed chain: choose the source, refuse what can't be used, read the
 * records into a local list, then hand them to saveCalendarImport and redraw the view. The
 * birthday list leaves reading and saving to its own dialog. Export reworks the page text and
 * writes it as Windows-1252, while printing goes to the view, by way of a replaceable print
 * dialog. The one state kept between calls is that replacement.
 */
#include "exchange/importcommands_ui.h"

#include "exchange/birthdaycsv_ui.h"
#include "exchange/calendarimport.h"
#include "exchange/csvreader.h"
#include "exchange/importcommit.h"
#include "exchange/importwidgets_ui.h"
#include "exchange/rmdimport.h"
#include "mainwindow/filecommands.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/cp1252.h"
#include "platform/htmldocument.h"
#include "platform/htmlview_ui.h"
#include "platform/messages.h"
#include "platform/safefile.h"
#include "records/calendarrecord.h"
#include "records/freeids.h"
#include "records/openfilerefusal.h"
#include "settings/settings.h"

#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>

namespace exchange {

namespace {

// The function-local static is handed out by reference, so setPrintDialog assigns to the same
// object that printing later tests. It starts empty, which means that the view's own dialog is
// used.
std::function<bool(QPrinter *)> &printDialogSlot()
{
    static std::function<bool(QPrinter *)> dialog;
    return dialog;
}

void redrawPage()
{
    mainwindow::showView(mainwindow::DisplayMode);
}

// The open calendar as its own source; told when it is.
bool refusedAsOpenCalendar(const QString &path)
{
    return records::refuseImportOfOpenFile(
        path, records::OpenDataFile::Calendar, QStringLiteral("Datei importieren"));
}

} // namespace

std::optional<QString> askNewCalendarFile()
{
    const ui::Answer answer = ui::MsgBox(QStringLiteral("Neue Datei anlegen?"),
        ui::Buttons::YesNoCancel, ui::Icon::Question, QStringLiteral("Import"));
    if (answer == ui::Answer::Cancel)
        return std::nullopt;
    // A file dialog left without a choice becomes an empty path here, not nullopt, so the import
    // goes on into the open calendar.
    if (answer == ui::Answer::Yes)
        return mainwindow::chooseNewCalendarFile().value_or(QString());
    return QString();
}

bool openImportCalendar(const QString &newFile, QList<records::CalendarRecord> *added)
{
    // With no new file the ids stay as they are, because they were drawn against the calendar that
    // is still open.
    if (newFile.isEmpty())
        return true;
    if (!mainwindow::makeNewCalendarFile(newFile))
        return false;
    // Read while the other calendar was open, the records were numbered after its ids.
    records::FreeIds ids = records::idsOf(records::CalendarRecords);
    // Ids are replaced in list order, so the caller's list must be the one that is saved
    // afterwards.
    for (records::CalendarRecord &record : *added)
        record.Id = ids.next();
    return true;
}

bool File_import_ZT_Click(QWidget *parent)
{
    const std::optional<QString> path = chooseFile(parent,
        { QStringLiteral("Datei importieren"), settings::SettingDefaultFilename,
            QStringLiteral("Corvessa ZT Kalender Dateien (*.cvk *.xml)"), false, QString() });
    if (!path)
        return false;
    if (platform::refuseUnreadableFile(*path, QStringLiteral("Datei importieren")))
        return false;
    if (refusedAsOpenCalendar(*path))
        return false;
    // Records gather in this local list, so each return before the save leaves CalendarRecords as
    // it was.
    QList<records::CalendarRecord> added;
    {
        // The inner block ends the life of busy before the success message opens.
        BusyPointer busy;
        // A refused file has been told; nothing is counted or written.
        if (!readCalendarFileApart(*path, &added))
            return false;
        // An empty list counts as success too, and the message then reports 0 records.
        if (!saveCalendarImport(added)) {
            ui::MsgBox(QStringLiteral("Fehler beim Import"), ui::Buttons::Ok, ui::Icon::Critical,
                QStringLiteral("DAtensätze importieren"));
            return false;
        }
    }
    ui::MsgBox(QStringLiteral("%1 Datensätze importiert").arg(added.size()), ui::Buttons::Ok,
        ui::Icon::None, QStringLiteral("Datensätze Importieren"));
    redrawPage();
    return true;
}

bool File_Import_Rmd_Click(QWidget *parent)
{
    // Asked before the source is chosen, because the answer decides whether the open calendar may
    // be the source.
    const std::optional<QString> newFile = askNewCalendarFile();
    if (!newFile)
        return false;
    const std::optional<QString> path = chooseFile(parent,
        { QStringLiteral("Datei importieren"), settings::SettingDefaultFilename,
            QStringLiteral("Corvessa classic Dateien (*.rmd)"), false, QString() });
    if (!path)
        return false;
    if (platform::refuseUnreadableFile(*path, QStringLiteral("Datei öffnen")))
        return false;
    // Into a new calendar, the open one is a source like any other.
    if (newFile->isEmpty() && refusedAsOpenCalendar(*path))
        return false;
    // Returns false after the message, so a check can tell the reason and leave the command in one
    // statement.
    const auto refuse = [&path](const QString &reason) {
        ui::MsgBox(importFailedText(*path, reason), ui::Buttons::Ok, ui::Icon::Critical,
            QStringLiteral("Import"));
        return false;
    };
    // Checked before readAll, so that an oversized file is never loaded into memory.
    if (QFileInfo(*path).size() > MaxImportFileSize)
        return refuse(QStringLiteral("Die Datei ist zu groß (höchstens %1 MB).")
                          .arg(MaxImportFileSize / (1024 * 1024)));
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(file.errorString());
    const QByteArray bytes = file.readAll();
    // A zero byte is taken as the sign of binary content and refused before any decoding.
    if (bytes.contains('\0'))
        return refuse(QStringLiteral("Die Datei ist keine Textdatei."));
    RmdImport result;
    {
        BusyPointer busy;
        // These ids continue those of the calendar open now; openImportCalendar draws fresh ones
        // if a new calendar takes its place.
        records::FreeIds ids = records::idsOf(records::CalendarRecords);
        result = importRmdText(decodeImportBytes(bytes, nullptr), ids);
        if (!result.error.isEmpty())
            return refuse(result.error);
        // The order matters: saveCalendarImport writes to the current calendar file, so a new
        // calendar must be opened first. If that fails, || skips the save.
        if (!openImportCalendar(*newFile, &result.records) || !saveCalendarImport(result.records)) {
            reportImportFailure(QStringLiteral("Import"));
            return false;
        }
    }
    ui::MsgBox(QStringLiteral(" %1 Datensätze importiert").arg(result.records.size()),
        ui::Buttons::Ok, ui::Icon::None, QStringLiteral("Import"));
    redrawPage();
    return true;
}

void File_Import_Birhtday_Csv_Click(QWidget *parent)
{
    const std::optional<QString> newFile = askNewCalendarFile();
    if (!newFile)
        return;
    Import_Birthday_csv dialog(parent);
    // Must be set before exec, which returns only when the dialog has been closed.
    dialog.setNewCalendarFile(*newFile);
    dialog.exec();
    // Shown however the dialog ended; its result is not looked at.
    mainwindow::showView(11);
}

// Works from the outside in: "<!DOCTYPE html> <html lang="de"><head>…</body></html>" ends as
// "<head>…</body>". A page without an opening html tag keeps its closing one, since the two are
// removed only together.
QString exportedPageText(const QString &page)
{
    QString text = platform::HtmlDocument::withSecurityPolicy(page);
    // Matches this exact spelling only; a charset stated in another way stays unchanged.
    text.replace(QStringLiteral("<meta charset=\"utf-8\">"),
        QStringLiteral("<meta charset=\"windows-1252\">"));
    static const QRegularExpression doctype(
        QStringLiteral("^\\s*<!doctype[^>]*>\\s*"), QRegularExpression::CaseInsensitiveOption);
    // Has to go before the html tag is looked for, because that pattern is anchored to the start
    // of the text.
    text.remove(doctype);
    static const QRegularExpression htmlOpen(
        QStringLiteral("^\\s*<html(\\s[^>]*)?>"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch open = htmlOpen.match(text);
    if (open.hasMatch()) {
        text.remove(0, open.capturedEnd());
        // The last closing tag is the one that counts, so the same characters earlier in the page
        // don't cut it short. Whatever follows the tag is dropped as well.
        const qsizetype close = text.lastIndexOf(QLatin1String("</html>"), -1, Qt::CaseInsensitive);
        if (close >= 0)
            text.truncate(close);
    }
    return text;
}

bool File_Export_HTML_Click(QWidget *parent, const platform::HtmlDocument &document)
{
    const std::optional<QString> path = chooseFile(parent,
        { QStringLiteral("Exportieren nach HTML"), settings::SettingExportLocation,
            QStringLiteral("HTML Dateien (*.html)"), true, QStringLiteral("html") });
    // The path is tested first, so the check for open data files runs only on a real path.
    if (!path || path->isEmpty()
        || records::refuseOpenDataFile(*path, QStringLiteral("Datei speichern")))
        return false;
    if (QFileInfo::exists(*path)) {
        const ui::Answer answer
            = ui::MsgBox(QStringLiteral("Datei bereits vorhanden, Überschreiben? ") + *path,
                ui::Buttons::OkCancel, ui::Icon::None, QStringLiteral("Datei speichern"));
        if (answer == ui::Answer::Cancel)
            return false;
    }
    // While the document has no text of its own yet, the text still waiting to be shown is
    // exported.
    const QString page = document.text().isEmpty() ? document.pendingText() : document.text();
    QString error;
    // Written through a temporary file, so a failure never leaves half a page.
    if (!platform::writeFileSafely(*path,
            platform::toCp1252(exportedPageText(page) + QStringLiteral("\r\n")),
            platform::WriteFor::User, &error)) {
        ui::MsgBox(platform::saveFailedText(*path, error), ui::Buttons::Ok, ui::Icon::Critical,
            QStringLiteral("Datei speichern"));
        return false;
    }
    return true;
}

void setPrintDialog(std::function<bool(QPrinter *)> dialog)
{
    printDialogSlot() = std::move(dialog);
}

bool File_Print_display_Click(platform::HtmlView *view)
{
    if (!view)
        return false;
    if (!printDialogSlot())
        return view->printWithDialog();
    // With a replacement dialog the printer is created here and set up by that function; false
    // from it ends the command before anything is printed.
    QPrinter printer(QPrinter::HighResolution);
    if (!printDialogSlot()(&printer))
        return false;
    return view->printChosen(&printer, printDialogSlot());
}

bool File_print_preview_Click(platform::HtmlView *view)
{
    // A null view gives false, as it does for printing.
    return view && view->printPreview();
}

} // namespace exchange
