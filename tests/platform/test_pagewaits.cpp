// The tests' waits on a page in the real view. A script's answer that comes after the time is
// up goes nowhere.

#include "pagescript.h"
#include "platform/htmlview_ui.h"

#include <gtest/gtest.h>

using platform::HtmlView;
using testsupport::evaluate;

namespace {

constexpr int TimeoutMs = 30000;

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
