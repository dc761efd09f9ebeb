/*
 * Writes two list pages into the main document, one of holidays and one of church Sundays, both
 * for the year held in the main window. Each page first sets up its frame, then has its global
 * list computed for that year, and only then writes head, title line and a two-column table row by
 * row. The helpers leave tags open for one another, so head, title, table start, rows and end must
 * come in that order.
 */
#include "views/specialdaypages.h"

#include "compute/holidays.h"
#include "mainwindow/prompts.h"
#include "platform/htmldocument.h"
#include "records/holidayrecord.h"
#include "settings/settings.h"
#include "views/inlinerules.h"
#include "views/pageframe.h"
#include "views/stylesheets.h"

namespace views {

namespace {

// The history entry is dated 1 January of the year shown, so an input of 2025 gives 1 January
// 2025, whatever today's date is.
void beginListPage(const QString &key)
{
    PageFrame frame;
    frame.displayMode = 99;
    frame.historyKey = key;
    frame.historyDate = platform::DateSerial(mainwindow::YearInputValue, 1, 1);
    frame.tooltip = PageFrame::Tooltip::Cleared;
    frame.timer = PageFrame::Timer::On;
    beginPage(frame);
}

// The font names stand in single quotes, so the style attribute that takes this text has to be
// written in double quotes.
QString fontStyle(double offset)
{
    return QStringLiteral("font-size:") + fontSizeText(offset) + QStringLiteral("pt; font-family:'")
        + cssFontName() + QStringLiteral("','Comic Sans MS',sans-serif;");
}

// The head and the body tag, written without line breaks like the rest of these pages. The
// date keeps its line; the name takes the room left and breaks where it is longer.
void writeHead(platform::HtmlDocument &document)
{
    // The selector "td + td" matches a cell that follows another, here the text column, and lifts
    // the ban on wrapping that the rule before it sets for the dates.
    document.write(QStringLiteral("<html><head><title></title><style type=\"text/css\">")
        + BreakLongWords
        + QStringLiteral(" td { white-space: nowrap; } td + td { white-space: normal; "
                         "overflow-wrap: anywhere; }</style>"
                         "</head><body background-color=#ffffff background='")
        + escapeHtml(settings::SettingHTMLBackgroundGraphic) + QStringLiteral("' style=\"")
        + fontStyle(2) + QStringLiteral("\">"));
}

// The table sets its own font with offset 0, since the body's offset of 2 is meant for the title
// line.
void writeTableStart(platform::HtmlDocument &document)
{
    document.write(QStringLiteral("<table style=\"") + fontStyle(0) + QStringLiteral("\"><tbody>"));
}

// Closes the tags left open by writeTableStart() and writeHead(); the rows must all be written
// before.
void writeEnd(platform::HtmlDocument &document)
{
    document.write(QStringLiteral("</tbody></table>"));
    document.write(QStringLiteral("</body></html>"));
    document.close();
}

// The year as the pages write a number: a blank where a sign would stand, then the digits.
QString yearText()
{
    return u' ' + QString::number(mainwindow::YearInputValue);
}

} // namespace

void Show_Holidays()
{
    beginListPage(QStringLiteral("holidays"));
    // The standard view fills the same holiday list for the current year, so the dates are
    // computed anew for each display.
    compute::ComputeHolidayDates(mainwindow::YearInputValue);
    platform::HtmlDocument &document = platform::mainDocument();
    document.open();
    document.clear();
    writeHead(document);
    document.write(QStringLiteral("<b><u>Feiertage - ") + escapeHtml(records::HolidayFileTitle)
        + QStringLiteral(" - ") + yearText() + QStringLiteral("</b></u>"));
    writeTableStart(document);
    // Entry 0 is passed over; a list with nothing after it gives an empty table.
    for (int i = 1; i < records::HolidayRecords.size(); ++i) {
        const records::HolidayRecord &holiday = records::HolidayRecords.at(i);
        document.write(QStringLiteral("<tr><td>")
            + platform::Format(holiday.HolidayDate, QStringLiteral("dddd, dd. mmmm"))
            + QStringLiteral(": </td><td>") + escapeHtml(holiday.Text)
            + QStringLiteral("</td></tr>"));
    }
    writeEnd(document);
}

void Show_Sundays()
{
    beginListPage(QStringLiteral("sundays"));
    compute::ComputeChurchSundays(mainwindow::YearInputValue);
    platform::HtmlDocument &document = platform::mainDocument();
    document.open();
    document.clear();
    writeHead(document);
    document.write(
        QStringLiteral("<b><u>Kirchliche Sonntage ") + yearText() + QStringLiteral("</b></u>"));
    writeTableStart(document);
    for (int i = 1; i < compute::ChurchSundays.size(); ++i) {
        const compute::DateEntry &sunday = compute::ChurchSundays.at(i);
        // The weekday is left out here, while the holiday page shows it through "dddd".
        document.write(QStringLiteral("<tr><td>")
            + platform::Format(sunday.EntryDate, QStringLiteral("dd. mmmm"))
            + QStringLiteral(": </td><td>") + escapeHtml(sunday.Text)
            + QStringLiteral("</td></tr>"));
    }
    writeEnd(document);
}

} // namespace views
