// The standard view and the month list over a calendar of 10,000 records, each drawn whole:
// the frame (navigation calendar marks), the occurrences and texts, the sort and the page.
// Each run starts from the same records in file order.
//
//   cmake --build <dir> --target bench_pages && <dir>/bench/bench_pages

#include "benchcalendar.h"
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

using bench::calendar;
using bench::RecordCount;
constexpr int Rounds = 7;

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
    bench::useCategoriesAndDayWords();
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
