// The long lists in the real view at the size of the first start, scrolled with the keys as the
// user scrolls them. Their rows reach the page in chunks whose heights are estimated until the
// browser lays them out, and the page's length changes while the chunks at the end are laid
// out: still End reaches the true end in one key, right after the list is shown, and Home the
// top.

#include "addresses/addresslist.h"
#include "longbooks.h"
#include "mainwindow/history.h"
#include "pagescript.h"
#include "platform/htmlview_ui.h"
#include "views/eventlist.h"
#include "viewsupport.h"

#include <QElapsedTimer>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using platform::HtmlView;
using testsupport::evaluate;

namespace {

constexpr int TimeoutMs = 60000;
// Records (and half as many addresses): lists of some dozen chunks, each with rows of every
// height.
constexpr int Records = 3000;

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
    { "Adressliste", 23,
        [] { addresses::Show_Configurable_Address_List(QStringLiteral("addresslist")); } },
};

// Where the view is: its scroll position, its height and the page's length.
struct Scroll
{
    double top = -1;
    double view = 0;
    double length = 0;

    bool operator==(const Scroll &) const = default;
    std::string describe() const
    {
        return std::to_string(qRound(top)) + " of " + std::to_string(qRound(length - view));
    }
};

class LongListKeys : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_view = new HtmlView(nullptr, &platform::mainDocument());
        s_view->resize(viewsupport::pageViewSize(11));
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
        settings::AddressColumns = { QString(), QStringLiteral("Name"), QStringLiteral("Adresse"),
            QStringLiteral("Telefonnummern"), QStringLiteral("Geburtstag"),
            QStringLiteral("Notiz") };
        settings::AddressCategories = { QStringLiteral("Nicht abgelegt"), QStringLiteral("Freunde"),
            QStringLiteral("Verein"), QStringLiteral("Kategorien bearbeiten...") };
        longbooks::fill(Records, 0);
    }
    void TearDown() override
    {
        longbooks::clear();
        m_look.reset();
    }

    static void wait(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // Lets the page draw the frames.
    static void frames(int count)
    {
        evaluate(*s_view,
            QStringLiteral("window.testFrames = 0; (function next() { if (++window.testFrames"
                           " < 1000) requestAnimationFrame(next); })(); 0"));
        QElapsedTimer clock;
        clock.start();
        while (evaluate(*s_view, QStringLiteral("window.testFrames")).toInt() < count
            && clock.elapsed() < TimeoutMs)
            wait(10);
    }

    static Scroll scroll()
    {
        const QVariantList m = evaluate(*s_view,
            QStringLiteral("[window.scrollY, window.innerHeight, "
                           "document.documentElement.scrollHeight]"))
                                   .toList();
        if (m.size() != 3)
            return {};
        return { m[0].toDouble(), m[1].toDouble(), m[2].toDouble() };
    }

    // Waits until the view and the page's length have stayed the same for some frames: a key's
    // scroll has ended, and the chunks it brought into view are laid out.
    static void settle()
    {
        QElapsedTimer clock;
        clock.start();
        Scroll last = scroll();
        for (int same = 0; same < 10 && clock.elapsed() < TimeoutMs;) {
            frames(1);
            const Scroll now = scroll();
            same = now == last ? same + 1 : 0;
            last = now;
        }
    }

    // The first or the last row of the list, top and bottom in the view.
    static std::pair<double, double> row(bool last)
    {
        const QVariantList box = evaluate(*s_view,
            QStringLiteral("(function (last) { var chunks = document.querySelectorAll("
                           "'div.chunk'); var rows = chunks[last ? chunks.length - 1 : 0]"
                           ".querySelectorAll('tbody > tr'); for (var i = last ? rows.length - 1"
                           " : 0; i >= 0 && i < rows.length; i += last ? -1 : 1) { var r ="
                           " rows[i].getBoundingClientRect(); if (r.height > 0) return [r.top,"
                           " r.bottom]; } return []; })(%1)")
                .arg(last ? QLatin1String("true") : QLatin1String("false")))
                                     .toList();
        if (box.size() != 2)
            return { -1, -1 };
        return { box[0].toDouble(), box[1].toDouble() };
    }

    static HtmlView *s_view;
    viewsupport::ScopedRecordingWindow m_window;
    std::optional<viewsupport::ScopedFirstStartLook> m_look;
};

HtmlView *LongListKeys::s_view = nullptr;

TEST_F(LongListKeys, EndAndHomeReachTheEndsInOneKey)
{
    for (const Page &page : Pages) {
        SCOPED_TRACE(page.name);
        s_view->resize(viewsupport::pageViewSize(page.displayMode));
        page.write();
        ASSERT_TRUE(s_view->waitForLoad(TimeoutMs));
        frames(2);

        QTest::keyClick(s_view->focusProxy(), Qt::Key_End);
        settle();
        Scroll now = scroll();
        EXPECT_GE(now.top + now.view, now.length - 1) << "End: " << now.describe();
        auto [top, bottom] = row(true);
        EXPECT_GE(top, 0) << "End: the last row shows";
        EXPECT_LE(bottom, now.view) << "End: the last row shows";

        QTest::keyClick(s_view->focusProxy(), Qt::Key_Home);
        settle();
        now = scroll();
        EXPECT_EQ(now.top, 0) << "Home: " << now.describe();
        std::tie(top, bottom) = row(false);
        EXPECT_GE(top, 0) << "Home: the first row shows";
        EXPECT_LE(bottom, now.view) << "Home: the first row shows";
    }
}

} // namespace
