// The long lists as the user waits for them: written by the page writer into the main
// document and shown by the program's own browser view (offscreen), at the size the page view
// has in the window of a first start. Wall-clock times from the writer's call, since the
// browser works in processes of its own; the median of five rounds. Per page:
//   written            the writer's own time, until the page goes to the browser;
//   whole page shown   the page has loaded and is laid out (its height can be read);
//   first screen final the view shows its final picture from then on (the scroll bar
//                      aside, whose thumb follows the height of the arriving page);
//   longest pause      the longest time in which the page answered nothing while it loaded:
//                      the longer of the longest task the browser reports (tasks of 50 ms
//                      and more; 0: none), which leaves out some of its own (a garbage
//                      collection of the whole page), and the longest wait of the program
//                      for the page to answer a question (one asked every 10 ms).
// Aims: the event list, the to-do list and the address lists of 10,000 records and 5,000
// addresses shown whole within 1 s and their first screen final within 200 ms; the record and
// the address search with every row a hit within 2 s; the global search for "e" over 1,000
// records, 500 addresses, 300 diary entries and 100 notes within 0.5 s, over ten times that
// within 5 s; no pause over 100 ms while any of these pages loads.
//
//   cmake --build <dir> --target bench_pageload && <dir>/bench/bench_pageload [part of a name]

#include "addresses/addressbook.h"
#include "addresses/addresslist.h"
#include "benchbooks.h"
#include "benchcalendar.h"
#include "benchtiming.h"
#include "compute/dateformats.h"
#include "compute/displaytexts.h"
#include "diary/diary.h"
#include "diary/globalsearch.h"
#include "diary/notes.h"
#include "mainwindow/layout.h"
#include "mainwindow/prompts.h"
#include "mainwindow/twips.h"
#include "platform/folders.h"
#include "platform/htmldocument.h"
#include "platform/htmlview_ui.h"
#include "records/addressrecord.h"
#include "records/appstate.h"
#include "records/diaryfile.h"
#include "records/notesfile.h"
#include "settings/categories.h"
#include "settings/languagetables.h"
#include "settings/settings.h"
#include "views/eventlist.h"
#include "views/recordsearch.h"
#include "views/stylesheets.h"
#include "views/todolist.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int TimeoutMs = 90000;
// Rounds per page; the median counts.
constexpr int Rounds = 5;
// How long the picture must stay the same after the page is shown before it counts as final.
constexpr int SettleMs = 600;
// Pictures of the view taken while the page loads, about one per frame (each takes the
// program's thread a millisecond, which the browser's threads may want on a busy machine).
constexpr int GrabEveryMs = 16;
// The scroll bar's width: its thumb follows the page's height as the page arrives.
constexpr int ScrollBarWidth = 16;

// The page view of a first start's window (751 x 549) for the page's display mode.
QSize firstStartView(qint16 displayMode)
{
    using namespace mainwindow;
    LayoutInput in;
    in.SW = pixelsToTwips(751);
    in.SH = pixelsToTwips(549);
    in.CW = pixelsToTwips(191);
    in.TW = settings::SettingTreeviewWidth;
    in.displayMode = displayMode;
    const Layout layout = computeLayout(in);
    return QSize(twipsToPixels(layout.value(Control::html_display, Property::Width)
                                   .value_or(pixelsToTwips(751))),
        twipsToPixels(layout.value(Control::html_display, Property::Height)
                          .value_or(pixelsToTwips(549))));
}

struct Load
{
    double written = 0;
    double shown = 0;
    double firstScreen = 0;
    double longestPause = 0;
};

// The picture of the view, the scroll bar aside, as a number.
size_t pictureKey(platform::HtmlView &view)
{
    const QImage image = view.grab().toImage();
    const int width = std::max(0, image.width() - ScrollBarWidth) * image.depth() / 8;
    size_t key = size_t(image.height());
    for (int y = 0; y < image.height(); ++y)
        key = qHashBits(image.constScanLine(y), size_t(width), key);
    return key;
}

// The longest wait for the page to answer a question, one asked every few milliseconds: a
// task of the page that runs long keeps the questions asked meanwhile waiting, whatever the
// task is. A question that the page it was asked of leaves unanswered (it was replaced)
// counts for nothing.
class AnswerWatch
{
public:
    explicit AnswerWatch(platform::HtmlView &view)
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this, &view] {
            view.page()->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld,
                [this, asked = now(), alive = std::weak_ptr<bool>(m_alive)](const QVariant &) {
                    if (!alive.expired())
                        m_longest = std::max(m_longest, now() - asked);
                });
        });
        m_timer.start(AskEveryMs);
    }
    double longestMs() const { return m_longest; }

private:
    static constexpr int AskEveryMs = 10;

    double now() const { return double(m_clock.nsecsElapsed()) / 1e6; }

    QElapsedTimer m_clock;
    QTimer m_timer;
    double m_longest = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The answer of a script in the program's world of the page; invalid after a time-out.
QVariant evaluate(platform::HtmlView &view, const QString &script)
{
    QVariant result;
    bool done = false;
    QEventLoop loop;
    QTimer::singleShot(TimeoutMs, &loop, &QEventLoop::quit);
    view.page()->runJavaScript(
        script, QWebEngineScript::ApplicationWorld, [&](const QVariant &value) {
            result = value;
            done = true;
            loop.quit();
        });
    if (!done)
        loop.exec();
    return result;
}

// Lets events run for ms milliseconds.
void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Notes the longest task of every page, from its start: a script of the program's world that
// the view runs in each page before the page's own content.
void watchLongTasks(platform::HtmlView &view)
{
    QWebEngineScript watch;
    watch.setName(QStringLiteral("bench-long-tasks"));
    watch.setWorldId(QWebEngineScript::ApplicationWorld);
    watch.setInjectionPoint(QWebEngineScript::DocumentCreation);
    watch.setRunsOnSubFrames(false);
    watch.setSourceCode(QStringLiteral(
        "window.benchLongestTask = 0;"
        "new PerformanceObserver(function (list) {"
        " list.getEntries().forEach(function (task) {"
        "  window.benchLongestTask = Math.max(window.benchLongestTask, task.duration); });"
        "}).observe({ entryTypes: ['longtask'] });"));
    view.page()->scripts().insert(watch);
}

// One round: an empty page first, so that the page loads afresh; then the writer, while the
// program takes pictures of the view.
Load measure(platform::HtmlView &view, const std::function<void()> &prepare,
    const std::function<void()> &draw)
{
    platform::HtmlDocument &document = view.document();
    document.open();
    document.clear();
    document.write(u"<html><body></body></html>");
    document.close();
    view.waitForLoad(TimeoutMs);
    prepare();

    Load load;
    QElapsedTimer clock;
    clock.start();
    const auto now = [&clock] { return double(clock.nsecsElapsed()) / 1e6; };
    std::vector<std::pair<double, size_t>> pictures;
    QTimer grabs;
    QObject::connect(
        &grabs, &QTimer::timeout, [&] { pictures.emplace_back(now(), pictureKey(view)); });
    std::optional<AnswerWatch> answers(std::in_place, view);
    draw();
    load.written = now();
    grabs.start(GrabEveryMs);
    if (!view.waitForLoad(TimeoutMs)
        || evaluate(view, QStringLiteral("document.body.scrollHeight")).toInt() <= 0) {
        load.shown = load.firstScreen = load.longestPause = TimeoutMs;
        return load;
    }
    load.shown = now();
    pause(SettleMs);
    grabs.stop();
    // From the first picture after the last one that differs from the final picture.
    pictures.emplace_back(now(), pictureKey(view));
    load.firstScreen = pictures.front().first;
    for (size_t i = pictures.size() - 1; i-- > 0;) {
        if (pictures[i].second != pictures.back().second) {
            load.firstScreen = pictures[i + 1].first;
            break;
        }
    }
    const double longestWait = answers->longestMs();
    answers.reset();
    load.longestPause = std::max(longestWait,
        evaluate(view, QStringLiteral("window.benchLongestTask")).toDouble());
    return load;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Aims
{
    double shown = 0;
    double firstScreen = 0;
};

// The pages whose name holds this text (all when it is empty).
QString g_only;

void report(platform::HtmlView &view, const std::string &name, qint16 displayMode, const Aims &aims,
    const std::function<void()> &prepare, const std::function<void()> &draw)
{
    if (!QString::fromStdString(name).contains(g_only))
        return;
    view.resize(firstStartView(displayMode));
    std::vector<double> written, shown, firstScreen, pauses;
    for (int round = 0; round < Rounds; ++round) {
        const Load load = measure(view, prepare, draw);
        written.push_back(load.written);
        shown.push_back(load.shown);
        firstScreen.push_back(load.firstScreen);
        pauses.push_back(load.longestPause);
    }
    bench::row(name + ": written", median(written));
    bench::row(name + ": whole page shown", median(shown), aims.shown);
    bench::row(name + ": first screen final", median(firstScreen), aims.firstScreen);
    bench::row(name + ": longest pause", median(pauses), 100);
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
    // A part of a page's name runs only the pages whose name holds it.
    if (argc > 1)
        g_only = QString::fromLocal8Bit(argv[1]);

    bench::useClock(QDateTime(QDate(2026, 3, 14), QTime(9, 30, 0)));
    bench::useCategoriesAndDayWords();
    settings::AddressCategories = { QStringLiteral("Nicht abgelegt"), QStringLiteral("Freunde"),
        QStringLiteral("Kategorien bearbeiten...") };
    settings::AddressColumns = { QString(), QStringLiteral("Name"), QStringLiteral("Adresse"),
        QStringLiteral("Telefon/Email/Url"), QStringLiteral("Geburtstag"),
        QStringLiteral("Notiz") };
    compute::DateFormat = QStringLiteral("dd.mm.yyyy");
    diary::DiaryLocked = false;
    records::DiaryLoaded = true;
    // The page font of a first start: the browser lays out text of this size, not of none.
    settings::SettingHTMLFontName = QStringLiteral("Arial");
    settings::SettingHTMLFontSize = 10;
    views::BuildStyleSheets();

    // The pictures the pages name (the sort arrows of the lists) are the shipped ones.
    platform::setProgramFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    platform::HtmlView view(nullptr, &platform::mainDocument());
    view.resize(firstStartView(11));
    watchLongTasks(view);
    view.show();
    view.waitForLoad(TimeoutMs);

    // The books of a long-used data set (records, addresses, diary entries, notes in the
    // proportions 1 : 1/2 : 3/10 : 1/10), for the searches at 1,000 records and ten times that.
    struct Books
    {
        QList<records::CalendarRecord> calendar;
        QList<records::AddressRecord> addresses;
        QList<records::DiaryRecord> diary;
        QList<records::NoteRecord> notes;
    };
    const auto books = [](int records) {
        return Books { bench::calendar(records), bench::addressBook(records / 2),
            bench::diary(records * 3 / 10), bench::notes(records / 10) };
    };
    const Books large = books(bench::RecordCount);
    const Books small = books(1000);
    const auto use = [](const Books &b) {
        return [&b] {
            records::CalendarRecords = b.calendar;
            records::CalendarRecords.detach();
            records::AddressRecords = b.addresses;
            records::AddressRecords.detach();
            records::DiaryRecords = b.diary;
            records::NoteRecords = b.notes;
            // The record search reads the texts that the last page built.
            compute::BuildDisplayTexts(records::CalendarRecords, 1,
                records::upperBound(records::CalendarRecords), platform::Now(), false);
        };
    };
    const Aims list { 1000, 200 };

    views::EventListSortColumn = 5;
    views::EventListSortAscending = -1;
    report(view, "event list, 10,000 records", 11, list, use(large), [] {
        qint16 all = 0;
        views::Show_Event_List(all);
    });
    report(
        view, "to-do list, 10,000 records", 13, list, use(large), [] { views::Show_Todo_List(); });
    for (const char *kind : { "addresslist", "telefonlist", "userlist" }) {
        const QString type = QString::fromLatin1(kind);
        report(view, "address list " + std::string(kind) + ", 5,000 addresses", 23, list,
            use(large), [type] { addresses::Show_Configurable_Address_List(type); });
    }

    mainwindow::SearchString = QStringLiteral("e");
    report(view, "record search \"e\", 10,000 hits", 99, { 2000, 0 }, use(large),
        [] { views::SearchText(); });
    report(view, "address search \"e\", 5,000 hits", 99, { 2000, 0 }, use(large),
        [] { addresses::SearchAddress(); });
    report(view, "diary search \"e\", 3,000 entries", 16, {}, use(large),
        [] { diary::SearchDiary(); });
    report(
        view, "notes search \"e\", 1,000 notes", 21, {}, use(large), [] { diary::SearchNotes(); });
    report(view, "global search \"e\", 1,000 records and their books", 99, { 500, 0 }, use(small),
        [] { diary::SearchGlobal(); });
    report(view, "global search \"e\", 10,000 records and their books", 99, { 5000, 0 }, use(large),
        [] { diary::SearchGlobal(); });
    return 0;
}
