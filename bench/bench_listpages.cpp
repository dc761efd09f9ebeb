// Every page of the main window written whole (frame, computations, page text, close) at the
// sizes of a long-used data set, 10,000 calendar records, 5,000 addresses, 3,650 diary
// entries and 1,000 notes, and at ten times them for the growth: the calendar pages, the
// event and to-do lists, the address lists and the searches; the global search over 10,000
// of each kind for a common letter. Aims: every page under 20 ms, the global search under
// 100 ms, ten times the data at most eleven times the time, and the event list of 10,000
// records well under 2 MB.
//
//   cmake --build <dir> --target bench_listpages && <dir>/bench/bench_listpages

#include "addresses/addressbook.h"
#include "addresses/addresslist.h"
#include "benchbooks.h"
#include "benchcalendar.h"
#include "benchtiming.h"
#include "compute/dateformats.h"
#include "diary/diary.h"
#include "diary/globalsearch.h"
#include "diary/notes.h"
#include "mainwindow/prompts.h"
#include "platform/folders.h"
#include "platform/htmldocument.h"
#include "records/addressrecord.h"
#include "records/diaryfile.h"
#include "records/holidayrecord.h"
#include "records/notesfile.h"
#include "settings/categories.h"
#include "settings/languagetables.h"
#include "settings/settings.h"
#include "views/dayview.h"
#include "views/eventlist.h"
#include "views/listview.h"
#include "views/monthcalendar.h"
#include "views/monthlist.h"
#include "views/recordsearch.h"
#include "views/specialdaypages.h"
#include "views/standardview.h"
#include "views/stylesheets.h"
#include "views/todolist.h"
#include "views/weekview.h"
#include "views/yearview.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

using platform::OleDate;

namespace {

struct Sizes
{
    int records;
    int addresses;
    int diary;
    int notes;
};

QString number(int n)
{
    return QLocale(QLocale::English).toString(n);
}

double pageMegabytes()
{
    return double(platform::mainDocument().servedText().size()) / 1e6;
}

void setUp()
{
    bench::useCategoriesAndDayWords();
    settings::SettingListViewBefore = 3;
    settings::SettingListViewAfter = 7;
    settings::SettingDayStart = 8;
    settings::SettingDayEnd = 18;
    settings::AddressCategories = { QStringLiteral("Nicht abgelegt"), QStringLiteral("Freunde"),
        QStringLiteral("Kategorien bearbeiten...") };
    settings::AddressColumns = { QString(), QStringLiteral("Name"), QStringLiteral("Adresse"),
        QStringLiteral("Telefon/Email/Url"), QStringLiteral("Geburtstag"),
        QStringLiteral("Notiz") };
    compute::DateFormat = QStringLiteral("dd.mm.yyyy");
    diary::DiaryLocked = false;
    QFile holidays(platform::programFolder() + QStringLiteral("/feiertage-deutschland.cvh"));
    if (holidays.open(QIODevice::ReadOnly))
        records::Get_Holiday_Data(QString::fromLatin1(holidays.readAll()));
    mainwindow::YearInputValue = 2026;
    views::BuildStyleSheets();
}

// Times every page at one size; returns the best time of each by name.
// A page whose name does not hold this text is left out (for profiling one page).
QString g_only;

std::map<std::string, double> timePages(const Sizes &n, int rounds, bool report)
{
    const QList<records::CalendarRecord> calendar = bench::calendar(n.records);
    const QList<records::AddressRecord> book = bench::addressBook(n.addresses);
    records::DiaryRecords = bench::diary(n.diary);
    records::NoteRecords = bench::notes(n.notes);
    const auto reset = [&] {
        records::CalendarRecords = calendar;
        records::CalendarRecords.detach();
        records::AddressRecords = book;
        records::AddressRecords.detach();
    };
    const QString size = QStringLiteral(", %1 records").arg(number(n.records));
    std::map<std::string, double> best;
    // Rows name the page and the size; the growth rows match the pages by name alone.
    QString suffix = size;
    const auto page = [&](const QString &name, const std::function<void()> &prepare,
                          const std::function<void()> &draw) {
        if (!name.contains(g_only))
            return;
        const bench::Timing t = bench::time(rounds, prepare, draw);
        best[name.toStdString()] = t.best;
        if (report)
            bench::row((name + suffix).toStdString(), t.best, 20);
    };
    const auto calendarPage = [&](const QString &name, void (*draw)(OleDate &)) {
        page(name, reset, [draw] {
            OleDate date = platform::DateSerial(2026, 3, 14);
            draw(date);
        });
    };
    page(QStringLiteral("standard view"), reset, [] { views::Show_Classic(); });
    calendarPage(QStringLiteral("list view"), views::Show_List);
    calendarPage(QStringLiteral("week view"), views::Show_Week);
    calendarPage(QStringLiteral("day view"), views::Show_Day);
    page(QStringLiteral("month list"), reset, [] {
        OleDate date = platform::DateSerial(2026, 3, 14);
        bool print = false;
        views::show_Month(date, print);
    });
    calendarPage(QStringLiteral("month calendar"), views::Show_Month_Calendar);
    calendarPage(QStringLiteral("year view"), views::Show_Year);
    page(QStringLiteral("holidays"), reset, [] { views::Show_Holidays(); });
    page(QStringLiteral("to-do list"), reset, [] { views::Show_Todo_List(); });
    views::EventListSortColumn = 5;
    views::EventListSortAscending = -1;
    page(QStringLiteral("event list"), reset, [] {
        qint16 all = 0;
        views::Show_Event_List(all);
    });
    if (report)
        bench::row(("event list, page size" + size).toStdString(), pageMegabytes(),
            n.records <= bench::RecordCount ? 2 : 0, "MB");
    // The record search reads the texts the last calendar page built.
    mainwindow::SearchString = QStringLiteral("zweiten");
    page(
        QStringLiteral("record search, every record a hit"),
        [&] {
            reset();
            OleDate date = platform::DateSerial(2026, 3, 14);
            views::Show_Week(date);
        },
        [] { views::SearchText(); });
    suffix = QStringLiteral(", %1 addresses").arg(number(n.addresses));
    for (const char *kind : { "addresslist", "telefonlist", "userlist" }) {
        const QString list = QString::fromLatin1(kind);
        page(QStringLiteral("address list ") + list, reset,
            [list] { addresses::Show_Configurable_Address_List(list); });
    }
    mainwindow::SearchString = QStringLiteral("köln");
    page(QStringLiteral("address search, every address a hit"), reset,
        [] { addresses::SearchAddress(); });
    suffix = QStringLiteral(", %1 entries").arg(number(n.diary));
    mainwindow::SearchString = QStringLiteral("rhein");
    page(QStringLiteral("diary search, every entry a hit"), reset, [] { diary::SearchDiary(); });
    suffix = QStringLiteral(", %1 notes").arg(number(n.notes));
    mainwindow::SearchString = QStringLiteral("anna");
    page(QStringLiteral("notes search, every note a hit"), reset, [] { diary::SearchNotes(); });
    return best;
}

double timeGlobalSearch(int each, int rounds)
{
    const QList<records::CalendarRecord> calendar = bench::calendar(each);
    const QList<records::AddressRecord> book = bench::addressBook(each);
    records::DiaryRecords = bench::diary(each);
    records::NoteRecords = bench::notes(each);
    mainwindow::SearchString = QStringLiteral("e");
    const bench::Timing t = bench::time(
        rounds,
        [&] {
            records::CalendarRecords = calendar;
            records::CalendarRecords.detach();
            records::AddressRecords = book;
            records::AddressRecords.detach();
        },
        [] { diary::SearchGlobal(); });
    const QString name = QStringLiteral("global search \"e\", %1 of each kind").arg(number(each));
    bench::row(name.toStdString(), t.best, each <= 10000 ? 100 : 0);
    bench::row(("global search, page size, " + number(each) + " of each kind").toStdString(),
        pageMegabytes(), 0, "MB");
    return t.best;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir temp;
    qputenv("XDG_CONFIG_HOME", temp.path().toUtf8());
    QCoreApplication app(argc, argv);
    bench::useClock(QDateTime(QDate(2026, 3, 14), QTime(9, 30, 0)));
    setUp();
    // Only some of the rows when asked: "global" (optionally of a size and a number of runs),
    // or "pages" and optionally the pages whose names hold a text, a number of runs and the
    // times of the smaller size (for profiling).
    const QByteArray only = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (only == "pages" && argc > 2) {
        g_only = QString::fromLocal8Bit(argv[2]);
        const int times = argc > 4 ? atoi(argv[4]) : 1;
        timePages({ times * bench::RecordCount, times * 5000, times * 3650, times * 1000 },
            argc > 3 ? atoi(argv[3]) : 1, true);
        return 0;
    }
    if (only == "global" && argc > 2) {
        timeGlobalSearch(atoi(argv[2]), argc > 3 ? atoi(argv[3]) : 1);
        return 0;
    }
    if (only.isEmpty() || only == "pages") {
        const Sizes one { bench::RecordCount, 5000, 3650, 1000 };
        const Sizes ten { 10 * one.records, 10 * one.addresses, 10 * one.diary, 10 * one.notes };
        const auto small = timePages(one, 5, true);
        const auto large = timePages(ten, 3, false);
        for (const auto &[name, ms] : small) {
            const auto it = large.find(name);
            if (it != large.end() && ms > 0)
                bench::row(name + ", growth to ten times the data", it->second / ms, 11, "x");
        }
    }
    if (only.isEmpty() || only == "global") {
        const double one = timeGlobalSearch(10000, 3);
        const double ten = timeGlobalSearch(100000, 2);
        bench::row("global search, growth to ten times the data", ten / one, 11, "x");
    }
    return 0;
}
