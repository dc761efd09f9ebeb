#pragma once

// The date type of the data files and of every computation: a day count from 1899-12-30
// with the time of day as the fraction. Days before the epoch use floor semantics (the
// day is floor(value), the time is value - day), so the year 100 of birthdays without a
// year keeps its time of day. The calendar is the proleptic Gregorian one, years 100 to
// 9999. Month and weekday names are German and built in, never taken from the host locale.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace platform {

using OleDate = double;

// 0.5 stands for "no date" in the records and settings.
inline constexpr OleDate NoDate = 0.5;
inline constexpr int MinYear = 100;
inline constexpr int MaxYear = 9999;

// First day of the week, as the weekday and week-number functions take it. The "system"
// choices stand for the German conventions: weeks begin on Monday, and week 1 is the first
// week with at least four days of the new year (the ISO 8601 week).
enum FirstDayOfWeek { vbUseSystemDayOfWeek = 0, vbSunday = 1, vbMonday = 2, vbTuesday = 3,
                      vbWednesday = 4, vbThursday = 5, vbFriday = 6, vbSaturday = 7 };
// Which week is week 1.
enum FirstWeekOfYear { vbUseSystem = 0, vbFirstJan1 = 1, vbFirstFourDays = 2, vbFirstFullWeek = 3 };

// The date parts of DateAdd, DateDiff and DatePart ("yyyy", "q", "m", "y", "d", "w", "ww",
// "h", "n", "s").
enum class DateInterval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute,
                          Second };
// Parses the interval texts above; false when the text is none of them.
bool parseDateInterval(const QString &text, DateInterval *interval);

// The year that a year of two digits (0 to 99) stands for: 0 to 29 are 2000 to 2029, 30 to 99
// are 1930 to 1999. Every date the program reads, typed or stored, takes two-digit years so.
int yearOfTwoDigits(int year);

// Day and time from their parts. Months and days out of range roll over as the platform's
// DateSerial does (month 13 is January of the next year, day 0 the last day of the month
// before). A year from 0 to 29 means 2000 to 2029, one from 30 to 99 means 1930 to 1999
// (two-digit years), applied before the roll-over. ok is false, and the result is NoDate,
// when the result leaves the years 100 to 9999 or the year is negative.
OleDate DateSerial(int year, int month, int day, bool *ok = nullptr);
// The time as a fraction of a day; parts out of range carry over (25 hours is one day and
// one hour).
OleDate TimeSerial(int hour, int minute, int second);

// Adds whole units (a fraction of number is dropped). Months, quarters and years clamp the
// day to the last day of a shorter month (31 January + 1 month = 28 or 29 February). The time
// of day is kept; the result lies on a whole second. ok is false, and the result is NoDate,
// when the result leaves the date range.
OleDate DateAdd(DateInterval interval, double number, OleDate date, bool *ok = nullptr);
// The number of interval boundaries crossed from date1 to date2 (negative when date2 is
// earlier). Days count midnights, so times of day do not matter. Weeks ("ww") count the
// first days of the week crossed (date2 counts, date1 does not); "w" counts whole weeks of
// seven days.
qint64 DateDiff(DateInterval interval, OleDate date1, OleDate date2,
                FirstDayOfWeek firstDay = vbSunday, FirstWeekOfYear firstWeek = vbFirstJan1);
// A part of the date; the week number by the given rule (the default rule counts the week
// holding 1 January as week 1, with weeks starting on Sunday). With vbFirstFourDays and
// vbFirstFullWeek the last days of a year can belong to the last week of that year or, with
// vbFirstFourDays, to week 1 of the next (the ISO 8601 numbering for vbMonday).
int DatePart(DateInterval interval, OleDate date, FirstDayOfWeek firstDay = vbSunday,
             FirstWeekOfYear firstWeek = vbFirstJan1);

// 1..7 counted from firstDay (with vbSunday: 1 = Sunday ... 7 = Saturday; with vbMonday:
// 1 = Monday ... 7 = Sunday).
int Weekday(OleDate date, FirstDayOfWeek firstDay = vbSunday);
int Year(OleDate date);
int Month(OleDate date);
int Day(OleDate date);
// The time parts are read after rounding to the nearest second, so that a time built from
// whole seconds reads back exactly; 23:59:59.7 therefore belongs to the next day, and all
// functions here agree on that.
int Hour(OleDate date);
int Minute(OleDate date);
int Second(OleDate date);
// The day part (floor, after the rounding to the second) and the time part (value - day,
// in [0, 1)).
OleDate DatePartOnly(OleDate date);
OleDate TimePartOnly(OleDate date);

// German names: MonthName(1) = "Januar", MonthName(3, true) = "Mrz"; WeekdayName(1) with
// vbSunday = "Sonntag", abbreviated "So".
QString MonthName(int month, bool abbreviate = false);
QString WeekdayName(int weekday, bool abbreviate = false, FirstDayOfWeek firstDay = vbSunday);

// Formats with the patterns of the platform's Format function: d dd ddd dddd, ddddd (the short
// date, "dd.mm.yyyy"), dddddd (the long date, "dddd, d. mmmm yyyy"), ttttt (the time,
// "hh:nn:ss"), m mm mmm mmmm (m or mm after an hour, literal text between allowed, or
// before a second is a minute), n nn (minutes), yy yyyy, h hh (24-hour clock), s ss,
// w (weekday number), ww (week number), q, y (day of year), text in double quotes or after a
// backslash taken literally; other characters, "/" and ":" included, are copied. Letters
// mean the same in either case ("MM" is "mm", "HH" is "hh"). The whole pattern "Short Date",
// "Long Date", "Short Time" ("hh:nn") or "General Date" names a form; the empty pattern is
// the general form: the date alone without a time of day, the time ("hh:nn:ss") alone on
// day 0, else both. Names are German. firstDay and firstWeek matter to "w" and "ww" only.
// Format keeps the pieces of its last patterns and writes padded numbers directly; false
// takes the general way every time (the tests compare both).
extern bool FormatShortWays;
QString Format(OleDate date, const QString &pattern, FirstDayOfWeek firstDay = vbSunday,
               FirstWeekOfYear firstWeek = vbFirstJan1);

// Conversions to and from Qt's types (QDate has no time; the fraction is dropped). A
// QDateTime is taken by its own date and time fields, to the millisecond; an invalid QDate or
// QDateTime gives NoDate, an invalid QTime 0.
QDate toQDate(OleDate date);
QDateTime toQDateTime(OleDate date);
OleDate fromQDate(const QDate &date);
OleDate fromQDateTime(const QDateTime &dateTime);
OleDate fromQTime(const QTime &time);

// "yyyy-mm-dd" (a value without a time of day) and "yyyy-mm-dd hh:nn:ss" texts; parse also
// takes "yyyy-mm-dd hh:nn", and gives false for anything else or an impossible date or time.
QString isoDate(OleDate date);
bool parseIsoDate(const QString &text, OleDate *date);

// The current moment and day, from the clock that tests set (clock.h). Now() has whole
// seconds, as the platform's Now has.
OleDate Now();
OleDate Date();

} // namespace platform
