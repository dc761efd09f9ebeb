#pragma once

// The file commands that import calendars, export the shown page as HTML and print it.

#include "records/calendarrecord.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QPrinter;
class QWidget;

namespace platform {
class HtmlDocument;
class HtmlView;
} // namespace platform

namespace exchange {

// Records from another calendar file of the own format. True when they were saved.
bool File_import_ZT_Click(QWidget *parent);
// Records from a file of the older text format. True when they were saved.
bool File_Import_Rmd_Click(QWidget *parent);
// The birthday list dialog, then the event list.
void File_Import_Birhtday_Csv_Click(QWidget *parent);
// "Neue Datei anlegen?": nullopt when the user cancelled. Yes asks for the new calendar file
// and gives its path; No, or that dialog cancelled, gives an empty path: the open calendar.
// The new file is not made here but by openImportCalendar, once the source was read whole, so
// that a source refused or given up leaves the open calendar as it was.
std::optional<QString> askNewCalendarFile();
// Makes the new calendar chosen for the import (none: empty path) and opens it, and gives the
// records read for the import ids that follow its own. False when it could not be made (told).
bool openImportCalendar(const QString &newFile, QList<records::CalendarRecord> *added);

// The shown page as an HTML file. True when it was written.
bool File_Export_HTML_Click(QWidget *parent, const platform::HtmlDocument &document);
// Everything inside the page's html element (no DOCTYPE, no html tags), with the page's
// character set stated as Windows-1252 and scripts forbidden.
QString exportedPageText(const QString &page);

// The print dialog, then printing the page. True when it was printed.
bool File_Print_display_Click(platform::HtmlView *view);
// The print preview window.
bool File_print_preview_Click(platform::HtmlView *view);
// Tests answer the print dialog: the function sets up the printer (a PDF file) and returns
// true to print. An empty function restores Qt's print dialog.
void setPrintDialog(std::function<bool(QPrinter *printer)> dialog);

} // namespace exchange
