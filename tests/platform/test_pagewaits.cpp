// The tests' waits on a page in the real view. A picture of the page is taken once the view
// shows the page as it is now: the browser paints apart from the page, and a part of a page
// that takes long to paint reaches the view after the page has run a hundred frames and more
// (a busy machine makes any page such a page). A script's answer that comes after the time is
// up goes nowhere.

#include "pagepicture.h"
#include "pagescript.h"
#include "platform/htmlview_ui.h"

#include <QImage>
#include <gtest/gtest.h>

using platform::HtmlView;
using testsupport::evaluate;

namespace {

constexpr int TimeoutMs = 30000;
constexpr int Below = 2000;
constexpr int StripWidth = 100;
constexpr QRgb Ground = qRgb(0x28, 0x5A, 0xA0);

// A white first screen, and below it a part in the ground colour: a plain strip at the left,
// beside it many blurred shapes, which take the browser seconds to paint.
QString slowPage()
{
    QString page = QStringLiteral("<html><body style='margin: 0; background: #ffffff'>"
                                  "<div style='height: %1px'>oben</div>"
                                  "<div style='position: relative; height: 3000px;"
                                  " background: #285aa0'>")
                       .arg(Below);
    for (int i = 0; i < 200; ++i)
        page += QStringLiteral("<div style='position: absolute; left: %1px; top: %2px;"
                               " width: 300px; height: 300px; background: hsl(%3, 80%, 50%);"
                               " filter: blur(40px)'></div>")
                    .arg(300 + i * 37 % 160)
                    .arg(i * 53 % 2800)
                    .arg(i * 29 % 360);
    return page + QStringLiteral("</div></body></html>");
}

TEST(PaintedPicture, ShowsThePageAsItIsNowThoughItPaintsSlowly)
{
    HtmlView view;
    view.resize(800, 420);
    view.show();
    ASSERT_TRUE(testsupport::showPage(view, slowPage(), TimeoutMs));
    const QString elements = QStringLiteral("document.getElementsByTagName('*').length");
    const int before = evaluate(view, elements).toInt();
    EXPECT_EQ(testsupport::paintedPicture(view, TimeoutMs).pixel(StripWidth / 2, 200),
        qRgb(0xFF, 0xFF, 0xFF));

    ASSERT_EQ(
        evaluate(view, QStringLiteral("window.scrollTo(0, %1); window.scrollY").arg(Below)).toInt(),
        Below);
    const QImage picture = testsupport::paintedPicture(view, TimeoutMs);
    const int strip = qRound(StripWidth * picture.devicePixelRatio());
    int ground = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < strip; ++x)
            ground += picture.pixel(x, y) == Ground ? 1 : 0;
    }
    EXPECT_EQ(ground, strip * picture.height()) << "the strip of the part scrolled to";
    // The picture leaves the page as it was.
    EXPECT_EQ(evaluate(view, elements).toInt(), before);
    EXPECT_EQ(evaluate(view, QStringLiteral("window.scrollY")).toInt(), Below);
}

// The answer of a script that keeps the page busy past the time comes while the next script is
// awaited, and is not taken for that one's.
TEST(Evaluate, AnAnswerAfterTheTimeIsUpGoesNowhere)
{
    HtmlView view;
    ASSERT_TRUE(
        testsupport::showPage(view, QStringLiteral("<html><body>Seite</body></html>"), TimeoutMs));
    EXPECT_FALSE(evaluate(
        view, QStringLiteral("var end = Date.now() + 1000; while (Date.now() < end) {} 1"), 50)
                     .isValid());
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(evaluate(view, QString::number(i), TimeoutMs).toInt(), i);
}

} // namespace
