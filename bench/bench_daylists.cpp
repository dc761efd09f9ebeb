// The per-day entry lists of a month and of a year over a calendar of 10,000 records, and the
// day marks of the same periods. Each run starts from the same records in file order.
//
//   cmake --build <dir> --target bench_daylists && <dir>/bench/bench_daylists

#include "benchtiming.h"
#include "compute/daylists.h"
#include "compute/daymarks.h"
#include "platform/clock.h"
#include "records/calendarrecord.h"
#include "settings/categories.h"
#include "settings/languagetables.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using platform::OleDate;
using records::CalendarRecord;

namespace {

constexpr int RecordCount = 10000;
constexpr int Rounds = 7;

OleDate day(int year, int month, int dayOfMonth)
{
    return platform::DateSerial(year, month, dayOfMonth);
}

// A calendar as a long-used one looks: mostly one-time appointments over the years,
// birthdays with the address book's texts, and repeating records of every kind.
QList<CalendarRecord> calendar()
{
    // The fixed seed gives every run of the program the same records. The draws form one sequence,
    // so adding or dropping a single bounded() call changes every record after it.
    QRandomGenerator random(20260314);
    const QString categories[] = { "Termin", "Geburtstag", "Sonstiges", "Jahrestag", "Arbeit" };
    const QString weekdays[] = { "monday", "friday", "day", "weekday", "weekendday" };
    // Records are numbered from 1 and element 0 stays a default record, so Id equals the index.
    QList<CalendarRecord> list(RecordCount + 1);
    for (int i = 1; i <= RecordCount; ++i) {
        CalendarRecord &r = list[i];
        const int pick = random.bounded(100);
        // The day offset is at most 3649, which gives 28 December 2025, so every record starts
        // before the measured periods. Hours run from 7 to 20 and minutes in quarters, so the
        // latest start is 20:45.
        const OleDate start = day(2016, 1, 1) + random.bounded(3650)
            + platform::TimeSerial(random.bounded(7, 21), 15 * random.bounded(4), 0);
        r.StartDate = start;
        r.StartTime = platform::TimePartOnly(start);
        // One hour after a start of at most 20:45 is 21:45, so the end never passes midnight and
        // EndTime stays later than StartTime.
        r.EndDate = start + platform::TimeSerial(1, 0, 0);
        r.EndTime = platform::TimePartOnly(r.EndDate);
        r.EndKind = QStringLiteral("none");
        r.Color = QStringLiteral("#204080");
        r.Id = i;
        r.Category = categories[random.bounded(5)];
        r.Summary = QStringLiteral("Eintrag %1").arg(i);
        r.Text = QStringLiteral("Eintrag %1 mit einem längeren Text<br/>und einer zweiten Zeile")
                     .arg(i);
        r.AddTime = random.bounded(2) ? records::True : records::False;
        if (pick < 70) {
            r.RecurrenceKind = QStringLiteral("none");
        } else if (pick < 85) {
            r.RecurrenceKind = QStringLiteral("yearly_exact");
            r.YearlyExactInterval = 1;
            // Replaces the category and the plain texts set above. The category was still drawn
            // for this record, which keeps the random sequence independent of the kind up to here.
            r.Category = QStringLiteral("Geburtstag");
            r.Summary = QStringLiteral("Person %1 (<after_start format=\"years\" />)").arg(i);
            r.Text = QStringLiteral("Person %1 hat <before_next_occurrence format=\"days\" "
                                    "text=\"lcase\" /> am <next_occurrence format=\"d. mmmm\" /> "
                                    "<after_start format=\"years\" />. Geburtstag")
                         .arg(i);
        } else if (pick < 90) {
            r.RecurrenceKind = QStringLiteral("weekly");
            r.WeeklyInterval = random.bounded(1, 3);
            // The upper bound is exclusive, so exactly one of the slots 1 to 7 is set and slot 0
            // is left alone.
            r.Weekdays[random.bounded(1, 8)] = records::True;
        } else if (pick < 93) {
            r.RecurrenceKind = QStringLiteral("daily");
            // Gives 0 to 3, so an interval of zero is among the inputs.
            r.DailyInterval = random.bounded(0, 4);
            // The end is a number from 5 to 199 held as text; the other kinds keep "none".
            r.EndKind = QString::number(random.bounded(5, 200));
        } else if (pick < 96) {
            r.RecurrenceKind = QStringLiteral("monthly_exact");
            r.MonthlyExactInterval = random.bounded(1, 4);
        } else if (pick < 98) {
            r.RecurrenceKind = QStringLiteral("monthly_variable");
            r.MonthlyVariableInterval = 1;
            r.MonthlyCount = QStringLiteral("second");
            r.MonthlyWeekday = weekdays[random.bounded(5)];
        } else if (pick < 99) {
            r.RecurrenceKind = QStringLiteral("todo");
        } else {
            r.RecurrenceKind = QStringLiteral("overnight");
            // Starts are at 7:00 or later, so an end at 6:00 lies before the start time. EndDate
            // keeps its value on the starting day.
            r.EndTime = platform::TimeSerial(6, 0, 0);
        }
    }
    return list;
}

using bench::Timing;

Timing time(const std::function<void()> &prepare, const std::function<void()> &run)
{
    return bench::time(Rounds, prepare, run);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A fixed moment inside all three periods, so that results do not depend on the day the
    // benchmark is run.
    bench::useClock(QDateTime(QDate(2026, 3, 14), QTime(9, 30, 0)));
    settings::EventCategories.clear();
    for (const char *name :
        { "Nicht abgelegt", "Geburtstag", "Termin", "Sonstiges", "Jahrestag", "Arbeit" }) {
        settings::CategoryEntry entry;
        entry.Name = QString::fromUtf8(name);
        settings::EventCategories.append(entry);
    }
    // Slot 0 is empty and the seven texts run from future to past, with today at index 5.
    settings::DayDiffTexts = { QString(), "in %1 Tagen", "übermorgen", "morgen", "heute", "gestern",
        "vorgestern", "vor %1 Tagen" };
    settings::SettingShowShortInWeek = 1;

    const QList<CalendarRecord> fileOrder = calendar();
    // A copy of its own, as the calendar reader leaves it (not shared with fileOrder).
    const auto reset = [&fileOrder] {
        records::CalendarRecords = fileOrder;
        // Assigning a QList only shares its data. Without this, the first write during a run would
        // copy all 10,001 records there.
        records::CalendarRecords.detach();
    };
    const struct
    {
        const char *name;
        OleDate from;
        OleDate to;
    } periods[] = {
        { "month (31 days)", day(2026, 3, 1), day(2026, 3, 31) },
        { "month grid (42 days)", day(2026, 2, 23), day(2026, 4, 5) },
        { "year (365 days)", day(2026, 1, 1), day(2026, 12, 31) },
    };
    for (const auto &p : periods) {
        // Both ends count: 1 to 31 March is a difference of 30, plus 1.
        const int count = int(p.to - p.from) + 1;
        qsizetype entries = 0;
        const Timing lists = time(reset, [&] {
            QStringList days(count + 1);
            compute::BuildPeriodEntries(records::CalendarRecords, p.from, p.to, days);
            // Set back in each run, so that the rounds do not add up. A day's spans count only if
            // its text holds an edit id.
            entries = 0;
            for (const QString &html : days)
                entries += html.count(QStringLiteral("id='edit_")) > 0
                    ? html.count(QStringLiteral("<span style="))
                    : 0;
        });
        const Timing marks = time(reset, [&] { compute::MarkEventDays(p.from, p.to); });
        // Only the 31-day period has aims, 20 for the lists and 5 for the marks; the longer ones
        // pass 0.
        const bool month = count <= 31;
        bench::row(std::string("per-day lists, ") + p.name + ", 10,000 records", lists.best,
            month ? 20 : 0);
        bench::row(
            std::string("day marks, ") + p.name + ", 10,000 records", marks.best, month ? 5 : 0);
        (void)entries;
    }
    return 0;
}
