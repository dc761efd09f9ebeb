// The arrangement of the main window, computed in twips.

#include "mainwindow/layout.h"

#include <gtest/gtest.h>
#include <optional>

using namespace mainwindow;

namespace {

// Fixed sizes in twips for a 12000 by 8000 window. SH can be passed in because the too-small cases
// vary the height. The picture, frame and button widths differ from CW by odd amounts, so centring
// them gives halves, e.g. (2800 - 1485) / 2 = 657.5.
LayoutInput window(qint16 mode, double SH = 8000)
{
    LayoutInput in;
    in.SW = 12000;
    in.SH = SH;
    in.TB = 400;
    in.CW = 2800;
    in.CH = 2400;
    in.TW = 2100;
    in.DW = 270;
    in.DH = 270;
    in.pictureWidth = 1485;
    in.pictureHeight = 1485;
    in.checkHeight = 300;
    in.pictureMoonTop = 180;
    in.pictureMoonHeight = 600;
    in.labelMoonHeight = 252;
    in.textDateHeight = 435;
    in.frameWidth = 1755;
    in.buttonWidth = 1455;
    in.displayMode = mode;
    return in;
}

struct Expected
{
    Control control;
    Property property;
    double value;
};

void expectAll(const Layout &layout, std::initializer_list<Expected> expected)
{
    for (const Expected &e : expected) {
        // Packs the pair into one number for the failure message: 42 is control 4, property 2, as
        // long as property values stay below 10.
        SCOPED_TRACE(int(e.control) * 10 + int(e.property));
        // A property the layout never set yields an empty optional, which equals no number, so it
        // fails here even where 0 is expected. Exact comparison works because halves have an exact
        // binary form.
        EXPECT_EQ(layout.value(e.control, e.property), e.value);
    }
}

TEST(Layout, PageWithoutTreeAndTheSideColumn)
{
    const Layout layout = computeLayout(window(4));
    ASSERT_TRUE(layout.complete);
    using C = Control;
    using P = Property;
    // The column starts at 75 + 8975 + 75 = 9125 and narrower controls are centred in CW: Frame1
    // at 9125 + (2800 - 1755) / 2 = 9647.5. Going down, each top builds on the one above: 475 +
    // 2400 = 2875, then 2875 + 300 + 75 = 3250, then 3250 + 1485 + 75 = 4810. LabelMoon and
    // TextDate count from the top of the frame instead: 180 + 600 + 25 = 805, and 805 + 252 =
    // 1057.
    expectAll(layout,
        {
            { C::TreeView, P::Visible, 0 },
            { C::dividerleft, P::Visible, 0 },
            { C::SortTitle, P::Visible, 0 },
            { C::html_display, P::Top, 475 },
            { C::html_display, P::Left, 75 },
            { C::html_display, P::Height, 7500 },
            { C::html_display, P::Width, 8975 },
            { C::MonthView, P::Top, 475 },
            { C::MonthView, P::Left, 9125 },
            { C::CheckCalendarNavigation, P::Left, 9125 },
            { C::CheckCalendarNavigation, P::Top, 2875 },
            { C::Picture1, P::Left, 9782.5 },
            { C::Picture1, P::Top, 3250 },
            { C::LabelMoon, P::Top, 805 },
            { C::TextDate, P::Top, 1057 },
            { C::Frame1, P::Left, 9647.5 },
            { C::Frame1, P::Top, 4810 },
            { C::Frame1, P::Height, 1512 },
            { C::RTextYearInfo, P::Top, 485 },
            { C::RTextYearInfo, P::Left, 95 },
            { C::RTextYearInfo, P::Width, 8695 },
            { C::button_unload, P::Left, 9797.5 },
            { C::button_unload, P::Top, 7535 },
        });
}

TEST(Layout, TreePagesShowTheTreeAndTheNotesPagesTheirSortButtons)
{
    const struct
    {
        qint16 mode;
        bool tree;
        bool sortButtons;
    } cases[] = { { 15, true, false }, { 16, true, false }, { 18, true, false }, { 20, true, true },
        { 21, true, true }, { 22, true, false }, { 17, false, false }, { 19, false, false },
        { 23, false, false } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        const Layout layout = computeLayout(window(c.mode));
        ASSERT_TRUE(layout.complete);
        EXPECT_EQ(layout.value(Control::TreeView, Property::Visible), c.tree ? 1 : 0);
        EXPECT_EQ(layout.value(Control::dividerright, Property::Visible), c.tree ? 1 : 0);
        EXPECT_EQ(layout.value(Control::SortCategory, Property::Visible), c.sortButtons ? 1 : 0);
        EXPECT_EQ(layout.value(Control::html_display, Property::Left), c.tree ? 2175 : 75);
        // The tree takes its width from the page alone: 2175 + 6875 and 75 + 8975 both end at
        // 9050, so the side column stays put.
        EXPECT_EQ(layout.value(Control::html_display, Property::Width), c.tree ? 6875 : 8975);
    }

    using C = Control;
    using P = Property;
    // The tree gives up one DH for the button row: 7500 - 270 = 7230, so the row starts at 475 +
    // 7230 = 7705. Dividers and sort buttons then follow in steps of 270 from 75.
    expectAll(computeLayout(window(20)),
        {
            { C::TreeView, P::Top, 475 },
            { C::TreeView, P::Left, 75 },
            { C::TreeView, P::Height, 7230 },
            { C::TreeView, P::Width, 2100 },
            { C::dividerleft, P::Top, 7705 },
            { C::dividerleft, P::Left, 75 },
            { C::dividerright, P::Left, 345 },
            { C::SortTitle, P::Top, 7725 },
            { C::SortTitle, P::Left, 615 },
            { C::SortTime, P::Left, 885 },
            { C::SortCategory, P::Left, 1155 },
            { C::RTextYearInfo, P::Left, 2195 },
        });
}

TEST(Layout, ATallToolbarKeepsThePageAndTheTreeButtonsInsideTheWindow)
{
    // 36-pixel toolbar: 540 twips.
    LayoutInput in = window(20);
    // At 400 the page ends at 475 + 7500 = 7975. The same height below a top of 615 would end at
    // 8115, past SH, so the page has to shrink to 7385.
    in.TB = 540;
    const Layout layout = computeLayout(in);
    ASSERT_TRUE(layout.complete);
    // A missing property becomes -1, which lets the sums below use plain numbers and still fail.
    const auto at = [&layout](Control c, Property p) { return layout.value(c, p).value_or(-1); };
    EXPECT_EQ(at(Control::html_display, Property::Top), 615);
    EXPECT_EQ(
        at(Control::html_display, Property::Top) + at(Control::html_display, Property::Height),
        in.SH);
    EXPECT_EQ(at(Control::SortTitle, Property::Top) + in.DH, in.SH);
}

TEST(Layout, ATooSmallWindowStopsAtTheFirstNegativeSize)
{
    const struct
    {
        qint16 mode;
        double SH;
        Control lastControl;
        Property lastProperty;
    } cases[] = {
        // 500 + DH is the least height of a tree page, 500 of any other.
        { 15, 769, Control::TreeView, Property::Left },
        { 4, 499, Control::html_display, Property::Left },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        const Layout layout = computeLayout(window(c.mode, c.SH));
        EXPECT_FALSE(layout.complete);
        // Must stop the test here, since last() needs a non-empty list.
        ASSERT_FALSE(layout.changes.isEmpty());
        // The negative size itself is not recorded: 769 - 500 - 270 = -1 is the tree's height, so
        // the last change is the Left set before it.
        EXPECT_EQ(layout.changes.last().control, c.lastControl);
        EXPECT_EQ(layout.changes.last().property, c.lastProperty);
        EXPECT_FALSE(layout.value(Control::button_unload, Property::Top));
    }
    // One twip more makes the height exactly 0, which still counts as complete.
    EXPECT_TRUE(computeLayout(window(15, 770)).complete);
    EXPECT_TRUE(computeLayout(window(4, 500)).complete);
}

TEST(Layout, TreeWidthSteps)
{
    const struct
    {
        qint32 from, to;
    } narrowing[] = { { 2100, 2000 }, { 1050, 950 }, { 1001, 901 }, { 1000, 1000 }, { 950, 950 } };
    // A step of 100 is taken only from a width above 1000, so 1001 may drop to 901 while 1000
    // stays.
    for (const auto &c : narrowing)
        EXPECT_EQ(narrowedTreeWidth(c.from), c.to) << c.from;

    // The browser of a tree page is SW - CW - 225 - TW wide; it must stay above 1000.
    LayoutInput in = window(15);
    // Leaves the browser 1001 wide. The limit applies to the width before the step, so the tree
    // still grows and the browser ends at 901.
    in.TW = 12000 - 2800 - 225 - 1001;
    EXPECT_EQ(widenedTreeWidth(in), qint32(in.TW) + 100);
    // Now the browser is exactly 1000 wide, and the tree keeps its width.
    in.TW += 1;
    EXPECT_EQ(widenedTreeWidth(in), qint32(in.TW));
}

} // namespace
