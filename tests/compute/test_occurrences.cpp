// The recurrence engine: a sweep against dateutil's rrule (tests/data/recurrence), the
// edge cases of every rule and end rule, agreement with the per-day lists, and loops that
// must end on damaged records.

#include "compute/occurrences.h"
#include "records/appstate.h"
#include "testsupport.h"

#include <QDate>
#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using platform::OleDate;
using records::CalendarRecord;

namespace {

// Day 0 of the date type. It must stay above the case tables: their initialisers call at(), and
// objects at namespace scope in one source file are initialised in the order of definition.
const QDate Epoch(1899, 12, 30);

// "yyyy-mm-dd" or "yyyy-mm-dd hh:mm" as a date value, computed with QDate, not the engine.
OleDate at(const QString &text)
{
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    EXPECT_TRUE(date.isValid()) << text.toStdString();
    OleDate value = double(Epoch.daysTo(date));
    // A longer text has a separator at position 10 and the time from 11 on: "2024-05-05 14:00"
    // adds 50400000 / 86400000.0, about 0.583. The divisor is a double, as an integer division
    // would drop the fraction.
    if (text.size() > 10) {
        const QTime time = QTime::fromString(text.mid(11), QStringLiteral("hh:mm"));
        value += time.msecsSinceStartOfDay() / 86400000.0;
    }
    return value;
}

// The inverse, to whole minutes, for readable failures.
QString text(OleDate value)
{
    // Floor, not truncation: before the epoch a value such as -2.25 is day -3 at 18:00, and
    // truncation would read it as day -2.
    const double day = std::floor(value);
    // Rounded, because a time such as 9.5 / 24 has no exact double and truncation could show a
    // minute too few.
    const int minutes = int(std::lround((value - day) * 1440));
    QString result = Epoch.addDays(qint64(day)).toString(QStringLiteral("yyyy-MM-dd"));
    // Midnight is left out, so a result without a time compares equal to the date-only strings of
    // the tables.
    if (minutes != 0)
        result += QStringLiteral(" %1:%2")
                      .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                      .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return result;
}

// A rule in the compact form of the reference table: for "weekly" the extra field lists
// the weekday digits (1 = Monday), for the variable kinds it is "count,weekday".
CalendarRecord rule(const QString &kind, int interval, const QString &extra, const QString &start,
    const QString &endKind = QStringLiteral("none"), const QString &endDate = QString(),
    const QString &exceptions = QString())
{
    CalendarRecord r;
    r.RecurrenceKind = kind;
    r.StartDate = at(start);
    r.StartTime = r.StartDate - std::floor(r.StartDate);
    r.EndKind = endKind;
    r.EndDate = endDate.isEmpty() ? r.StartDate : at(endDate);
    r.Exceptions = exceptions;
    r.AlarmTime = -1; // decided: the alarm tests are elsewhere
    // The interval goes into all six fields, so the caller need not know which one a kind reads.
    r.DailyInterval = interval;
    r.WeeklyInterval = interval;
    r.MonthlyExactInterval = interval;
    r.YearlyExactInterval = interval;
    r.MonthlyVariableInterval = interval;
    r.YearlyVariableInterval = interval;
    if (kind == QLatin1String("weekly")) {
        // Other characters are skipped, so an empty extra field selects no weekday; withWeekdays
        // can then set them.
        for (QChar digit : extra) {
            if (digit >= QLatin1Char('1') && digit <= QLatin1Char('7'))
                r.Weekdays[digit.digitValue()] = records::True;
        }
    } else if (kind.endsWith(QLatin1String("_variable"))) {
        // value() gives an empty string for a part that is missing, where operator[] would go out
        // of range.
        const QStringList parts = extra.split(QLatin1Char(','));
        r.MonthlyCount = r.YearlyCount = parts.value(0);
        r.MonthlyWeekday = r.YearlyWeekday = parts.value(1);
    }
    return r;
}

struct Result
{
    QString next;
    QString last;
};

// Works on a copy in a list of one, so the record in a case table stays as it was and no result
// carries over to the next case. The function shares its name with the engine's namespace; a name
// before :: is looked up only among namespaces, types and templates, so compute:: still means the
// namespace.
Result compute(const CalendarRecord &record, OleDate reference)
{
    QList<CalendarRecord> list { record };
    compute::ComputeNextOccurrences(list, 0, 0, reference);
    return { text(list[0].NextOccurrence), text(list[0].LastOccurrence) };
}

// ---------------------------------------------------------------------------------------
// The sweep: next and previous occurrence of generated rules against the reference table.

TEST(Occurrences, AgreeWithRruleReferenceTable)
{
    QFile file(testsupport::dataPath(QStringLiteral("recurrence/reference.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    // Holds the rule of the last R line; each C line after it is a case for that rule.
    CalendarRecord current;
    QString ruleLine;
    int cases = 0;
    int failures = 0;
    // The first letter tells the lines apart: R gives kind, interval, extra, start, end kind, end
    // date and exceptions, C gives a reference date with the expected next and previous
    // occurrence. Other lines are ignored.
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QStringList f = line.split(QLatin1Char(' '));
        if (f.value(0) == QLatin1String("R")) {
            // A missing field would put the later ones in the wrong place and make the indexing
            // below run past the list, so a malformed table stops the test.
            ASSERT_EQ(f.size(), 8) << line.toStdString();
            // A dash stands for an empty field, because the line is split at single spaces.
            auto dash = [](const QString &s) { return s == QLatin1String("-") ? QString() : s; };
            current = rule(f[1], f[2].toInt(), dash(f[3]), f[4], f[5], dash(f[6]), dash(f[7]));
            ruleLine = line;
        } else if (f.value(0) == QLatin1String("C")) {
            ASSERT_EQ(f.size(), 4) << line.toStdString();
            ++cases;
            const Result got = compute(current, at(f[1]));
            if (got.next != f[2] || got.last != f[3]) {
                // Each failure is counted, but only the first 25 are printed, so one mistake in
                // the engine does not flood the output.
                if (++failures <= 25)
                    ADD_FAILURE() << ruleLine.toStdString() << "\n  reference "
                                  << f[1].toStdString() << ": expected " << f[2].toStdString()
                                  << " / " << f[3].toStdString() << ", got "
                                  << got.next.toStdString() << " / " << got.last.toStdString();
            }
        }
    }
    // Guards against a cut-off or empty table, with which the sweep would pass without testing
    // anything.
    EXPECT_GT(cases, 2000);
    EXPECT_EQ(failures, 0) << "of " << cases << " cases";
}

// ---------------------------------------------------------------------------------------
// Edge cases of every kind, end rule and exception, with the rulings applied (a count is
// that many occurrences, no clamping drift, an ended series reports its final occurrence,
// a next occurrence is always a day on which the record occurs).

struct Case
{
    // Names the row in a failure message; the parameterised tests themselves are only numbered.
    const char *what;
    CalendarRecord record;
    const char *reference;
    // Both expected texts have the form that text() gives, with a time only when it is not
    // midnight. An ended series repeats its final occurrence as the next one. In some cases whose
    // coming days are excepted, next is 1899-12-30, day 0.
    const char *next;
    const char *last;
};

class EdgeCase : public ::testing::TestWithParam<Case>
{
};

// Runs once for each row of the five tables below. Both checks are EXPECT, so a row reports a
// wrong next and a wrong previous occurrence together.
TEST_P(EdgeCase, GivesNextAndPrevious)
{
    const Case &c = GetParam();
    const Result got = compute(c.record, at(QString::fromLatin1(c.reference)));
    EXPECT_EQ(got.next.toStdString(), c.next) << c.what;
    EXPECT_EQ(got.last.toStdString(), c.last) << c.what;
}

// Replaces the time of day in both fields that hold it. Floor removes the old fraction first, also
// for starts before 1899-12-30, where the value is negative.
CalendarRecord withTime(CalendarRecord r, double time)
{
    r.StartTime = time;
    r.StartDate = std::floor(r.StartDate) + time;
    return r;
}

// Sets the chosen days only, after clearing what rule() had read from its extra field. Index 1 is
// Monday and 7 is Sunday.
CalendarRecord withWeekdays(CalendarRecord r, std::initializer_list<int> days)
{
    r.Weekdays = {};
    for (int d : days)
        r.Weekdays[d] = records::True;
    return r;
}

const auto S = [](const char *s) { return QString::fromLatin1(s); };
// Times as fractions of a day: 9.5 / 24 is about 0.396. The decimal point matters, as 22 / 24 in
// integers would be 0.
const double h0930 = 9.5 / 24, h2200 = 22.0 / 24;

const Case simpleKinds[] = {
    { "none", withTime(rule(S("none"), 0, {}, S("2024-03-10")), h0930), "2024-06-01",
        "2024-03-10 09:30", "2024-03-10 09:30" },
    { "none, start excepted",
        withTime(rule(S("none"), 0, {}, S("2024-03-10"), S("none"), {}, S("2024-03-10|")), h0930),
        "2024-01-01", "1899-12-30 09:30", "2024-03-10 09:30" },
    { "unknown kind keeps the start", rule(S("Weekly"), 1, S("1"), S("2024-03-10")), "2024-06-01",
        "2024-03-10", "2024-03-10" },
    { "overnight, before", withTime(rule(S("overnight"), 0, {}, S("2024-03-10")), h2200),
        "2024-03-09", "2024-03-10 22:00", "2024-03-10 22:00" },
    { "overnight, first day", withTime(rule(S("overnight"), 0, {}, S("2024-03-10")), h2200),
        "2024-03-10", "2024-03-10 22:00", "2024-03-10 22:00" },
    { "overnight, second day", withTime(rule(S("overnight"), 0, {}, S("2024-03-10")), h2200),
        "2024-03-11", "2024-03-11", "2024-03-10 22:00" },
    { "overnight, later", withTime(rule(S("overnight"), 0, {}, S("2024-03-10")), h2200),
        "2024-07-01", "2024-03-11", "2024-03-10 22:00" },
    { "always", rule(S("always"), 0, {}, S("2024-03-10")), "2024-05-05 14:00", "2024-05-05",
        "2024-05-04" },
    { "always, before start", rule(S("always"), 0, {}, S("2024-03-10")), "2024-03-01", "2024-03-10",
        "2024-03-10" },
    { "always, count 5", rule(S("always"), 0, {}, S("2024-03-10"), S("5")), "2024-03-12",
        "2024-03-12", "2024-03-11" },
    { "always, count 5, final day at midnight", rule(S("always"), 0, {}, S("2024-03-10"), S("5")),
        "2024-03-14", "2024-03-14", "2024-03-13" },
    { "always, count 5, final day later", rule(S("always"), 0, {}, S("2024-03-10"), S("5")),
        "2024-03-14 10:00", "2024-03-14", "2024-03-14" },
    { "always, count 5, ended", rule(S("always"), 0, {}, S("2024-03-10"), S("5")), "2024-04-01",
        "2024-03-14", "2024-03-14" },
    { "todo, until the end day",
        rule(S("todo"), 0, {}, S("2024-03-10"), S("date"), S("2024-03-20")), "2024-03-20 15:00",
        "2024-03-20", "2024-03-19" },
    { "todo, after the end day",
        rule(S("todo"), 0, {}, S("2024-03-10"), S("date"), S("2024-03-20")), "2024-03-21",
        "2024-03-20", "2024-03-20" },
    { "always, excepted today",
        rule(S("always"), 0, {}, S("2024-03-10"), S("none"), {}, S("2024-05-05|")), "2024-05-05",
        "1899-12-30", "2024-05-04" },
    { "always, no end rule", rule(S("always"), 0, {}, S("2024-03-10"), S("")), "2024-05-05",
        "2024-03-10", "2024-03-10" },
    { "daily, no end rule", rule(S("daily"), 1, {}, S("2024-03-10"), S("0")), "2024-05-05",
        "2024-03-10", "2024-03-10" },
    { "exception text must be exact",
        rule(S("daily"), 1, {}, S("2024-05-01"), S("none"), {}, S("2024-5-1|")), "2024-05-01",
        "2024-05-01", "2024-05-01" },
};
// Test names end in the row's index, as in SimpleKinds/EdgeCase.GivesNextAndPrevious/0, so a row
// inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(SimpleKinds, EdgeCase, ::testing::ValuesIn(simpleKinds));

// Interval 0 for "daily" means working days. Every 3 days from 1 January gives 1, 4, 7, 10, 13:
// from the 11th, next is the 13th and last the 10th; with the 10th excepted, the 9th already leads
// to the 13th. "Every 2 weeks" counts from the week of the start, which begins on Monday 1
// January, so after Thursday the 4th comes Monday the 15th. A weekly series whose one remaining
// day is excepted has 1899-12-30 as next.
const Case dailyAndWeekly[] = {
    { "every 3 days", rule(S("daily"), 3, {}, S("2024-01-01")), "2024-01-10", "2024-01-10",
        "2024-01-07" },
    { "every 3 days, between", rule(S("daily"), 3, {}, S("2024-01-01")), "2024-01-11", "2024-01-13",
        "2024-01-10" },
    { "every 3 days, excepted",
        rule(S("daily"), 3, {}, S("2024-01-01"), S("none"), {}, S("2024-01-10|")), "2024-01-09",
        "2024-01-13", "2024-01-07" },
    { "every 3 days, before start", rule(S("daily"), 3, {}, S("2024-01-10")), "2024-01-05",
        "2024-01-10", "2024-01-10" },
    { "working days, Saturday", rule(S("daily"), 0, {}, S("2024-01-01")), "2024-01-06",
        "2024-01-08", "2024-01-05" },
    { "working days, excepted Monday",
        rule(S("daily"), 0, {}, S("2024-01-01"), S("none"), {}, S("2024-01-08|")), "2024-01-06",
        "2024-01-09", "2024-01-05" },
    // A series starting on a Saturday first occurs on the Monday.
    { "working days from a Saturday", rule(S("daily"), 0, {}, S("2024-01-06")), "2024-01-03",
        "2024-01-08", "2024-01-06" },
    { "every 2 days, count 4", rule(S("daily"), 2, {}, S("2024-01-01"), S("4")), "2024-01-05",
        "2024-01-05", "2024-01-03" },
    { "every 2 days, count 4, ended", rule(S("daily"), 2, {}, S("2024-01-01"), S("4")),
        "2024-02-01", "2024-01-07", "2024-01-07" },
    { "every 3 days until a day that is none",
        rule(S("daily"), 3, {}, S("2024-01-01"), S("date"), S("2024-01-09")), "2024-02-01",
        "2024-01-07", "2024-01-07" },
    { "every 3 days, end between",
        rule(S("daily"), 3, {}, S("2024-01-01"), S("date"), S("2024-01-09")), "2024-01-08",
        "2024-01-07", "2024-01-07" },
    { "working days, count 5 from a Saturday", rule(S("daily"), 0, {}, S("2024-01-06"), S("5")),
        "2024-01-10", "2024-01-10", "2024-01-09" },
    { "working days, count 5, ended", rule(S("daily"), 0, {}, S("2024-01-06"), S("5")),
        "2024-01-20", "2024-01-12", "2024-01-12" },
    { "working days, excepted end day",
        rule(S("daily"), 0, {}, S("2024-01-01"), S("date"), S("2024-01-12"), S("2024-01-12|")),
        "2024-01-12", "2024-01-11", "2024-01-10" },
    { "weekly Mon Thu, start Wed",
        withWeekdays(rule(S("weekly"), 1, {}, S("2024-01-03")), { 1, 4 }), "2024-01-02",
        "2024-01-04", "2024-01-03" },
    // The start is no chosen weekday: nor is it an occurrence.
    { "weekly Mon Thu, before the start week",
        withWeekdays(rule(S("weekly"), 1, {}, S("2024-01-03")), { 1, 4 }), "2023-12-20",
        "2024-01-04", "2024-01-03" },
    { "weekly Mon Thu, later", withWeekdays(rule(S("weekly"), 1, {}, S("2024-01-03")), { 1, 4 }),
        "2024-01-05", "2024-01-08", "2024-01-04" },
    { "every 2 weeks", withWeekdays(rule(S("weekly"), 2, {}, S("2024-01-03")), { 1, 4 }),
        "2024-01-09", "2024-01-15", "2024-01-04" },
    { "weekly, excepted previous",
        withWeekdays(
            rule(S("weekly"), 1, {}, S("2024-01-03"), S("none"), {}, S("2024-01-08|")), { 1, 4 }),
        "2024-01-05", "2024-01-11", "2024-01-08" },
    { "weekly on Sunday", withWeekdays(rule(S("weekly"), 1, {}, S("2024-01-03")), { 7 }),
        "2024-01-14", "2024-01-14", "2024-01-07" },
    // Three occurrences from the start on: 4, 8 and 11 January.
    { "weekly, count 3", withWeekdays(rule(S("weekly"), 1, {}, S("2024-01-03"), S("3")), { 1, 4 }),
        "2024-01-05", "2024-01-08", "2024-01-04" },
    { "weekly, count 3, ended",
        withWeekdays(rule(S("weekly"), 1, {}, S("2024-01-03"), S("3")), { 1, 4 }), "2024-03-01",
        "2024-01-11", "2024-01-11" },
    { "weekly Sunday, count 3, ended",
        withWeekdays(rule(S("weekly"), 1, {}, S("2024-01-03"), S("3")), { 7 }), "2024-06-16",
        "2024-01-21", "2024-01-21" },
    { "weekly until a date",
        withWeekdays(
            rule(S("weekly"), 1, {}, S("2024-01-03"), S("date"), S("2024-01-17")), { 1, 4 }),
        "2024-01-16", "2024-01-15", "2024-01-15" },
    { "weekly, excepted end day",
        withWeekdays(
            rule(S("weekly"), 1, {}, S("2024-01-03"), S("date"), S("2024-01-18"), S("2024-01-18|")),
            { 1, 4 }),
        "2024-01-16", "1899-12-30", "2024-01-15" },
    { "weekly, ended until a date",
        withWeekdays(
            rule(S("weekly"), 1, {}, S("2024-01-03"), S("date"), S("2024-01-17")), { 1, 4 }),
        "2024-05-01", "2024-01-15", "2024-01-15" },
};
// A start that is no day of the rule uses up nothing of the count in these rows: five working days
// from Saturday 6 January are the 8th to the 12th. The variable kinds below differ, as there a
// start off the rule does occur.
INSTANTIATE_TEST_SUITE_P(DailyAndWeekly, EdgeCase, ::testing::ValuesIn(dailyAndWeekly));

// Yearly from 29 February 2000 gives 28 February in 2023 and in 2100, which is no leap year, and
// the 29th again in 2104. Three times every 4 years from 2020 is 2020, 2024 and 2028: the count is
// of occurrences, not of years. An excepted day is passed over when looking back as well: from 20
// April with the 15th excepted, last is 15 March. An excepted start is still given as last when
// the reference lies before it.
const Case exactKinds[] = {
    { "monthly", rule(S("monthly_exact"), 1, {}, S("2024-01-15")), "2024-04-20", "2024-05-15",
        "2024-04-15" },
    // Each occurrence is stepped from the start: the 31st comes back after April.
    { "monthly from the 31st", rule(S("monthly_exact"), 1, {}, S("2024-01-31")), "2024-04-05",
        "2024-04-30", "2024-03-31" },
    { "monthly from the 31st, after April", rule(S("monthly_exact"), 1, {}, S("2024-01-31")),
        "2024-05-01", "2024-05-31", "2024-04-30" },
    { "monthly from the 31st, 29 February", rule(S("monthly_exact"), 1, {}, S("2024-01-31")),
        "2024-02-10", "2024-02-29", "2024-01-31" },
    { "monthly from the 31st, excepted February",
        rule(S("monthly_exact"), 1, {}, S("2024-01-31"), S("none"), {}, S("2024-02-29|")),
        "2024-02-10", "2024-03-31", "2024-01-31" },
    { "monthly, excepted previous",
        rule(S("monthly_exact"), 1, {}, S("2024-01-15"), S("none"), {}, S("2024-04-15|")),
        "2024-04-20", "2024-05-15", "2024-03-15" },
    { "monthly, excepted next",
        rule(S("monthly_exact"), 1, {}, S("2024-01-15"), S("none"), {}, S("2024-05-15|")),
        "2024-04-20", "2024-06-15", "2024-04-15" },
    { "monthly, start later", rule(S("monthly_exact"), 1, {}, S("2024-05-15")), "2024-03-10",
        "2024-05-15", "2024-05-15" },
    // The series goes on after an excepted start.
    { "monthly, excepted start later",
        rule(S("monthly_exact"), 1, {}, S("2024-05-15"), S("none"), {}, S("2024-05-15|")),
        "2024-03-10", "2024-06-15", "2024-05-15" },
    // Three occurrences every two months: 15 January, 15 March, 15 May.
    { "every 2 months, count 3", rule(S("monthly_exact"), 2, {}, S("2024-01-15"), S("3")),
        "2024-06-01", "2024-05-15", "2024-05-15" },
    { "every 2 months, count 3, running", rule(S("monthly_exact"), 2, {}, S("2024-01-15"), S("3")),
        "2024-04-01", "2024-05-15", "2024-03-15" },
    { "every 2 months, count 2", rule(S("monthly_exact"), 2, {}, S("2024-01-15"), S("2")),
        "2024-06-01", "2024-03-15", "2024-03-15" },
    { "monthly until a day that is none",
        rule(S("monthly_exact"), 1, {}, S("2024-01-15"), S("date"), S("2024-03-20")), "2024-06-01",
        "2024-03-15", "2024-03-15" },
    { "monthly until a date, end between",
        rule(S("monthly_exact"), 1, {}, S("2024-01-15"), S("date"), S("2024-03-20")), "2024-03-16",
        "2024-03-15", "2024-03-15" },
    { "monthly until a date, end day midnight",
        rule(S("monthly_exact"), 1, {}, S("2024-01-15"), S("date"), S("2024-03-20")), "2024-03-20",
        "2024-03-15", "2024-03-15" },
    // An end day that is no occurrence never becomes the next occurrence.
    { "monthly until a date, end day later",
        rule(S("monthly_exact"), 1, {}, S("2024-01-15"), S("date"), S("2024-03-20")),
        "2024-03-20 10:00", "2024-03-15", "2024-03-15" },
    { "monthly until a date, final day",
        rule(S("monthly_exact"), 1, {}, S("2024-01-15"), S("date"), S("2024-03-20")), "2024-03-15",
        "2024-03-15", "2024-02-15" },
    { "yearly from 29 February, leap year", rule(S("yearly_exact"), 1, {}, S("2000-02-29")),
        "2024-01-10", "2024-02-29", "2023-02-28" },
    { "yearly from 29 February, common year", rule(S("yearly_exact"), 1, {}, S("2000-02-29")),
        "2023-06-01", "2024-02-29", "2023-02-28" },
    { "yearly from 29 February, 2100", rule(S("yearly_exact"), 1, {}, S("2000-02-29")),
        "2100-01-01", "2100-02-28", "2099-02-28" },
    { "yearly from 29 February, 2104", rule(S("yearly_exact"), 1, {}, S("2000-02-29")),
        "2104-03-01", "2105-02-28", "2104-02-29" },
    { "every 2 years", rule(S("yearly_exact"), 2, {}, S("2020-07-01")), "2024-08-01", "2026-07-01",
        "2024-07-01" },
    { "yearly, count 3", rule(S("yearly_exact"), 1, {}, S("2020-07-01"), S("3")), "2024-08-01",
        "2022-07-01", "2022-07-01" },
    { "every 4 years, count 3", rule(S("yearly_exact"), 4, {}, S("2020-07-01"), S("3")),
        "2024-08-01", "2028-07-01", "2024-07-01" },
    { "birthday without a year", rule(S("yearly_exact"), 1, {}, S("0100-03-15")), "2024-05-01",
        "2025-03-15", "2024-03-15" },
    { "birthday without a year, on the day",
        withTime(rule(S("yearly_exact"), 1, {}, S("0100-03-15")), h0930), "2024-03-15 12:00",
        "2024-03-15 09:30", "2023-03-15 09:30" },
};
// The next occurrence is chosen by day, not by time: at 12:00 on 15 March the birthday at 09:30 is
// still the next one, and last is that of the year before. A start in the year 100 is stepped to
// the present like a recent one.
INSTANTIATE_TEST_SUITE_P(ExactKinds, EdgeCase, ::testing::ValuesIn(exactKinds));

// In the extra text "weekday" is Monday to Friday, "weekendday" Saturday or Sunday and "day" any
// day; a yearly rule takes its month from the start. June 2024 begins on a Saturday, so its first
// working day is the 3rd and its second weekend day the 2nd. The unknown count "fifth" reads as
// first, and the capitalised "Tuesday" as Monday. Excepted days use up the count: with the second
// and third of 3 excepted, no fourth is added and next is 1899-12-30.
const Case variableKinds[] = {
    { "second Tuesday", rule(S("monthly_variable"), 1, S("second,tuesday"), S("2024-01-09")),
        "2024-04-01", "2024-04-09", "2024-03-12" },
    { "last Friday", rule(S("monthly_variable"), 1, S("last,friday"), S("2024-01-26")),
        "2024-04-01", "2024-04-26", "2024-03-29" },
    { "first working day", rule(S("monthly_variable"), 1, S("first,weekday"), S("2024-01-01")),
        "2024-06-02", "2024-06-03", "2024-05-01" },
    { "last working day", rule(S("monthly_variable"), 1, S("last,weekday"), S("2024-01-31")),
        "2024-03-31", "2024-04-30", "2024-03-29" },
    { "second weekend day", rule(S("monthly_variable"), 1, S("second,weekendday"), S("2024-01-07")),
        "2024-06-02", "2024-06-02", "2024-05-05" },
    { "last weekend day", rule(S("monthly_variable"), 1, S("last,weekendday"), S("2024-01-28")),
        "2024-03-01", "2024-03-31", "2024-02-25" },
    { "third day", rule(S("monthly_variable"), 1, S("third,day"), S("2024-01-03")), "2024-06-05",
        "2024-07-03", "2024-06-03" },
    { "last day, February", rule(S("monthly_variable"), 1, S("last,day"), S("2024-01-31")),
        "2024-02-01", "2024-02-29", "2024-01-31" },
    { "fourth Thursday of November",
        rule(S("yearly_variable"), 1, S("fourth,thursday"), S("2023-11-23")), "2024-01-01",
        "2024-11-28", "2023-11-23" },
    { "last working day of March",
        rule(S("yearly_variable"), 1, S("last,weekday"), S("2023-03-31")), "2024-04-01",
        "2025-03-31", "2024-03-29" },
    { "start on no rule day, before",
        rule(S("monthly_variable"), 1, S("second,tuesday"), S("2024-01-20")), "2024-01-10",
        "2024-01-20", "2024-01-20" },
    { "start on no rule day, after",
        rule(S("monthly_variable"), 1, S("second,tuesday"), S("2024-01-20")), "2024-01-25",
        "2024-02-13", "2024-01-20" },
    { "fifth reads as first", rule(S("monthly_variable"), 1, S("fifth,tuesday"), S("2024-01-02")),
        "2024-03-01", "2024-03-05", "2024-02-06" },
    { "capitalised weekday reads as Monday",
        rule(S("monthly_variable"), 1, S("first,Tuesday"), S("2024-01-01")), "2024-03-02",
        "2024-03-04", "2024-02-05" },
    { "excepted previous",
        rule(S("monthly_variable"), 1, S("second,tuesday"), S("2024-01-09"), S("none"), {},
            S("2024-04-09|")),
        "2024-04-01", "2024-05-14", "2024-04-09" },
    // Three occurrences: 9 January, 13 February, 12 March.
    { "count 3, ended",
        rule(S("monthly_variable"), 1, S("second,tuesday"), S("2024-01-09"), S("3")), "2024-12-01",
        "2024-03-12", "2024-03-12" },
    { "every 2 months, count 3, ended",
        rule(S("monthly_variable"), 2, S("second,tuesday"), S("2024-01-09"), S("3")), "2024-12-01",
        "2024-05-14", "2024-05-14" },
    { "count 3, excepted start",
        rule(S("monthly_variable"), 1, S("second,tuesday"), S("2024-01-09"), S("3"), {},
            S("2024-01-09|")),
        "2024-01-01", "2024-02-13", "2024-01-09" },
    { "count 3, excepted second",
        rule(S("monthly_variable"), 1, S("second,tuesday"), S("2024-01-09"), S("3"), {},
            S("2024-02-13|")),
        "2024-02-01", "2024-03-12", "2024-02-13" },
    { "count 3, all remaining excepted",
        rule(S("monthly_variable"), 1, S("second,tuesday"), S("2024-01-09"), S("3"), {},
            S("2024-02-13|2024-03-12|")),
        "2024-02-01", "1899-12-30", "2024-02-13" },
    { "until a date",
        rule(S("monthly_variable"), 1, S("second,tuesday"), S("2024-01-09"), S("date"),
            S("2024-05-20")),
        "2024-05-01", "2024-05-14", "2024-04-09" },
    { "until a date, ended",
        rule(S("monthly_variable"), 1, S("second,tuesday"), S("2024-01-09"), S("date"),
            S("2024-05-20")),
        "2024-06-01", "2024-05-14", "2024-05-14" },
    { "yearly, count 3",
        rule(S("yearly_variable"), 1, S("fourth,thursday"), S("2023-11-23"), S("3")), "2024-01-01",
        "2024-11-28", "2023-11-23" },
    { "yearly, count 2, ended",
        rule(S("yearly_variable"), 1, S("fourth,thursday"), S("2023-11-23"), S("2")), "2026-01-01",
        "2024-11-28", "2024-11-28" },
    { "yearly from the year 100", rule(S("yearly_variable"), 1, S("first,sunday"), S("0100-05-02")),
        "2024-06-01", "2025-05-04", "2024-05-05" },
};
INSTANTIATE_TEST_SUITE_P(VariableKinds, EdgeCase, ::testing::ValuesIn(variableKinds));

// Records no reader or editor makes, which must still end and give an occurrence.
const Case damagedRecords[] = {
    { "weekly without a weekday uses the start's", rule(S("weekly"), 1, {}, S("2024-01-03")),
        "2024-01-04", "2024-01-10", "2024-01-03" },
    { "weekly interval 0", withWeekdays(rule(S("weekly"), 0, {}, S("2024-01-03")), { 1 }),
        "2024-01-09", "2024-01-15", "2024-01-08" },
    { "monthly interval -3", rule(S("monthly_exact"), -3, {}, S("2024-01-15")), "2024-04-20",
        "2024-05-15", "2024-04-15" },
    { "yearly interval 0", rule(S("yearly_exact"), 0, {}, S("2020-07-01")), "2024-08-01",
        "2025-07-01", "2024-07-01" },
    { "variable interval 0", rule(S("monthly_variable"), 0, S("second,tuesday"), S("2024-01-09")),
        "2024-04-01", "2024-04-09", "2024-03-12" },
    { "daily interval -2 means working days", rule(S("daily"), -2, {}, S("2024-01-01")),
        "2024-01-06", "2024-01-08", "2024-01-05" },
    { "fractional count", rule(S("daily"), 1, {}, S("2024-01-01"), S("2.5")), "2024-02-01",
        "2024-01-02", "2024-01-02" },
    { "count below one", rule(S("daily"), 1, {}, S("2024-01-01"), S("0.5")), "2024-02-01",
        "2024-01-01", "2024-01-01" },
    { "count past the date range", rule(S("daily"), 1, {}, S("2024-01-01"), S("99999999999")),
        "2024-02-01", "2024-02-01", "2024-01-31" },
    { "end date before the start",
        rule(S("monthly_exact"), 1, {}, S("2024-05-15"), S("date"), S("2024-01-01")), "2024-06-01",
        "2024-05-15", "2024-05-15" },
    { "daily at the end of the date range", rule(S("daily"), 7, {}, S("9999-12-01")), "9999-12-30",
        "9999-12-29", "9999-12-22" },
    { "yearly at the end of the date range", rule(S("yearly_exact"), 1, {}, S("9998-06-01")),
        "9999-07-01", "9999-06-01", "9998-06-01" },
    { "every day excepted at the end of the range",
        rule(S("daily"), 1, {}, S("9999-12-29"), S("none"), {}, S("9999-12-30|9999-12-31|")),
        "9999-12-30", "9999-12-29", "9999-12-29" },
};
// In these rows an interval below 1 is read as 1, except for "daily", where it means working days:
// -3 months from 15 January still goes monthly. A count loses its fraction but is at least one:
// 2.5 gives 1 and 2 January, 0.5 gives 1 January alone. An end date before the start leaves just
// the start. Near 9999-12-31 the engine must stop inside the date range: every 7 days from 1
// December ends on the 29th.
INSTANTIATE_TEST_SUITE_P(DamagedRecords, EdgeCase, ::testing::ValuesIn(damagedRecords));

// ---------------------------------------------------------------------------------------
// The per-day lists show a record on day d when its next occurrence computed for d falls on
// d. For every rule kind, the next occurrence from any day must be the first such day.

TEST(Occurrences, NextAgreesWithPerDayLists)
{
    // Each date hits a rule below: 29 February and 30 April are shortened steps from the 31st, 12
    // March is a second Tuesday, and 3 June and 1 July are the first working days of their months.
    const QString exceptions = S("2024-02-29|2024-03-12|2024-04-30|2024-06-03|2024-07-01|");
    std::vector<CalendarRecord> rules = {
        rule(S("daily"), 3, {}, S("2024-01-02"), S("none"), {}, exceptions),
        rule(S("daily"), 0, {}, S("2024-01-06"), S("40"), {}, exceptions),
        rule(S("daily"), 5, {}, S("2024-01-02"), S("date"), S("2024-06-03"), exceptions),
        withWeekdays(
            rule(S("weekly"), 2, {}, S("2024-01-03"), S("none"), {}, exceptions), { 1, 2, 6 }),
        withWeekdays(rule(S("weekly"), 1, {}, S("2024-01-03"), S("9"), {}, exceptions), { 2, 7 }),
        rule(S("monthly_exact"), 1, {}, S("2024-01-31"), S("none"), {}, exceptions),
        rule(S("monthly_exact"), 2, {}, S("2023-12-31"), S("4"), {}, exceptions),
        rule(S("yearly_exact"), 1, {}, S("2020-02-29"), S("date"), S("2027-03-01")),
        rule(S("monthly_variable"), 1, S("second,tuesday"), S("2024-01-20"), S("none"), {},
            exceptions),
        rule(S("monthly_variable"), 1, S("first,weekday"), S("2024-01-01"), S("6"), {}, exceptions),
        rule(S("monthly_variable"), 1, S("last,weekendday"), S("2024-01-28"), S("date"),
            S("2024-11-01"), exceptions),
        rule(S("yearly_variable"), 1, S("last,day"), S("2020-02-29"), S("none")),
    };
    // The span of 1493 days begins before most of the starts, so days ahead of a series are
    // compared as well as those after its end.
    const OleDate first = at(S("2023-12-01"));
    const OleDate lastDay = at(S("2028-01-01"));
    for (const CalendarRecord &r : rules) {
        std::vector<OleDate> listed;
        std::vector<OleDate> nextFrom;
        // The first pass asks for each day separately and collects the days the lists would show.
        // A second pass is needed because the first such day from d on is known only once the
        // later days have been asked.
        for (OleDate d = first; d <= lastDay; ++d) {
            // A new copy for each day, so no result of the day before can influence this one.
            QList<CalendarRecord> list { r };
            compute::ComputeNextOccurrences(list, 0, 0, d);
            const OleDate next = std::floor(list[0].NextOccurrence);
            nextFrom.push_back(next);
            if (next == d)
                listed.push_back(d);
        }
        // Index of the first listed day not before d. It only moves forward, since d only grows,
        // so the second pass stays linear.
        size_t upcoming = 0;
        int mismatches = 0;
        for (OleDate d = first; d <= lastDay; ++d) {
            while (upcoming < listed.size() && listed[upcoming] < d)
                ++upcoming;
            const OleDate next = nextFrom[size_t(d - first)];
            if (next > lastDay)
                continue; // beyond the days listed here
            // A day to come must be the first listed day from d on; a day before d (ended,
            // or nothing left but exceptions) means that no later day lists the record.
            const bool agrees = next >= d ? upcoming < listed.size() && listed[upcoming] == next
                                          : upcoming >= listed.size();
            if (!agrees && ++mismatches <= 3)
                ADD_FAILURE() << "from " << text(d).toStdString() << " next "
                              << text(next).toStdString() << ", first listed "
                              << (upcoming < listed.size() ? text(listed[upcoming]).toStdString()
                                                           : std::string("none"));
        }
        EXPECT_EQ(mismatches, 0) << r.RecurrenceKind.toStdString() << " from "
                                 << text(r.StartDate).toStdString() << " "
                                 << r.EndKind.toStdString();
        // Without this a rule that never occurs could pass: each day would agree by having neither
        // a coming occurrence nor a listed day.
        EXPECT_FALSE(listed.empty());
    }
}

// ---------------------------------------------------------------------------------------
// The frame.

TEST(Occurrences, EmptyRangeOnlyClearsAlarmsCurrent)
{
    // First index 1 and last index 0 make the range empty. 42 and -1 are marks: the first must
    // survive, and the second must be cleared even though no record is computed.
    QList<CalendarRecord> list { rule(S("daily"), 1, {}, S("2024-01-01")) };
    list[0].NextOccurrence = 42;
    records::AlarmsCurrent = -1;
    compute::ComputeNextOccurrences(list, 1, 0, at(S("2024-02-01")));
    EXPECT_EQ(records::AlarmsCurrent, 0);
    EXPECT_EQ(list[0].NextOccurrence, 42);
}

TEST(Occurrences, IndicesOutsideTheArrayAreSkipped)
{
    // The range -5 to 1000 surrounds the three records, and each of them must still be computed.
    // Every 2 days from 1 January gives 1, 3, 5, so from the 4th the next is the 5th.
    QList<CalendarRecord> list(3, rule(S("daily"), 2, {}, S("2024-01-01")));
    compute::ComputeNextOccurrences(list, -5, 1000, at(S("2024-01-04")));
    for (const CalendarRecord &r : list)
        EXPECT_EQ(text(r.NextOccurrence), S("2024-01-05"));
}

// Floor semantics before 1899-12-30: the day of a start in the year 100 is its whole-day
// part rounded down, its time the remainder.
TEST(Occurrences, YearHundredStartKeepsDayAndTime)
{
    CalendarRecord r = rule(S("yearly_exact"), 1, {}, S("0100-03-15"));
    r.StartTime = 18.0 / 24;
    // The time counts forward from the floored day: 15 March stays the day although the value is
    // negative, and truncating it towards zero would give 16 March.
    r.StartDate = std::floor(r.StartDate) + r.StartTime; // a negative value with a fraction
    EXPECT_EQ(compute(r, at(S("2024-05-01"))).next, S("2025-03-15 18:00"));
    // The same record without recurrence returns its start for both, which checks the day and time
    // directly rather than through a step of 1925 years.
    r.RecurrenceKind = S("none");
    const Result none = compute(r, at(S("2024-05-01")));
    EXPECT_EQ(none.next, S("0100-03-15 18:00"));
    EXPECT_EQ(none.last, S("0100-03-15 18:00"));
}

} // namespace

// The engine keeps each rule as numbers between calls; a rule text changed in any way,
// also in place, is read anew on the next call.
TEST(Occurrences, ChangedRuleTextsAreReadAgain)
{
    // The steps work on the same list element, so each call finds the rule kept by the call before
    // and must notice what changed since.
    QList<CalendarRecord> list { rule(S("daily"), 1, {}, S("2024-01-01")) };
    const OleDate reference = at(S("2024-01-10"));
    compute::ComputeNextOccurrences(list, 0, 0, reference);
    EXPECT_EQ(text(list[0].NextOccurrence), S("2024-01-10"));

    list[0].Exceptions += S("2024-01-10|");
    compute::ComputeNextOccurrences(list, 0, 0, reference);
    EXPECT_EQ(text(list[0].NextOccurrence), S("2024-01-11"));

    // Same length, one character different: position 3 turns "2024-01-10|" into "2023-01-10|", and
    // the 10th occurs again.
    list[0].Exceptions[3] = QLatin1Char('3'); // 2023-01-10: no longer this day
    compute::ComputeNextOccurrences(list, 0, 0, reference);
    EXPECT_EQ(text(list[0].NextOccurrence), S("2024-01-10"));

    // 10 January 2024 is a Wednesday, so the Monday rule leads to the 15th.
    list[0].RecurrenceKind = S("weekly");
    list[0].Weekdays[1] = records::True; // Mondays
    compute::ComputeNextOccurrences(list, 0, 0, reference);
    EXPECT_EQ(text(list[0].NextOccurrence), S("2024-01-15"));

    // Two Mondays from 1 January are the 1st and the 8th. The series has ended before the
    // reference, so the next date goes back to its final occurrence, the 8th.
    list[0].EndKind = S("2");
    compute::ComputeNextOccurrences(list, 0, 0, reference);
    EXPECT_EQ(text(list[0].NextOccurrence), S("2024-01-08"));
}
