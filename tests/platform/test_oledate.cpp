// The date layer against outside references: the expected day counts, weekdays, week numbers,
// month additions and differences were computed with Python's datetime and dateutil and are
// baked into the tables below.

#include "platform/clock.h"
#include "platform/oledate.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace platform;

namespace {

// "yyyy-mm-dd hh:nn:ss" built from parts, so that the tables read like the references.
OleDate at(const char *text)
{
    // Parts the text leaves out stay 0, so "2024-12-31" alone means midnight of that day.
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // %d reads "0100" as the decimal year 100; %i would take the leading zero as a sign of octal.
    // A text without a time gives 3 conversions, a full one 6, and any other count is a mistyped
    // table entry.
    const int read = std::sscanf(text, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
    EXPECT_TRUE(read == 3 || read == 6) << text;
    bool ok = false;
    const OleDate day = DateSerial(y, mo, d, &ok);
    EXPECT_TRUE(ok) << text;
    // The time is added to the day also where the day is negative: 0100-05-17 08:30 is -657298 +
    // 0.354..., a value closer to zero than the day itself.
    return day + TimeSerial(h, mi, s);
}

// Turns a value into text down to the second, so that a failed comparison shows a readable date
// instead of a fraction of a day.
QString full(OleDate date)
{
    return Format(date, QStringLiteral("yyyy-mm-dd hh:nn:ss"));
}

} // namespace

// Checks each tabled day in both directions, from parts to serial and back. Serial 0 is
// 1899-12-30, and days before it are negative. The neighbours 60 and 61 are 1900-02-28 and
// 1900-03-01, so 1900 has no 29 February here.
TEST(OleDateCalendar, DaySerialsAndWeekdaysMatchReference)
{
    struct Case
    {
        int year, month, day;
        double serial;
        int weekdaySunday; // 1 = Sunday
    };
    const Case cases[] = {
        { 100, 1, 1, -657434, 6 },
        { 100, 2, 28, -657376, 1 },
        { 100, 3, 1, -657375, 2 },
        { 100, 5, 17, -657298, 2 },
        { 100, 12, 31, -657070, 6 },
        { 101, 1, 1, -657069, 7 },
        { 400, 2, 29, -547803, 3 },
        { 1582, 10, 15, -115858, 6 },
        { 1752, 9, 14, -53797, 5 },
        { 1899, 12, 29, -1, 6 },
        { 1899, 12, 30, 0, 7 },
        { 1899, 12, 31, 1, 1 },
        { 1900, 1, 1, 2, 2 },
        { 1900, 2, 28, 60, 4 },
        { 1900, 3, 1, 61, 5 },
        { 1904, 2, 29, 1521, 2 },
        { 1970, 1, 1, 25569, 5 },
        { 1999, 12, 24, 36518, 6 },
        { 2000, 2, 29, 36585, 3 },
        { 2000, 3, 1, 36586, 4 },
        { 2024, 12, 13, 45639, 6 },
        { 2038, 1, 19, 50424, 3 },
        { 2100, 3, 1, 73110, 2 },
        { 9999, 12, 31, 2958465, 6 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        bool ok = false;
        const OleDate date = DateSerial(c.year, c.month, c.day, &ok);
        EXPECT_TRUE(ok);
        // Whole day numbers of this size are exact in a double, so they can be compared without a
        // tolerance.
        EXPECT_EQ(date, c.serial);
        EXPECT_EQ(Year(date), c.year);
        EXPECT_EQ(Month(date), c.month);
        EXPECT_EQ(Day(date), c.day);
        EXPECT_EQ(Weekday(date), c.weekdaySunday);
        // Renumbers the weekday from a Sunday start to a Monday start. Friday is 6, and (6 + 5) %
        // 7 + 1 gives 5; Sunday is 1 and becomes 7.
        EXPECT_EQ(Weekday(date, vbMonday), (c.weekdaySunday + 5) % 7 + 1);
        // With Saturday as the first day each number moves up by one and Saturday wraps round: 6 %
        // 7 + 1 = 7 for Friday, 7 % 7 + 1 = 1 for Saturday.
        EXPECT_EQ(Weekday(date, vbSaturday), c.weekdaySunday % 7 + 1);
        EXPECT_EQ(toQDate(date), QDate(c.year, c.month, c.day));
        EXPECT_EQ(fromQDate(QDate(c.year, c.month, c.day)), c.serial);
    }
}

TEST(OleDateCalendar, EveryDayOfTheRangeAgreesWithQDate)
{
    // QDate's own calendar is the independent reference for the whole range.
    for (qint64 day = -657434; day <= 2958465; ++day) {
        // 2415019 is the Julian day number of 1899-12-30, serial 0. Serial 2 therefore becomes
        // 2415021, which is 1900-01-01.
        const QDate q = QDate::fromJulianDay(day + 2415019);
        const OleDate date = double(day);
        // A plain comparison instead of an EXPECT for each part keeps the loop over some 3.6
        // million days quick, and FAIL leaves the test at the first wrong day rather than
        // reporting all that follow.
        if (Day(date) != q.day() || Month(date) != q.month() || Year(date) != q.year()
            || Weekday(date, vbMonday) != q.dayOfWeek()) {
            FAIL() << "day " << day << " reads " << Year(date) << "-" << Month(date) << "-"
                   << Day(date) << ", QDate " << q.toString(Qt::ISODate).toStdString();
        }
        // The way back from parts to serial is tried on two days a month. Both the 1st and the
        // 28th exist in every month, February included.
        if (q.day() == 1 || q.day() == 28) {
            ASSERT_EQ(DateSerial(q.year(), q.month(), q.day()), date) << day;
        }
    }
}

// Months and days outside their usual span count on from the start of the year or month. Month 0
// is December of the year before and day 0 the last day of the month before; day -365 of December
// 2024 is 366 days before 1 December, 45627 - 366 = 45261.
TEST(OleDateCalendar, DateSerialRollsOverLikeThePlatform)
{
    struct Case
    {
        int year, month, day;
        double serial;
    };
    // The last three rows fix where two-digit years split: 30 and 99 belong to the 1900s, 29 to
    // the 2000s.
    const Case cases[] = {
        { 2024, 13, 1, 45658 }, // 2025-01-01
        { 2024, 1, 0, 45291 }, // 2023-12-31
        { 2024, 3, 0, 45351 }, // 2024-02-29
        { 2024, -1, 15, 45245 }, // 2023-11-15
        { 2024, 0, 0, 45260 }, // 2023-11-30
        { 2024, 1, -1, 45290 }, // 2023-12-30
        { 2023, 14, 29, 45351 }, // 2024-02-29
        { 2024, 1, 366, 45657 }, // 2024-12-31
        { 2024, 2, 30, 45352 }, // 2024-03-01
        { 2000, 25, 1, 37257 }, // 2002-01-01
        { 1900, 2, 29, 61 }, // 1900-03-01
        { 2024, 12, -365, 45261 }, // 2023-12-01
        { 99, 12, 24, 36518 }, // two-digit year: 1999-12-24
        { 30, 1, 1, 10959 }, // 1930-01-01
        { 29, 1, 1, 47119 }, // 2029-01-01
    };
    for (const Case &c : cases) {
        // Starts as false, so the check after the call passes only if DateSerial itself reports
        // success.
        bool ok = false;
        EXPECT_EQ(DateSerial(c.year, c.month, c.day, &ok), c.serial)
            << c.year << "/" << c.month << "/" << c.day;
        EXPECT_TRUE(ok);
    }
}

// A result outside the years 100 to 9999 is refused, not clamped to the nearest day. The limit
// applies to the date after rolling over: 32 December 9999 has a valid year but would be serial
// 2958466, one past the last day.
TEST(OleDateCalendar, DateSerialOutsideTheRangeFails)
{
    struct Case
    {
        int year, month, day;
    };
    // Month 0 or day 0 of the year 100 falls into the year 99, which the type cannot hold.
    const Case cases[] = { { 100, 0, 1 }, { 100, 1, 0 }, { 9999, 12, 32 }, { 10000, 1, 1 },
        { -1, 1, 1 }, { 9999, 13, 1 }, { 100, -12000, 1 } };
    for (const Case &c : cases) {
        // Starts as true, so the call has to clear it; a failure thus shows both in the result and
        // in the flag.
        bool ok = true;
        EXPECT_EQ(DateSerial(c.year, c.month, c.day, &ok), NoDate);
        EXPECT_FALSE(ok) << c.year << "/" << c.month << "/" << c.day;
    }
}

// Most seconds have no exact binary fraction, so day plus time is often a hair below or above the
// second meant. Hour, Minute and Second must therefore round before they split the value; cutting
// off would read some times one second early.
TEST(OleDateTime, EverySecondOfTheDayReadsBackExactly)
{
    // The days cover both ends of the scale: far below zero, -1, 0, today's range and the last
    // day. Near 2958465 a double can only step by about 40 microseconds, so the fraction is at its
    // coarsest there.
    const OleDate days[] = { DateSerial(100, 5, 17), DateSerial(1899, 12, 29), 0,
        DateSerial(2024, 12, 13), DateSerial(9999, 12, 31) };
    for (const OleDate day : days) {
        for (int second = 0; second < 86400; ++second) {
            // Splits the running second into its parts: 3661 gives hour 1, minute 61 % 60 = 1 and
            // second 1.
            const int h = second / 3600, m = second / 60 % 60, s = second % 60;
            const OleDate value = day + TimeSerial(h, m, s);
            // All four readings are compared in one condition, and the first mismatch ends the
            // test. DatePartOnly must round down: the day -1 at 23:59:59 is about -0.00001 and
            // still belongs to -1, not to 0.
            if (Hour(value) != h || Minute(value) != m || Second(value) != s
                || DatePartOnly(value) != day) {
                FAIL() << "day " << day << " second " << second << " reads " << Hour(value) << ":"
                       << Minute(value) << ":" << Second(value) << " on " << DatePartOnly(value);
            }
        }
    }
}

// For negative values the day is the whole number below, not the one nearer to zero. -657298 +
// 0.354 is about -657297.646; cutting off the fraction would give -657297, which is 18 May instead
// of 17 May.
TEST(OleDateTime, YearHundredKeepsDayAndTimeUnderFloorSemantics)
{
    const OleDate day = DateSerial(100, 5, 17);
    const OleDate value = day + TimeSerial(8, 30, 0);
    EXPECT_EQ(Year(value), 100);
    EXPECT_EQ(Month(value), 5);
    EXPECT_EQ(Day(value), 17);
    EXPECT_EQ(Hour(value), 8);
    EXPECT_EQ(Minute(value), 30);
    EXPECT_EQ(DatePartOnly(value), day);
    // The large day number uses up bits of the fraction, so the time left over is near 8.5 / 24
    // but not equal to it. The tolerance of 1e-9 days is less than a tenth of a millisecond.
    EXPECT_NEAR(TimePartOnly(value), 8.5 / 24, 1e-9);
    EXPECT_EQ(full(value), QStringLiteral("0100-05-17 08:30:00"));

    // The day before the epoch at 18:00 is -1 + 0.75.
    EXPECT_EQ(fromQDateTime(QDateTime(QDate(1899, 12, 29), QTime(18, 0))), -0.25);
    // Reading it back rounds down to the day -1 and leaves 0.75 of a day, which is 18:00.
    EXPECT_EQ(toQDateTime(-0.25), QDateTime(QDate(1899, 12, 29), QTime(18, 0)));
    EXPECT_EQ(full(-0.25), QStringLiteral("1899-12-29 18:00:00"));
}

// The rounding takes in the whole value, so it can carry from the time into the date. If the day
// were read from the unrounded value and the time from the rounded one, the last moment of a day
// would show as its own midnight, almost 24 hours early.
TEST(OleDateTime, TimesAreRoundedToTheNearestSecond)
{
    const OleDate day = DateSerial(2024, 12, 13);
    // A hair below 10:30:00, as a sum of parts often is.
    EXPECT_EQ(full(day + 0.4375 - 1e-9), QStringLiteral("2024-12-13 10:30:00"));
    // 23:59:59.8 is midnight of the next day, for every reading of the value.
    const OleDate late = day + (86399.8 / 86400);
    EXPECT_EQ(full(late), QStringLiteral("2024-12-14 00:00:00"));
    EXPECT_EQ(Day(late), 14);
    // Date and time parts have to carry together: the date moves on by one day and the time
    // becomes exactly 0.
    EXPECT_EQ(DatePartOnly(late), day + 1);
    EXPECT_EQ(TimePartOnly(late), 0);
    // Hours past 24 are not wrapped but run on into whole days, so that adding such a time to a
    // day moves the date.
    EXPECT_EQ(TimeSerial(25, 0, 0), 1 + 1.0 / 24);
    // 10.5 / 24 is 7/16, which a double holds exactly.
    EXPECT_EQ(TimeSerial(10, 30, 0), 0.4375);
}

// The same day can have up to three different week numbers, depending on the first weekday and on
// what counts as week 1. 2021-01-01, a Friday, is still ISO week 53 of 2020, is in week 1 where
// the week of 1 January counts, and is in week 52 where week 1 must be a full one, as that starts
// on Sunday 3 January.
TEST(OleDateWeeks, WeekNumbersMatchReference)
{
    struct Case
    {
        int year, month, day;
        int iso; // vbMonday, vbFirstFourDays
        int sundayJan1; // the default rule
        int mondayJan1; // vbMonday, vbFirstJan1
        int sundayFull; // vbSunday, vbFirstFullWeek
    };
    // The rows sit mostly around the turn of a year, where the rules part. The 54 for 2000-12-31
    // is right: 1 January 2000 was a Saturday and a week by itself, and the leap year ends on a
    // Sunday that opens one more week.
    const Case cases[] = {
        { 2020, 12, 31, 53, 53, 53, 52 },
        { 2021, 1, 1, 53, 1, 1, 52 },
        { 2021, 1, 3, 53, 2, 1, 1 },
        { 2021, 1, 4, 1, 2, 2, 1 },
        { 2015, 12, 31, 53, 53, 53, 52 },
        { 2016, 1, 3, 53, 2, 1, 1 },
        { 2018, 12, 30, 52, 53, 52, 52 },
        { 2018, 12, 31, 1, 53, 53, 52 },
        { 2019, 12, 29, 52, 53, 52, 52 },
        { 2019, 12, 30, 1, 53, 53, 52 },
        { 2021, 12, 31, 52, 53, 53, 52 },
        { 2022, 1, 1, 52, 1, 1, 52 },
        { 2022, 1, 2, 52, 2, 1, 1 },
        { 2023, 1, 1, 52, 1, 1, 1 },
        { 2024, 12, 13, 50, 50, 50, 49 },
        { 2024, 12, 29, 52, 53, 52, 52 },
        { 2024, 12, 30, 1, 53, 53, 52 },
        { 2026, 1, 1, 1, 1, 1, 52 },
        { 2026, 12, 31, 53, 53, 53, 52 },
        { 2027, 1, 1, 53, 1, 1, 52 },
        { 2000, 1, 1, 52, 1, 1, 52 },
        { 2000, 12, 31, 52, 54, 53, 53 },
        { 100, 5, 17, 20, 21, 21, 20 },
        { 9999, 12, 31, 52, 53, 53, 52 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        // The last second of the day is the hardest reading. If it slipped into the next day,
        // 2021-01-03 would turn from ISO week 53 to week 1.
        const OleDate date = DateSerial(c.year, c.month, c.day) + TimeSerial(23, 59, 59);
        EXPECT_EQ(DatePart(DateInterval::Week, date, vbMonday, vbFirstFourDays), c.iso);
        EXPECT_EQ(DatePart(DateInterval::Week, date), c.sundayJan1);
        EXPECT_EQ(DatePart(DateInterval::Week, date, vbMonday, vbFirstJan1), c.mondayJan1);
        EXPECT_EQ(DatePart(DateInterval::Week, date, vbSunday, vbFirstFullWeek), c.sundayFull);
        // The system choices are the German ones: ISO weeks.
        EXPECT_EQ(DatePart(DateInterval::Week, date, vbUseSystemDayOfWeek, vbUseSystem), c.iso);
        EXPECT_EQ(
            Format(date, QStringLiteral("ww"), vbMonday, vbFirstFourDays), QString::number(c.iso));
        // Without settings Format uses the same default rule as DatePart, Sunday and the week of 1
        // January, not the ISO weeks of the system choice.
        EXPECT_EQ(Format(date, QStringLiteral("ww")), QString::number(c.sundayJan1));
    }
}

// Steps of months, quarters and years keep the day of the month, or take the last day of a shorter
// month: 31 January plus one month is 29 February in 2024 and 28 February in 2023. Days, weeks and
// times are added as plain lengths.
TEST(OleDateArithmetic, DateAddMatchesReference)
{
    struct Case
    {
        const char *interval;
        double number;
        const char *from;
        const char *expected;
    };
    // The units "d", "y" and "w" all add single days; only "ww" adds seven. A fractional count
    // loses its fraction towards zero, so 2.9 adds 2 days and -2.9 takes away 2. The hour added on
    // 2024-03-31 gives 02:30, a time German clocks skip that night, because the values know no
    // time zone.
    const Case cases[] = {
        { "m", 1, "2024-01-31 00:00:00", "2024-02-29 00:00:00" },
        { "m", 1, "2023-01-31 00:00:00", "2023-02-28 00:00:00" },
        { "yyyy", 1, "2024-02-29 00:00:00", "2025-02-28 00:00:00" },
        { "m", -1, "2024-03-31 10:30:00", "2024-02-29 10:30:00" },
        { "q", 1, "2024-05-31 00:00:00", "2024-08-31 00:00:00" },
        { "q", 1, "2024-11-30 00:00:00", "2025-02-28 00:00:00" },
        { "m", 13, "2024-01-31 00:00:00", "2025-02-28 00:00:00" },
        { "yyyy", 1924, "0100-03-15 00:00:00", "2024-03-15 00:00:00" },
        { "m", -12, "2024-02-29 00:00:00", "2023-02-28 00:00:00" },
        { "d", 1, "2024-02-28 12:00:00", "2024-02-29 12:00:00" },
        { "d", -1, "1900-03-01 00:00:00", "1900-02-28 00:00:00" },
        { "y", 365, "2023-06-15 00:00:00", "2024-06-14 00:00:00" },
        { "w", -3, "2024-01-02 00:00:00", "2023-12-30 00:00:00" },
        { "ww", 1, "2024-12-30 00:00:00", "2025-01-06 00:00:00" },
        { "ww", -2, "0100-01-20 06:00:00", "0100-01-06 06:00:00" },
        { "h", 1, "2024-03-31 01:30:00", "2024-03-31 02:30:00" },
        { "n", 45, "2024-12-31 23:30:00", "2025-01-01 00:15:00" },
        { "s", -20, "2024-01-01 00:00:10", "2023-12-31 23:59:50" },
        { "h", -9, "0100-05-17 08:30:00", "0100-05-16 23:30:00" },
        { "n", 90, "0100-05-17 23:59:00", "0100-05-18 01:29:00" },
        { "s", 86400, "2024-01-01 10:30:00", "2024-01-02 10:30:00" },
        { "d", 2.9, "2024-01-01 00:00:00", "2024-01-03 00:00:00" },
        { "d", -2.9, "2024-01-01 00:00:00", "2023-12-30 00:00:00" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " + " << c.number << " " << c.interval);
        DateInterval interval;
        // An ASSERT, as the interval has no value yet and the lines below must not go on with it
        // when parsing fails.
        ASSERT_TRUE(parseDateInterval(QString::fromLatin1(c.interval), &interval));
        bool ok = false;
        const OleDate result = DateAdd(interval, c.number, at(c.from), &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(full(result), QString::fromLatin1(c.expected));
        // Stricter than the text above, which rounds: the sum must be the very same double as the
        // date built from its parts, so that computed and entered dates compare as equal.
        EXPECT_EQ(result, at(c.expected));
    }
}

// A minute is 1/1440 of a day and has no exact binary form, so simply adding it 5000 times would
// pile up errors. The exact comparison holds only if each step lands on a whole second again.
TEST(OleDateArithmetic, AddingMinutesLandsOnWholeSeconds)
{
    const OleDate start = DateSerial(2024, 3, 30) + TimeSerial(7, 0, 0);
    OleDate value = start;
    for (int i = 0; i < 5000; ++i)
        value = DateAdd(DateInterval::Minute, 1, value);
    // 5000 minutes are 3 days, 11 hours and 20 minutes, which leads from 30 March 07:00 to 2 April
    // 18:20.
    EXPECT_EQ(value, DateSerial(2024, 4, 2) + TimeSerial(18, 20, 0));
    value = start;
    for (int i = 0; i < 5000; ++i)
        value = DateAdd(DateInterval::Second, -7, value);
    // 5000 steps of 7 seconds are 35000 seconds, or 9:43:20, counted back from 07:00 into the day
    // before.
    EXPECT_EQ(full(value), QStringLiteral("2024-03-29 21:16:40"));
}

// The limits hold for each kind of step, down to the one second after the last moment of 9999.
TEST(OleDateArithmetic, DateAddOutsideTheRangeFails)
{
    struct Case
    {
        DateInterval interval;
        double number;
        OleDate from;
    };
    // The last row asks for 7e12 days, more than a 32-bit integer holds; the range has to be
    // judged before the count is narrowed, or it could wrap round to a valid date.
    const Case cases[] = {
        { DateInterval::Day, 1, DateSerial(9999, 12, 31) },
        { DateInterval::Day, -1, DateSerial(100, 1, 1) },
        { DateInterval::Year, 1, DateSerial(9999, 6, 30) },
        { DateInterval::Month, -1, DateSerial(100, 1, 31) },
        { DateInterval::Second, 1, DateSerial(9999, 12, 31) + TimeSerial(23, 59, 59) },
        { DateInterval::Week, 1e12, 0 },
    };
    for (const Case &c : cases) {
        bool ok = true;
        EXPECT_EQ(DateAdd(c.interval, c.number, c.from, &ok), NoDate);
        EXPECT_FALSE(ok) << c.from << " + " << c.number;
    }
}

// Differences count the boundaries crossed, not the time that passed. From 23:59 to 00:01 the next
// day is 2 minutes, yet 1 hour and 1 day; two hours across New Year are a whole year, quarter and
// month.
TEST(OleDateArithmetic, DateDiffMatchesReference)
{
    struct Case
    {
        const char *from, *to;
        // 64 bits are needed: the seconds from the year 100 to 2024 come to 60715582200. The field
        // weeks holds full spans of seven days, while sundays and mondays hold how many of those
        // weekdays are reached after the start.
        qint64 years, quarters, months, days, weeks, sundays, mondays, hours, minutes, seconds;
    };
    // In the row for all of December 2024 the start is a Sunday and is not counted itself, so 4
    // Sundays follow (8, 15, 22, 29) but 5 Mondays (2, 9, 16, 23, 30). Going back 12 days gives -1
    // full week, as the fraction is dropped towards zero.
    const Case cases[] = {
        { "2024-01-01 23:59:00", "2024-01-02 00:01:00", 0, 0, 0, 1, 0, 0, 0, 1, 2, 120 },
        { "2024-01-31 00:00:00", "2024-02-01 00:00:00", 0, 0, 1, 1, 0, 0, 0, 24, 1440, 86400 },
        { "2023-12-31 23:00:00", "2024-01-01 01:00:00", 1, 1, 1, 1, 0, 0, 1, 2, 120, 7200 },
        { "2024-12-13 10:00:00", "2024-12-01 09:00:00", 0, 0, 0, -12, -1, -1, -2, -289, -17340,
            -1040400 },
        { "2024-12-01 00:00:00", "2024-12-31 00:00:00", 0, 0, 0, 30, 4, 4, 5, 720, 43200, 2592000 },
        { "2024-12-29 00:00:00", "2024-12-30 00:00:00", 0, 0, 0, 1, 0, 0, 1, 24, 1440, 86400 },
        { "2024-12-30 00:00:00", "2025-01-12 00:00:00", 1, 1, 1, 13, 1, 2, 1, 312, 18720, 1123200 },
        { "0100-05-17 08:30:00", "2024-05-17 00:00:00", 1924, 7696, 23088, 702727, 100389, 100389,
            100389, 16865440, 1011926370, 60715582200 },
        { "2024-03-31 00:59:59", "2024-03-31 01:00:00", 0, 0, 0, 0, 0, 0, 0, 1, 1, 1 },
        { "0100-01-01 23:30:00", "0100-01-02 00:29:00", 0, 0, 0, 1, 0, 0, 0, 1, 59, 3540 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        const OleDate a = at(c.from), b = at(c.to);
        EXPECT_EQ(DateDiff(DateInterval::Year, a, b), c.years);
        EXPECT_EQ(DateDiff(DateInterval::Quarter, a, b), c.quarters);
        EXPECT_EQ(DateDiff(DateInterval::Month, a, b), c.months);
        EXPECT_EQ(DateDiff(DateInterval::Day, a, b), c.days);
        EXPECT_EQ(DateDiff(DateInterval::DayOfYear, a, b), c.days);
        // Despite its name this interval gives full weeks: 13 days are 1. The interval Week below
        // counts week starts instead, and for the same 13 days from 2024-12-30 finds 2 Sundays.
        EXPECT_EQ(DateDiff(DateInterval::Weekday, a, b), c.weeks);
        EXPECT_EQ(DateDiff(DateInterval::Week, a, b), c.sundays);
        EXPECT_EQ(DateDiff(DateInterval::Week, a, b, vbMonday), c.mondays);
        EXPECT_EQ(DateDiff(DateInterval::Hour, a, b), c.hours);
        EXPECT_EQ(DateDiff(DateInterval::Minute, a, b), c.minutes);
        EXPECT_EQ(DateDiff(DateInterval::Second, a, b), c.seconds);
        // Swapping the two dates only changes the sign.
        EXPECT_EQ(DateDiff(DateInterval::Month, b, a), -c.months);
        EXPECT_EQ(DateDiff(DateInterval::Week, b, a, vbMonday), -c.mondays);
    }
}

TEST(OleDateParts, DatePartGivesEveryPart)
{
    const OleDate date = at("2024-12-13 08:05:09");
    EXPECT_EQ(DatePart(DateInterval::Year, date), 2024);
    EXPECT_EQ(DatePart(DateInterval::Quarter, date), 4);
    EXPECT_EQ(DatePart(DateInterval::Month, date), 12);
    // In a leap year 335 days lie before 1 December, and 335 + 13 = 348.
    EXPECT_EQ(DatePart(DateInterval::DayOfYear, date), 348);
    EXPECT_EQ(DatePart(DateInterval::Day, date), 13);
    EXPECT_EQ(DatePart(DateInterval::Weekday, date), 6);
    EXPECT_EQ(DatePart(DateInterval::Weekday, date, vbMonday), 5);
    EXPECT_EQ(DatePart(DateInterval::Hour, date), 8);
    EXPECT_EQ(DatePart(DateInterval::Minute, date), 5);
    EXPECT_EQ(DatePart(DateInterval::Second, date), 9);
    EXPECT_EQ(DatePart(DateInterval::DayOfYear, at("2024-12-31")), 366);
    // 1900 is divisible by 100 but not by 400, so it has no leap day.
    EXPECT_EQ(DatePart(DateInterval::DayOfYear, at("1900-12-31")), 365);
}

// Upper and lower case are the same, but otherwise the text must match exactly: no spaces around
// it, and no format codes such as "mm" or "dd".
TEST(OleDateParts, IntervalTextsAreParsed)
{
    struct Case
    {
        const char *text;
        DateInterval interval;
    };
    const Case cases[] = {
        { "yyyy", DateInterval::Year },
        { "q", DateInterval::Quarter },
        { "m", DateInterval::Month },
        { "y", DateInterval::DayOfYear },
        { "d", DateInterval::Day },
        { "w", DateInterval::Weekday },
        { "ww", DateInterval::Week },
        { "h", DateInterval::Hour },
        { "n", DateInterval::Minute },
        { "s", DateInterval::Second },
        { "YYYY", DateInterval::Year },
        { "WW", DateInterval::Week },
    };
    for (const Case &c : cases) {
        // Has a value before the call because EXPECT_TRUE goes on after a failure and the next
        // line reads it.
        DateInterval interval = DateInterval::Second;
        EXPECT_TRUE(parseDateInterval(QString::fromLatin1(c.text), &interval)) << c.text;
        EXPECT_EQ(interval, c.interval) << c.text;
    }
    // A refused text must not be written through the pointer, which is null here.
    for (const char *bad : { "", "yy", "mm", "days", " d", "dd", "x" })
        EXPECT_FALSE(parseDateInterval(QString::fromLatin1(bad), nullptr)) << bad;
}

// The names must not depend on the language the machine is set to. The short form of März is
// "Mrz", which is not simply its first three letters.
TEST(OleDateNames, GermanNamesAreBuiltIn)
{
    const char *const months[] = { "Januar", "Februar", "März", "April", "Mai", "Juni", "Juli",
        "August", "September", "Oktober", "November", "Dezember" };
    const char *const shortMonths[]
        = { "Jan", "Feb", "Mrz", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez" };
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(MonthName(m), QString::fromUtf8(months[m - 1]));
        EXPECT_EQ(MonthName(m, true), QString::fromUtf8(shortMonths[m - 1]));
    }
    // A number outside 1 to 12 gives an empty name, not a wrap to the next year's month.
    EXPECT_EQ(MonthName(0), QString());
    EXPECT_EQ(MonthName(13), QString());

    EXPECT_EQ(WeekdayName(1), QStringLiteral("Sonntag"));
    EXPECT_EQ(WeekdayName(7, true), QStringLiteral("Sa"));
    EXPECT_EQ(WeekdayName(1, false, vbMonday), QStringLiteral("Montag"));
    EXPECT_EQ(WeekdayName(7, true, vbMonday), QStringLiteral("So"));
    // The number counts from the given first day: 1 is Wednesday, 2 Thursday, 3 Friday.
    EXPECT_EQ(WeekdayName(3, false, vbWednesday), QStringLiteral("Freitag"));
    // The system's first day is Monday, so the fourth day is Thursday; counted from Sunday it
    // would be Wednesday.
    EXPECT_EQ(WeekdayName(4, false, vbUseSystemDayOfWeek), QStringLiteral("Donnerstag"));
    EXPECT_EQ(WeekdayName(0), QString());
    EXPECT_EQ(WeekdayName(8), QString());
}

// Format codes are read regardless of case, unlike Qt's own formats, where MM is the month and mm
// the minute. Here the neighbours decide: "mm" after an hour or before seconds is the minute,
// elsewhere the month, while "nn" is the minute everywhere.
TEST(OleDateFormat, PatternsInUse)
{
    const OleDate date = at("2024-12-13 08:05:09"); // a Friday
    struct Case
    {
        const char *pattern;
        const char *expected;
    };
    // In "hh \h mm \m" the "mm" is still the minute, although an escaped letter stands between it
    // and the hour. Text in quotes or after a backslash is copied as it is. A slash stays a slash
    // although German dates use dots, and an empty pattern gives the general form with date and
    // time.
    const Case cases[] = {
        { "yyyy-mm-dd", "2024-12-13" },
        { "yyyymmdd", "20241213" },
        { "yyyy-MM-dd", "2024-12-13" },
        { "dd.MM.yyyy", "13.12.2024" },
        { "MM/dd/yyyy", "12/13/2024" },
        { "dd/MM/yyyy", "13/12/2024" },
        { "MM-dd", "12-13" },
        { "dd.MM.", "13.12." },
        { "MM/dd", "12/13" },
        { "mm\\/dd", "12/13" },
        { "dd.mm.", "13.12." },
        { "mm-dd", "12-13" },
        { "hh:mm", "08:05" },
        { "hh:nn", "08:05" },
        { " hh:nn", " 08:05" },
        { " - hh:nn", " - 08:05" },
        { "HH:nn", "08:05" },
        { "hh", "08" },
        { "nn", "05" },
        { "ss", "09" },
        { "yyyy", "2024" },
        { "yy", "24" },
        { "yyyymmddhhnn", "202412130805" },
        { "yyyymmddhhnnss", "20241213080509" },
        { "yyyymmdd-hhnn", "20241213-0805" },
        { "hhnnss", "080509" },
        { "hhnn", "0805" },
        { "yyyy-mm-dd hh:nn", "2024-12-13 08:05" },
        { "yyyy-mm-dd hh:nn:ss", "2024-12-13 08:05:09" },
        { "yyyy-mm-dd HH:nn", "2024-12-13 08:05" },
        { "yyyy-mm-dd_hh:nn", "2024-12-13_08:05" },
        { "mmddyyyy", "12132024" },
        { "yyyyddmm", "20241312" },
        { "mmyyyydd", "12202413" },
        { "ddyyyymm", "13202412" },
        { "ddmmyyyy", "13122024" },
        { "mmmm", "Dezember" },
        { "mmm", "Dez" },
        { "d. mmmm", "13. Dezember" },
        { "dd. mmmm", "13. Dezember" },
        { "mmmm yyyy", "Dezember 2024" },
        { "d. mmmm yyyy", "13. Dezember 2024" },
        { "dddd, dd. mmmm", "Freitag, 13. Dezember" },
        { "ddd, dd. mmm", "Fr, 13. Dez" },
        { "Ddd", "Fr" },
        { "ddd", "Fr" },
        { "dddd", "Freitag" },
        { "d. mmm. yy", "13. Dez. 24" },
        { "dd. mmm. yyyy", "13. Dez. 2024" },
        { "d.m.yy", "13.12.24" },
        { "d. m. yyyy", "13. 12. 2024" },
        { "dd. mm. yy", "13. 12. 24" },
        { "ddddd", "13.12.2024" },
        { "dddddd", "Freitag, 13. Dezember 2024" },
        { "ddddd hh:nn:ss", "13.12.2024 08:05:09" },
        { "dddddd - hh:nn", "Freitag, 13. Dezember 2024 - 08:05" },
        { "ttttt", "08:05:09" },
        { "hh \\h mm \\m", "08 h 05 m" },
        { "hh \\h", "08 h" },
        { "h:m:s", "8:5:9" },
        { "mm:ss", "05:09" },
        { "m", "12" },
        { "n", "5" },
        { "y", "348" },
        { "q", "4" },
        { "w", "6" },
        { "ww", "50" },
        { "\"Woche\" ww", "Woche 50" },
        { "dd \"dd\" \\d", "13 dd d" },
        { "Short Date", "13.12.2024" },
        { "Long Date", "Freitag, 13. Dezember 2024" },
        { "Short Time", "08:05" },
        { "short date", "13.12.2024" },
        { "", "13.12.2024 08:05:09" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Format(date, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected))
            << "pattern " << c.pattern;
    }
}

TEST(OleDateFormat, NamesYearHundredAndWeekSettings)
{
    const OleDate march = at("2024-03-05");
    EXPECT_EQ(Format(march, QStringLiteral("mmm")), QStringLiteral("Mrz"));
    EXPECT_EQ(Format(march, QStringLiteral("dddd, d. mmmm")), QStringLiteral("Dienstag, 5. März"));

    // The year 100 is padded to four digits, so that "yyyymmdd" keeps its eight characters and
    // such texts sort in date order; "yy" shows just its last two digits.
    const OleDate birthday = at("0100-12-24");
    EXPECT_EQ(Format(birthday, QStringLiteral("yyyymmdd")), QStringLiteral("01001224"));
    EXPECT_EQ(Format(birthday, QStringLiteral("yyyy-mm-dd")), QStringLiteral("0100-12-24"));
    EXPECT_EQ(Format(birthday, QStringLiteral("dd.mm.")), QStringLiteral("24.12."));
    EXPECT_EQ(Format(birthday, QStringLiteral("yy")), QStringLiteral("00"));
    // No date is 30 December 1899 to the formatting.
    EXPECT_EQ(Format(NoDate, QStringLiteral("yyyymmdd")), QStringLiteral("18991230"));

    const OleDate friday = at("2024-12-13");
    EXPECT_EQ(Format(friday, QStringLiteral("w"), vbMonday), QStringLiteral("5"));
    // Monday 30 December 2024 already belongs to ISO week 1 of 2025.
    EXPECT_EQ(Format(at("2024-12-30"), QStringLiteral("ww"), vbMonday, vbFirstFourDays),
        QStringLiteral("1"));
    // Only the y and q outside the quotes are codes. The week is formatted on its own because it
    // alone depends on the week settings passed with it.
    EXPECT_EQ(Format(friday, QStringLiteral("y\". Tag - \"q\". Quartal \""))
            + Format(friday, QStringLiteral("ww"), vbMonday, vbFirstFourDays),
        QStringLiteral("348. Tag - 4. Quartal 50"));
}

// A value at midnight shows just its date, and a value on day 0 just its time, since
// TimeSerial(10, 30, 0) is the bare fraction 0.4375. A single second past midnight is enough to
// bring the time back.
TEST(OleDateFormat, GeneralFormShowsOnlyThePartsThatAreSet)
{
    struct Case
    {
        OleDate value;
        const char *expected;
    };
    const Case cases[] = {
        { DateSerial(2024, 12, 13), "13.12.2024" },
        { TimeSerial(10, 30, 0), "10:30:00" },
        { DateSerial(2024, 12, 13) + TimeSerial(0, 0, 1), "13.12.2024 00:00:01" },
        { DateSerial(100, 5, 17) + TimeSerial(8, 30, 0), "17.05.0100 08:30:00" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Format(c.value, QString()), QString::fromLatin1(c.expected));
        EXPECT_EQ(Format(c.value, QStringLiteral("General Date")), QString::fromLatin1(c.expected));
    }
}

// Seconds may be left out when reading but are written whenever there is a time, so "08:05" comes
// back as "08:05:00". A date at midnight is written without a time.
TEST(OleDateIso, RoundTripAndRejects)
{
    struct Good
    {
        const char *text;
        OleDate value;
        const char *written;
    };
    const Good good[] = {
        { "2024-12-13", 45639, "2024-12-13" },
        { "2024-12-13 08:05:09", 45639 + (8 * 3600 + 5 * 60 + 9) / 86400.0, "2024-12-13 08:05:09" },
        { "2024-12-13 08:05", 45639 + (8 * 3600 + 5 * 60) / 86400.0, "2024-12-13 08:05:00" },
        { "0100-05-17 08:30:00", -657298 + 8.5 / 24, "0100-05-17 08:30:00" },
        { "2000-02-29", 36585, "2000-02-29" },
        { "9999-12-31 23:59:59", 2958465 + 86399 / 86400.0, "9999-12-31 23:59:59" },
    };
    for (const Good &g : good) {
        OleDate value = 0;
        ASSERT_TRUE(parseIsoDate(QString::fromLatin1(g.text), &value)) << g.text;
        // The expected value is summed in a different way from the parser's, so the last bits may
        // differ.
        EXPECT_NEAR(value, g.value, 1e-9) << g.text;
        EXPECT_EQ(isoDate(value), QString::fromLatin1(g.written));
    }
    // The reader takes one form only: four-digit years from 100 on, two digits elsewhere, one
    // space before the time, and no hour without minutes. Days must exist, so 29 February 2023 is
    // refused, and 24:00 does not stand for the next midnight.
    for (const char *bad : { "", "2023-02-29", "2024-13-01", "2024-00-10", "2024-01-32", "24-01-01",
             "2024-1-1", "2024-01-01 24:00", "2024-01-01 10:60", "2024-01-01 10:00:60",
             "0099-12-31", "2024-01-01T10:00", " 2024-01-01", "2024-01-01 ", "2024-01-01 10" }) {
        // The 7 must survive: a refused text leaves the caller's value as it was.
        OleDate value = 7;
        EXPECT_FALSE(parseIsoDate(QString::fromLatin1(bad), &value)) << bad;
        EXPECT_EQ(value, 7) << bad;
    }
}

TEST(OleDateQt, ConversionsKeepMillisecondsAndRejectInvalid)
{
    const QDateTime moment(QDate(2024, 12, 13), QTime(8, 5, 9, 250));
    const OleDate value = fromQDateTime(moment);
    // Texts round to the second, but the value itself keeps the 250 milliseconds. Around 45639 a
    // double steps by less than a microsecond, so rounding to the nearest millisecond gives back
    // the exact moment.
    EXPECT_EQ(toQDateTime(value), moment);
    EXPECT_EQ(toQDate(value), QDate(2024, 12, 13));
    EXPECT_EQ(fromQTime(QTime(6, 0)), 0.25);
    EXPECT_EQ(fromQDate(QDate()), NoDate);
    EXPECT_EQ(fromQDateTime(QDateTime()), NoDate);
    // An invalid time becomes 0 and reads as midnight; unlike an invalid date it does not give
    // NoDate.
    EXPECT_EQ(fromQTime(QTime()), 0);
}

// The current time drops its milliseconds instead of rounding: at 23:59:59.750 it is still the
// 13th. Rounded, Now and Date would be in the next day a quarter of a second too soon.
TEST(OleDateNow, NowAndDateFollowTheClockInWholeSeconds)
{
    // The clock is shared by the whole test program, so its moment is kept here and set again at
    // the end.
    const QDateTime saved = Clock::now();
    Clock::set(QDateTime(QDate(2024, 12, 13), QTime(23, 59, 59, 750)));
    EXPECT_EQ(Now(), DateSerial(2024, 12, 13) + TimeSerial(23, 59, 59));
    EXPECT_EQ(Date(), DateSerial(2024, 12, 13));
    Clock::advance(250);
    EXPECT_EQ(Now(), DateSerial(2024, 12, 14));
    EXPECT_EQ(Date(), DateSerial(2024, 12, 14));
    Clock::set(saved);
}

TEST(OleDateNow, SystemClockAgreesWithTheLocalTimeOfQt)
{
    const QDateTime saved = Clock::now();
    // Noted before switching, so that a clock that ran on system time before the test stays on it
    // afterwards.
    const bool wasSet = Clock::isSet();
    Clock::useSystemClock();
    // Asked twice, so that the second answer comes from the offset kept for the minute.
    for (int round = 0; round < 2; ++round) {
        // Now is asked between two readings of Qt's clock and must lie between them; that holds
        // however slow the machine is, and across midnight too, as the dates are part of the
        // bounds.
        const QDateTime before = QDateTime::currentDateTime();
        const OleDate now = Now();
        const QDateTime after = QDateTime::currentDateTime();
        // The whole-number division by 1000 drops the milliseconds, as Now does. Otherwise a
        // reading at 10.2 s followed by Now at 10.3 s would compare 10 with 10.2 and fail.
        const OleDate low = fromQDate(before.date())
            + double(before.time().msecsSinceStartOfDay() / 1000) / 86400.0;
        const OleDate high = fromQDate(after.date())
            + double(after.time().msecsSinceStartOfDay() / 1000) / 86400.0;
        // The tolerance takes up the last bits in which the two sums may differ; it is far smaller
        // than a second.
        EXPECT_GE(now, low - 1e-9);
        EXPECT_LE(now, high + 1e-9);
    }
    if (wasSet)
        Clock::set(saved);
}
