// The engine keeps each record's rule as numbers between calls, made from the rule's texts
// and from the record's dates, intervals and weekdays. Every change to one of them, made in
// place on a record that was computed before, must give the same answer as a record that is
// computed for the first time.

#include "compute/occurrences.h"

#include <QDate>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using platform::OleDate;
using records::CalendarRecord;

namespace {

const QDate Epoch(1899, 12, 30);

OleDate day(int y, int m, int d)
{
    return double(Epoch.daysTo(QDate(y, m, d)));
}

struct Answer
{
    OleDate next;
    OleDate last;
    // Compares the doubles exactly, without a tolerance: a kept rule must give the very same
    // number as a rule read anew.
    bool operator==(const Answer &) const = default;
};

// Takes the list by reference, so the rule that the call keeps with the record stays there for the
// next call.
Answer computed(QList<CalendarRecord> &list, OleDate reference)
{
    compute::ComputeNextOccurrences(list, 0, 0, reference);
    return { list[0].NextOccurrence, list[0].LastOccurrence };
}

// Gives the expected answer. It works on a copy with the kept rule dropped, so nothing from an
// earlier call can be reused, and the caller's record keeps its possibly outdated rule.
Answer fresh(const CalendarRecord &record, OleDate reference)
{
    QList<CalendarRecord> list { record };
    list[0].Rule.reset();
    return computed(list, reference);
}

struct Change
{
    const char *what;
    std::function<void(CalendarRecord &)> apply;
};

} // namespace

TEST(OccurrenceCache, EveryChangedFieldIsReadAgain)
{
    // One base serves all nine kinds, because the interval, count and weekday fields are filled
    // for each of them. It starts on 31 January at 06:00, so monthly_exact also meets shorter
    // months.
    CalendarRecord base;
    base.StartDate = day(2024, 1, 31) + 0.25;
    base.StartTime = 0.25;
    base.EndKind = QStringLiteral("date");
    base.EndDate = day(2027, 6, 30);
    base.AlarmTime = -1;
    base.MonthlyCount = base.YearlyCount = QStringLiteral("second");
    base.MonthlyWeekday = base.YearlyWeekday = QStringLiteral("tuesday");
    base.DailyInterval = base.WeeklyInterval = base.MonthlyExactInterval = 1;
    base.MonthlyVariableInterval = base.YearlyExactInterval = base.YearlyVariableInterval = 1;

    // The monthly and yearly variable fields are changed together, so one entry serves both kinds.
    // A change that the current kind does not use must still give the same answer as a fresh
    // record.
    const std::vector<Change> changes = {
        { "start", [](CalendarRecord &r) { r.StartDate += 3; } },
        { "start within its day", [](CalendarRecord &r) { r.StartDate += 0.5; } },
        { "end date", [](CalendarRecord &r) { r.EndDate = day(2025, 2, 10); } },
        { "end date to the reference day", [](CalendarRecord &r) { r.EndDate = day(2025, 4, 9); } },
        { "end kind", [](CalendarRecord &r) { r.EndKind = QStringLiteral("3"); } },
        { "daily interval", [](CalendarRecord &r) { r.DailyInterval = 4; } },
        { "working days", [](CalendarRecord &r) { r.DailyInterval = 0; } },
        { "weekly interval", [](CalendarRecord &r) { r.WeeklyInterval = 3; } },
        { "weekday", [](CalendarRecord &r) { r.Weekdays[5] = records::True; } },
        { "monthly interval", [](CalendarRecord &r) { r.MonthlyExactInterval = 5; } },
        { "yearly interval", [](CalendarRecord &r) { r.YearlyExactInterval = 2; } },
        { "variable interval",
            [](CalendarRecord &r) {
                r.MonthlyVariableInterval = 2;
                r.YearlyVariableInterval = 3;
            } },
        { "variable count",
            [](CalendarRecord &r) {
                r.MonthlyCount = QStringLiteral("last");
                r.YearlyCount = QStringLiteral("last");
            } },
        { "variable weekday",
            [](CalendarRecord &r) {
                // Writing one character keeps the text's length, so a kept rule cannot be judged
                // current by length alone.
                r.MonthlyWeekday[0] = QLatin1Char('w'); // "wuesday": no weekday, so Monday
                r.YearlyWeekday = QStringLiteral("weekendday");
            } },
        { "exception", [](CalendarRecord &r) { r.Exceptions = QStringLiteral("2025-04-10|"); } },
    };
    const char *const kinds[] = { "none", "always", "overnight", "daily", "weekly", "monthly_exact",
        "yearly_exact", "monthly_variable", "yearly_variable" };
    // Midday inside the series, the day after its start, and a day past its end on 2027-06-30.
    const OleDate references[] = { day(2025, 4, 9) + 0.5, day(2024, 2, 1), day(2030, 1, 1) };

    for (const char *kind : kinds) {
        for (const Change &change : changes) {
            for (const OleDate reference : references) {
                // Built anew for each combination, so that changes do not add up.
                QList<CalendarRecord> list { base };
                list[0].RecurrenceKind = QString::fromLatin1(kind);
                computed(list, reference); // the rule is now kept with the record
                change.apply(list[0]);
                // Taken after the change but from a copy, which leaves the rule kept in list[0]
                // out of date for the checks that follow.
                const Answer expected = fresh(list[0], reference);
                // Asked for one record, with the rule it keeps now out of date, then current.
                EXPECT_EQ(compute::nextOccurrenceOf(list[0], reference), expected.next)
                    << kind << ", changed " << change.what;
                // This call works on list[0] itself, so the last check asks again after the record
                // was computed with the change.
                EXPECT_EQ(computed(list, reference), expected)
                    << kind << ", changed " << change.what << ", reference "
                    << Epoch.addDays(qint64(reference)).toString(Qt::ISODate).toStdString();
                EXPECT_EQ(compute::nextOccurrenceOf(list[0], reference), expected.next)
                    << kind << ", changed " << change.what;
            }
        }
    }
}
