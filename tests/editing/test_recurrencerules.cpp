// The record editor's rule writers and the presets of its rule controls. Expected days were
// computed with Python's datetime and calendar modules.

#include "editing/fieldinput.h"
#include "editing/recurrencerules.h"

#include <gtest/gtest.h>

using namespace editing;
using platform::OleDate;

namespace {

// A date that fails to parse is recorded by EXPECT_TRUE, but the test goes on with whatever date
// holds, so later mismatches in that test can stem from this one.
OleDate day(const char *iso)
{
    OleDate date = 0;
    EXPECT_TRUE(platform::parseIsoDate(QString::fromLatin1(iso), &date)) << iso;
    return date;
}

// Cuts off the time before formatting, so a start such as 2024-05-20 plus 0.25 compares by its day
// alone.
QString iso(OleDate date)
{
    return platform::isoDate(platform::DatePartOnly(date));
}

} // namespace

TEST(RecurrenceDefaults, EveryListTakesTheStartDate)
{
    struct Case
    {
        const char *start;
        // All but dayOfMonth count from 0. weekdayBox runs from Monday 0 to Sunday 6, and dayIndex
        // is three higher because three other entries precede Monday in that list: Friday is 4 and
        // 7. countIndex fits (day - 1) / 7 in these rows: the 10th gives 9 / 7 = 1, the 29th gives
        // 28 / 7 = 4, the entry for the last one.
        int weekdayBox, dayOfMonth, countIndex, dayIndex, monthIndex;
    };
    const Case cases[] = {
        { "2024-05-10", 4, 10, 1, 7, 4 }, // Friday: "Fr", "zweiten", "Freitag", "Mai"
        { "2024-03-31", 6, 31, 4, 9, 2 }, // Sunday the 31st: "letzten"
        { "2024-04-29", 0, 29, 4, 3, 3 }, // Monday the 29th: "letzten"
        { "2024-01-01", 0, 1, 0, 3, 0 },
        { "2026-03-14", 5, 14, 1, 8, 2 },
    };
    for (const Case &c : cases) {
        const RecurrenceDefaults d = recurrenceDefaults(day(c.start));
        EXPECT_EQ(d.weekdayBox, c.weekdayBox) << c.start;
        EXPECT_EQ(d.dayOfMonth, c.dayOfMonth) << c.start;
        EXPECT_EQ(d.countIndex, c.countIndex) << c.start;
        EXPECT_EQ(d.dayIndex, c.dayIndex) << c.start;
        EXPECT_EQ(d.monthIndex, c.monthIndex) << c.start;
    }
}

TEST(VariableRuleDay, NamesTheRulesDayOfTheMonth)
{
    struct Case
    {
        int year, month;
        const char *count, *weekday, *expected;
    };
    // "weekday" means Monday to Friday, "weekendday" Saturday or Sunday, and "day" any day. June
    // 2025 begins on a Sunday, so its weekend days run 1, 7, 8 and the third is the 8th. August
    // 2024 ends on a Saturday, so its last weekday is the 30th.
    const Case cases[] = {
        { 2024, 5, "second", "friday", "2024-05-10" },
        { 2024, 3, "last", "sunday", "2024-03-31" },
        { 2024, 6, "first", "weekday", "2024-06-03" },
        { 2024, 8, "last", "weekday", "2024-08-30" },
        { 2024, 7, "first", "weekendday", "2024-07-06" },
        { 2024, 2, "last", "weekendday", "2024-02-25" },
        { 2024, 9, "fourth", "day", "2024-09-04" },
        { 2023, 2, "last", "day", "2023-02-28" },
        { 2026, 11, "fourth", "thursday", "2026-11-26" },
        { 2025, 6, "third", "weekendday", "2025-06-08" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(iso(variableRuleDay(c.year, c.month, QString::fromLatin1(c.count),
                      QString::fromLatin1(c.weekday))),
            QString::fromLatin1(c.expected))
            << c.year << "-" << c.month << " " << c.count << " " << c.weekday;
    }
}

TEST(VariableRuleStart, MovesToTheRulesDayAndKeepsTheTime)
{
    records::CalendarRecord record;
    // A quarter of a day is 06:00; the move must change only the whole part of the date.
    record.StartDate = day("2024-05-20") + 0.25;
    setRuleMonthlyVariable(record, 1, 1, 7); // second Friday
    // Takes just the record, so the rule has to be written into it first. The start may move
    // backwards, here from the 20th to the 10th of the same month.
    moveStartToMonthlyRule(record);
    EXPECT_EQ(iso(record.StartDate), QStringLiteral("2024-05-10"));
    EXPECT_DOUBLE_EQ(platform::TimePartOnly(record.StartDate), 0.25);

    setRuleYearlyVariable(record, 1, 4, 9); // last Sunday
    // The month is passed counted from 1, so 3 is March, unlike monthIndex in the defaults. The
    // year stays that of the start.
    moveStartToYearlyRule(record, 3);
    EXPECT_EQ(iso(record.StartDate), QStringLiteral("2024-03-31"));
    EXPECT_EQ(record.RecurrenceKind, QStringLiteral("yearly_variable"));
    EXPECT_EQ(record.YearlyCount, QStringLiteral("last"));
    EXPECT_EQ(record.YearlyWeekday, QStringLiteral("sunday"));
}

TEST(ExactRules, DayOfTheStartStaysInsideItsMonth)
{
    struct Case
    {
        const char *start;
        // The month is used by the yearly rows alone; the monthly rows carry 0 there.
        int month, dayOfMonth;
        const char *expected;
    };
    // The yearly month list never rolls a day into the next month.
    const Case yearly[] = {
        { "2024-01-30", 2, 30, "2024-02-29" },
        { "2023-01-30", 2, 30, "2023-02-28" },
        { "2024-05-31", 4, 31, "2024-04-30" },
        { "2024-05-10", 12, 24, "2024-12-24" },
        { "2024-05-10", 6, 0, "2024-06-01" },
    };
    for (const Case &c : yearly) {
        records::CalendarRecord record;
        record.StartDate = day(c.start);
        // The day is held between 1 and the length of the month in the start's year: 30 February
        // becomes the 29th in 2024 and the 28th in 2023, and day 0 becomes the 1st.
        setRuleYearlyExact(record, 1, c.month, c.dayOfMonth);
        EXPECT_EQ(iso(record.StartDate), QString::fromLatin1(c.expected)) << c.start;
        EXPECT_EQ(record.RecurrenceKind, QStringLiteral("yearly_exact"));
    }
    // The monthly day moves the start within its month; a day the month lacks changes nothing.
    const Case monthly[] = {
        { "2024-04-10", 0, 30, "2024-04-30" },
        { "2024-04-10", 0, 31, "2024-04-10" },
        { "2024-04-10", 0, 0, "2024-04-10" },
        { "2024-02-10", 0, 29, "2024-02-29" },
    };
    for (const Case &c : monthly) {
        records::CalendarRecord record;
        record.StartDate = day(c.start);
        setRuleMonthlyExact(record, 2, c.dayOfMonth);
        EXPECT_EQ(iso(record.StartDate), QString::fromLatin1(c.expected)) << c.dayOfMonth;
        // The interval is stored even when the day is one the month lacks and the start stays put.
        EXPECT_EQ(record.MonthlyExactInterval, 2);
    }
}

TEST(WeeklyRule, IntervalAndWeekdaysAlwaysMakeARule)
{
    records::CalendarRecord record;
    record.StartDate = day("2024-04-29"); // Monday
    // An interval of 0 becomes 1, and with no weekday given the start's own weekday is taken, so
    // the rule can't end up without a day.
    setRuleWeekly(record, 0, {});
    EXPECT_EQ(record.WeeklyInterval, 1);
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(record.Weekdays[i] != 0, i == 1) << i;

    // The list counts from 0 and Weekdays from 1, both beginning with Monday, so the third and
    // fifth entries set 3 and 5. Monday, set by the call before, must be cleared again although
    // the start is a Monday.
    setRuleWeekly(record, 3, { false, false, true, false, true, false, false });
    EXPECT_EQ(record.WeeklyInterval, 3);
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(record.Weekdays[i] != 0, i == 3 || i == 5) << i;
}

TEST(NumberBoxes, ReadAsTheEditorReadsThem)
{
    struct Case
    {
        const char *text;
        bool typedOk;
        // While typing, only 1 to 999 is accepted. Once the box is left, anything below 1 becomes
        // 1, but 1000 passes through these readers unchanged. Fractions are cut, so 0.5 counts as
        // 0, and digits before other text are read.
        qint32 typed, left, endCount;
    };
    const Case cases[] = {
        { "1", true, 1, 1, 1 },
        { "999", true, 999, 999, 999 },
        { "1000", false, 0, 1000, 1000 },
        { "0", false, 0, 1, 1 },
        { "", false, 0, 1, 1 },
        { "-5", false, 0, 1, 1 },
        { "0.5", false, 0, 1, 1 },
        { "12.7", true, 12, 12, 12 },
        { "7abc", true, 7, 7, 7 },
        { "abc", false, 0, 1, 1 },
    };
    for (const Case &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        qint32 typed = 0;
        EXPECT_EQ(typedInterval(text, &typed), c.typedOk) << c.text;
        // A refused text promises nothing about the number handed back, so it is compared only for
        // accepted ones.
        if (c.typedOk) {
            EXPECT_EQ(typed, c.typed) << c.text;
        }
        EXPECT_EQ(leftInterval(text), c.left) << c.text;
        records::CalendarRecord record;
        setEndCount(record, text);
        // The end count is kept as text in EndKind.
        EXPECT_EQ(record.EndKind, QString::number(c.endCount)) << c.text;
    }
}

TEST(FieldBoxes, TimesAlarmLeadDaysAndPriority)
{
    // Times are fractions of a day: 8:30 is 510 of 1440 minutes, about 0.354.
    EXPECT_DOUBLE_EQ(
        platform::readTime(QStringLiteral("8:30")).dayFraction(), platform::TimeSerial(8, 30, 0));
    // A time box holds a time: a date typed before it is said, not dropped.
    EXPECT_FALSE(platform::readTime(QStringLiteral("14.03.2026 23:45")).isTime());
    EXPECT_FALSE(platform::readTime(QStringLiteral("25:00")).isTime());
    EXPECT_FALSE(platform::readTime(QStringLiteral("abc")).isTime());

    // The alarm drops a minus sign, whereas the lead days below turn a negative number into 0.
    EXPECT_EQ(alarmMinutesOf(QStringLiteral("-15")), 15);
    EXPECT_EQ(alarmMinutesOf(QStringLiteral("12.7")), 12);
    EXPECT_EQ(alarmMinutesOf(QStringLiteral("abc")), 0);

    EXPECT_EQ(daysBeforeOf(QStringLiteral("-3")), 0);
    EXPECT_EQ(daysBeforeOf(QStringLiteral("2.5")), 2);

    EXPECT_EQ(priorityOf(QStringLiteral("12.9")), 12);
    EXPECT_EQ(priorityOf(QStringLiteral("abc")), 0);
    // A number outside 0 to 999 gives a result that tests false, while text without a number reads
    // as priority 0.
    EXPECT_FALSE(priorityOf(QStringLiteral("1000")));
    EXPECT_FALSE(priorityOf(QStringLiteral("-1")));

    const QStringList times = quarterHours();
    // Four entries for each of 24 hours. The size is asserted because reading entry 34 of a
    // shorter list would be out of range.
    ASSERT_EQ(times.size(), 96);
    EXPECT_EQ(times.first(), QStringLiteral("00:00"));
    // The position is hour * 4 + minute / 15, here 8 * 4 + 2 = 34.
    EXPECT_EQ(times.at(34), QStringLiteral("08:30"));
    EXPECT_EQ(times.last(), QStringLiteral("23:45"));
}
