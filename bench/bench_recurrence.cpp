// ComputeNextOccurrences over 10,000 records of mixed kinds, for one reference day and for
// every day of a year, as the reminder loop and the per-day lists run it. Built with
// libical (HAVE_LIBICAL), the same next-occurrence work runs through libical's recurrence
// iterator on equivalent rules, for comparison in the same run.
//
// The engine computes next and previous occurrence, exceptions, end rules and alarms; the
// libical side computes the next occurrence only (it has no previous one and no exception
// list at the iterator), jumping with icalrecur_iterator_set_start where the rule allows it
// (rules with a count must iterate from their start).

#include "benchtiming.h"
#include "compute/occurrences.h"
#include "platform/oledate.h"
#include "records/calendarrecord.h"

#include <QDate>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#ifdef HAVE_LIBICAL
#include <libical/ical.h>
#endif

using records::CalendarRecord;

namespace {

// Day zero of the OLE date count: daysTo from here gives the whole part of a record's date, so
// 1900-01-01 is 2, and the time of day is the fraction, 0.5 being noon.
const QDate Epoch(1899, 12, 30);
constexpr int RecordCount = 10000;

// One record for the engine together with the recurrence rule that states the same repetition for
// libical. Both are filled from the same random draws, so they have to be changed together.
struct Generated
{
    CalendarRecord record;
    std::string rrule; // empty: no equivalent rule (kinds "none" and "always")
};

// Indexed by QDate::dayOfWeek, which runs from 1 for Monday to 7 for Sunday; the empty slot 0
// saves a subtraction.
const char *const DayNames[]
    = { "", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday" };
const char *const IcalDays[] = { "", "MO", "TU", "WE", "TH", "FR", "SA", "SU" };
const char *const CountNames[] = { "first", "second", "third", "fourth", "last" };

// The fixed seed gives the same records on every run, so timings can be compared between builds.
// Each draw advances the one generator: adding, removing or reordering a pick changes all records
// after it.
std::vector<Generated> makeRecords()
{
    std::mt19937 random(20240506);
    // Yields 0 to n - 1; n must be positive because it is the divisor.
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    std::vector<Generated> out;
    for (int i = 0; i < RecordCount; ++i) {
        Generated g;
        CalendarRecord &r = g.record;
        const QDate start = QDate(1990, 1, 1).addDays(pick(12000));
        // Starts fall on quarter hours, 96 to the day: a draw of 37 gives 37/96, which is 09:15.
        // The next line keeps just that fraction as StartTime.
        r.StartDate = Epoch.daysTo(start) + pick(96) / 96.0;
        r.StartTime = r.StartDate - std::floor(r.StartDate);
        r.EndKind = QStringLiteral("none");
        r.AlarmBefore = 15;
        std::string end;
        // Draws 2 and 3 fall to the default, so about half of the records repeat without end.
        switch (pick(4)) {
        case 0: {
            const int count = 1 + pick(60);
            // The count itself is stored as the kind, "12" for twelve occurrences, where the other
            // kinds are words.
            r.EndKind = QString::number(count);
            end = ";COUNT=" + std::to_string(count);
            break;
        }
        case 1: {
            const QDate until = start.addDays(pick(8000));
            r.EndKind = QStringLiteral("date");
            r.EndDate = Epoch.daysTo(until);
            end = ";UNTIL=" + until.toString(QStringLiteral("yyyyMMdd")).toStdString();
            break;
        }
        default:
            break;
        }
        // About one record in ten gets a single excluded day in 2026, written as an ISO date
        // closed by "|". The rule text gets no counterpart.
        if (pick(10) == 0)
            r.Exceptions = QDate(2026, 1, 1).addDays(pick(365)).toString(Qt::ISODate) + "|";
        const int kind = pick(10);
        // Two thirds of the records get interval 1; the others draw 1 to 4.
        const int interval = 1 + (pick(3) == 0 ? pick(4) : 0);
        switch (kind) {
        case 0:
            r.RecurrenceKind = QStringLiteral("none");
            break;
        case 1:
            r.RecurrenceKind = QStringLiteral("always");
            break;
        case 2:
            r.RecurrenceKind = QStringLiteral("daily");
            r.DailyInterval = interval;
            g.rrule = "FREQ=DAILY;INTERVAL=" + std::to_string(interval);
            break;
        case 3:
            r.RecurrenceKind = QStringLiteral("daily");
            // Interval 0 stands for working days here, hence the Monday to Friday rule beside it.
            r.DailyInterval = 0;
            g.rrule = "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR;WKST=MO";
            break;
        case 4: {
            r.RecurrenceKind = QStringLiteral("weekly");
            r.WeeklyInterval = interval;
            std::string days;
            for (int d = 1; d <= 7; ++d) {
                // The start's own weekday is always included, so the BYDAY list is never empty and
                // the start lies on the rule. Each other day joins with a chance of one in five.
                if (d == start.dayOfWeek() || pick(5) == 0) {
                    r.Weekdays[d] = records::True;
                    days += std::string(days.empty() ? "" : ",") + IcalDays[d];
                }
            }
            g.rrule = "FREQ=WEEKLY;WKST=MO;INTERVAL=" + std::to_string(interval) + ";BYDAY=" + days;
            break;
        }
        case 5:
        case 6: {
            const bool monthly = kind == 5;
            r.RecurrenceKind
                = monthly ? QStringLiteral("monthly_exact") : QStringLiteral("yearly_exact");
            r.MonthlyExactInterval = r.YearlyExactInterval = interval;
            const std::string day = std::to_string(start.day());
            // Days 29 to 31 are missing in some months. For day 31 the rule names 31 and -1 (the
            // last day) and BYSETPOS=1 takes the earlier one that exists: 30 in April, 31 in May.
            // For day 30 in May the candidates are 30 and 31, and 30 wins.
            g.rrule = std::string(monthly ? "FREQ=MONTHLY" : "FREQ=YEARLY;BYMONTH=")
                + (monthly ? "" : std::to_string(start.month()))
                + ";INTERVAL=" + std::to_string(interval)
                + (start.day() > 28 ? ";BYMONTHDAY=" + day + ",-1;BYSETPOS=1"
                                    : ";BYMONTHDAY=" + day);
            break;
        }
        default: {
            // Kinds 7 and 8 are monthly and 9 is yearly, as 0 to 6 have cases of their own.
            const bool monthly = kind <= 8;
            r.RecurrenceKind
                = monthly ? QStringLiteral("monthly_variable") : QStringLiteral("yearly_variable");
            r.MonthlyVariableInterval = r.YearlyVariableInterval = interval;
            const int count = pick(5);
            const int weekday = 1 + pick(7);
            // Maps the index in CountNames to the BYDAY position: 0 to 3 become 1 to 4, and 4
            // ("last") becomes -1.
            const int pos = count == 4 ? -1 : count + 1;
            r.MonthlyCount = r.YearlyCount = QString::fromLatin1(CountNames[count]);
            r.MonthlyWeekday = r.YearlyWeekday = QString::fromLatin1(DayNames[weekday]);
            // Start on the rule's day of the start month, as the record editor does.
            QDate first(start.year(), start.month(), 1);
            QDate day;
            // With the first of the month on a Friday (5) and Wednesday (3) wanted, (3 - 5 + 7) %
            // 7 = 5 leads to the 6th, and position 2 adds a week: the 13th. The largest offset is
            // 6 + 21 days, so the fourth weekday is the 28th at the latest and stays in the month.
            if (pos > 0)
                day = first.addDays((weekday - first.dayOfWeek() + 7) % 7 + 7 * (pos - 1));
            else {
                // Counts back from the month's last day: if that is a Sunday (7) and Wednesday (3)
                // is wanted, the step is (7 - 3 + 7) % 7 = 4 days.
                day = first.addDays(first.daysInMonth() - 1);
                day = day.addDays(-((day.dayOfWeek() - weekday + 7) % 7));
            }
            // Only the day moves; the time of day drawn earlier is added back, so StartTime still
            // fits StartDate.
            r.StartDate = Epoch.daysTo(day) + r.StartTime;
            g.rrule = std::string(monthly ? "FREQ=MONTHLY" : "FREQ=YEARLY;BYMONTH=")
                + (monthly ? "" : std::to_string(day.month())) + ";INTERVAL="
                + std::to_string(interval) + ";BYDAY=" + std::to_string(pos) + IcalDays[weekday];
            if (r.EndKind == QLatin1String("date"))
                end = ";UNTIL="
                    + Epoch.addDays(qint64(r.EndDate)).toString("yyyyMMdd").toStdString();
            break;
        }
        }
        // Kinds without a rule must stay empty, since the libical side skips records by that test.
        // Appending the end part alone would turn them into broken rules.
        if (!g.rrule.empty())
            g.rrule += end;
        out.push_back(std::move(g));
    }
    return out;
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

int main()
{
    // Line buffering shows each row as soon as it is complete, also when the output goes to a
    // pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::vector<Generated> generated = makeRecords();
    // Slot 0 is a placeholder: the records occupy 1 to RecordCount, the bounds passed to
    // ComputeNextOccurrences.
    QList<CalendarRecord> records(1);
    for (const Generated &g : generated)
        records.append(g.record);
    bench::useClock(QDateTime(QDate(2026, 5, 6), QTime(12, 0)));
    const double reference = Epoch.daysTo(QDate(2026, 5, 6)) + 0.5;

    // One reference day, as the reminder loop runs it.
    std::vector<double> runs;
    for (int i = 0; i < 50; ++i) {
        const auto start = std::chrono::steady_clock::now();
        compute::ComputeNextOccurrences(records, 1, RecordCount, reference);
        runs.push_back(millisecondsSince(start));
    }
    std::sort(runs.begin(), runs.end());
    // With 50 sorted runs this is index 25, the upper of the two middle values; a few disturbed
    // runs do not move it.
    const double engineDay = runs[runs.size() / 2];
    bench::row("engine, 10,000 records, one day (median)", engineDay, 0.6);
    // Milliseconds for the whole pass become nanoseconds per record: 0.6 ms over 10,000 records is
    // 60 ns.
    bench::row("engine, one query", engineDay * 1e6 / RecordCount, 60, "ns");

    // Every day of a year, as the per-day lists run it.
    auto start = std::chrono::steady_clock::now();
    for (int d = 0; d < 365; ++d)
        compute::ComputeNextOccurrences(
            records, 1, RecordCount, Epoch.daysTo(QDate(2026, 1, 1)) + d);
    const double year = millisecondsSince(start);
    bench::row("engine, 10,000 records, 365 days", year);

#ifdef HAVE_LIBICAL
    // The rules are parsed once before the timing, so the libical figures cover iteration but not
    // reading the rule text.
    struct IcalRule
    {
        icalrecurrencetype recur;
        icaltimetype start;
        bool hasCount;
    };
    std::vector<IcalRule> rules;
    for (const Generated &g : generated) {
        if (g.rrule.empty())
            continue;
        // The time of day is dropped, so libical compares plain dates with the plain reference
        // day.
        const QDate s = Epoch.addDays(qint64(std::floor(g.record.StartDate)));
        icaltimetype dtstart
            = icaltime_from_string(s.toString(QStringLiteral("yyyyMMdd")).toLatin1().constData());
        rules.push_back({ icalrecurrencetype_from_string(g.rrule.c_str()), dtstart,
            g.rrule.find("COUNT") != std::string::npos });
    }
    constexpr int StepLimit = 100000;
    long cut = 0;
    // Searches each rule for its first occurrence on or after the day. Creating and freeing the
    // iterator is part of the measured time, and both counters keep adding up over all calls.
    auto icalNext = [&](const QDate &day, long *found) {
        const icaltimetype ref
            = icaltime_from_string(day.toString(QStringLiteral("yyyyMMdd")).toLatin1().constData());
        for (const IcalRule &rule : rules) {
            icalrecur_iterator *it = icalrecur_iterator_new(rule.recur, rule.start);
            if (!it)
                continue;
            if (!rule.hasCount && icaltime_compare(ref, rule.start) > 0)
                icalrecur_iterator_set_start(it, ref);
            int steps = 0;
            // A null time means that the rule has run out, by its count or its end date; such a
            // rule ends the loop without counting as found.
            for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
                 t = icalrecur_iterator_next(it)) {
                if (icaltime_compare(t, ref) >= 0) {
                    ++*found;
                    break;
                }
                // Some rules never reach the reference day in libical; they are cut off
                // and counted, so that the comparison still ends.
                if (++steps == StepLimit) {
                    // Only the first three cut-offs are printed, but all are counted. A rule cut
                    // off in each of the five timed runs counts five times, so the total is of
                    // searches, not of rules.
                    if (++cut <= 3)
                        std::printf("libical: cut off %s from %s\n",
                            icalrecurrencetype_as_string(
                                const_cast<icalrecurrencetype *>(&rule.recur)),
                            icaltime_as_ical_string(rule.start));
                    break;
                }
            }
            // Reached after a hit, a cut-off and an exhausted rule alike, so no iterator outlives
            // its search.
            icalrecur_iterator_free(it);
        }
    };
    long found = 0;
    runs.clear();
    for (int i = 0; i < 5; ++i) {
        const auto s = std::chrono::steady_clock::now();
        icalNext(QDate(2026, 5, 6), &found);
        runs.push_back(millisecondsSince(s));
    }
    std::sort(runs.begin(), runs.end());
    const double icalOneDay = runs[runs.size() / 2];
    bench::row("libical, the same " + std::to_string(rules.size()) + " rules, one day (median)",
        icalOneDay);
    bench::row("libical / engine, one day", icalOneDay / engineDay, 0, "x");
    // Every seventh day of the year (all 365 take minutes), scaled to the year.
    start = std::chrono::steady_clock::now();
    int days = 0;
    // Days 0, 7 and so on to 364 make 53 passes; dividing by the counted passes gives the mean per
    // day that is then scaled to 365.
    for (int d = 0; d < 365; d += 7, ++days)
        icalNext(QDate(2026, 1, 1).addDays(d), &found);
    const double icalDay = millisecondsSince(start) / days;
    bench::row("libical, 365 days (from every seventh day)", icalDay * 365);
    if (cut > 0)
        std::printf("libical: %ld searches cut off after %d steps\n", cut, StepLimit);
#else
    std::printf("libical: not built in (HAVE_LIBICAL), no comparison\n");
#endif
    return 0;
}
