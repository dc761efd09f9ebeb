// A stored record opened by a real click on a page shows its preview: the click reaches the
// editor from the browser's own report, and the editor's previews still load.

#include "actions/clickdispatcher.h"
#include "dialogtesting.h"
#include "editing/recorddetails_ui.h"
#include "editing/registerediting_ui.h"
#include "editingtesting.h"
#include "mainwindow/viewdispatcher.h"
#include "pagescript.h"
#include "platform/htmlview_ui.h"

#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>

using namespace editing;
using namespace editingtesting;
using namespace dialogtesting;
using testsupport::evaluate;

namespace {

// Clicks on a paragraph in a shown page, lets the page's mouseUp signal reach the click
// dispatcher, and reads the text of both preview browsers in the editor that opens. The editor is
// not expected to be finished when the click has been sent, so the test runs an event loop until
// the callback has been called and no modal window is left. The waits are limited, so that a
// missing editor or preview ends in a failed check.
constexpr int TimeoutMs = 20000;

class PreviewAfterClick : public CalendarFixture
{
};

} // namespace

TEST_F(PreviewAfterClick, AStoredRecordOpenedFromAPageShowsItsPreview)
{
    registerEditing();
    mainwindow::DisplayMode = 3;
    store({ record(QStringLiteral("none"), "2026-03-20", QStringLiteral("none"),
        QStringLiteral("Probe beim Zahnarzt")) });

    platform::HtmlView page;
    page.resize(600, 400);
    page.show();
    QObject::connect(&page, &platform::HtmlView::mouseUp, &actions::mWbrDoc_onmouseup);
    platform::HtmlDocument &document = page.document();
    document.open();
    document.clear();
    document.writeln(QStringLiteral("<html><body><p id=\"edit_1_0_2026-03-20\" "
                                    "style=\"margin:40px\">Probe beim Zahnarzt</p></body></html>"));
    document.close();
    ASSERT_TRUE(page.waitForLoad(TimeoutMs));
    // The place of the text depends on fonts and layout, so the page is asked for it: 5 pixels in
    // from the left edge, at half the height.
    const QVariantList box = evaluate(page,
        QStringLiteral("(function () { var r = document.getElementById('edit_1_0_2026-03-20')"
                       ".getBoundingClientRect(); return [r.left + 5, r.top + r.height / 2];"
                       " })()"))
                                 .toList();
    // A script that failed gives an empty list, and box[0] would then be out of range.
    ASSERT_EQ(box.size(), 2);
    const QPoint point(qRound(box[0].toDouble()), qRound(box[1].toDouble()));

    // The callback writes to these by reference, which works because the waiting happens in this
    // same function.
    bool opened = false;
    QString preview;
    QString summaryPreview;
    // Set up before the click, so that the editor cannot appear unnoticed.
    whenShown("Record_Details", [&](QWidget *dialog) {
        opened = true;
        auto *editor = static_cast<Record_Details *>(dialog);
        // Bounded: an editor whose previews cannot load would otherwise hold the test.
        if (editor->BrowserPreview->waitForLoad(5000)) {
            preview
                = evaluate(*editor->BrowserPreview, QStringLiteral("document.body.innerText"), 5000)
                      .toString();
        }
        if (editor->BrowserText->waitForLoad(5000)) {
            summaryPreview
                = evaluate(*editor->BrowserText, QStringLiteral("document.body.innerText"), 5000)
                      .toString();
        }
        // Closing the editor ends its modal state, which the poll below waits for.
        click(editor, "ButtonCancel");
    });
    // The browser takes its input in an inner widget, the view's focus proxy, so the events go
    // there and not to the view.
    QWidget *target = page.focusProxy();
    for (const QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
        // The buttons held after the event: the left one after the press, none after the release.
        const Qt::MouseButtons held
            = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(
            type, point, target->mapToGlobal(point), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    QEventLoop waiting;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &waiting, [&] {
        // Both conditions are needed: `opened` is already true while the editor is still on
        // screen, and before it opens there is no modal window either.
        if (opened && !QApplication::activeModalWidget())
            waiting.quit();
    });
    poll.start(20);
    // Ends the wait if no editor ever comes.
    QTimer::singleShot(TimeoutMs, &waiting, &QEventLoop::quit);
    waiting.exec();

    // Separates a click that opened nothing from an editor whose previews stayed empty.
    ASSERT_TRUE(opened);
    EXPECT_TRUE(preview.contains(QStringLiteral("Probe beim Zahnarzt"))) << preview.toStdString();
    EXPECT_TRUE(summaryPreview.contains(QStringLiteral("Probe beim Zahnarzt")))
        << summaryPreview.toStdString();
}
