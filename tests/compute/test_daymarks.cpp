/*
 * Marks the days of a period that have calendar or diary entries and checks the result in two
 * global arrays, DayHasEvent and DaySpecialEvent. Both are indexed from 1 for the first day of the
 * period, with element 0 unused. The records go in through records::CalendarRecords and
 * records::DiaryRecords, which the fixture empties after each test. The last test ties the marks
 * to the day lists: a day is marked exactly when its list shows something.
 */
#include "compute/daylists.h"
#include "compute/daymarks.h"
#include "records/diaryfile.h"
#include "textsupport.h"

#include <gtest/gtest.h>

#include <cmath>

using compute::DayHasEvent;
using compute::DaySpecialEvent;
using platform::OleDate;
using records::CalendarRecord;
using namespace textsupport;

namespace {

class DayMarks : public testing::Test
{
protected:
    void SetUp() override { defaultCategories(); }
    void TearDown() override
    {
        records::CalendarRecords = QList<CalendarRecord>(1);
        records::DiaryRecords = QList<records::DiaryRecord>(1);
    }
    // The marked days of March 2026, as day numbers.
    static QList<int> markedDays()
    {
        QList<int> days;
        // An index equals the day of the month only because the period starts on the 1st.
        for (int d = 1; d < DayHasEvent.size(); ++d) {
            if (DayHasEvent[d])
                days << d;
        }
        return days;
    }
    const OleDate first = day(2026, 3, 1);
    const OleDate last = day(2026, 3, 31);
};

CalendarRecord special(CalendarRecord r, qint16 kind)
{
    r.SpecialEvent = kind;
    return r;
}

// The overnight record starts on 28 February, before the period, and still marks 1 March through
// its second day. The daily one marks every day from its start to the end of the period.
TEST_F(DayMarks, DaysOfEachKindOfRecord)
{
    CalendarRecord weekly = record(QStringLiteral("weekly"), day(2026, 2, 2));
    weekly.Weekdays[1] = records::True; // Mondays 2, 9, 16, 23, 30 March
    weekly.Exceptions = QStringLiteral("2026-03-16|");
    CalendarRecord daily = record(QStringLiteral("daily"), day(2026, 3, 27));
    const struct
    {
        CalendarRecord record;
        QList<int> days;
    } cases[] = {
        { record(QStringLiteral("none"), at(2026, 3, 5, 12, 0)), { 5 } },
        { daily, { 27, 28, 29, 30, 31 } },
        { record(QStringLiteral("none"), at(2026, 3, 31, 10, 0)), { 31 } },
        { record(QStringLiteral("always"), day(2026, 1, 1)), {} },
        { record(QStringLiteral("todo"), day(2026, 3, 3)), {} },
        { weekly, { 2, 9, 23, 30 } },
        { record(QStringLiteral("overnight"), at(2026, 2, 28, 22, 0)), { 1 } },
        { record(QStringLiteral("none"), day(2026, 4, 1)), {} },
    };
    // The marks must be rebuilt by each call; if they were added up, a row would also show the
    // days of the rows before it.
    for (const auto &c : cases) {
        records::CalendarRecords = calendar({ c.record });
        compute::MarkEventDays(first, last);
        // 31 days plus element 0.
        ASSERT_EQ(DayHasEvent.size(), 32);
        ASSERT_EQ(DaySpecialEvent.size(), 32);
        EXPECT_EQ(markedDays(), c.days) << c.record.RecurrenceKind.toStdString();
    }
    // Another record on the excepted day marks it.
    records::CalendarRecords
        = calendar({ weekly, record(QStringLiteral("none"), day(2026, 3, 16)) });
    compute::MarkEventDays(first, last);
    EXPECT_EQ(markedDays(), QList<int>({ 2, 9, 16, 23, 30 }));
    // The category plays no part.
    CalendarRecord hidden = record(QStringLiteral("none"), day(2026, 3, 8));
    hidden.Category = QStringLiteral("Privat");
    settings::CategoryEntry privat;
    privat.Name = hidden.Category;
    // This flag keeps a record out of the day lists but must not keep it from marking its day.
    privat.ShowEverywhere = 0;
    settings::EventCategories.append(privat);
    records::CalendarRecords = calendar({ hidden });
    compute::MarkEventDays(first, last);
    EXPECT_EQ(markedDays(), QList<int>({ 8 }));
}

TEST_F(DayMarks, SpecialEventOfTheLastRecordWalked)
{
    // Walked in the order of their first occurrence in the month, each with all its days.
    records::CalendarRecords = calendar({
        special(record(QStringLiteral("none"), at(2026, 3, 10, 8, 0)), 5),
        special(record(QStringLiteral("daily"), at(2026, 3, 1, 9, 0)), 2),
        special(record(QStringLiteral("daily"), at(2026, 3, 20, 10, 0)), 3),
        special(record(QStringLiteral("none"), at(2026, 3, 25, 7, 0)), 0),
        special(record(QStringLiteral("none"), at(2026, 3, 1, 7, 0)), 4),
    });
    compute::MarkEventDays(first, last);
    // The walk goes 4, 2, 5, 3, 0, and a later record overwrites an earlier one. Day 1 gets 4 and
    // then 2, day 10 gets 2 and then 5, and the days from 20 on get 3. The record of 25 March has
    // kind 0, which leaves the 3 in place.
    for (int d = 1; d <= 31; ++d) {
        const qint16 expected = d == 10 ? 5 : d >= 20 ? 3 : 2;
        EXPECT_EQ(DaySpecialEvent[d], expected) << d;
    }
    // The records are left in the order of their occurrence in the period, the others last.
    EXPECT_EQ(records::CalendarRecords[1].SpecialEvent, 4);
    // Here the key is just the occurrence to the minute, without the category and text that the
    // keys of the day lists carry.
    EXPECT_EQ(records::CalendarRecords[1].SortKey.toString(), QStringLiteral("202603010700"));
    EXPECT_EQ(records::CalendarRecords[2].SpecialEvent, 2);
}

TEST_F(DayMarks, EmptyCalendarAndEmptyPeriod)
{
    records::CalendarRecords = calendar({});
    compute::MarkEventDays(first, last);
    EXPECT_EQ(DayHasEvent, QList<bool>(32, false));
    EXPECT_EQ(DaySpecialEvent, QList<qint16>(32, 0));
    records::CalendarRecords = calendar({ record(QStringLiteral("daily"), day(2026, 1, 1)) });
    // With the end before the start no day is left, so just element 0 remains of the array.
    compute::MarkEventDays(last, first);
    EXPECT_EQ(DayHasEvent, QList<bool>(1, false));
}

TEST_F(DayMarks, DiaryDaysInAnyOrder)
{
    records::CalendarRecords
        = calendar({ special(record(QStringLiteral("none"), day(2026, 3, 4)), 6) });
    compute::MarkEventDays(first, last);
    // Element 0 and five entries. Their dates lie on both ends of the month, one day outside each
    // end and in the middle, and are not sorted.
    records::DiaryRecords = QList<records::DiaryRecord>(6);
    const OleDate dates[] = { day(2026, 3, 31), day(2026, 2, 28), day(2026, 4, 1), day(2026, 3, 1),
        day(2026, 3, 17) };
    for (int i = 0; i < 5; ++i)
        records::DiaryRecords[i + 1].EntryDate = dates[i];
    compute::MarkDiaryDays(first, last);
    // Day 4 is missing: the diary marks replace those of the calendar. The special event of day 4
    // is left as it was.
    EXPECT_EQ(markedDays(), QList<int>({ 1, 17, 31 }));
    EXPECT_EQ(DaySpecialEvent[4], 6);

    // A diary without entries must also clear the marks of the call before.
    records::DiaryRecords = QList<records::DiaryRecord>(1);
    compute::MarkDiaryDays(first, last);
    EXPECT_EQ(DayHasEvent, QList<bool>(32, false));
}

// The bold days of a month are the days that the month's lists show entries on.
TEST_F(DayMarks, SameDaysAsThePerDayLists)
{
    const struct
    {
        OleDate from;
        OleDate to;
        quint32 seed;
    } periods[] = {
        { day(2026, 3, 1), day(2026, 3, 31), 11 },
        { day(2025, 12, 29), day(2026, 2, 8), 12 },
        { day(2024, 2, 1), day(2024, 2, 29), 13 },
    };
    for (const auto &p : periods) {
        const QList<CalendarRecord> list = randomCalendar(400, p.from, p.seed);
        records::CalendarRecords = calendar(list);
        compute::MarkEventDays(p.from, p.to);
        // A copy, so the marks stay as they are while the lists are built.
        const QList<bool> marks = DayHasEvent;
        // Filled afresh from the same list, because marking has computed and reordered the
        // records.
        records::CalendarRecords = calendar(list);
        const int count = int(std::floor(p.to) - std::floor(p.from)) + 1;
        QStringList days(count + 1);
        // ShowEverywhere stays at its default here. The marks ignore categories, so a hidden one
        // would leave days marked whose list is empty.
        settings::CategoryEntry privat; // every category of the random records is shown
        privat.Name = QStringLiteral("Privat");
        settings::EventCategories.append(privat);
        compute::BuildPeriodEntries(records::CalendarRecords, p.from, p.to, days);
        int marked = 0;
        for (int d = 1; d <= count; ++d) {
            EXPECT_EQ(marks[d], days[d] != QLatin1String("<br>")) << p.seed << " day " << d;
            marked += marks[d];
        }
        // More than half of the days must be marked, 16 or more of 31, or the comparison could
        // pass on nearly empty months.
        EXPECT_GT(marked, count / 2);
    }
}

} // namespace
