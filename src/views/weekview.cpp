/*
 * Builds one week as an HTML page in the main document. Show_Week first hands the page's state to
 * beginPage, then gathers what it needs by day number: the entries in WeekDayEntries, the classes
 * and holiday names in two local arrays. Only then does it open the document and write it from top
 * to bottom: head, title line with buttons, the two inserts, the table. Number k stands for the
 * day monday + k - 1 throughout, so element 0 of the lists is unused.
 */
#include "views/weekview.h"

#include "compute/daylists.h"
#include "compute/holidays.h"
#include "platform/htmldocument.h"
#include "records/calendarrecord.h"
#include "settings/languagetables.h"
#include "views/inserts.h"
#include "views/pageframe.h"
#include "views/stylesheets.h"

namespace views {

QStringList WeekDayEntries;

// Both numbers have to come from the week-based functions: 1 January 2027 is a Friday in the last
// week of 2026 and gives "53. Woche  2026", where the calendar year would give 2027.
QString weekTitle(platform::OleDate date)
{
    // The week-based year: the days around New Year that belong to the neighbouring year's
    // week carry that year.
    return QString::number(isoWeekNumber(date)) + QStringLiteral(". Woche  ")
        + QString::number(isoWeekYear(date));
}

void Show_Week(platform::OleDate &date)
{
    PageFrame frame;
    frame.displayMode = 2;
    frame.calendarPage = true;
    frame.historyKey = QStringLiteral("week");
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
    window.refresh();
    window.setBusyPointer(true);

    const platform::OleDate monday = mondayOf(date);
    // Eight elements, because the days use 1 to 7. The list must have this size before the loop
    // below reads it with at(), which does not allow an index past the end.
    if (WeekDayEntries.size() < 8)
        WeekDayEntries.resize(8);
    compute::BuildPeriodEntries(records::CalendarRecords, monday, monday + 6, WeekDayEntries);
    for (int k = 1; k <= 7; ++k) {
        // The whole entry is compared, so a day whose entries merely contain a line break is left
        // alone.
        if (WeekDayEntries.at(k) == QLatin1String("<br>"))
            WeekDayEntries[k] = QStringLiteral("<br><br>");
    }

    compute::ComputeHolidayDates(platform::Year(monday));
    QString cls[8];
    QString holiday[8];
    for (int k = 1; k <= 7; ++k) {
        // A day that is not shown keeps an empty class and holiday name. The header and data
        // lambdas make the same test before they read either.
        if (!isShownDay(monday + k - 1))
            continue;
        cls[k] = periodDayClass(monday + k - 1, &holiday[k]);
        // The separator goes in only where there is a name, so a plain day's header ends with its
        // date.
        if (!holiday[k].isEmpty())
            holiday[k].prepend(QLatin1String(" - "));
    }

    platform::HtmlDocument &document = platform::mainDocument();
    document.open();
    document.clear();
    writePageHead(document, { WeekStyleSheet, settings::CSSWeekText });
    writePeriodHeadLine(document,
        QStringLiteral("<tr><th><div class='title'>&nbsp;&nbsp;") + weekTitle(date)
            + QStringLiteral("&nbsp;&nbsp;</div></th>"),
        periodButton(QStringLiteral("prevweek"), QStringLiteral("<<"), QStringLiteral("&lt;&lt;")),
        periodButton(QStringLiteral("selweek"), QStringLiteral("Woche wählen"),
            QStringLiteral("Woche wählen")),
        periodButton(QStringLiteral("nextweek"), QStringLiteral(">>"), QStringLiteral("&gt;&gt;")));

    InsertAlwaysEvents();
    platform::OleDate today = 0;
    InsertToDos(today);

    // A day outside the date range keeps its place in the table, empty: half the width, so
    // that the column of a week's other days stays where it is.
    const auto shown = [&](int k) { return isShownDay(monday + k - 1); };
    const QString noDay = QStringLiteral("<td style=\"width: 50%;\"");
    const auto header = [&](int k) {
        const platform::OleDate day = monday + k - 1;
        if (!shown(k)) {
            document.writeln(noDay + QStringLiteral("></td>"));
            return;
        }
        document.writeln(QStringLiteral("<td class=\"") + cls[k] + QStringLiteral("\">"));
        // Every day's id carries the ISO date, which reads back the same under any date format.
        document.writeln(QStringLiteral("<span id=\"new_") + platform::isoDate(day)
            + QStringLiteral("\">") + platform::Format(day, QStringLiteral("dddd, dd. mmmm"))
            + holiday[k] + QStringLiteral("</span>"));
        document.writeln(u"</td>");
    };
    // The placeholder of a day not shown takes the span too; without it the rows below would lose
    // their left column.
    const auto data = [&](int k, bool spansThree) {
        const QString span
            = spansThree ? QStringLiteral(" rowspan=\"3\" colspan=\"1\"") : QString();
        if (!shown(k)) {
            document.writeln(noDay + span + QStringLiteral("></td>"));
            return;
        }
        document.writeln(QStringLiteral("<td class=\"") + cls[k] + QStringLiteral("-data\"") + span
            + QStringLiteral(">") + WeekDayEntries.at(k));
        document.writeln(u"</td>");
    };

    document.writeln(u"<table class='week' cellpadding=\"4\" cellspacing=\"0\" border=\"1\" "
                     u"style=\"width: 100%; text-align: left; \">");
    document.writeln(u"<tbody>");
    const auto row = [&](auto cells) {
        document.writeln(u"<tr>");
        cells();
        document.writeln(u"</tr>");
    };
    // The left column holds three days and the right one four. Wednesday's data cell therefore
    // spans three rows: Saturday's data, Sunday's header and Sunday's data. That is why the last
    // two rows write a single cell each, which lands on the right. Changing the order of the rows
    // or the span shifts Sunday to the left.
    row([&] { header(1), header(4); });
    row([&] { data(1, false), data(4, false); });
    row([&] { header(2), header(5); });
    row([&] { data(2, false), data(5, false); });
    row([&] { header(3), header(6); });
    row([&] { data(3, true), data(6, false); });
    row([&] { header(7); });
    row([&] { data(7, false); });
    document.writeln(u"</tbody>");
    document.writeln(u"</table>");
    writePageEnd(document);
    document.close();
    window.setBusyPointer(false);
}

} // namespace views
