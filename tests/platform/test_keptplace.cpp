// A page that the program draws anew by itself (not at the user's word) comes at the place
// where the page it replaces stood: scrolled with the real mouse wheel down and across, the new
// page shows the same scroll position from its first frame on, the nearest there is on a
// shorter page, and its writer's own scrolling is dropped. A page drawn at the user's word is
// placed as its writer places it. A long list in chunks keeps the rows that were in view,
// however far the chunks' estimated heights are from their real ones.

#include "pagescript.h"
#include "platform/htmlview_ui.h"

#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <gtest/gtest.h>

using platform::HtmlDocument;
using platform::HtmlView;
using testsupport::evaluate;

namespace {

constexpr int TimeoutMs = 30000;

// Rows of a day list, wider and much taller than the view; the mark tells one drawing from
// the next.
QString dayPage(int rows, const QString &mark)
{
    QString page = QStringLiteral("<!DOCTYPE html><html><head><style>body { margin: 8px; }"
                                  " td { height: 24px; }</style></head><body><p id='mark'>")
        + mark + QStringLiteral("</p><table>");
    for (int i = 0; i < rows; ++i)
        page += QStringLiteral("<tr><td><span id='day_%1'>Tag %1</span></td><td><div style="
                               "'width: 1800px'>Eintrag %1</div></td></tr>")
                    .arg(i);
    return page + QStringLiteral("</table></body></html>");
}

class KeptPlace : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_view = new HtmlView;
        s_view->resize(600, 400);
        // Every page notes the scroll position of its first frames, before they are painted.
        QWebEngineScript frames;
        frames.setName(QStringLiteral("test-frames"));
        frames.setWorldId(QWebEngineScript::ApplicationWorld);
        frames.setInjectionPoint(QWebEngineScript::DocumentCreation);
        frames.setSourceCode(QStringLiteral(
            "window.testFrames = []; (function note() { if (window.testFrames.length < 12) {"
            " var e = document.documentElement; window.testFrames.push(e === null ? null"
            " : [window.scrollX, window.scrollY, e.scrollWidth - e.clientWidth,"
            " e.scrollHeight - e.clientHeight]);"
            " requestAnimationFrame(note); } })();"));
        s_view->page()->scripts().insert(frames);
        s_view->show();
        ASSERT_TRUE(s_view->waitForLoad(TimeoutMs));
    }
    static void TearDownTestSuite()
    {
        delete s_view;
        s_view = nullptr;
    }

    static HtmlView &view() { return *s_view; }

    // Writes the page as a writer does; keepingPlace draws it as the program does by itself.
    static bool draw(const QString &page, bool keepingPlace)
    {
        HtmlDocument &document = view().document();
        std::optional<HtmlDocument::KeptPlace> kept;
        if (keepingPlace)
            kept.emplace(document);
        document.open();
        document.clear();
        document.write(page);
        document.close();
        kept.reset();
        return view().waitForLoad(TimeoutMs);
    }

    static QString mark()
    {
        return evaluate(view(), QStringLiteral("document.getElementById('mark').textContent"))
            .toString();
    }

    // The scroll positions of the page's first frames in which it reached the place, down
    // and across (before, a frame shows nothing or the part of the page the browser has).
    static QList<QPointF> firstFramesReaching(QPointF place)
    {
        QVariantList frames;
        testsupport::waitUntil([&frames] {
            frames = evaluate(view(), QStringLiteral("window.testFrames")).toList();
            return frames.size() >= 12;
        });
        QList<QPointF> places;
        for (const QVariant &frame : frames) {
            const QVariantList f = frame.toList();
            if (f.size() == 4 && f[2].toDouble() >= place.x() && f[3].toDouble() >= place.y())
                places << QPointF(f[0].toDouble(), f[1].toDouble());
        }
        return places;
    }

    // The farthest the page scrolls, down and across.
    static QPointF farthest()
    {
        const QVariantList most = evaluate(view(),
            QStringLiteral("[document.documentElement.scrollWidth - "
                           "document.documentElement.clientWidth, "
                           "document.documentElement.scrollHeight - "
                           "document.documentElement.clientHeight]"))
                                      .toList();
        return QPointF(most.value(0).toDouble(), most.value(1).toDouble());
    }

    static HtmlView *s_view;
};

HtmlView *KeptPlace::s_view = nullptr;

TEST_F(KeptPlace, APageDrawnAnewByTheProgramComesWhereTheUserScrolled)
{
    struct Case
    {
        const char *name;
        int rows; // of the new page
        bool keepingPlace;
        const char *scrollTo; // by the new page's writer
        int redraws; // one after the other, before the first has loaded
        enum { Kept, Nearest, Element, Top } expected;
    };
    const Case cases[] = {
        { "kept", 200, true, "", 1, Case::Kept },
        { "kept, the writer's scrolling dropped", 200, true, "day_150", 1, Case::Kept },
        { "kept over two redraws in a row", 200, true, "day_150", 2, Case::Kept },
        { "a shorter page at its end", 8, true, "", 1, Case::Nearest },
        { "at the user's word, as its writer places it", 200, false, "day_150", 1, Case::Element },
        { "at the user's word, at the top", 200, false, "", 1, Case::Top },
    };
    int drawing = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(draw(dayPage(200, QString::number(++drawing)), false));
        const std::optional<QPointF> before = testsupport::scrollWithWheel(view(), 6, 3);
        ASSERT_TRUE(before) << "the wheel did not move the page";
        ASSERT_GT(before->y(), 200);
        ASSERT_GT(before->x(), 50);

        HtmlDocument &document = view().document();
        for (int i = 0; i < c.redraws; ++i) {
            std::optional<HtmlDocument::KeptPlace> kept;
            if (c.keepingPlace)
                kept.emplace(document);
            document.open();
            document.clear();
            document.write(dayPage(c.rows, QString::number(++drawing)));
            document.close();
            if (*c.scrollTo)
                document.scrollIntoView(QLatin1String(c.scrollTo));
        }
        ASSERT_TRUE(view().waitForLoad(TimeoutMs));
        ASSERT_EQ(mark(), QString::number(drawing));
        const std::optional<QPointF> after = testsupport::settledScroll(view());
        ASSERT_TRUE(after);
        switch (c.expected) {
        case Case::Kept: {
            EXPECT_EQ(*after, *before);
            // From its first frame, before it was painted, the page showed the place.
            const QList<QPointF> frames = firstFramesReaching(*before);
            EXPECT_FALSE(frames.isEmpty());
            for (const QPointF &frame : frames)
                EXPECT_EQ(frame, *before);
            break;
        }
        case Case::Nearest: {
            const QPointF most = farthest();
            ASSERT_LT(most.y(), before->y());
            EXPECT_EQ(*after, QPointF(before->x(), most.y()));
            break;
        }
        case Case::Element: {
            const auto top = [] {
                return evaluate(view(),
                    QStringLiteral(
                        "document.getElementById('day_150').getBoundingClientRect().top"))
                    .toDouble();
            };
            testsupport::waitUntil([&] { return std::abs(top()) < 1; });
            EXPECT_NEAR(top(), 0, 1);
            break;
        }
        case Case::Top:
            EXPECT_EQ(*after, QPointF(0, 0));
            break;
        }
    }
}

// A list of chunks whose estimates are two and a half times their real height: the rows that
// were at the view's top are there again, in the same place, once the new list has settled.
TEST_F(KeptPlace, ALongListKeepsTheRowsInView)
{
    const auto list = [](const QString &mark) {
        QString page
            = QStringLiteral("<!DOCTYPE html><html><head><style>html { overflow-anchor: none; }"
                             " div.chunk { content-visibility: auto; }"
                             " div.chunk.shown { content-visibility: visible; }"
                             " div.row { height: 20px; }"
                             "</style></head><body><p id='mark'>")
            + mark + QStringLiteral("</p>");
        for (int chunk = 0; chunk < 300; ++chunk) {
            page += QStringLiteral("<div class='chunk' style='contain-intrinsic-height: auto "
                                   "500px'>");
            for (int row = 0; row < 10; ++row)
                page += QStringLiteral("<div class='row' id='row_%1_%2'>Zeile %1.%2</div>")
                            .arg(chunk)
                            .arg(row);
            page += QStringLiteral("</div>");
        }
        return page + QStringLiteral("</body></html>");
    };
    // The row at the view's top and where it stands, once the rows in view are laid out.
    const auto rowAtTop = [] {
        QVariantList row;
        testsupport::waitUntil([&row] {
            row = evaluate(view(),
                QStringLiteral("(function () { var e = document.elementFromPoint(20, 1);"
                               " e = e && e.closest('div.row');"
                               " return e ? [e.id, e.getBoundingClientRect().top] : null; })()"))
                      .toList();
            return row.size() == 2;
        });
        return row;
    };
    ASSERT_TRUE(draw(list(QStringLiteral("1")), false));
    evaluate(view(), QStringLiteral("window.scrollTo(0, 30013); 0"));
    ASSERT_TRUE(testsupport::settledScroll(view()));
    const QVariantList before = rowAtTop();
    ASSERT_EQ(before.size(), 2);
    ASSERT_NE(before[0].toString(), QLatin1String("row_0_0"));

    ASSERT_TRUE(draw(list(QStringLiteral("2")), true));
    ASSERT_EQ(mark(), QStringLiteral("2"));
    ASSERT_TRUE(testsupport::settledScroll(view()));
    QVariantList after;
    testsupport::waitUntil([&] {
        after = rowAtTop();
        return after == before;
    });
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after[0].toString().toStdString(), before[0].toString().toStdString());
    EXPECT_NEAR(after[1].toDouble(), before[1].toDouble(), 1);
}

} // namespace
