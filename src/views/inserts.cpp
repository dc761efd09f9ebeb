/*
 * Writes shared blocks into the page being written and sets the day marks of the navigation
 * calendar. The two block writers go through the calendar records from element 1, pick them by
 * recurrence kind and write one div per hit straight into the main document, so the caller must
 * have the page body open. The marking takes the month from the window, has the day table filled
 * for it and hands the result back day by day.
 */
#include "views/inserts.h"

#include "compute/daylists.h"
#include "compute/daymarks.h"
#include "compute/elementids.h"
#include "compute/occurrences.h"
#include "mainwindow/viewdispatcher.h"
#include "records/calendarrecord.h"
#include "records/categorylists.h"
#include "settings/categories.h"
#include "views/pageframe.h"

#include <cmath>

namespace views {

void InsertAlwaysEvents()
{
    platform::HtmlDocument &document = platform::mainDocument();
    const platform::OleDate today = platform::Date();
    const auto &records = records::CalendarRecords;
    for (int i = 1; i <= records::upperBound(records); ++i) {
        const records::CalendarRecord &record = records.at(i);
        if (!compute::kindIs(record.RecurrenceKind, QLatin1StringView("always")))
            continue;
        // A colour that safeColor refuses comes back empty; the declaration then has no value and
        // the browser ignores it.
        QString html = QStringLiteral("<div class='always' style='color:") + safeColor(record.Color)
            + QStringLiteral(";'>") + record.DisplaySummary + QStringLiteral("</div>");
        compute::AddElementIds(html, QStringLiteral("edit"), record.Id, record.SourceIndex, today);
        document.writeln(html);
    }
}

void InsertToDos(platform::OleDate &day)
{
    if (day <= 0)
        day = platform::Now();
    platform::HtmlDocument &document = platform::mainDocument();
    // Now carries a time of day, so both sides are compared as whole days: 45000.75 and 45000.25
    // both become 45000.
    const double whole = std::floor(day);
    const platform::OleDate today = platform::Date();
    const auto &records = records::CalendarRecords;
    bool headed = false;
    for (int i = 1; i <= records::upperBound(records); ++i) {
        const records::CalendarRecord &record = records.at(i);
        if (!compute::kindIs(record.RecurrenceKind, QLatin1StringView("todo"))
            || std::floor(record.NextOccurrence) != whole)
            continue;
        const int k = records::EventCategoryIndex(i);
        // A record without a usable category is left out; the index is checked before it reaches
        // at().
        if (k < 0 || k >= settings::EventCategories.size())
            continue;
        const settings::CategoryEntry &category = settings::EventCategories.at(k);
        if (category.ShowEverywhere != 1)
            continue;
        if (!headed) {
            document.writeln(u"<div class='todo-header'>Aufgaben:</div>");
            headed = true;
        }
        const QString prefix = category.AddCategory == 1
            ? escapeHtml(category.Name) + QStringLiteral(": ")
            : QString();
        const bool finished
            = record.EndKind == QLatin1String("date") && whole >= std::floor(record.EndDate);
        QString html = QStringLiteral("<div style='color:") + safeColor(record.Color)
            + (finished ? QStringLiteral(";' class='todo-finished'>")
                        : QStringLiteral(";' class='todo'>"))
            + compute::IconHtml(i) + prefix + record.DisplaySummary + QStringLiteral("</div>");
        compute::AddElementIds(
            html, QStringLiteral("todo-ed"), record.Id, record.SourceIndex, today);
        document.writeln(html);
    }
}

void SetMonthViewBold()
{
    PageWindow &window = pageWindow();
    const platform::OleDate shown = window.shownMonth();
    const int year = platform::Year(shown);
    const int month = platform::Month(shown);
    bool ok = false;
    const platform::OleDate first = platform::DateSerial(year, month, 1, &ok);
    if (!ok)
        return;
    // Day 0 of the following month is the last day of this one; for December that is month 13, day
    // 0, which gives 31 December.
    const platform::OleDate last = platform::DateSerial(year, month + 1, 0, &ok);
    if (!ok)
        return;
    if (mainwindow::DisplayMode == 15)
        compute::MarkDiaryDays(first, last);
    else
        compute::MarkEventDays(first, last);
    // Element 1 is the first of the month, hence the minus 1: element 15 marks first + 14, the
    // 15th.
    for (int n = 1; n < compute::DayHasEvent.size(); ++n)
        window.setDayBold(first + n - 1, compute::DayHasEvent.at(n));
}

} // namespace views
