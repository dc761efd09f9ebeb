#pragma once

// Day numbers of the date type (whole days from 1899-12-30) and civil dates of the proleptic
// Gregorian calendar, as the recurrence engine converts between them a few times for every
// record and query.
//
// Valid from 0000-03-01 to far beyond the engine's date range (years 100 to 9999, and a day
// on each side of it). Inside that span every count below is positive, so the arithmetic
// runs in unsigned 32 bits: the divisions by constants then compile to multiplications,
// where the signed 64-bit floor divisions they replace cost a hardware division each.

#include <QtGlobal>

namespace compute::days {

using Day = qint64;

struct Civil
{
    int year;
    int month; // 1 to 12
    int day; // 1 to 31
};

// 0000-03-01. Counted from there, a year begins in March, so the leap day is the last day of
// its year and the month lengths from March on repeat every five months (153 days).
inline constexpr Day MarchZero = -693899;

inline constexpr quint32 DaysPer400Years = 146097;

// Hinnant's civil_from_days over March-based years.
constexpr Civil civilFromDays(Day day)
{
    const quint32 z = quint32(day - MarchZero);
    const quint32 era = z / DaysPer400Years;
    const quint32 dayOfEra = z - era * DaysPer400Years;
    const quint32 yearOfEra
        = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const quint32 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const quint32 marchMonth = (5 * dayOfYear + 2) / 153; // 0 = March .. 11 = February
    const int dayOfMonth = int(dayOfYear - (153 * marchMonth + 2) / 5) + 1;
    const int month = int(marchMonth < 10 ? marchMonth + 3 : marchMonth - 9);
    return { int(era * 400 + yearOfEra) + (month <= 2 ? 1 : 0), month, dayOfMonth };
}

// Hinnant's days_from_civil over March-based years; year at least 1.
constexpr Day daysFromCivil(int year, int month, int dayOfMonth)
{
    const quint32 y = quint32(year) - (month <= 2 ? 1 : 0);
    const quint32 era = y / 400;
    const quint32 yearOfEra = y - era * 400;
    const quint32 marchMonth = quint32(month > 2 ? month - 3 : month + 9);
    const quint32 dayOfYear = (153 * marchMonth + 2) / 5 + quint32(dayOfMonth) - 1;
    const quint32 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return Day(era * DaysPer400Years + dayOfEra) + MarchZero;
}

constexpr bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

constexpr int daysInMonth(int year, int month)
{
    constexpr int lengths[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return month == 2 && isLeapYear(year) ? 29 : lengths[month - 1];
}

// Months counted as 12 x year + month - 1 (never negative in the span above).
constexpr qint64 monthIndexOf(const Civil &c)
{
    return qint64(c.year) * 12 + c.month - 1;
}

constexpr Civil monthOf(qint64 monthIndex)
{
    const quint32 m = quint32(monthIndex);
    return { int(m / 12), int(m % 12) + 1, 1 };
}

constexpr Day firstDayOfMonth(qint64 monthIndex)
{
    const Civil c = monthOf(monthIndex);
    return daysFromCivil(c.year, c.month, 1);
}

constexpr int daysInMonthIndex(qint64 monthIndex)
{
    const Civil c = monthOf(monthIndex);
    return daysInMonth(c.year, c.month);
}

// A Monday before 0000-03-01, so that the weekday is an unsigned remainder.
inline constexpr Day WeekAnchor = 2 - 7 * 100'000; // 1900-01-01 was a Monday

// 1 = Monday .. 7 = Sunday.
constexpr int weekdayOf(Day day)
{
    return int(quint32(day - WeekAnchor) % 7) + 1;
}

} // namespace compute::days
