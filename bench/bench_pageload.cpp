// The long lists as the user waits for them: written by the page writer into the main
// document, loaded by a real browser view (offscreen) and laid out, from the writer's call
// to the moment the page's height can be read in the program's script world. Wall-clock
// time, since the browser works in processes of its own. Aims: the event list, the to-do
// list and the address lists under 150 ms; the global search for a common letter over
// 10,000 of each kind under 1 s.
//
//   cmake --build <dir> --target bench_pageload && <dir>/bench/bench_pageload

#include "addresses/addressbook.h"
#include "addresses/addresslist.h"
#include "benchbooks.h"
#include "benchcalendar.h"
#include "benchtiming.h"
#include "compute/dateformats.h"
#include "diary/diary.h"
#include "diary/globalsearch.h"
#include "mainwindow/prompts.h"
#include "platform/htmldocument.h"
#include "platform/htmlview_ui.h"
#include "records/addressrecord.h"
#include "records/diaryfile.h"
#include "records/notesfile.h"
#include "settings/categories.h"
#include "settings/languagetables.h"
#include "settings/settings.h"
#include "views/eventlist.h"
#include "views/stylesheets.h"
#include "views/todolist.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr int TimeoutMs = 90000;

// The page's height once the view has loaded it and laid it out; -1 on a time-out.
int laidOutHeight(platform::HtmlView &view)
{
    if (!view.waitForLoad(TimeoutMs))
        return -1;
    int height = -1;
    bool done = false;
    QEventLoop loop;
    QTimer::singleShot(TimeoutMs, &loop, &QEventLoop::quit);
    view.page()->runJavaScript(QStringLiteral("document.body.scrollHeight"),
        QWebEngineScript::ApplicationWorld, [&](const QVariant &value) {
            height = value.toInt();
            done = true;
            loop.quit();
        });
    if (!done)
        loop.exec();
    return height;
}

// Best wall-clock time of the rounds from the writer's call to the laid-out page; a page not
// shown within the time limit counts as the limit.
double shown(platform::HtmlView &view, int rounds, const std::function<void()> &prepare,
    const std::function<void()> &draw)
{
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        // An empty page between the rounds, so that each round loads its page afresh.
        platform::HtmlDocument &document = view.document();
        document.open();
        document.clear();
        document.write(u"<html><body></body></html>");
        document.close();
        view.waitForLoad(TimeoutMs);
        prepare();
        QElapsedTimer timer;
        timer.start();
        draw();
        if (laidOutHeight(view) < 0) {
            ms.push_back(TimeoutMs);
            break;
        }
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return *std::min_element(ms.begin(), ms.end());
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir temp;
    qputenv("XDG_CONFIG_HOME", temp.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::prepareBrowserEngine();
    QApplication app(argc, argv);
    bench::useClock(QDateTime(QDate(2026, 3, 14), QTime(9, 30, 0)));
    bench::useCategoriesAndDayWords();
    settings::AddressCategories = { QStringLiteral("Nicht abgelegt"), QStringLiteral("Freunde"),
        QStringLiteral("Kategorien bearbeiten...") };
    settings::AddressColumns = { QString(), QStringLiteral("Name"), QStringLiteral("Adresse"),
        QStringLiteral("Telefon/Email/Url"), QStringLiteral("Geburtstag"),
        QStringLiteral("Notiz") };
    compute::DateFormat = QStringLiteral("dd.mm.yyyy");
    diary::DiaryLocked = false;
    // The page font of a first start: the browser lays out text of this size, not of none.
    settings::SettingHTMLFontName = QStringLiteral("Arial");
    settings::SettingHTMLFontSize = 10;
    views::BuildStyleSheets();

    platform::HtmlView view(nullptr, &platform::mainDocument());
    view.resize(1000, 700);
    view.show();
    view.waitForLoad(TimeoutMs);

    const QList<records::CalendarRecord> calendar = bench::calendar(bench::RecordCount);
    const QList<records::AddressRecord> book = bench::addressBook(5000);
    const auto reset = [&] {
        records::CalendarRecords = calendar;
        records::CalendarRecords.detach();
        records::AddressRecords = book;
        records::AddressRecords.detach();
    };
    const int rounds = 3;
    views::EventListSortColumn = 5;
    views::EventListSortAscending = -1;
    bench::row("event list shown, 10,000 records",
        shown(view, rounds, reset,
            [] {
                qint16 all = 0;
                views::Show_Event_List(all);
            }),
        150);
    bench::row("to-do list shown, 10,000 records",
        shown(view, rounds, reset, [] { views::Show_Todo_List(); }), 150);
    for (const char *kind : { "addresslist", "telefonlist", "userlist" }) {
        const QString list = QString::fromLatin1(kind);
        bench::row(("address list " + list + " shown, 5,000 addresses").toStdString(),
            shown(view, rounds, reset, [list] { addresses::Show_Configurable_Address_List(list); }),
            150);
    }

    const QList<records::CalendarRecord> calendar10k = bench::calendar(10000);
    const QList<records::AddressRecord> book10k = bench::addressBook(10000);
    records::DiaryRecords = bench::diary(10000);
    records::NoteRecords = bench::notes(10000);
    mainwindow::SearchString = QStringLiteral("e");
    bench::row("global search \"e\" shown, 10,000 of each kind",
        shown(
            view, 1,
            [&] {
                records::CalendarRecords = calendar10k;
                records::CalendarRecords.detach();
                records::AddressRecords = book10k;
                records::AddressRecords.detach();
            },
            [] { diary::SearchGlobal(); }),
        1000);
    return 0;
}
