/*
 * Builds the HTML page of one day: lists of entries without a time, then a table with rows by
 * start time and narrow coloured cells that show how long entries last. Show_Day works out the
 * shared records for the day, sorts them in place by dayOrderKey, turns the matching ones into
 * DayItems and hands them to layoutDayGrid. The layout adds bare rows, sorts, and gives lasting
 * entries a column and a row span, which Show_Day writes as table cells. Record, item and row
 * lists start at index 1, with a placeholder at 0.
 */
#include "views/dayview.h"

#include "astro/locations.h"
#include "compute/daylists.h"
#include "compute/digits.h"
#include "compute/displaytexts.h"
#include "compute/elementids.h"
#include "compute/holidays.h"
#include "compute/occurrences.h"
#include "platform/htmldocument.h"
#include "records/calendarrecord.h"
#include "records/holidayrecord.h"
#include "records/sorts.h"
#include "settings/languagetables.h"
#include "settings/settings.h"
#include "views/inserts.h"
#include "views/pageframe.h"
#include "views/stylesheets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace views {

namespace {

using platform::OleDate;
using records::DayItem;

// Times of day are compared to the second.
int secondsOf(OleDate time)
{
    // Whole seconds can be compared with ==, which is unreliable for fractions of a day; 09:30:00
    // gives 34200.
    return platform::Hour(time) * 3600 + platform::Minute(time) * 60 + platform::Second(time);
}

// With colon 09:05, without it 0905. Seconds are dropped, and the zero padding makes text order
// the same as time order.
QString hhnn(OleDate time, bool colon)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, colon ? "%02d:%02d" : "%02d%02d", platform::Hour(time),
        platform::Minute(time));
    return QString::fromLatin1(buffer);
}

// An entry from 00:00 to 00:00 with text counts as having no time. The Html test keeps a bare
// midnight row, which has the same times, in the grid.
bool isNoTimeEntry(const DayItem &item)
{
    return secondsOf(item.StartTime) == 0 && secondsOf(item.EndTime) == 0 && !item.Html.isEmpty();
}

bool isListedOnly(const DayItem &item)
{
    return item.Kind == QLatin1String("todo") || item.Kind == QLatin1String("always");
}

// Items that make up the grid: entries with a time and bare time rows.
bool isGridItem(const DayItem &item)
{
    return !isListedOnly(item) && !isNoTimeEntry(item);
}

// Only the start is set. With no end after its start the row gets no bar, and with no Html it
// prints just its time. 36000 seconds become 0.41666 of a day, which is 10:00.
DayItem bareRow(int seconds)
{
    DayItem item;
    item.StartTime = double(seconds) / 86400.0;
    return item;
}

// The first column whose last item ended by this start, or a new one; the column then ends
// where this item ends. Column 0 is the time column and never takes an item.
int placeInColumn(QList<int> &columnEnds, int start, int end)
{
    // Bars from 09:00 to 11:00, 10:00 to 12:00 and 11:00 to 13:00 take columns 1, 2 and 1: the
    // third starts at 39600, just when column 1 ends, and touching counts as free. Only the last
    // end of a column is kept, so items must arrive in order of start.
    for (int c = 1; c < columnEnds.size(); ++c) {
        if (columnEnds.at(c) <= start) {
            columnEnds[c] = end;
            return c;
        }
    }
    columnEnds.append(end);
    return int(columnEnds.size()) - 1;
}

} // namespace

namespace {

// Every start is looked for among all items: a day of many entries costs the square of them.
DayGrid layoutDayGridByScans(QList<DayItem> items, int dayStart, int dayEnd)
{
    // The loops begin at 1, so an empty list still needs its placeholder at index 0.
    if (items.isEmpty())
        items.append(DayItem());
    // Sees items by reference, so bare rows already appended count too: two entries ending at
    // 10:30 share one row there.
    const auto startsAt = [&items](int seconds, bool skipMidnightPairs) {
        for (int j = 1; j < items.size(); ++j) {
            const DayItem &other = items.at(j);
            if (!isGridItem(other))
                continue;
            if (skipMidnightPairs && secondsOf(other.StartTime) == 0
                && secondsOf(other.EndTime) == 0)
                continue;
            if (secondsOf(other.StartTime) == seconds)
                return true;
        }
        return false;
    };

    // A row at the end of every entry, so that its bar has a row to end at.
    const int entries = int(items.size()) - 1;
    // The bound was fixed before rows are appended. Bare rows end at 0, so visiting them as well
    // would ask for a row at midnight.
    for (int i = 1; i <= entries; ++i) {
        if (!isGridItem(items.at(i)))
            continue;
        const int end = secondsOf(items.at(i).EndTime);
        if (!startsAt(end, false))
            items.append(bareRow(end));
    }
    // The full hours of the working day, both ends included.
    dayStart = std::clamp(dayStart, 0, 23);
    dayEnd = std::clamp(dayEnd, 0, 23);
    // Hours 8 to 18 give rows from 08:00 to 18:00, except where an item already starts exactly on
    // the hour. If dayStart is above dayEnd, no hours are added.
    for (int hour = dayStart; hour <= dayEnd; ++hour) {
        if (!startsAt(hour * 3600, true))
            items.append(bareRow(hour * 3600));
    }

    for (int i = 1; i < items.size(); ++i) {
        DayItem &item = items[i];
        // 09:00 to 10:30 gives 09001030 followed by the Html, so entries with the same start are
        // ordered by end and then by text. The placing of bars below relies on rows in order of
        // start.
        item.SortText = hhnn(item.StartTime, false) + hhnn(item.EndTime, false) + item.Html;
    }
    records::SortDayItems(items);

    DayGrid grid;
    grid.rows.append(DayItem());
    for (int i = 1; i < items.size(); ++i) {
        if (isGridItem(items.at(i)))
            grid.rows.append(items.at(i));
    }

    // Column 1 begins with the end -1, so that even a bar starting at midnight, second 0, finds it
    // free.
    QList<int> columnEnds { 0, -1 };
    for (int i = 1; i < grid.rows.size(); ++i) {
        DayItem &row = grid.rows[i];
        const int start = secondsOf(row.StartTime);
        const int end = secondsOf(row.EndTime);
        // An entry that ends at or before its start keeps its row but gets no bar. Bare rows drop
        // out here too.
        if (end <= start)
            continue;
        grid.hasColumns = true;
        row.Column = qint16(placeInColumn(columnEnds, start, end));
        // The span stops before the first later row that starts at the end: with rows 09:00, 10:00
        // and 10:30, a bar from 09:00 to 10:30 spans 2. The cap keeps the count within qint16.
        for (int k = i + 1; k < grid.rows.size(); ++k) {
            if (secondsOf(grid.rows.at(k).StartTime) == end) {
                row.RowSpan = qint16(std::min(k - i, 32767));
                break;
            }
        }
    }
    // The time column is not counted. The result is at least 1 even when there is no bar, which is
    // why hasColumns is kept separately.
    grid.columns = int(columnEnds.size()) - 1;
    grid.items = std::move(items);
    return grid;
}

// As layoutDayGridByScans, with every item's times read once, the starts of the grid items
// kept as sets of seconds (bare rows join them as they are added), and the row a bar ends at
// found among the rows that start then.
DayGrid layoutDayGridBySets(QList<DayItem> items, int dayStart, int dayEnd)
{
    if (items.isEmpty())
        items.append(DayItem());
    constexpr int SecondsPerDay = 86400;
    // One flag for each second of the day replaces the scan through all items with a single
    // lookup.
    std::vector<bool> starts(SecondsPerDay, false); // a grid item starts then
    std::vector<bool> startsNotMidnightPair(SecondsPerDay, false); // one not 00:00 to 00:00
    // Has to be called for each grid item, bare rows included, or a later check would add a second
    // row for the same time.
    const auto note = [&](int start, int end) {
        starts[size_t(start)] = true;
        if (start != 0 || end != 0)
            startsNotMidnightPair[size_t(start)] = true;
    };
    const int entries = int(items.size()) - 1;
    std::vector<int> ends(size_t(entries) + 1, 0);
    std::vector<bool> grid(size_t(entries) + 1, false);
    // Nothing is appended to items in this loop, so the scans receive the list unchanged if a time
    // is out of range.
    for (int i = 1; i <= entries; ++i) {
        const DayItem &item = items.at(i);
        if (!isGridItem(item))
            continue;
        const int start = secondsOf(item.StartTime);
        const int end = secondsOf(item.EndTime);
        // Times are seconds of one day; anything else takes the scans.
        if (start < 0 || start >= SecondsPerDay || end < 0 || end >= SecondsPerDay)
            return layoutDayGridByScans(std::move(items), dayStart, dayEnd);
        grid[size_t(i)] = true;
        ends[size_t(i)] = end;
        note(start, end);
    }
    // A row at the end of every entry, so that its bar has a row to end at.
    for (int i = 1; i <= entries; ++i) {
        if (!grid[size_t(i)])
            continue;
        const int end = ends[size_t(i)];
        if (!starts[size_t(end)]) {
            items.append(bareRow(end));
            // The start is read back from the stored fraction of a day, so the set holds the
            // second that later calls of secondsOf give.
            note(secondsOf(items.last().StartTime), 0);
        }
    }
    // The full hours of the working day, both ends included.
    dayStart = std::clamp(dayStart, 0, 23);
    dayEnd = std::clamp(dayEnd, 0, 23);
    for (int hour = dayStart; hour <= dayEnd; ++hour) {
        if (!startsNotMidnightPair[size_t(hour * 3600)]) {
            items.append(bareRow(hour * 3600));
            note(secondsOf(items.last().StartTime), 0);
        }
    }

    for (int i = 1; i < items.size(); ++i) {
        DayItem &item = items[i];
        item.SortText = hhnn(item.StartTime, false) + hhnn(item.EndTime, false) + item.Html;
    }
    records::SortDayItems(items);

    DayGrid result;
    result.rows.append(DayItem());
    for (int i = 1; i < items.size(); ++i) {
        if (isGridItem(items.at(i)))
            result.rows.append(items.at(i));
    }
    const int rowCount = int(result.rows.size());
    std::vector<int> rowStart(size_t(rowCount), 0);
    std::vector<int> rowEnd(size_t(rowCount), 0);
    // The rows by the second they start at, each list in row order.
    std::vector<std::pair<int, int>> byStart;
    byStart.reserve(size_t(rowCount));
    for (int i = 1; i < rowCount; ++i) {
        rowStart[size_t(i)] = secondsOf(result.rows.at(i).StartTime);
        rowEnd[size_t(i)] = secondsOf(result.rows.at(i).EndTime);
        byStart.emplace_back(rowStart[size_t(i)], i);
    }
    // Pairs sort by second and then by row number, which the search for the nearest later row
    // needs.
    std::sort(byStart.begin(), byStart.end());

    QList<int> columnEnds { 0, -1 };
    for (int i = 1; i < rowCount; ++i) {
        DayItem &row = result.rows[i];
        const int start = rowStart[size_t(i)];
        const int end = rowEnd[size_t(i)];
        if (end <= start)
            continue;
        result.hasColumns = true;
        row.Column = qint16(placeInColumn(columnEnds, start, end));
        // The first row after this one that starts at its end.
        const auto next = std::upper_bound(byStart.begin(), byStart.end(), std::make_pair(end, i));
        // The search passes over pairs up to (end, i), so a hit with the same second is a row
        // below this one. A bar in row 1 ending at 37800 finds the pair (37800, 3) and spans 2.
        if (next != byStart.end() && next->first == end)
            row.RowSpan = qint16(std::min(next->second - i, 32767));
    }
    result.columns = int(columnEnds.size()) - 1;
    result.items = std::move(items);
    return result;
}

} // namespace

// Expects the placeholder at index 0 and returns the items sorted, with bare rows added, next to
// the rows of the grid. A change to the layout rules belongs in both ways, or the page would
// depend on DayViewShortWays.
DayGrid layoutDayGrid(QList<DayItem> items, int dayStart, int dayEnd)
{
    return DayViewShortWays ? layoutDayGridBySets(std::move(items), dayStart, dayEnd)
                            : layoutDayGridByScans(std::move(items), dayStart, dayEnd);
}

// Also read by dayOrderKey, where false selects the way through platform::Format.
bool DayViewShortWays = true;

// Orders by day, start, end and summary: 5 March 2024, 09:00 to 10:30, gives 2024030509:0010:30
// and then the lowered and folded summary. Both ways must build the same text, because a single
// sort can mix keys from both.
QString dayOrderKey(const records::CalendarRecord &r)
{
    const auto general = [&r] {
        return records::SortKeyFold((platform::Format(r.NextOccurrence, QStringLiteral("yyyymmdd"))
            + hhnn(r.StartTime, true) + hhnn(r.EndTime, true) + r.DisplaySummary.trimmed())
                                        .toLower());
    };
    const compute::DateParts next = compute::datePartsOf(r.NextOccurrence);
    // The date is written with exactly four year digits, so other years take the general way.
    if (!DayViewShortWays || next.year < 0 || next.year > 9999)
        return general();
    // The digits and colons are as the lowering and folding leave them; the short text is
    // lowered and folded in one pass (a lone surrogate in it takes the general way).
    const compute::DateParts start = compute::datePartsOf(r.StartTime);
    const compute::DateParts end = compute::datePartsOf(r.EndTime);
    // Eight date digits and two times of five characters fill the 18 places exactly.
    char16_t digits[18];
    char16_t *at = compute::writeDigits(digits, next.year, 4);
    at = compute::writeDigits(at, next.month, 2);
    at = compute::writeDigits(at, next.day, 2);
    at = compute::writeDigits(at, start.hour, 2);
    *at++ = u':';
    at = compute::writeDigits(at, start.minute, 2);
    at = compute::writeDigits(at, end.hour, 2);
    *at++ = u':';
    at = compute::writeDigits(at, end.minute, 2);
    QString key;
    const QStringView summary = QStringView(r.DisplaySummary).trimmed();
    key.reserve(18 + 2 * summary.size());
    key.append(reinterpret_cast<const QChar *>(digits), at - digits);
    // The partly built key is dropped here and the general way starts again from the record.
    if (!compute::appendSortFolded(key, summary))
        return general();
    return key;
}

// Reorders the shared CalendarRecords, so record indexes taken before the call may point to other
// records afterwards.
void Show_Day(OleDate &day)
{
    PageFrame frame;
    frame.displayMode = 6;
    frame.calendarPage = true;
    frame.historyKey = QStringLiteral("day");
    frame.historyDate = day;
    frame.setsDisplayDate = true;
    frame.displayDate = day;
    frame.setsNavigation = true;
    frame.navigationDate = day;
    frame.marksDays = true;
    frame.tooltip = PageFrame::Tooltip::Event;
    frame.timer = PageFrame::Timer::On;
    beginPage(frame);

    const OleDate whole = platform::DatePartOnly(day);
    auto &records = records::CalendarRecords;
    const qint32 last = records::upperBound(records);
    // Sun and moon placeholders in the texts show the values of the day shown.
    astro::ComputeAstroFor(whole + platform::TimePartOnly(platform::Now()));
    compute::ComputeHolidayDates(platform::Year(whole));
    // NextOccurrence has to be worked out from this day before the sort keys and the selection
    // below read it.
    compute::ComputeNextOccurrences(records, 1, last, whole);
    compute::BuildDisplayTexts(records, 1, last, whole, true);

    // Left sorted by the day of the next occurrence, the times and the short text.
    QStringList keys(last + 1);
    // The keys run parallel to the records, with index 0 left empty. They contain DisplaySummary,
    // so they are made after the display texts.
    for (qint32 i = 1; i <= last; ++i)
        keys[i] = dayOrderKey(records.at(i));
    compute::sortRecordsByKeys(records, keys);

    QList<DayItem> items(1);
    for (qint32 i = 1; i <= last; ++i) {
        const records::CalendarRecord &r = records.at(i);
        if (std::floor(r.NextOccurrence) != whole)
            continue;
        const bool overnight = r.RecurrenceKind == QLatin1String("overnight");
        const bool sameDay = std::floor(r.LastOccurrence) == std::floor(r.NextOccurrence);
        DayItem item;
        // The second day of an overnight record begins at midnight; its first day ends at
        // 23:59, the last row of the grid.
        item.StartTime = overnight && !sameDay ? 0 : platform::TimePartOnly(r.StartTime);
        item.EndTime = platform::TimePartOnly(r.EndTime);
        // 22:00 to 06:00 shows as 22:00 to 23:59 on the first day and 00:00 to 06:00 on the
        // second. With 06:00 left as its end, the first day would end before it starts and get no
        // bar.
        if (overnight && sameDay && secondsOf(r.EndTime) < secondsOf(r.StartTime))
            item.EndTime = platform::TimeSerial(23, 59, 0);
        // The icon calls take the record's index, so they have to come after the sort that settles
        // it.
        item.Html = compute::MailIconHtml(i) + compute::IconHtml(i) + r.DisplaySummary;
        item.Kind = r.RecurrenceKind;
        item.Color = safeColor(r.Color);
        item.RecordId = r.Id;
        item.Source = r.SourceIndex;
        items.append(item);
    }
    const DayGrid grid = layoutDayGrid(items, settings::SettingDayStart, settings::SettingDayEnd);

    QString holiday;
    // Only the first holiday record found for this day goes under the date in the title.
    if (settings::SettingDisplayHolidays == 1) {
        for (int h = 1; h < records::HolidayRecords.size(); ++h) {
            if (std::floor(records::HolidayRecords.at(h).HolidayDate) == whole) {
                holiday = QStringLiteral("<br>&nbsp;&nbsp;&nbsp;&nbsp;")
                    + escapeHtml(records::HolidayRecords.at(h).Text);
                break;
            }
        }
    }

    platform::HtmlDocument &document = platform::mainDocument();
    document.open();
    document.clear();
    QStringList styles { QStringLiteral(
        "td.column1 { width: 0.1em; background-color: #006600; }") };
    // Column 1 is green. Further columns, which exist only when entries overlap, are red.
    for (int c = 2; c <= grid.columns; ++c)
        styles << QStringLiteral("td.column") + QString::number(c)
                + QStringLiteral(" { width: 0.1em; background-color: #990000; }");
    styles << DayStyleSheet << settings::CSSDayText;
    writePageHead(document, styles);
    writePeriodHeadLine(document,
        QStringLiteral("<tr><th><div class='title'>&nbsp;&nbsp;")
            + platform::Format(whole, QStringLiteral("dddddd")) + holiday
            + QStringLiteral("</div></th>"),
        periodButton(QStringLiteral("prevday"), QStringLiteral("<<"), QStringLiteral("&lt;&lt;")),
        periodButton(
            QStringLiteral("selday"), QStringLiteral("Tag wählen"), QStringLiteral("Tag wählen")),
        periodButton(QStringLiteral("nextday"), QStringLiteral(">>"), QStringLiteral("&gt;&gt;")));

    for (int i = 1; i < grid.items.size(); ++i) {
        const DayItem &item = grid.items.at(i);
        if (item.Kind != QLatin1String("always"))
            continue;
        QString html = QStringLiteral("<div class='always' style='color:") + item.Color
            + QStringLiteral(";'>") + item.Html + QStringLiteral("</div>");
        document.writeln(compute::AddElementIds(
            html, QStringLiteral("edit"), item.RecordId, item.Source, whole));
    }
    OleDate todoDay = whole;
    InsertToDos(todoDay);
    // The heading is written with the first entry found, so a day without such entries shows none.
    bool headed = false;
    for (int i = 1; i < grid.items.size(); ++i) {
        const DayItem &item = grid.items.at(i);
        if (isListedOnly(item) || !isNoTimeEntry(item))
            continue;
        if (!headed) {
            document.writeln(u"<div class='notime-header'>Ereignisse:</div>");
            headed = true;
        }
        QString html = QStringLiteral("<div class='notime' style='color:") + item.Color
            + QStringLiteral(";' >") + item.Html + QStringLiteral("</div>");
        document.writeln(compute::AddElementIds(
            html, QStringLiteral("edit"), item.RecordId, item.Source, whole));
    }

    document.writeln(u"<table cellpadding=\"4\" cellspacing=\"0\" border=\"1\">");
    document.writeln(u"<tbody>");
    const QString dayText = platform::isoDate(whole) + u' ';
    const QString nextDayText = platform::isoDate(whole + 1) + u' ';
    // Counts how many rows the last cell of each column still covers. A bar of span 3 sets 3, the
    // next two rows write no cell there, and the row after them starts a new one. A cell written
    // into a covered row would push the rest of that row to the right.
    QList<int> open(grid.columns + 1, 0);
    for (int i = 1; i < grid.rows.size(); ++i) {
        const DayItem &row = grid.rows.at(i);
        document.writeln(u"<tr>");
        if (grid.hasColumns) {
            for (int c = 1; c <= grid.columns; ++c) {
                const QString number = QString::number(c);
                if (open[c] < 1) {
                    if (row.RowSpan >= 2 && row.Column == c) {
                        document.writeln(QStringLiteral("<td  class='column") + number
                            + QStringLiteral("' rowspan='") + QString::number(row.RowSpan)
                            + QStringLiteral("'><br></td>"));
                        open[c] = row.RowSpan;
                    } else if (row.RowSpan == 1 && row.Column == c) {
                        document.writeln(QStringLiteral("<td class='column") + number
                            + QStringLiteral("'><br></td>"));
                        open[c] = 1;
                    } else {
                        // Filler for a column where no bar starts or runs on. The count is below 1
                        // again after this row, so the next row writes its own cell.
                        document.writeln(QStringLiteral("<td class='emptycolumn") + number
                            + QStringLiteral("'><br></td>"));
                        if (row.RowSpan < 2)
                            open[c] = 1;
                    }
                }
                --open[c];
            }
        }
        // An entry starting at 23:59 has Html and keeps its time; only the bare closing row is
        // shown as 24:00, and its id then carries the next day with 00:00.
        const QString time = hhnn(row.StartTime, true);
        // The last row names the next day's midnight; after the last day of the date range
        // there is none to enter anything on.
        if (row.Html.isEmpty() && time == QLatin1String("23:59") && !isShownDay(whole + 1))
            document.writeln(u"<td class='time'><span>24:00</span></td>");
        else if (row.Html.isEmpty() && time == QLatin1String("23:59"))
            document.writeln(QStringLiteral("<td class='time'><span id='new_") + nextDayText
                + QStringLiteral("00:00'>24:00</span></td>"));
        else
            document.writeln(QStringLiteral("<td class='time'><span id='new_") + dayText + time
                + QStringLiteral("'>") + time + QStringLiteral("</span></td>"));
        if (row.Html.isEmpty()) {
            document.writeln(u"<td><br></td>");
        } else {
            QString span = QStringLiteral("<span>") + row.Html + QStringLiteral("</span>");
            document.writeln(QStringLiteral("<td><font color='") + row.Color + QStringLiteral("'>")
                + compute::AddElementIds(
                    span, QStringLiteral("edit"), row.RecordId, row.Source, whole)
                + QStringLiteral("</font></td>"));
        }
        document.writeln(u"</tr>");
    }
    document.writeln(u"</tbody>");
    document.writeln(u"</table>");
    writePageEnd(document);
    document.close();
}

} // namespace views
