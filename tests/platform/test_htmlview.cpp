// The real browser view under the offscreen platform. The engine starts once for all tests;
// every wait is bounded and ends as soon as the page has answered.

#include "pageclicks.h"
#include "pagescript.h"
#include "platform/folders.h"
#include "platform/htmlview_ui.h"
#include "testsupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QKeyEvent>
#include <QPrinter>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <gtest/gtest.h>

using platform::HtmlView;
using platform::PageEvent;
using testsupport::evaluate;

namespace {

// Some time after a page of megabytes has been left, the browser takes seconds to load the next
// page, on a busy machine more than half a minute; every wait ends as soon as what it waits for
// has come.
constexpr int TimeoutMs = 120000;

// Lets events run for ms milliseconds.
void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

using testsupport::MouseUpRecorder;

// Notes a key pressed that reached the object it watches.
struct KeySeen : QObject
{
    bool eventFilter(QObject *, QEvent *event) override
    {
        seen = seen || event->type() == QEvent::KeyPress;
        return false;
    }
    bool seen = false;
};

class HtmlViewTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_view = new HtmlView;
        s_view->resize(800, 600);
        s_view->show();
        ASSERT_TRUE(s_view->waitForLoad(TimeoutMs));
    }
    static void TearDownTestSuite()
    {
        delete s_view;
        s_view = nullptr;
    }

    HtmlView &view() { return *s_view; }

    // Writes a page as the page writers do and waits until it has loaded.
    bool showPage(const QString &page)
    {
        platform::HtmlDocument &document = view().document();
        document.open();
        document.clear();
        document.writeln(page);
        document.close();
        return view().waitForLoad(TimeoutMs);
    }

    // Presses and releases a mouse button over an element and waits for the page's report.
    std::optional<PageEvent> clickOn(const QString &id, Qt::MouseButton button = Qt::LeftButton)
    {
        return testsupport::clickOn(view(), id, button);
    }

    static HtmlView *s_view;
};

HtmlView *HtmlViewTest::s_view = nullptr;

TEST_F(HtmlViewTest, PageOverTwoMegabytesLoadsWhole)
{
    QString page = QStringLiteral("<html><head><title>gross</title></head><body>");
    const QString row = QStringLiteral("<div class='row'>Eintrag mit etwas Text, damit die "
                                       "Seite schnell wächst: äöüß €</div>");
    while (page.size() < 3 * 1024 * 1024)
        page += row;
    page += QStringLiteral("<p id='last'>Ende</p></body></html>");
    ASSERT_TRUE(showPage(page));
    EXPECT_EQ(
        evaluate(view(), QStringLiteral("document.getElementById('last').textContent")).toString(),
        QStringLiteral("Ende"));
    // The characters arrive as written.
    EXPECT_TRUE(evaluate(view(), QStringLiteral("document.querySelector('.row').textContent"))
                    .toString()
                    .endsWith(QStringLiteral("äöüß €")));
}

// A long page arrives in pieces; a page written while one is still arriving replaces it,
// and is shown whole.
TEST_F(HtmlViewTest, PageWrittenWhileALongOneArrivesIsShownWhole)
{
    const auto longPage = [](const QString &mark) {
        QString page = QStringLiteral("<html><body>");
        const QString row = QStringLiteral("<div class='row'>Eintrag mit etwas Text: äöüß €</div>");
        while (page.size() < 2 * 1024 * 1024)
            page += row;
        return page + QStringLiteral("<p id='last'>") + mark + QStringLiteral("</p></body></html>");
    };
    platform::HtmlDocument &document = view().document();
    QString last;
    for (const char *mark : { "erste", "zweite", "dritte" }) {
        last = longPage(QString::fromLatin1(mark));
        document.open();
        document.clear();
        document.write(last);
        document.close();
        pause(20);
    }
    ASSERT_TRUE(view().waitForLoad(TimeoutMs));
    EXPECT_EQ(
        evaluate(view(), QStringLiteral("document.getElementById('last').textContent")).toString(),
        QStringLiteral("dritte"));
    EXPECT_EQ(
        evaluate(view(), QStringLiteral("document.querySelectorAll('div.row').length")).toInt(),
        last.count(QLatin1String("<div class='row'>")));
}

TEST_F(HtmlViewTest, ClickReachesHandlerWithIdAndFormState)
{
    ASSERT_TRUE(showPage(QStringLiteral(
        "<html><body><form name='multiselect'>"
        "<input type='checkbox' id='check_1' checked><input type='hidden' id='check_2' value='0'>"
        "<input type='checkbox' id='check_3'>"
        "<select id='select_action'><option>a</option><option>b</option>"
        "<option selected>c</option></select>"
        "<input type='text' id='suche' value='Müller'>"
        "</form>"
        "<p><a href='' id='edit_17_0_2026-03-14' name='eintrag'>Eintrag</a></p>"
        "<p><a href='https://example.com/' id='https://example.com/'>Link</a></p>"
        "<input type='checkbox' id='outside' checked>"
        "</body></html>")));
    const QUrl shown = view().page()->url();

    std::optional<PageEvent> event = clickOn(QStringLiteral("edit_17_0_2026-03-14"));
    ASSERT_TRUE(event);
    EXPECT_EQ(event->kind, PageEvent::Kind::MouseUp);
    EXPECT_EQ(event->id, QStringLiteral("edit_17_0_2026-03-14"));
    EXPECT_EQ(event->name, QStringLiteral("eintrag"));
    EXPECT_EQ(event->tagName, QStringLiteral("A"));
    EXPECT_EQ(event->button, 1);
    // The document's event object is the reported one.
    EXPECT_EQ(view().document().event().id, event->id);

    // forms(0).elements(k), as the handlers read the ticks, and the lookup by id.
    ASSERT_NE(event->formElement(0, 0), nullptr);
    EXPECT_TRUE(event->formElement(0, 0)->checked);
    EXPECT_FALSE(event->formElement(0, 1)->checked);
    EXPECT_FALSE(event->formElement(0, 2)->checked);
    EXPECT_TRUE(event->elementChecked(QStringLiteral("check_1")));
    EXPECT_EQ(event->selectedIndex(QStringLiteral("select_action")), 2);
    EXPECT_EQ(event->value(QStringLiteral("suche")), QStringLiteral("Müller"));
    EXPECT_TRUE(event->elementChecked(QStringLiteral("outside")));
    EXPECT_EQ(event->element(QStringLiteral("outside"))->form, -1);

    // A tick made on the page shows in the next event's snapshot.
    ASSERT_TRUE(clickOn(QStringLiteral("check_3")));
    event = clickOn(QStringLiteral("edit_17_0_2026-03-14"));
    ASSERT_TRUE(event);
    EXPECT_TRUE(event->elementChecked(QStringLiteral("check_3")));

    // A key on the focused link is reported with its key code. The report holds no keys typed
    // meanwhile: a key runs its command through the command runner, which holds them itself;
    // held from the report of Alt on, the letter of the menu that Alt with it opened was lost.
    {
        std::optional<PageEvent> key;
        bool typedMeanwhile = false;
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        const QMetaObject::Connection connection
            = QObject::connect(&view(), &HtmlView::keyDown, [&](const PageEvent &reported) {
                  key = reported;
                  // A key typed meanwhile reaches the control it is typed into.
                  KeySeen seen;
                  QWidget *focus = QApplication::focusWidget();
                  focus->installEventFilter(&seen);
                  QKeyEvent letter(QEvent::KeyPress, Qt::Key_G, Qt::NoModifier, QStringLiteral("g"));
                  QApplication::sendEvent(focus, &letter);
                  focus->removeEventFilter(&seen);
                  typedMeanwhile = seen.seen;
                  loop.quit();
              });
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(view().focusProxy(), &press);
        QApplication::sendEvent(view().focusProxy(), &release);
        if (!key) {
            timer.start(TimeoutMs);
            loop.exec();
        }
        QObject::disconnect(connection);
        ASSERT_TRUE(key);
        EXPECT_EQ(key->kind, PageEvent::Kind::KeyDown);
        EXPECT_EQ(key->keyCode, 32);
        EXPECT_EQ(key->id, QStringLiteral("edit_17_0_2026-03-14"));
        EXPECT_TRUE(typedMeanwhile);
    }

    // The right button acts as a click too; a web link is reported, never followed.
    event = clickOn(QStringLiteral("https://example.com/"), Qt::RightButton);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->button, 2);
    event = clickOn(QStringLiteral("https://example.com/"));
    ASSERT_TRUE(event);
    EXPECT_EQ(event->id, QStringLiteral("https://example.com/"));
    pause(200);
    EXPECT_EQ(view().page()->url(), shown);
    EXPECT_TRUE(view().isLoaded());
}

TEST_F(HtmlViewTest, OnlyTrustedEventsAreReported)
{
    ASSERT_TRUE(showPage(QStringLiteral("<html><body><p id='fake'>eins</p>"
                                        "<p id='real'>zwei</p></body></html>")));
    MouseUpRecorder recorder(view());
    evaluate(view(),
        QStringLiteral("document.getElementById('fake').dispatchEvent("
                       "new MouseEvent('mouseup', {bubbles: true})); true"));
    // The page's reports arrive in order: the first one is the real click's.
    const std::optional<PageEvent> event = clickOn(QStringLiteral("real"));
    ASSERT_TRUE(event);
    EXPECT_EQ(event->id, QStringLiteral("real"));
    ASSERT_TRUE(recorder.wait());
    EXPECT_EQ(recorder.events.first().id, QStringLiteral("real"));
}

TEST_F(HtmlViewTest, ScriptInRecordTextDoesNotRun)
{
    ASSERT_TRUE(showPage(QStringLiteral(
        "<html><head><title>t</title></head><body onload=\"document.body.setAttribute('data-ran',"
        " 'onload')\"><div>Termin <script>document.body.setAttribute('data-ran', 'script');"
        "</script><img src='nicht-da.gif' onerror=\"document.body.setAttribute('data-ran', "
        "'onerror')\"></div><p id='end'>x</p></body></html>")));
    EXPECT_EQ(evaluate(view(), QStringLiteral("document.getElementById('end') !== null")), true);
    EXPECT_EQ(evaluate(view(), QStringLiteral("String(document.body.getAttribute('data-ran'))"))
                  .toString(),
        QStringLiteral("null"));
}

TEST_F(HtmlViewTest, PicturesAndStyleSheetsFromLocalFilesLoad)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("htmlview-program"));
    QDir(folder).mkpath(QStringLiteral("graphics"));
    QDir(folder).mkpath(QStringLiteral("css"));
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder + QStringLiteral("/graphics/punkt.png")));
    testsupport::writeBytes(folder + QStringLiteral("/css/test.css"), "#probe { width: 123px; }");
    const QString previous = platform::programFolder();
    platform::setProgramFolder(folder);
    const bool loaded = showPage(
        QStringLiteral("<html><head><link rel='stylesheet' href='%1/css/test.css'></head><body>"
                       "<img id='absolute' src='%1/graphics/punkt.png'>"
                       "<img id='program' src='/graphics/punkt.png'>"
                       "<div id='probe'>x</div></body></html>")
            .arg(folder));
    platform::setProgramFolder(previous);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(evaluate(view(), QStringLiteral("document.getElementById('absolute').naturalWidth"))
                  .toInt(),
        7);
    EXPECT_EQ(
        evaluate(view(), QStringLiteral("document.getElementById('program').naturalWidth")).toInt(),
        7);
    EXPECT_EQ(evaluate(view(),
                  QStringLiteral("getComputedStyle(document.getElementById('probe'))"
                                 ".width"))
                  .toString(),
        QStringLiteral("123px"));
}

TEST_F(HtmlViewTest, ScrollWaitsForThePageAndPrintingWritesPdf)
{
    QString page = QStringLiteral("<html><body>");
    for (int i = 0; i < 400; ++i)
        page += QStringLiteral("<p>Zeile %1</p>").arg(i);
    page += QStringLiteral("<p id='day_2026-03-14'>heute</p></body></html>");
    platform::HtmlDocument &document = view().document();
    document.open();
    document.write(page);
    document.close();
    // Asked before the page has loaded, done once it has.
    document.scrollIntoView(QStringLiteral("day_2026-03-14"));
    ASSERT_TRUE(view().waitForLoad(TimeoutMs));
    QVariant scrolled;
    for (const QDeadlineTimer deadline(TimeoutMs); scrolled.toDouble() <= 0;) {
        scrolled = evaluate(view(), QStringLiteral("window.scrollY"));
        if (scrolled.toDouble() > 0 || deadline.hasExpired())
            break;
        pause(50);
    }
    EXPECT_GT(scrolled.toDouble(), 0);

    const QString pdf
        = testsupport::freshFolder(QStringLiteral("htmlview-print")) + QStringLiteral("/seite.pdf");
    ASSERT_TRUE(view().printToPdf(pdf, TimeoutMs));
    EXPECT_TRUE(testsupport::readBytes(pdf).startsWith("%PDF"));

    if (!HtmlView::printingAvailable())
        return;
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = pdf + QStringLiteral(".gedruckt.pdf");
    printer.setOutputFileName(printed);
    ASSERT_TRUE(view().printTo(&printer, TimeoutMs));
    const QByteArray bytes = testsupport::readBytes(printed);
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // 400 lines make several pages, each drawn on its own printer page.
    EXPECT_GE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r"), 2);
}

} // namespace

// A link's click redraws the page from its handler, as the list pages' links do: the page
// written then is shown, not cancelled by the link's own navigation to the shown page.
TEST_F(HtmlViewTest, ALinkWhoseHandlerRedrawsThePageShowsTheNewPage)
{
    const auto page = [](const QString &which) {
        return QStringLiteral("<html><body><p><a href=''><span id='link'>Link</span></a></p>"
                              "<p><a href='' id='bare'>bare</a></p>"
                              "<form><input type='text' id='field'></form>"
                              "<p id='which'>%1</p></body></html>")
            .arg(which);
    };
    ASSERT_TRUE(showPage(page(QStringLiteral("0"))));
    int redrawn = 0;
    const QMetaObject::Connection connection
        = QObject::connect(&view(), &HtmlView::mouseUp, [&](const PageEvent &) {
              platform::HtmlDocument &document = view().document();
              document.open();
              document.clear();
              document.writeln(page(QString::number(++redrawn)));
              document.close();
          });
    for (const char *id : { "link", "bare" }) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(clickOn(QLatin1String(id)));
        ASSERT_TRUE(view().waitForLoad(TimeoutMs));
        pause(300);
        EXPECT_TRUE(view().isLoaded());
        EXPECT_EQ(evaluate(view(), QStringLiteral("document.getElementById('which').textContent"))
                      .toString(),
            QString::number(redrawn));
    }
    QObject::disconnect(connection);

    // Return in a form's text field submits nothing: the page stays.
    const QUrl shown = view().page()->url();
    clickOn(QStringLiteral("field"));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(view().focusProxy(), &press);
    QApplication::sendEvent(view().focusProxy(), &release);
    pause(300);
    EXPECT_EQ(view().page()->url(), shown);
    EXPECT_TRUE(view().isLoaded());
}

// A click acts on the element the button was pressed on, in the page as it stood then. When
// the rows move under a still pointer between press and release (a list still being laid out),
// or the page is replaced meanwhile, the release falls on another row: that row is not
// clicked. A release on another part of the piece pressed (which carries the piece's id) still
// clicks it, and a click reported by a page that the program has replaced since is dropped.
TEST_F(HtmlViewTest, AClickActsOnlyOnTheElementPressedInThePageAsItStood)
{
    const QString rows = QStringLiteral(
        "<html><body style='margin: 0'>"
        "<p id='row_1' style='margin: 0; height: 40px'>Zeile 1</p>"
        "<p id='row_2' style='margin: 0; height: 40px'>Zeile 2 <b id='row_2'>fett</b></p>"
        "<p id='other' style='margin: 0; height: 40px'>Anderes</p></body></html>");
    const struct
    {
        const char *name;
        const char *pressed; // the element pressed, at its centre
        const char *change; // a script run once the page has seen the press; null: none
        const char *replacement; // a page shown once the page has seen the press; null: none
        const char *released; // the element the release goes to; null: where pressed
        bool reported; // the release is reported as a click on the element pressed
    } cases[] = {
        { "still", "row_1", nullptr, nullptr, nullptr, true },
        { "rows moved up", "row_1", "document.getElementById('row_1').style.display = 'none'",
            nullptr, nullptr, false },
        { "moved off to another row", "row_1", nullptr, nullptr, "row_2", false },
        { "moved to another part of the piece", "row_2", nullptr, nullptr, "row_2 b", true },
        { "page replaced", "row_1", nullptr,
            "<html><body style='margin: 0'><p id='new_1' style='margin: 0; height: 120px'>"
            "Neu</p><p id='new_2'>Kontrolle</p></body></html>",
            nullptr, false },
    };
    QWidget *target = view().focusProxy();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(showPage(rows));
        const QPoint pressAt = testsupport::centreOf(view(), QLatin1String(c.pressed));
        ASSERT_FALSE(pressAt.isNull());
        MouseUpRecorder recorder(view());
        // The page notes the press, so that what changes after it changes after the press.
        evaluate(view(),
            QStringLiteral("window.testPressed = false; document.addEventListener('mousedown',"
                           " function () { window.testPressed = true; }, true); true"));
        testsupport::sendMouse(target, QEvent::MouseMove, Qt::NoButton, pressAt);
        testsupport::sendMouse(target, QEvent::MouseButtonPress, Qt::LeftButton, pressAt);
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return evaluate(view(), QStringLiteral("window.testPressed")).toBool(); },
            TimeoutMs));
        if (c.change)
            evaluate(view(), QLatin1String(c.change) + QStringLiteral("; true"));
        if (c.replacement) {
            ASSERT_TRUE(showPage(QLatin1String(c.replacement)));
        }
        QPoint releaseAt = pressAt;
        if (c.released) {
            const QVariantList box = evaluate(view(),
                QStringLiteral("(function () { var r = document.querySelector('#%1')"
                               ".getBoundingClientRect(); return [r.left + r.width / 2,"
                               " r.top + r.height / 2]; })()")
                    .arg(QLatin1String(c.released)))
                                         .toList();
            ASSERT_EQ(box.size(), 2);
            releaseAt = QPoint(qRound(box[0].toDouble()), qRound(box[1].toDouble()));
            // Moved with the button held.
            QMouseEvent move(QEvent::MouseMove, releaseAt, target->mapToGlobal(releaseAt),
                Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &move);
        }
        testsupport::sendMouse(target, QEvent::MouseButtonRelease, Qt::LeftButton, releaseAt);
        // A click made afterwards is reported; the first report tells whether the release was.
        const char *control = c.replacement ? "new_2" : "other";
        ASSERT_TRUE(clickOn(QLatin1String(control)));
        ASSERT_FALSE(recorder.events.isEmpty());
        EXPECT_EQ(recorder.events.first().id.toStdString(),
            std::string(c.reported ? c.pressed : control));
    }

    // A click whose report comes after the program has drawn another page is dropped.
    ASSERT_TRUE(showPage(rows));
    const QPoint point = testsupport::centreOf(view(), QStringLiteral("row_1"));
    MouseUpRecorder recorder(view());
    testsupport::sendMouse(target, QEvent::MouseMove, Qt::NoButton, point);
    testsupport::sendMouse(target, QEvent::MouseButtonPress, Qt::LeftButton, point);
    testsupport::sendMouse(target, QEvent::MouseButtonRelease, Qt::LeftButton, point);
    // Drawn before the program has seen any report of the page.
    platform::HtmlDocument &document = view().document();
    document.open();
    document.clear();
    document.writeln(QStringLiteral("<html><body><p id='drawn'>Neu</p></body></html>"));
    document.close();
    ASSERT_TRUE(view().waitForLoad(TimeoutMs));
    ASSERT_TRUE(clickOn(QStringLiteral("drawn")));
    EXPECT_EQ(recorder.events.first().id.toStdString(), "drawn");
}

// The chunks of a long list that are not laid out stand in with the program's estimate; once
// the page has loaded, the estimates follow what the laid-out chunks of the same list really
// took, for every chunk of a list of hundreds (changed a few dozen a frame), also where the
// list stands inside other elements, and a list with no chunk laid out keeps its estimates.
TEST_F(HtmlViewTest, EstimatesOfChunksFollowTheLaidOutChunksOfTheirList)
{
    const auto chunks = [](int count, int estimate, int height) {
        QString text;
        for (int i = 0; i < count; ++i)
            text += QStringLiteral("<div class='chunk' style='contain-intrinsic-height: auto "
                                   "%1px'><div style='height: %2px'>%3</div></div>")
                        .arg(estimate)
                        .arg(height)
                        .arg(i);
        return text;
    };
    ASSERT_TRUE(showPage(QStringLiteral("<html><head><style>div.chunk { content-visibility: "
                                        "auto; }</style></head><body>")
        + chunks(4, 10, 30) + QStringLiteral("<form><div>") + chunks(300, 50, 20)
        + QStringLiteral("</div></form><p>Ende</p>") + chunks(3, 77, 20)
        + QStringLiteral("</body></html>")));
    ASSERT_TRUE(testsupport::waitForFrames(view(), 40, TimeoutMs));
    const QStringList heights = evaluate(view(),
        QStringLiteral("Array.prototype.map.call(document.querySelectorAll('div.chunk'), "
                       "function (c) { return c.style.containIntrinsicHeight; }).join(',')"))
                                    .toString()
                                    .split(u',');
    ASSERT_EQ(heights.size(), 307);
    // The first list is laid out whole; nothing to scale.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(heights.at(i), QStringLiteral("auto 10px")) << i;
    // The second list's chunks below the view take 20 pixels, as the laid-out ones did.
    for (int i = 4 + 100; i < 4 + 300; ++i)
        EXPECT_EQ(heights.at(i), QStringLiteral("auto 20px")) << i;
    for (int i = 304; i < 307; ++i)
        EXPECT_EQ(heights.at(i), QStringLiteral("auto 77px")) << i;
}

// A page whose text asks to go elsewhere by itself (a refresh in a record's markup) stays
// shown: the refused navigation loads nothing again, once the page has loaded or before.
TEST_F(HtmlViewTest, APageThatAsksToGoElsewhereStaysShown)
{
    int loads = 0;
    const QMetaObject::Connection connection
        = QObject::connect(&view(), &HtmlView::pageLoaded, [&](bool) { ++loads; });
    for (const char *delay : { "0", "1" }) {
        SCOPED_TRACE(delay);
        loads = 0;
        ASSERT_TRUE(showPage(QStringLiteral("<html><body><p id='here'>hier</p><meta "
                                            "http-equiv='refresh' content='%1; url=https://"
                                            "example.org/'></body></html>")
                                 .arg(QLatin1String(delay))));
        pause(2500);
        EXPECT_TRUE(view().isLoaded());
        EXPECT_EQ(loads, 1);
        EXPECT_EQ(evaluate(view(), QStringLiteral("document.getElementById('here').textContent")),
            QStringLiteral("hier"));
    }
    QObject::disconnect(connection);
}
