/*
 * Draws a table of consecutive days around the present day and then scrolls to the day the caller
 * asked for. The span comes from two settings and is cut to the date range; the entries of the
 * whole span are built before the document is opened, and the rows then only pick them up by
 * index. The frame step comes first because it recomputes and re-sorts the records that the
 * entries are built from.
 */
#include "views/listview.h"

#include "compute/daylists.h"
#include "compute/holidays.h"
#include "mainwindow/pendingservices.h"
#include "platform/htmldocument.h"
#include "records/calendarrecord.h"
#include "settings/languagetables.h"
#include "settings/ranges.h"
#include "settings/settings.h"
#include "views/inserts.h"
#include "views/pageframe.h"
#include "views/stylesheets.h"

#include <algorithm>

namespace views {

// The page is laid out around the present moment, not around the argument: the date is read only
// at the end, to choose the row to scroll to.
void Show_List(platform::OleDate &date)
{
    const platform::OleDate now = platform::Now();
    PageFrame frame;
    frame.displayMode = 4;
    frame.calendarPage = true;
    frame.historyKey = QStringLiteral("list");
    frame.historyDate = now;
    frame.setsDisplayDate = true;
    frame.displayDate = now;
    frame.setsNavigation = true;
    frame.navigationDate = now;
    frame.marksDays = true;
    frame.tooltip = PageFrame::Tooltip::Event;
    frame.timer = PageFrame::Timer::On;
    beginPage(frame);

    PageWindow &window = pageWindow();
    window.refresh();
    window.setBusyPointer(true);

    // The page draws a row for every day: never more days than it can serve, and none
    // beyond the first or the last day the pages can show.
    const qint64 before = qint64(settings::ListViewDays.nearest(settings::SettingListViewBefore));
    // Both settings pass through the allowed range first, so an out-of-range value cannot blow up
    // the number of rows.
    const qint64 after = qint64(settings::ListViewDays.nearest(settings::SettingListViewAfter));
    const platform::OleDate centre = platform::DatePartOnly(now);
    const platform::OleDate start
        = std::max(centre - double(before), platform::DateSerial(platform::MinYear, 1, 1));
    const platform::OleDate end
        = std::min(centre + double(after), platform::DateSerial(platform::MaxYear, 12, 31));
    // Both ends count: 7 days before and 14 after give 14 + 7 + 1 = 22 rows. The lower bound of 0
    // keeps the list size below valid if the end should lie before the start.
    const qint64 n = std::max<qint64>(qint64(end - start) + 1, 0);
    compute::ComputeHolidayDates(platform::Year(start));
    // Today's sun and moon, for the placeholders of the texts.
    mainwindow::ComputeTodayAstro();

    // Days are counted from 1, so element 0 stays unused and the list needs one element more than
    // there are days.
    QStringList entries(n + 1);
    // Leaves every record computed for the present moment, as the inserted blocks need.
    compute::BuildPeriodEntries(records::CalendarRecords, start, end, entries);

    platform::HtmlDocument &document = platform::mainDocument();
    document.open();
    document.clear();
    writePageHead(
        document, { ListStyleSheet, settings::CSSListText }, QStringLiteral("Listenansicht"));
    document.writeln(QStringLiteral("<div class='title'>")
        + platform::Format(now, QStringLiteral("dddddd")) + QStringLiteral("</div>"));
    InsertAlwaysEvents();
    // Passing 0 makes InsertToDos take the present day; it needs a variable because it writes the
    // moment back.
    platform::OleDate today = 0;
    InsertToDos(today);

    document.writeln(u"<table cellpadding=\"4\" cellspacing=\"0\" border=\"1\">");
    document.writeln(u"<tbody>");
    for (qint64 i = 1; i <= n; ++i) {
        const platform::OleDate day = start + double(i - 1);
        QString holiday;
        // The holiday text arrives already escaped, so the line break can be put before it as
        // markup. The call also re-dates the holiday table when the span crosses into another year
        // and holidays are shown.
        const QString cls = periodDayClass(day, &holiday);
        if (!holiday.isEmpty())
            holiday.prepend(QLatin1String("<br>"));
        document.writeln(u"<tr>");
        document.writeln(QStringLiteral("<td class=\"") + cls + QStringLiteral("\"><span id=\"new_")
            + platform::isoDate(day) + QStringLiteral("\">")
            + platform::Format(day, QStringLiteral("ddd, dd. mmm")).trimmed() + holiday
            + QStringLiteral("</span></td>"));
        document.writeln(QStringLiteral("<td class=\"") + cls + QStringLiteral("-data\">")
            + entries.at(i) + QStringLiteral("</td>"));
        document.writeln(u"</tr>");
    }
    document.writeln(u"</tbody>");
    document.writeln(u"</table>");
    writePageEnd(document);
    document.close();
    window.setBusyPointer(false);

    // A day that is not listed has no row, and nothing is scrolled.
    if (date > 0) {
        // The id is built the same way as in the rows, from the whole day. The upper bound is
        // exclusive: with 22 rows the last one is start + 21.
        const platform::OleDate wanted = platform::DatePartOnly(date);
        if (wanted >= start && wanted < start + double(n))
            document.scrollIntoView(QStringLiteral("new_") + platform::isoDate(wanted));
    }
}

} // namespace views
