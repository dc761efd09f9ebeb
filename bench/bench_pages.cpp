// The standard view and the month list over a calendar of 10,000 records, each drawn whole:
// the frame (navigation calendar marks), the occurrences and texts, the sort and the page.
// Each run starts from the same records in file order.
//
//   cmake --build <dir> --target bench_pages && <dir>/bench/bench_pages

#include "benchtiming.h"
#include "platform/clock.h"
#include "platform/htmldocument.h"
#include "records/calendarrecord.h"
#include "settings/categories.h"
#include "settings/languagetables.h"
#include "settings/settings.h"
#include "views/monthlist.h"
#include "views/standardview.h"
#include "views/stylesheets.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using platform::OleDate;
using records::CalendarRecord;

namespace {

constexpr int RecordCount = 10000;
constexpr int Rounds = 7;

// A long-used calendar: mostly one-time appointments over ten years, birthdays with
// placeholders, repeating records of several kinds, a few to-dos and always-records.
QList<CalendarRecord> calendar()
{
    QRandomGenerator random(20260314);
    const QString categories[]
        = { "Nicht abgelegt", "Termin", "Geburtstag", "Sonstiges", "Arbeit" };
    QList<CalendarRecord> list(RecordCount + 1);
    for (int i = 1; i <= RecordCount; ++i) {
        CalendarRecord &r = list[i];
        const int pick = random.bounded(100);
        const OleDate start = platform::DateSerial(2016, 1, 1) + random.bounded(3700)
            + platform::TimeSerial(random.bounded(7, 21), 15 * random.bounded(4), 0);
        r.StartDate = start;
        r.StartTime = platform::TimePartOnly(start);
        r.EndDate = start + platform::TimeSerial(1, 0, 0);
        r.EndTime = platform::TimePartOnly(r.EndDate);
        r.EndKind = QStringLiteral("none");
        r.Color = QStringLiteral("#204080");
        r.Id = i;
        r.DaysBefore = random.bounded(0, 8);
        r.Priority = random.bounded(3);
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
            r.Category = QStringLiteral("Geburtstag");
            r.Summary = QStringLiteral("Person %1 (<after_start format=\"years\" />)").arg(i);
            r.Text = QStringLiteral("Person %1 hat <before_next_occurrence format=\"days\" "
                                    "text=\"lcase\" /> Geburtstag")
                         .arg(i);
        } else if (pick < 92) {
            r.RecurrenceKind = QStringLiteral("weekly");
            r.WeeklyInterval = random.bounded(1, 3);
            r.Weekdays[random.bounded(1, 8)] = records::True;
        } else if (pick < 97) {
            r.RecurrenceKind = QStringLiteral("monthly_exact");
            r.MonthlyExactInterval = random.bounded(1, 4);
        } else if (pick < 99) {
            r.RecurrenceKind = QStringLiteral("todo");
        } else {
            r.RecurrenceKind = QStringLiteral("always");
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
    bench::useClock(QDateTime(QDate(2026, 3, 14), QTime(9, 30, 0)));
    settings::EventCategories.clear();
    for (const char *name : { "Nicht abgelegt", "Geburtstag", "Termin", "Sonstiges", "Arbeit" }) {
        settings::CategoryEntry entry;
        entry.Name = QString::fromUtf8(name);
        settings::EventCategories.append(entry);
    }
    settings::DayDiffTexts = { QString(), "in %1 Tagen", "übermorgen", "morgen", "heute", "gestern",
        "vorgestern", "vor %1 Tagen" };
    views::BuildStyleSheets();

    const QList<CalendarRecord> fileOrder = calendar();
    const auto reset = [&fileOrder] {
        records::CalendarRecords = fileOrder;
        records::CalendarRecords.detach();
    };
    const Timing classic = time(reset, [] { views::Show_Classic(); });
    bench::row("standard view, 10,000 records", classic.best, 20);
    const Timing month = time(reset, [] {
        OleDate date = platform::DateSerial(2026, 3, 14);
        bool print = false;
        views::show_Month(date, print);
    });
    bench::row("month list, 10,000 records", month.best, 20);
    return 0;
}
