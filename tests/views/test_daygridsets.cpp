// The day's grid is laid out with the items' times read once and the starts kept as sets;
// that gives the grid of the scans over all items (rows, their order, columns and spans, and
// the items with their bare time rows), for days of many entries with equal starts, equal
// ends, entries without a duration, to-dos, always-records, entries without a time, entries
// from and to midnight, seconds, and every span of the working day.

#include "platform/oledate.h"
#include "views/dayview.h"

#include <QRandomGenerator>
#include <QStringList>
#include <gtest/gtest.h>

using records::DayItem;

namespace {

QStringList described(const QList<DayItem> &items, int dayStart, int dayEnd, bool shortWays)
{
    views::DayViewShortWays = shortWays;
    const views::DayGrid grid = views::layoutDayGrid(items, dayStart, dayEnd);
    views::DayViewShortWays = true;
    QStringList lines { QStringLiteral("columns %1 %2").arg(grid.columns).arg(grid.hasColumns) };
    for (const DayItem &r : grid.rows) {
        lines << QStringLiteral("row %1 %2 %3 %4 %5")
                     .arg(r.StartTime, 0, 'g', 17)
                     .arg(r.EndTime, 0, 'g', 17)
                     .arg(r.Html)
                     .arg(r.Column)
                     .arg(r.RowSpan);
    }
    for (const DayItem &i : grid.items)
        lines << QStringLiteral("item %1 %2 %3").arg(i.SortText, i.Kind).arg(i.RowSpan);
    return lines;
}

TEST(DayGridSets, GiveTheGridOfTheScans)
{
    QRandomGenerator random(20260321);
    const char *kinds[] = { "none", "weekly", "todo", "always", "overnight" };
    for (int day = 0; day < 400; ++day) {
        QList<DayItem> items(1);
        const int count = day < 20 ? day : random.bounded(0, 120);
        for (int n = 0; n < count; ++n) {
            DayItem item;
            const int pick = random.bounded(10);
            const int start
                = pick == 0 ? 0 : random.bounded(0, 24 * 4) * 900 + (pick == 1 ? 17 : 0);
            const int end = pick == 0 ? 0
                : pick == 2           ? start
                : pick == 3           ? 23 * 3600 + 59 * 60
                                      : std::min(86399, start + random.bounded(0, 5) * 1800);
            item.StartTime = start / 86400.0;
            item.EndTime = end / 86400.0;
            item.Html = random.bounded(8) ? QStringLiteral("Eintrag %1").arg(random.bounded(30))
                                          : QString();
            item.Kind = QString::fromLatin1(kinds[random.bounded(5)]);
            items.append(item);
        }
        const int dayStart = random.bounded(-2, 25);
        const int dayEnd = random.bounded(-2, 25);
        ASSERT_EQ(
            described(items, dayStart, dayEnd, true), described(items, dayStart, dayEnd, false))
            << "day " << day;
    }
}

} // namespace
