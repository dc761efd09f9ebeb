// The engine's day arithmetic against QDate, for every day of the date range (years 100 to
// 9999) and the day on each side of it.

#include "compute/occurrencedays.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace compute::days;

TEST(OccurrenceDays, EveryDayOfTheRangeAgreesWithQDate)
{
    const QDate epoch(1899, 12, 30);
    const QDate first(99, 12, 31);
    const QDate last(10000, 1, 1);
    qint64 mismatches = 0;
    QDate date = first;
    for (Day day = epoch.daysTo(first); date <= last; ++day, date = date.addDays(1)) {
        const Civil c = civilFromDays(day);
        const bool same = c.year == date.year() && c.month == date.month() && c.day == date.day()
            && daysFromCivil(date.year(), date.month(), date.day()) == day
            && weekdayOf(day) == date.dayOfWeek()
            && daysInMonth(c.year, c.month) == date.daysInMonth()
            && monthOf(monthIndexOf(c)).year == date.year()
            && monthOf(monthIndexOf(c)).month == date.month()
            && firstDayOfMonth(monthIndexOf(c)) == day - date.day() + 1
            && daysInMonthIndex(monthIndexOf(c)) == date.daysInMonth();
        if (!same && ++mismatches <= 5)
            ADD_FAILURE() << date.toString(Qt::ISODate).toStdString() << " as day " << day
                          << " reads " << c.year << "-" << c.month << "-" << c.day;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(date, last.addDays(1)); // the loop went through the whole range
}

// Published fixed points: the date type's epoch, the Unix epoch, the Gregorian leap rules.
TEST(OccurrenceDays, KnownDays)
{
    EXPECT_EQ(daysFromCivil(1899, 12, 30), 0);
    EXPECT_EQ(daysFromCivil(1970, 1, 1), 25569);
    EXPECT_EQ(daysFromCivil(1900, 3, 1) - daysFromCivil(1900, 2, 28), 1); // 1900: no leap day
    EXPECT_EQ(daysFromCivil(2000, 3, 1) - daysFromCivil(2000, 2, 28), 2); // 2000: leap day
    EXPECT_EQ(weekdayOf(daysFromCivil(2000, 1, 1)), 6); // a Saturday
    EXPECT_EQ(weekdayOf(daysFromCivil(100, 1, 1)), 5); // a Friday (proleptic Gregorian)
}
