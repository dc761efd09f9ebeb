/*
 * Draws the days of one month as table rows, for the screen or for printing. The month's first day
 * anchors everything: entries are built for a fixed 31 days from it, and row k shows day k and
 * element k. The frame is set up before the entries are built, since marking the days re-sorts the
 * records, and scrolling waits until the document is closed.
 */
#include "views/monthlist.h"

#include "compute/daylists.h"
#include "compute/holidays.h"
#include "platform/htmldocument.h"
#include "records/calendarrecord.h"
#include "settings/languagetables.h"
#include "views/inserts.h"
#include "views/pageframe.h"
#include "views/stylesheets.h"

namespace views {

QStringList MonthDayEntries;

void show_Month(platform::OleDate &date, bool &printForm)
{
    PageFrame frame;
    frame.displayMode = 3;
    frame.calendarPage = true;
    frame.historyKey = QStringLiteral("month");
    frame.historyDate = date;
    frame.setsDisplayDate = true;
    frame.displayDate = date;
    frame.setsNavigation = true;
    frame.navigationDate = date;
    frame.marksDays = true;
    frame.tooltip = PageFrame::Tooltip::Event;
    frame.timer = PageFrame::Timer::On;
    beginPage(frame);

    PageWindow &window = pageWindow();
    window.setBusyPointer(true);

    bool ok = false;
    const platform::OleDate first
        = platform::DateSerial(platform::Year(date), platform::Month(date), 1, &ok);
    // The busy pointer was switched on above, so this early way out has to switch it off again.
    if (!ok) {
        window.setBusyPointer(false);
        return;
    }
    // Dates the holidays before the entries are built; all rows lie in this one year, so no
    // re-dating is needed later.
    compute::ComputeHolidayDates(platform::Year(first));
    // 31 days whatever the month: the rows stop at the month's end.
    if (MonthDayEntries.size() < 32)
        MonthDayEntries.resize(32);
    compute::BuildPeriodEntries(records::CalendarRecords, first, first + 30, MonthDayEntries);

    platform::HtmlDocument &document = platform::mainDocument();
    document.open();
    document.clear();
    // The print version takes its own style alone, without the user's month style text.
    if (printForm)
        writePageHead(document, { MonthPrintStyleSheet });
    else
        writePageHead(document, { MonthStyleSheet, settings::CSSMonthText });
    writeMonthHeadLine(document,
        platform::Format(first, QStringLiteral("mmmm")) + QStringLiteral("  ")
            + platform::Format(first, QStringLiteral("yyyy")),
        !printForm);

    InsertAlwaysEvents();
    // A value of 0 stands for the present day, whichever month is drawn.
    platform::OleDate today = 0;
    InsertToDos(today);

    document.writeln(u"<table cellpadding=\"4\" cellspacing=\"0\" border=\"1\">");
    document.writeln(u"<tbody>");
    const int month = platform::Month(date);
    for (int k = 1; k <= 31; ++k) {
        const platform::OleDate day = first + k - 1;
        // In a February of 28 days k = 29 gives 1 March and the loop ends; elements 29 to 31 were
        // filled but are not drawn.
        if (platform::Month(day) != month)
            break;
        QString holiday;
        const QString cls = periodDayClass(day, &holiday);
        if (!holiday.isEmpty())
            holiday.prepend(QLatin1String("<br>"));
        document.writeln(u"<tr>");
        document.writeln(QStringLiteral("<td class=\"") + cls + QStringLiteral("\"><span id=\"new_")
            + platform::isoDate(day) + QStringLiteral("\">")
            + platform::Format(day, QStringLiteral("ddd, dd. mmm")).trimmed() + holiday
            + QStringLiteral("</span></td>"));
        // The day's entries go into the page as they are, without a joined copy of the line.
        document.write(u"<td class=\"");
        // The entry cell takes the date cell's class with a suffix, for example weekday-data, so a
        // style sheet can set the two apart.
        document.write(cls);
        document.write(u"-data\">");
        document.write(MonthDayEntries.at(k));
        document.writeln(u"</td>");
        document.writeln(u"</tr>");
    }
    document.writeln(u"</tbody>");
    document.writeln(u"</table>");
    writePageEnd(document);
    document.close();

    // The first of the month is the top row, so scrolling is needed only from the 2nd on.
    if (platform::Day(date) > 1)
        document.scrollIntoView(
            QStringLiteral("new_") + platform::isoDate(platform::DatePartOnly(date)));
    window.setBusyPointer(false);
}

} // namespace views
