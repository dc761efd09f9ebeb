/*
 * Draws a month as a grid of whole weeks in two passes. The first pass works out a class and a
 * tooltip for 42 cells, re-dating the holiday table as the days move into another year; the second
 * writes the cells, with a row of numbers and a row of entries for each week. Both passes and the
 * entry texts share one index, 1 to 42, counted from the Monday on or before the first of the
 * month. The always records and today's to-dos follow below the table.
 */
#include "views/monthcalendar.h"

#include "compute/daylists.h"
#include "compute/holidays.h"
#include "platform/htmldocument.h"
#include "platform/textutils.h"
#include "records/calendarrecord.h"
#include "records/holidayrecord.h"
#include "settings/languagetables.h"
#include "settings/settings.h"
#include "views/inserts.h"
#include "views/pageframe.h"
#include "views/stylesheets.h"

#include <cmath>

namespace views {

QStringList MonthCalendarDayTexts;

namespace {

// The parts go into the markup unchanged, so a caption must already be HTML, and an id or value
// must not hold a single quote, which would end the attribute.
QString button(const QString &id, const QString &value, const QString &caption)
{
    return QStringLiteral("<button name='") + id + QStringLiteral("' id='") + id
        + QStringLiteral("' type='button' value='") + value + QStringLiteral("'>") + caption
        + QStringLiteral("</button>");
}

} // namespace

void Show_Month_Calendar(platform::OleDate &date)
{
    PageFrame frame;
    frame.displayMode = 24;
    frame.calendarPage = true;
    frame.historyKey = QStringLiteral("month-calendar");
    frame.historyDate = date;
    frame.setsDisplayDate = true;
    frame.displayDate = date;
    frame.setsNavigation = true;
    frame.navigationDate = date;
    frame.marksDays = true;
    frame.tooltip = PageFrame::Tooltip::Cleared;
    frame.timer = PageFrame::Timer::On;
    beginPage(frame);
    pageWindow().refresh();

    bool ok = false;
    const int month = platform::Month(date);
    const platform::OleDate first = platform::DateSerial(platform::Year(date), month, 1, &ok);
    // Nothing has been written yet at this point, so the document keeps its content, while the
    // state set by beginPage stays changed.
    if (!ok)
        return;
    // Weekday counts Monday as 1 and Sunday as 7. A month that begins on a Thursday (4) starts its
    // grid 3 days earlier; one that begins on a Monday starts on its own first day.
    const platform::OleDate gridStart = first - (platform::Weekday(first, platform::vbMonday) - 1);
    compute::ComputeHolidayDates(platform::Year(gridStart));
    // Cells are numbered from 1, so 42 of them need 43 elements; element 0 is unused here and in
    // the two arrays below.
    if (MonthCalendarDayTexts.size() < 43)
        MonthCalendarDayTexts.resize(43);
    // Six weeks are always built, start + 0 to start + 41, even when only five are drawn later.
    compute::BuildPeriodEntries(
        records::CalendarRecords, gridStart, gridStart + 41, MonthCalendarDayTexts);

    const double today = std::floor(platform::Date());
    QString cls[43];
    QString title[43];
    int holidayYear = platform::Year(gridStart);
    for (int k = 1; k <= 42; ++k) {
        const platform::OleDate day = gridStart + k - 1;
        // Class and title stay empty for such a day; the drawing loops make the same test and do
        // not use them.
        if (!isShownDay(day))
            continue;
        // Each later rule overwrites the earlier ones: weekday or weekend, today, holiday, other
        // month, special days. Today therefore loses its selectedday class when it is also a
        // holiday, unlike in periodDayClass, where today comes last.
        cls[k] = platform::Weekday(day, platform::vbMonday) >= 6 ? QStringLiteral("weekendday")
                                                                 : QStringLiteral("weekday");
        if (std::floor(day) == today)
            cls[k] = QStringLiteral("selectedday");
        // The holiday table holds one year at a time. The grid of December 2024 starts on 25
        // November, so cell 38 is 1 January 2025 and the table is computed anew there.
        if (platform::Year(day) != holidayYear) {
            holidayYear = platform::Year(day);
            compute::ComputeHolidayDates(holidayYear);
        }
        for (int h = 1; h < records::HolidayRecords.size(); ++h) {
            const records::HolidayRecord &holiday = records::HolidayRecords.at(h);
            // With several holidays on one day the last one gives the tooltip. The tooltip remains
            // even if a later rule replaces the class.
            if (std::floor(holiday.HolidayDate) == std::floor(day)) {
                // The holiday's text is plain text from the special-days file.
                title[k]
                    = QStringLiteral(" title='") + escapeHtml(holiday.Text) + QStringLiteral("' ");
                cls[k] = QStringLiteral("holiday");
            }
        }
        if (platform::Month(day) != month)
            cls[k] = QStringLiteral("othermonth");
        const QString key = platform::Format(day, QStringLiteral("yyyymmdd"));
        // The sets are tried in ascending order without a break, so a day found in sets 1 and 3
        // gets specialdays3.
        for (int n = 1; n < settings::SpecialDaysStrings.size(); ++n) {
            if (settings::SpecialDaysStrings.at(n).contains(key))
                cls[k] = QStringLiteral("specialdays") + QString::number(n);
        }
    }
    // The day at start + 35 opens the sixth week. If it lies outside the month, five rows are
    // enough. A month of 31 days that begins on a Saturday has its 31st exactly there and needs
    // six.
    const int rows = platform::Month(gridStart + 35) != month ? 5 : 6;

    platform::HtmlDocument &document = platform::mainDocument();
    document.open();
    document.clear();
    document.writeln(u"<html><head>");
    document.writeln(u"<title></title>");
    document.writeln(u"<style type='text/css'>");
    document.writeln(u"<!--");
    document.writeln(MonthCalendarStyleSheet.trimmed());
    document.writeln(settings::CSSCalendarMonthText.trimmed());
    document.writeln(u"-->");
    document.writeln(u"</style>");
    document.writeln(u"</head><body>");

    document.writeln(u"<table class='navigation' border='0'><tbody>");
    document.writeln(QStringLiteral("<tr><th><div class='title'>&nbsp;&nbsp;")
        + platform::Format(date, QStringLiteral("mmmm")) + QStringLiteral("  ")
        + platform::Format(date, QStringLiteral("yyyy"))
        + QStringLiteral("&nbsp;&nbsp;</div></th>"));
    document.writeln(QStringLiteral("<th style='text-align:right;'>")
        + button(QStringLiteral("prevmonth"), QStringLiteral("<<"), QStringLiteral("&lt;&lt;")));
    document.writeln(button(QStringLiteral("selmonth"), QStringLiteral("Monat wählen"),
        QStringLiteral("Monat wählen")));
    document.writeln(
        button(QStringLiteral("nextmonth"), QStringLiteral(">>"), QStringLiteral("&gt;&gt;")));
    document.writeln(u"</th>");
    document.writeln(u"</tr></tbody></table>");

    document.writeln(u"<table class='calendar'>");
    document.writeln(u"<tr>");
    // Each weekday carries its short name too; the style sheet shows it where the columns
    // are too narrow for the long one, so that no name breaks inside the word.
    for (int c = 1; c <= 7; ++c) {
        // The first seven days of the grid run from Monday to Sunday and serve only to produce the
        // names.
        const platform::OleDate weekday = gridStart + c - 1;
        document.writeln((c <= 5 ? QStringLiteral("<td class='weekdaynames'>")
                                 : QStringLiteral("<td class='weekenddaynames'>"))
            + QStringLiteral("<span class='dayname'>")
            + platform::Format(weekday, QStringLiteral("dddd"))
            + QStringLiteral("</span><span class='dayname-short'>")
            + platform::Format(weekday, QStringLiteral("ddd")) + QStringLiteral("</span></td>"));
    }
    document.writeln(u"</tr>");
    for (int w = 1; w <= rows; ++w) {
        document.writeln(u"<tr>");
        for (int c = 1; c <= 7; ++c) {
            // Week 2, column 3 gives 7 * 1 + 3 = 10, the index under which the first pass stored
            // the cell.
            const int k = 7 * (w - 1) + c;
            const platform::OleDate day = gridStart + k - 1;
            // A day outside the date range keeps its cell in the grid, empty.
            if (!isShownDay(day)) {
                document.writeln(u"<td></td>");
                continue;
            }
            document.writeln(QStringLiteral("<td class='") + cls[k] + QStringLiteral("' id='new_")
                + platform::isoDate(day) + QStringLiteral("' ") + title[k] + QStringLiteral(">")
                + QString::number(platform::Day(day)) + QStringLiteral("</td>"));
        }
        document.writeln(u"</tr>");
        document.writeln(u"<tr>");
        for (int c = 1; c <= 7; ++c) {
            const int k = 7 * (w - 1) + c;
            if (!isShownDay(gridStart + k - 1)) {
                document.writeln(u"<td class='text'></td>");
                continue;
            }
            // The entries are already HTML and go in as they are; the same text also feeds the
            // cell's title attribute.
            const QString &text = MonthCalendarDayTexts.at(k);
            document.writeln(QStringLiteral("<td class='text' ") + platform::TitleAttribute(text)
                + QStringLiteral(">") + text + QStringLiteral("</td>"));
        }
        document.writeln(u"</tr>");
    }
    document.writeln(u"</table>");
    InsertAlwaysEvents();
    platform::OleDate today0 = 0;
    InsertToDos(today0);
    writePageEnd(document);
    document.close();
}

} // namespace views
