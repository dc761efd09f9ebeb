// Long lists reach the page in chunks that the browser lays out only near the view. Every page
// that can list many rows is written whole (one table, one hit after the other, as before the
// chunks) and in chunks, shown in the real view at the width of the first start's window and
// of a wide one, and the two must be one picture: the first screen pixel by pixel (the scroll
// bar aside, whose thumb follows the estimated height of the chunks not laid out yet), every
// text, id and form element of the whole page in its place once every chunk is laid out, and
// the place where two chunks meet pixel by pixel. A chunk not laid out stands in with less
// than a screen's difference to its real height. Scrolling to an element of a late chunk, the
// search in the page and the PDF reach every row.

#include "addresses/addresslist.h"
#include "diary/diary.h"
#include "diary/globalsearch.h"
#include "diary/notes.h"
#include "longbooks.h"
#include "mainwindow/history.h"
#include "mainwindow/prompts.h"
#include "pagepicture.h"
#include "pagescript.h"
#include "platform/htmlview_ui.h"
#include "records/protection.h"
#include "views/eventlist.h"
#include "views/recordsearch.h"
#include "views/rowchunks.h"
#include "views/todolist.h"
#include "viewsupport.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QWebEngineFindTextResult>
#include <QtMath>
#include <QtPdf/QPdfDocument>
#include <QtPdf/QPdfSelection>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>

using platform::HtmlView;
using testsupport::evaluate;
using viewsupport::pageViewWidth;

namespace {

constexpr int TimeoutMs = 30000;
constexpr int ViewHeight = 420;
constexpr int WideWindow = 1280;
// The scroll bar at the view's right edge, in the page's pixels.
constexpr int ScrollBarWidth = 16;
// Its arrow buttons' length, and its thumb's least length.
constexpr int Arrow = 15;
constexpr double MinimumThumb = 30;

struct Page
{
    const char *name;
    qint16 displayMode;
    std::function<void()> write;
};

const Page Pages[] = {
    { "Ereignisliste", 11,
        [] {
            qint16 all = 0;
            views::Show_Event_List(all);
        } },
    { "Aufgabenliste", 13, [] { views::Show_Todo_List(); } },
    { "Adressliste", 23,
        [] { addresses::Show_Configurable_Address_List(QStringLiteral("addresslist")); } },
    { "Telefonliste", 23,
        [] { addresses::Show_Configurable_Address_List(QStringLiteral("telefonlist")); } },
    { "eigene Adressliste", 23,
        [] { addresses::Show_Configurable_Address_List(QStringLiteral("userlist")); } },
    { "Suche im Kalender", 99, [] { views::SearchText(); } },
    { "Adresssuche", 99, [] { addresses::SearchAddress(); } },
    { "Tagebuchsuche", 16, [] { diary::SearchDiary(); } },
    { "Notizsuche", 21, [] { diary::SearchNotes(); } },
    { "globale Suche", 99, [] { diary::SearchGlobal(); } },
};

// The pixels where two pictures differ: how many, and the box around them.
struct Difference
{
    int count = 0;
    QRect box;
};

Difference compare(const QImage &a, const QImage &b, int rightMargin = 0)
{
    Difference d;
    if (a.size() != b.size()) {
        d.count = -1;
        return d;
    }
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width() - rightMargin; ++column) {
            if (x.pixel(column, row) != y.pixel(column, row)) {
                ++d.count;
                d.box |= QRect(column, row, 1, 1);
            }
        }
    }
    return d;
}

std::string describe(const Difference &d)
{
    if (d.count < 0)
        return "pictures of different sizes";
    return std::to_string(d.count) + " pixels in " + std::to_string(d.box.width()) + "x"
        + std::to_string(d.box.height()) + " at " + std::to_string(d.box.x()) + ","
        + std::to_string(d.box.y());
}

class LongLists : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The view of the main document: the writers estimate the chunks for its width.
        s_view = new HtmlView(nullptr, &platform::mainDocument());
        s_view->resize(pageViewWidth(11), ViewHeight);
        s_view->show();
        ASSERT_TRUE(s_view->waitForLoad(TimeoutMs));
    }
    static void TearDownTestSuite()
    {
        delete s_view;
        s_view = nullptr;
    }

    void SetUp() override
    {
        m_look.emplace();
        mainwindow::clearHistory();
        diary::DiaryLocked = false;
        records::DiaryPassword.clear();
        settings::AddressColumns = { QString(), QStringLiteral("Name"), QStringLiteral("Adresse"),
            QStringLiteral("Telefonnummern"), QStringLiteral("Geburtstag"),
            QStringLiteral("Notiz") };
        settings::AddressCategories = { QStringLiteral("Nicht abgelegt"), QStringLiteral("Freunde"),
            QStringLiteral("Verein"), QStringLiteral("Kategorien bearbeiten...") };
        longbooks::fill(230, 60);
        mainwindow::SearchString = QStringLiteral("e");
    }
    void TearDown() override
    {
        views::ChunkedLists = true;
        longbooks::clear();
        mainwindow::SearchString.clear();
        m_look.reset();
    }

    // Lets the page draw a few frames: the chunks in view are laid out, the estimates of the
    // others scaled.
    static bool frames(int count = 4)
    {
        const bool ran = testsupport::waitForFrames(*s_view, count, TimeoutMs);
        EXPECT_TRUE(ran) << "the page ran no " << count << " frames";
        return ran;
    }

    // Writes the page for a view of the width, whole or in chunks, and shows it.
    static bool show(const Page &page, int width, bool chunked)
    {
        s_view->resize(width, ViewHeight);
        views::ChunkedLists = chunked;
        page.write();
        views::ChunkedLists = true;
        if (!s_view->waitForLoad(TimeoutMs))
            return false;
        frames();
        return true;
    }

    // The view's picture of the page as it is now.
    static QImage picture() { return testsupport::paintedPicture(*s_view, TimeoutMs); }

    // Lays out every chunk, as if each had come into view.
    static void layOutEveryChunk()
    {
        evaluate(*s_view,
            QStringLiteral("var style = document.createElement('style');"
                           " style.textContent = 'div.chunk { content-visibility: visible"
                           " !important; }'; document.head.appendChild(style);"
                           " document.body.offsetHeight"));
        frames();
    }

    // The heights the chunks take on the page now (estimated or real), in order.
    static QList<int> chunkHeights()
    {
        QList<int> heights;
        for (const QVariant &h : evaluate(*s_view,
                 QStringLiteral("Array.prototype.map.call(document.querySelectorAll('div.chunk'),"
                                " function (c) { return Math.round(c.getBoundingClientRect()"
                                ".height); })"))
                                     .toList())
            heights << h.toInt();
        return heights;
    }

    // Scrolls the page to y and waits until it stays there.
    static void scrollTo(int y)
    {
        evaluate(*s_view, QStringLiteral("window.scrollTo(0, %1); window.scrollY").arg(y));
        EXPECT_EQ(std::get<0>(settledScroll()), y) << "the page stays where it was scrolled to";
    }

    // The pages whose scrolling is tried: the event list and the address list, the long lists
    // with the most and the fewest lines to a row.
    static bool isScrolled(const Page &page)
    {
        return std::string_view(page.name) == "Ereignisliste"
            || std::string_view(page.name) == "Adressliste";
    }

    // Shows the page at the first start's size and lets it draw two frames: scrolling then
    // starts right after the list shows.
    static bool showAtFirstStart(const Page &page)
    {
        s_view->resize(viewsupport::pageViewSize(page.displayMode));
        page.write();
        if (!s_view->waitForLoad(TimeoutMs))
            return false;
        frames(2);
        return true;
    }

    // The scroll position, the view's height and the page's length once they have stayed the
    // same for some frames: a scroll has ended, and the chunks it brought into view are laid out.
    static std::tuple<double, double, double> settledScroll()
    {
        const auto scroll = [] {
            return evaluate(*s_view,
                QStringLiteral("[window.scrollY, window.innerHeight,"
                               " document.documentElement.scrollHeight].join(' ')"))
                .toString();
        };
        QString last = scroll();
        for (int same = 0, frame = 0; same < 10 && frame < 1000 && frames(1); ++frame) {
            const QString now = scroll();
            same = now == last ? same + 1 : 0;
            last = now;
        }
        const QStringList m = last.split(u' ');
        return { m.value(0).toDouble(), m.value(1).toDouble(), m.value(2).toDouble() };
    }

    // The view shows no row: every pixel left of the scroll bar has the page's ground colour.
    static bool isBlank()
    {
        const QImage image = s_view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb ground = image.pixel(2, image.height() / 2);
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width() - 2 * ScrollBarWidth; ++x) {
                if (line[x] != ground)
                    return false;
            }
        }
        return true;
    }

    static QStringList rendered()
    {
        return evaluate(*s_view, testsupport::RenderedPageScript).toString().split(u'\n');
    }

    static HtmlView *s_view;
    viewsupport::ScopedRecordingWindow m_window;
    std::optional<viewsupport::ScopedFirstStartLook> m_look;
};

HtmlView *LongLists::s_view = nullptr;

TEST_F(LongLists, EveryPageLooksAsTheWholeListAtTheFirstStartWidthAndWide)
{
    for (const Page &page : Pages) {
        for (const int window : { viewsupport::FirstStartWidth, WideWindow }) {
            SCOPED_TRACE(page.name);
            SCOPED_TRACE(window);
            const int width = pageViewWidth(page.displayMode, window);
            ASSERT_TRUE(show(page, width, true));
            ASSERT_GE(platform::mainDocument().text().count(QLatin1String("<div class='chunk")), 2)
                << "the list fills more than one chunk";
            const QImage firstScreen = picture();
            layOutEveryChunk();
            const QStringList chunked = rendered();
            // Above the place where the first two chunks meet.
            const int joint = evaluate(*s_view,
                QStringLiteral("Math.round(document.querySelectorAll('div.chunk')[1]"
                               ".getBoundingClientRect().top + window.scrollY) - 100"))
                                  .toInt();
            scrollTo(joint);
            const QImage meeting = picture();

            ASSERT_TRUE(show(page, width, false));
            EXPECT_EQ(describe(compare(picture(), firstScreen,
                          qCeil(ScrollBarWidth * firstScreen.devicePixelRatio()))),
                describe(Difference()))
                << "the first screen (the scroll bar aside)";
            const QStringList whole = rendered();
            EXPECT_EQ(chunked.size(), whole.size());
            for (qsizetype i = 0; i < std::min(chunked.size(), whole.size()); ++i)
                ASSERT_EQ(chunked.at(i).toStdString(), whole.at(i).toStdString()) << "line " << i;
            scrollTo(joint);
            EXPECT_EQ(describe(compare(picture(), meeting)), describe(Difference()))
                << "where the first two chunks meet";
        }
    }
}

TEST_F(LongLists, ChunksNotLaidOutStandInWithNearlyTheirHeight)
{
    for (const Page &page : Pages) {
        for (const int window : { viewsupport::FirstStartWidth, WideWindow }) {
            SCOPED_TRACE(page.name);
            SCOPED_TRACE(window);
            ASSERT_TRUE(show(page, pageViewWidth(page.displayMode, window), true));
            const QList<int> standing = chunkHeights();
            layOutEveryChunk();
            const QList<int> real = chunkHeights();
            ASSERT_EQ(standing.size(), real.size());
            ASSERT_GE(real.size(), 2);
            // The scroll bar moves by less than a screen when a chunk comes into view.
            for (qsizetype i = 0; i < real.size(); ++i)
                EXPECT_LT(std::abs(standing.at(i) - real.at(i)), ViewHeight)
                    << "chunk " << i << ": " << standing.at(i) << " for " << real.at(i);
        }
    }
}

// A chunk of rows without tick boxes (birthdays of the address book, sorted after the records)
// keeps the width of the tick boxes' column: its copy of the widest cells holds a place as wide
// as a tick box.
TEST_F(LongLists, TheTickColumnKeepsItsWidthInAChunkWithoutTickBoxes)
{
    for (int k = 1; k <= 150; ++k) {
        records::CalendarRecord birthday = textsupport::record(QStringLiteral("yearly_exact"),
            textsupport::day(1950 + k % 50, 1 + k % 12, 1 + k % 28),
            QStringLiteral("Geburtstag %1").arg(k));
        birthday.Id = 0;
        birthday.SourceIndex = k;
        birthday.Source = QStringLiteral("Addresses");
        birthday.Category = QStringLiteral("Geburtstag");
        records::CalendarRecords << birthday;
    }
    const qint16 column = views::EventListSortColumn;
    const qint16 ascending = views::EventListSortAscending;
    views::EventListSortColumn = 1;
    views::EventListSortAscending = -1;
    const int width = pageViewWidth(Pages[0].displayMode);
    ASSERT_TRUE(show(Pages[0], width, true));
    const QString page = platform::mainDocument().text();
    const QString lastChunk = page.mid(page.lastIndexOf(QLatin1String("<div class='chunk")));
    EXPECT_FALSE(lastChunk.contains(QLatin1String("type=\"checkbox\""))) << "a chunk without boxes";
    layOutEveryChunk();
    const QStringList chunked = rendered();
    ASSERT_TRUE(show(Pages[0], width, false));
    EXPECT_EQ(chunked, rendered());
    views::EventListSortColumn = column;
    views::EventListSortAscending = ascending;
}

// Every element id the whole page has, the chunked page has as often, and no other; so does
// every tick box with its state.
TEST_F(LongLists, ChunksKeepEveryIdAndTickBox)
{
    const QRegularExpression ids(QStringLiteral("\\sid=(?:'([^']*)'|\"([^\"]*)\")"));
    const QRegularExpression boxes(QStringLiteral("<input [^>]*>"));
    const auto collect = [](const QRegularExpression &pattern, const QString &text) {
        QStringList found;
        for (auto m = pattern.globalMatch(text); m.hasNext();)
            found << m.next().captured(0);
        found.sort();
        return found;
    };
    for (const Page &page : Pages) {
        SCOPED_TRACE(page.name);
        views::ChunkedLists = false;
        page.write();
        const QString whole = platform::mainDocument().text();
        views::ChunkedLists = true;
        page.write();
        const QString chunked = platform::mainDocument().text();
        ASSERT_NE(whole, chunked);
        EXPECT_EQ(collect(ids, chunked), collect(ids, whole));
        EXPECT_EQ(collect(boxes, chunked), collect(boxes, whole));
    }
    s_view->waitForLoad(TimeoutMs);
}

// The browser shows what has arrived of a page: the rows that give a chunk's table the columns
// of the whole list arrive before its header row and its first row, so that these never show
// in columns of their own first.
TEST_F(LongLists, TheColumnsArriveBeforeTheHeaderAndTheRows)
{
    for (const Page &page : { Pages[0], Pages[1], Pages[2], Pages[3], Pages[4] }) {
        SCOPED_TRACE(page.name);
        page.write();
        const QString text = platform::mainDocument().text();
        qsizetype chunk = text.indexOf(QLatin1String("<div class='chunk"));
        ASSERT_GE(chunk, 0);
        for (int n = 0; chunk >= 0; ++n) {
            SCOPED_TRACE(n);
            const qsizetype sizer = text.indexOf(QLatin1String("<tr class='sizer'>"), chunk);
            const qsizetype rows = text.indexOf(QLatin1String("<tr>"), chunk);
            ASSERT_GE(sizer, 0);
            EXPECT_LT(sizer, rows);
            if (n == 0) {
                EXPECT_LT(sizer, text.indexOf(QLatin1String("<th"), chunk));
            }
            chunk = text.indexOf(QLatin1String("<div class='chunk"), chunk + 1);
        }
    }
    s_view->waitForLoad(TimeoutMs);
}

// A record, an address or a letter of a late chunk is scrolled into view (after a click the
// lists redraw and scroll to the edited record or address), the chunks before it as long as
// they are estimated.
TEST_F(LongLists, ScrollingToAnElementOfALateChunkShowsIt)
{
    const struct
    {
        const Page &page;
        const char *pattern; // the ids to scroll to, the last one found on the page
    } cases[] = { { Pages[0], "id=\"(check_\\d+)\"" }, { Pages[2], "id='(checkAddress_\\d+)'" },
        { Pages[2], "id='(position_\\w)'" } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        s_view->resize(pageViewWidth(c.page.displayMode), ViewHeight);
        c.page.write();
        QString id;
        const QRegularExpression pattern(QString::fromLatin1(c.pattern));
        for (auto m = pattern.globalMatch(platform::mainDocument().text()); m.hasNext();)
            id = m.next().captured(1);
        ASSERT_FALSE(id.isEmpty());
        platform::mainDocument().scrollIntoView(id);
        ASSERT_TRUE(s_view->waitForLoad(TimeoutMs));
        frames();
        const QVariantList box = evaluate(*s_view,
            QStringLiteral("(function () { var r = document.getElementById('%1')"
                           ".getBoundingClientRect(); return [r.top, r.bottom, window.scrollY]; "
                           "})()")
                .arg(id))
                                     .toList();
        ASSERT_EQ(box.size(), 3);
        EXPECT_GT(box.at(2).toDouble(), ViewHeight) << "the page has scrolled";
        EXPECT_GE(box.at(0).toDouble(), 0);
        EXPECT_LE(box.at(1).toDouble(), ViewHeight);
    }
}

// The browser's search in the page finds the rows of chunks that are not laid out, as often as
// in the whole list.
TEST_F(LongLists, SearchInThePageFindsRowsOfEveryChunk)
{
    const auto matches = [](const QString &text) {
        // A count that comes after the time is up goes nowhere.
        const auto found = std::make_shared<int>(-1);
        QEventLoop loop;
        QTimer::singleShot(TimeoutMs, &loop, &QEventLoop::quit);
        s_view->page()->findText(text, {},
            [found, waiting = QPointer<QEventLoop>(&loop)](const QWebEngineFindTextResult &result) {
                *found = result.numberOfMatches();
                if (waiting)
                    waiting->quit();
            });
        if (*found < 0)
            loop.exec();
        s_view->page()->findText(QString());
        return *found;
    };
    // The last address of the list, and a city of many.
    const QString last = records::AddressRecords.last().LastName;
    const int inFrankfurt = int(std::count_if(records::AddressRecords.begin() + 1,
        records::AddressRecords.end(), [](const records::AddressRecord &a) {
            return a.City == QLatin1String("Frankfurt am Main");
        }));
    for (const bool chunked : { true, false }) {
        ASSERT_TRUE(show(Pages[2], pageViewWidth(23), chunked));
        EXPECT_EQ(matches(last), 1) << "chunked " << chunked;
        EXPECT_EQ(matches(QStringLiteral("Frankfurt am Main")), inFrankfurt)
            << "chunked " << chunked;
    }
}

// The PDF (and so the print, which draws it) is the whole list's, sheet by sheet: every row on
// the same sheet, no sheet blank. In the address lists' printed tables, whose lines have
// several colours, a line may take another colour: the table's upper line, above the header
// row, takes that of the rows that take no room, which stand above it on paper, and the
// pixels where lines cross take another line's colour where two chunks meet.
TEST_F(LongLists, PrintsAsTheWholeList)
{
    const auto sheets = [](QList<QImage> *pictures, QStringList *texts) {
        const QString file = testsupport::freshFolder(QStringLiteral("longlists-pdf"))
            + QStringLiteral("/liste.pdf");
        if (!s_view->printToPdf(file, TimeoutMs))
            return false;
        QPdfDocument pdf;
        pdf.load(file);
        for (int i = 0; i < pdf.pageCount(); ++i) {
            *pictures << pdf.render(i, QSize(595, 842));
            *texts << pdf.getAllText(i).text();
        }
        return pdf.pageCount() > 1;
    };
    const struct
    {
        const Page &page;
        bool lines; // a line may take another colour
    } cases[] = { { Pages[0], false }, { Pages[2], true }, { Pages[5], false } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page.name);
        QList<QImage> wholePictures;
        QList<QImage> chunkedPictures;
        QStringList wholeTexts;
        QStringList chunkedTexts;
        ASSERT_TRUE(show(c.page, pageViewWidth(c.page.displayMode), false));
        ASSERT_TRUE(sheets(&wholePictures, &wholeTexts));
        ASSERT_TRUE(show(c.page, pageViewWidth(c.page.displayMode), true));
        ASSERT_TRUE(sheets(&chunkedPictures, &chunkedTexts));
        ASSERT_EQ(chunkedPictures.size(), wholePictures.size());
        for (qsizetype i = 0; i < chunkedPictures.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(chunkedTexts.at(i), wholeTexts.at(i));
            EXPECT_FALSE(chunkedTexts.at(i).trimmed().isEmpty()) << "a blank sheet";
            const QImage &a = chunkedPictures.at(i);
            const QImage &b = wholePictures.at(i);
            if (!c.lines) {
                EXPECT_EQ(describe(compare(a, b)), describe(Difference()));
                continue;
            }
            // Lines only: a differing pixel has the same pixels above and below it on both
            // sheets, and they lie on at most two lines of a sheet.
            ASSERT_EQ(a.size(), b.size());
            QSet<int> lines;
            for (int y = 1; y + 1 < a.height(); ++y) {
                for (int x = 0; x < a.width(); ++x) {
                    if (a.pixel(x, y) == b.pixel(x, y))
                        continue;
                    lines.insert(y);
                    EXPECT_TRUE(a.pixel(x, y - 1) == b.pixel(x, y - 1)
                        && a.pixel(x, y + 1) == b.pixel(x, y + 1))
                        << "more than a line differs at " << x << "," << y;
                }
            }
            EXPECT_LE(lines.size(), 2);
        }
    }
}

// The copies of the widest cells carry no ids: an id stays the element it names.
TEST(WithoutIds, LeavesTheIdsOfTagsOutAndEverythingElse)
{
    const struct
    {
        const char *html;
        const char *expected;
    } cases[] = {
        { "<td><span id='edit_1_0_2026-03-20' >Bäcker</span></td>",
            "<td><span >Bäcker</span></td>" },
        { "<input type=\"checkbox\" id=\"check_3\" CHECKED>", "<input type=\"checkbox\" CHECKED>" },
        { "<a href='x' ID=link class=x>id='kein' id=\"text\"</a>",
            "<a href='x' class=x>id='kein' id=\"text\"</a>" },
        { "<span data-id='1' idx=2 id = 'x'>a</span>", "<span data-id='1' idx=2>a</span>" },
        { "<img src='a > b' id='b'>", "<img src='a > b'>" },
        { "a < b id='c' & <br/>", "a < b id='c' & <br/>" },
        { "<span id='offen", "<span" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(views::withoutIds(QString::fromUtf8(c.html)), QString::fromUtf8(c.expected))
            << c.html;
}

// End and Home reach the true end and top in one key, at the first start's size and right after
// a list of some dozen chunks is shown, though the chunks that come into view at the end change
// the page's length while they are laid out.
TEST_F(LongLists, EndAndHomeReachTheEndsInOneKey)
{
    // The first or the last row of the list: its top and bottom in the view.
    const auto row = [](bool last) {
        const QVariantList box = evaluate(*s_view,
            QStringLiteral("(function (last) { var chunks = document.querySelectorAll("
                           "'div.chunk'); var rows = chunks[last ? chunks.length - 1 : 0]"
                           ".querySelectorAll('tbody > tr'); for (var i = last ? rows.length - 1"
                           " : 0; i >= 0 && i < rows.length; i += last ? -1 : 1) { var r ="
                           " rows[i].getBoundingClientRect(); if (r.height > 0) return [r.top,"
                           " r.bottom]; } return []; })(%1)")
                .arg(last ? QLatin1String("true") : QLatin1String("false")))
                                     .toList();
        return box.size() == 2 ? std::pair(box[0].toDouble(), box[1].toDouble())
                               : std::pair(-1.0, -1.0);
    };

    longbooks::clear();
    longbooks::fill(3000, 0);
    for (const Page &page : Pages) {
        if (!isScrolled(page))
            continue;
        SCOPED_TRACE(page.name);
        ASSERT_TRUE(showAtFirstStart(page));

        QTest::keyClick(s_view->focusProxy(), Qt::Key_End);
        auto [top, view, length] = settledScroll();
        EXPECT_GE(top + view, length - 1) << "End: " << top << " of " << length - view;
        auto [rowTop, rowBottom] = row(true);
        EXPECT_GE(rowTop, 0) << "End: the last row shows";
        EXPECT_LE(rowBottom, view) << "End: the last row shows";

        QTest::keyClick(s_view->focusProxy(), Qt::Key_Home);
        std::tie(top, view, length) = settledScroll();
        EXPECT_EQ(top, 0) << "Home: " << top << " of " << length - view;
        std::tie(rowTop, rowBottom) = row(false);
        EXPECT_GE(rowTop, 0) << "Home: the first row shows";
        EXPECT_LE(rowBottom, view) << "Home: the first row shows";
    }
}

// The scroll bar's thumb dragged to the bottom of its track shows the list's end, dragged back to
// the top its start: right after the list is shown at the first start's size, and after the
// view has grown wider. On the way the chunks that come into view change their heights while
// they are laid out.
TEST_F(LongLists, TheThumbDraggedToTheEndsReachesThem)
{
    longbooks::clear();
    longbooks::fill(3000, 0);
    for (const Page &page : Pages) {
        if (!isScrolled(page))
            continue;
        for (const bool widened : { false, true }) {
            SCOPED_TRACE(page.name);
            SCOPED_TRACE(widened ? "widened" : "first start");
            ASSERT_TRUE(showAtFirstStart(page));
            if (widened) {
                s_view->resize(viewsupport::pageViewSize(page.displayMode, WideWindow));
                frames(2);
            }

            QWidget *target = s_view->focusProxy();
            const int x = target->width() - ScrollBarWidth / 2;
            const int bottom = target->height();
            // Along the track in steps, one every 20 ms as a hand moves the mouse; the hand
            // holds the thumb until the view stays put, then lets go.
            const auto drag = [&](int from, int to) {
                QTest::mousePress(target, Qt::LeftButton, {}, QPoint(x, from));
                const int steps = 12;
                for (int i = 1; i <= steps; ++i) {
                    QTest::qWait(20);
                    QTest::mouseMove(target, QPoint(x, from + (to - from) * i / steps));
                }
                settledScroll();
                QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(x, to));
            };
            // The thumb's middle: below the arrow at the top, at least some pixels long.
            const auto thumb = [bottom] {
                const auto [top, view, length] = settledScroll();
                const double track = bottom - 2 * Arrow;
                const double thumbLength = std::max(MinimumThumb, track * view / length);
                return int(Arrow + (track - thumbLength) * top / (length - view) + thumbLength / 2);
            };

            drag(thumb(), bottom + 40);
            auto [top, view, length] = settledScroll();
            EXPECT_GE(top + view, length - 1) << "bottom: " << top << " of " << length - view;
            drag(thumb(), -40);
            std::tie(top, view, length) = settledScroll();
            EXPECT_EQ(top, 0) << "top: " << top << " of " << length - view;
        }
    }
}

// Page Down, pressed fast through the address list of 10,000 records, never shows a view without
// a row: the chunks that each press brings into view are laid out before the view is drawn
// there, not a frame later.
TEST_F(LongLists, PageDownNeverShowsABlankView)
{
    longbooks::clear();
    longbooks::fill(10000, 0);
    const Page &page = Pages[2];
    s_view->resize(viewsupport::pageViewSize(page.displayMode));
    page.write();
    ASSERT_TRUE(s_view->waitForLoad(TimeoutMs));
    settledScroll();
    QElapsedTimer clock;
    clock.start();
    int blankPictures = 0;
    for (int press = 0; press < 100; ++press) {
        QTest::keyClick(s_view->focusProxy(), Qt::Key_PageDown);
        // Every few milliseconds until the next press, 16 ms later: faster than a held key
        // repeats.
        for (const qint64 next = clock.elapsed() + 16; clock.elapsed() < next;) {
            blankPictures += isBlank() ? 1 : 0;
            QTest::qWait(4);
        }
    }
    const auto [top, view, length] = settledScroll();
    EXPECT_GT(top, 20 * view) << "the presses have moved the view";
    EXPECT_EQ(blankPictures, 0);
}

// The thumb dragged fast over the whole track of a list of 10,000 records, a screen's length of
// rows or more at every move, never shows a view without a row: the view moves with the rows
// that it brings into view, not ahead of them.
TEST_F(LongLists, TheThumbDraggedFastNeverShowsABlankView)
{
    longbooks::clear();
    longbooks::fill(10000, 0);
    for (const Page &page : Pages) {
        if (!isScrolled(page))
            continue;
        SCOPED_TRACE(page.name);
        ASSERT_TRUE(showAtFirstStart(page));
        settledScroll();
        QWidget *target = s_view->focusProxy();
        const int x = target->width() - ScrollBarWidth / 2;
        const int from = Arrow + 10;
        const int to = target->height() - Arrow - 10;
        QElapsedTimer clock;
        clock.start();
        int blankPictures = 0;
        QTest::mousePress(target, Qt::LeftButton, {}, QPoint(x, from));
        // A move every 16 ms for a second, the view grabbed every few milliseconds meanwhile.
        const int moves = 60;
        for (int i = 1; i <= moves; ++i) {
            QTest::mouseMove(target, QPoint(x, from + (to - from) * i / moves));
            for (const qint64 next = clock.elapsed() + 16; clock.elapsed() < next;) {
                blankPictures += isBlank() ? 1 : 0;
                QTest::qWait(2);
            }
        }
        const auto [top, view, length] = settledScroll();
        QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(x, to));
        EXPECT_GT(top, (length - view) / 2) << "the thumb has moved the view";
        EXPECT_EQ(blankPictures, 0);
    }
}

} // namespace
