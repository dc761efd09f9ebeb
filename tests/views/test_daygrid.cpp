/*
 * Lays out one day's items through views::layoutDayGrid and checks the rows, columns and spans
 * that come back. A case builds its items with item(), layout() puts a blank element before them
 * and passes the working day's first and last hour, and describe() turns the resulting rows into
 * short strings, so that a whole grid compares as one list.
 */
#include "views/dayview.h"

#include "platform/oledate.h"

#include <gtest/gtest.h>

using records::DayItem;

namespace {

// The times are given without a date. 0:00 to 0:00 therefore makes both of them zero, which the
// cases use for an item without a time.
DayItem item(int fromHour, int fromMinute, int toHour, int toMinute, const char *html,
    const char *kind = "none")
{
    DayItem i;
    i.StartTime = platform::TimeSerial(fromHour, fromMinute, 0);
    i.EndTime = platform::TimeSerial(toHour, toMinute, 0);
    i.Html = QString::fromLatin1(html);
    i.Kind = QString::fromLatin1(kind);
    return i;
}

// Each grid row as "hh:nn text [column/span]" for rows with a bar.
QStringList describe(const views::DayGrid &grid)
{
    QStringList rows;
    // Element 0 is the blank one, so the first real row is at 1.
    for (int i = 1; i < grid.rows.size(); ++i) {
        const DayItem &r = grid.rows.at(i);
        QString line = platform::Format(r.StartTime, QStringLiteral("hh:nn"));
        if (!r.Html.isEmpty())
            line += u' ' + r.Html;
        // Column 0 stands for a row without a bar, so an item of no duration prints as "09:30 A"
        // with no brackets.
        if (r.Column > 0)
            line += QStringLiteral(" [%1/%2]").arg(r.Column).arg(r.RowSpan);
        rows << line;
    }
    return rows;
}

views::DayGrid layout(const QList<DayItem> &items, int dayStart = 8, int dayEnd = 18)
{
    // One default item takes index 0, because the layout counts from 1; without it the first real
    // item would land in the blank place.
    QList<DayItem> list(1);
    list.append(items);
    return views::layoutDayGrid(list, dayStart, dayEnd);
}

struct GridCase
{
    const char *name;
    QList<DayItem> items;
    int dayStart;
    int dayEnd;
    QStringList rows;
    int columns;
};

// In "overlap", A from 10:00 to 12:00 covers the rows 10:00, 11:00 and 11:30, hence [1/3]. B
// stands beside it in column 2 and covers the 11:00 row alone, as its end at 11:30 opens the next
// row. An end row is not counted in the span.
TEST(DayGrid, RowsColumnsAndSpans)
{
    const QStringList hours = { "13:00", "14:00", "15:00", "16:00", "17:00", "18:00" };
    const GridCase cases[] = {
        { "empty day", {}, 8, 18,
            { "08:00", "09:00", "10:00", "11:00", "12:00", "13:00", "14:00", "15:00", "16:00",
                "17:00", "18:00" },
            1 },
        { "overlap", { item(10, 0, 12, 0, "A"), item(11, 0, 11, 30, "B") }, 8, 18,
            QStringList { "08:00", "09:00", "10:00 A [1/3]", "11:00 B [2/1]", "11:30", "12:00" }
                + hours,
            2 },
        { "back to back share a column", { item(10, 0, 11, 0, "A"), item(11, 0, 12, 0, "B") }, 8,
            12, { "08:00", "09:00", "10:00 A [1/1]", "11:00 B [1/1]", "12:00" }, 1 },
        { "same start: earlier end first, then text",
            { item(10, 0, 12, 0, "Z"), item(10, 0, 11, 0, "Y"), item(10, 0, 11, 0, "X") }, 9, 12,
            { "09:00", "10:00 X [1/3]", "10:00 Y [2/2]", "10:00 Z [3/2]", "11:00", "12:00" }, 3 },
        { "after the working day", { item(20, 0, 21, 0, "A") }, 17, 18,
            { "17:00", "18:00", "20:00 A [1/1]", "21:00" }, 1 },
        { "no duration: no bar, no end row", { item(9, 30, 9, 30, "A") }, 9, 10,
            { "09:00", "09:30 A", "10:00" }, 1 },
        { "overnight first day ends in the last row", { item(22, 0, 23, 59, "N") }, 21, 21,
            { "21:00", "22:00 N [1/1]", "23:59" }, 1 },
        { "end before start keeps both times", { item(15, 0, 14, 0, "R") }, 14, 15,
            { "14:00", "15:00 R" }, 1 },
        { "without a time: not in the grid", { item(0, 0, 0, 0, "Frei") }, 0, 1,
            { "00:00", "01:00" }, 1 },
        // A to-do ending at 11:00 neither takes the entry's end row nor keeps out the hour.
        { "to-dos take no part",
            { item(10, 0, 11, 0, "A"), item(11, 0, 11, 0, "T", "todo"),
                item(9, 0, 9, 0, "W", "always") },
            9, 11, { "09:00", "10:00 A [1/1]", "11:00" }, 1 },
    };
    for (const GridCase &c : cases) {
        const views::DayGrid grid = layout(c.items, c.dayStart, c.dayEnd);
        EXPECT_EQ(describe(grid), c.rows) << c.name;
        EXPECT_EQ(grid.columns, c.columns) << c.name;
    }
}

TEST(DayGrid, ListedItemsStayOutOfTheGridButInTheItems)
{
    const views::DayGrid grid
        = layout({ item(0, 0, 0, 0, "Frei"), item(7, 0, 7, 0, "T", "todo") }, 8, 8);
    EXPECT_FALSE(grid.hasColumns);
    // From 8 to 8 there is one hour row; the blank element makes it two, and it is also the fourth
    // of the items below.
    EXPECT_EQ(grid.rows.size(), 2);
    EXPECT_EQ(grid.items.size(), 4); // the two items and the 08:00 row
}

} // namespace
