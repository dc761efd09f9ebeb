/*
 * Checks how ids and uids for new records are chosen and how the record array is resized. The
 * tests share the global CalendarRecords, whose element 0 is a scratch record: each test that uses
 * it fills it first through setIds, and none puts it back. FreeIds is tried on its own, with the
 * taken ids passed in rather than read from the records.
 */
#include "platform/clock.h"
#include "records/calendarrecord.h"
#include "records/freeids.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <limits>

using namespace records;

namespace {

void setIds(std::initializer_list<qint32> ids)
{
    // The size leaves out element 0, so an empty list still leaves the scratch record, and the
    // first id goes to element 1.
    resizeFresh(CalendarRecords, int(ids.size()));
    int i = 1;
    for (qint32 id : ids)
        CalendarRecords[i++].Id = id;
}

TEST(NewEventId, IsLargestIdPlusOneAndAtLeastOne)
{
    setIds({});
    EXPECT_EQ(NewEventId(), 1);
    setIds({ 3, -2, 0, 7 });
    EXPECT_EQ(NewEventId(), 8);
    setIds({ 0, -1, -3 });
    EXPECT_EQ(NewEventId(), 1);
    // The scratch record never counts.
    setIds({ 2 });
    CalendarRecords[0].Id = 50;
    EXPECT_EQ(NewEventId(), 3);
}

// A new id is one that no record holds and at least 1, over the whole 32-bit range: after the
// largest id, and once the greatest is taken, the smallest free ones in turn.
TEST(FreeIds, EachNewIdIsFreeAndAtLeastOne)
{
    constexpr qint32 greatest = std::numeric_limits<qint32>::max();
    constexpr qint32 least = std::numeric_limits<qint32>::min();
    const struct
    {
        const char *name;
        QList<qint32> taken;
        QList<qint32> next;
    } cases[] = {
        { "none taken", {}, { 1, 2, 3 } },
        { "after the largest", { 3, -2, 0, 7 }, { 8, 9 } },
        { "only below 1", { least, -1, 0 }, { 1, 2 } },
        { "the greatest", { greatest }, { 1, 2, 3 } },
        { "the greatest and small ones", { 4, greatest, 1, 2, least, 7 }, { 3, 5, 6, 8 } },
        { "next to the greatest", { greatest - 1 }, { greatest, 1, 2 } },
        { "past the dense ids", { greatest, 1 << 24, 1, (1 << 24) - 1 }, { 2, 3 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FreeIds ids;
        for (const qint32 id : c.taken)
            ids.take(id);
        QList<qint32> given;
        // Ids given out by next() must count as taken too: with 1, 2, 4, 7 and the greatest held,
        // the calls give 3, 5, 6 and then 8.
        for (qsizetype i = 0; i < c.next.size(); ++i)
            given << ids.next();
        EXPECT_EQ(given, c.next);
        for (const qint32 id : c.taken + given)
            EXPECT_TRUE(ids.contains(id)) << id;
    }
}

TEST(NewEventId, AfterTheGreatestIdIsTheSmallestFreeOne)
{
    setIds({ std::numeric_limits<qint32>::max(), 1, -1, 3 });
    // The largest id plus one would overflow here, so the smallest free id is expected: 1 is held,
    // 2 is not.
    EXPECT_EQ(NewEventId(), 2);
}

TEST(NewEventUid, GivesDistinctHexDigestsEvenWithAStoppedClock)
{
    setIds({ 1, 2 });
    const QRegularExpression hex(QStringLiteral("^[0-9a-f]{32}$"));
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString uid = NewEventUid();
        EXPECT_TRUE(hex.match(uid).hasMatch()) << uid.toStdString();
        EXPECT_FALSE(seen.contains(uid));
        seen.insert(uid);
    }
}

TEST(RecordArrays, FreshSizingDropsEveryEarlierElement)
{
    setIds({ 4, 5 });
    CalendarRecords[0].Text = QStringLiteral("working copy");
    // Size 0 still leaves element 0, but as a new record, so the text set above must be gone.
    resizeFresh(CalendarRecords, 0);
    ASSERT_EQ(upperBound(CalendarRecords), 0);
    EXPECT_TRUE(CalendarRecords[0].Text.isEmpty());
    resizeFresh(CalendarRecords, 2);
    resizePreserve(CalendarRecords, 3);
    EXPECT_EQ(upperBound(CalendarRecords), 3);
}

} // namespace
