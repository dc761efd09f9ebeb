#include "platform/clock.h"
#include "records/calendarrecord.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace records;

namespace {

void setIds(std::initializer_list<qint32> ids)
{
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
    resizeFresh(CalendarRecords, 0);
    ASSERT_EQ(upperBound(CalendarRecords), 0);
    EXPECT_TRUE(CalendarRecords[0].Text.isEmpty());
    resizeFresh(CalendarRecords, 2);
    resizePreserve(CalendarRecords, 3);
    EXPECT_EQ(upperBound(CalendarRecords), 3);
}

} // namespace
