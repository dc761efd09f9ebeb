// The calendar pages over a calendar of 10,000 records, each drawn whole (frame, navigation
// calendar marks, occurrences, texts, sort and page), the year view's day pop-up (the first
// hover of a day on a freshly drawn page, another day, a day already shown), the event list
// sorted by text and by start date, the to-do list, and a record search.
// Aims: the year view under 100 ms, the other pages under 50 ms, a hover under 5 ms, the
// event list and the search under 100 ms.
//
//   cmake --build <dir> --target bench_views && <dir>/bench/bench_views

#include "actions/daypopup.h"
#include "benchcalendar.h"
#include "benchtiming.h"
#include "mainwindow/prompts.h"
#include "platform/clock.h"
#include "platform/htmldocument.h"
#include "settings/categories.h"
#include "settings/languagetables.h"
#include "settings/settings.h"
#include "views/dayview.h"
#include "views/eventlist.h"
#include "views/listview.h"
#include "views/monthcalendar.h"
#include "views/recordsearch.h"
#include "views/stylesheets.h"
#include "views/todolist.h"
#include "views/weekview.h"
#include "views/yearview.h"

#include <QCoreApplication>
#include <cstdio>
#include <functional>

using platform::OleDate;

namespace {

constexpr int Rounds = 7;

void report(const char *name, const bench::Timing &t)
{
    std::printf("%-22s %8.2f ms (median %8.2f, %lld characters)\n", name, t.best, t.median,
        static_cast<long long>(platform::mainDocument().text().size()));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    platform::Clock::set(QDateTime(QDate(2026, 3, 14), QTime(9, 30, 0)));
    bench::useCategoriesAndDayWords();
    settings::SettingListViewBefore = 3;
    settings::SettingListViewAfter = 7;
    settings::SettingDayStart = 8;
    settings::SettingDayEnd = 18;
    views::BuildStyleSheets();

    const QList<records::CalendarRecord> fileOrder = bench::calendar();
    const auto reset = [&fileOrder] {
        records::CalendarRecords = fileOrder;
        records::CalendarRecords.detach();
    };
    const auto page = [&](const char *name, std::function<void(OleDate &)> draw) {
        report(name, bench::time(Rounds, reset, [&] {
            OleDate date = platform::DateSerial(2026, 3, 14);
            draw(date);
        }));
    };
    std::printf("%d records, CPU time, best and median of %d runs\n", bench::RecordCount, Rounds);
    page("list view", views::Show_List);
    page("week view", views::Show_Week);
    page("month calendar", views::Show_Month_Calendar);
    page("day view", views::Show_Day);
    page("year view", views::Show_Year);

    platform::PageEvent hover;
    hover.kind = platform::PageEvent::Kind::MouseOver;
    int day = 0;
    const auto nextDay = [&] {
        hover.id = QStringLiteral("jump_to_day_")
            + platform::isoDate(platform::DateSerial(2026, 1, 1) + day);
        day = (day + 17) % 365;
    };
    const bench::Timing first = bench::time(
        Rounds,
        [&] {
            OleDate date = platform::DateSerial(2026, 3, 14);
            views::Show_Year(date);
            nextDay();
        },
        [&] { actions::mWbrDoc_onmouseover(hover); });
    std::printf(
        "%-22s %8.2f ms (median %8.2f)\n", "hover, first on page", first.best, first.median);
    const bench::Timing newDay
        = bench::time(Rounds * 5, nextDay, [&] { actions::mWbrDoc_onmouseover(hover); });
    std::printf(
        "%-22s %8.2f ms (median %8.2f)\n", "hover, another day", newDay.best, newDay.median);
    const bench::Timing again = bench::time(
        Rounds * 5, [] {}, [&] { actions::mWbrDoc_onmouseover(hover); });
    std::printf("%-22s %8.2f ms (median %8.2f)\n", "hover, same day", again.best, again.median);

    const auto list = [&](const char *name, std::function<void()> draw) {
        report(name, bench::time(Rounds, reset, draw));
    };
    views::EventListSortColumn = 5;
    views::EventListSortAscending = -1;
    list("event list by text", [] {
        qint16 all = 0;
        views::Show_Event_List(all);
    });
    views::EventListSortColumn = 3;
    mainwindow::DateSortKind = 0;
    list("event list by start", [] {
        qint16 all = 0;
        views::Show_Event_List(all);
    });
    list("to-do list", [] { views::Show_Todo_List(); });
    // The search reads the texts the last page built.
    const auto withTexts = [&] {
        reset();
        OleDate date = platform::DateSerial(2026, 3, 14);
        views::Show_Week(date);
    };
    mainwindow::SearchString = QStringLiteral("eintrag 12");
    report("search \"eintrag 12\"", bench::time(Rounds, withTexts, [] { views::SearchText(); }));
    mainwindow::SearchString = QStringLiteral("zweiten");
    report("search, every record", bench::time(Rounds, withTexts, [] { views::SearchText(); }));
    return 0;
}
