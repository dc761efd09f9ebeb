#include "mainwindow/layout.h"

#include <algorithm>

namespace mainwindow {

namespace {

class Builder
{
public:
    // Returns false (and marks the layout incomplete) when a size is negative: the window
    // system refuses such a size, and everything after it stays as it was.
    bool set(Control control, Property property, double value)
    {
        if (!m_layout.complete)
            return false;
        if ((property == Property::Height || property == Property::Width) && value < 0) {
            m_layout.complete = false;
            return false;
        }
        m_layout.changes.append({ control, property, value });
        return true;
    }
    bool show(Control control, bool visible) { return set(control, Property::Visible, visible); }
    Layout take() { return std::move(m_layout); }

private:
    Layout m_layout;
};

} // namespace

bool isTreePage(qint16 displayMode)
{
    switch (displayMode) {
    case 15:
    case 16:
    case 18:
    case 20:
    case 21:
    case 22:
        return true;
    default:
        return false;
    }
}

std::optional<double> Layout::value(Control control, Property property) const
{
    std::optional<double> found;
    for (const LayoutChange &change : changes) {
        if (change.control == control && change.property == property)
            found = change.value;
    }
    return found;
}

Layout computeLayout(const LayoutInput &in)
{
    Builder b;
    double htmlTop = in.TB + 75;
    double htmlLeft = 75;
    // A toolbar taller than the classic one (larger pictures, a scaled screen) would push
    // the bottom of the page and of the tree's buttons out of the window: they end at its
    // bottom edge at the latest.
    double htmlHeight = std::min(in.SH - 500, in.SH - htmlTop);
    double htmlWidth = in.SW - in.CW - 225;

    if (isTreePage(in.displayMode)) {
        const double treeTop = in.TB + 75;
        // The notes' order buttons sit 20 twips lower than the arrows.
        const double treeHeight = std::min(in.SH - 500, in.SH - treeTop - 20) - in.DH;
        b.show(Control::TreeView, true);
        b.set(Control::TreeView, Property::Top, treeTop);
        b.set(Control::TreeView, Property::Left, 75);
        b.set(Control::TreeView, Property::Height, treeHeight);
        b.set(Control::TreeView, Property::Width, shownTreeWidth(in));

        const double dividerTop = treeTop + treeHeight;
        b.show(Control::dividerleft, true);
        b.show(Control::dividerright, true);
        b.set(Control::dividerleft, Property::Top, dividerTop);
        b.set(Control::dividerright, Property::Top, dividerTop);
        b.set(Control::dividerleft, Property::Left, 75);
        b.set(Control::dividerright, Property::Left, 75 + in.DW);

        const bool notes = in.displayMode == 20 || in.displayMode == 21;
        const Control sorts[] = { Control::SortTitle, Control::SortTime, Control::SortCategory };
        for (int i = 0; i < 3; ++i) {
            b.show(sorts[i], notes);
            if (notes) {
                b.set(sorts[i], Property::Top, dividerTop + 20);
                b.set(sorts[i], Property::Left, 75 + (2 + i) * in.DW);
            }
        }
        htmlLeft = shownTreeWidth(in) + 75;
        htmlWidth = in.SW - in.CW - 225 - shownTreeWidth(in);
    } else {
        for (Control c : { Control::TreeView, Control::SortTitle, Control::SortTime,
                 Control::SortCategory, Control::dividerleft, Control::dividerright })
            b.show(c, false);
    }
    b.set(Control::html_display, Property::Top, htmlTop);
    b.set(Control::html_display, Property::Left, htmlLeft);
    b.set(Control::html_display, Property::Height, htmlHeight);
    b.set(Control::html_display, Property::Width, htmlWidth);

    const double monthTop = in.TB + 75;
    const double monthLeft = in.SW - in.CW - 75;
    b.set(Control::MonthView, Property::Top, monthTop);
    b.set(Control::MonthView, Property::Left, monthLeft);

    const double checkTop = monthTop + in.CH;
    b.set(Control::CheckCalendarNavigation, Property::Left, monthLeft);
    b.set(Control::CheckCalendarNavigation, Property::Top, checkTop);

    // A window too low for the whole column (a small or scaled screen) gives up the clock
    // first, then the moon frame, so that nothing lies under the button at its foot.
    const double pictureTop = checkTop + in.checkHeight + 75;
    const double frameHeight = in.labelMoonHeight + in.pictureMoonHeight + in.textDateHeight + 225;
    const double room = in.SH - 465 - 75 - pictureTop;
    const bool frame = frameHeight <= room;
    const bool clock = in.pictureHeight + (frame ? 75 + frameHeight : 0) <= room;
    b.show(Control::Picture1, clock);
    b.set(Control::Picture1, Property::Left, monthLeft + (in.CW - in.pictureWidth) / 2);
    b.set(Control::Picture1, Property::Top, pictureTop);

    const double labelTop = in.pictureMoonTop + in.pictureMoonHeight + 25;
    b.set(Control::LabelMoon, Property::Top, labelTop);
    b.set(Control::TextDate, Property::Top, labelTop + in.labelMoonHeight);

    b.show(Control::Frame1, frame);
    b.set(Control::Frame1, Property::Left, monthLeft + (in.CW - in.frameWidth) / 2);
    b.set(Control::Frame1, Property::Top, clock ? pictureTop + in.pictureHeight + 75 : pictureTop);
    b.set(Control::Frame1, Property::Height, frameHeight);

    b.set(Control::RTextYearInfo, Property::Top, htmlTop + 10);
    b.set(Control::RTextYearInfo, Property::Left, htmlLeft + 20);
    b.set(Control::RTextYearInfo, Property::Width, htmlWidth - 280);

    b.set(Control::button_unload, Property::Left, monthLeft + (in.CW - in.buttonWidth) / 2);
    b.set(Control::button_unload, Property::Top, in.SH - 465);
    return b.take();
}

double shownTreeWidth(const LayoutInput &in)
{
    return std::max(in.TW, in.minTreeWidth);
}

qint32 narrowedTreeWidth(qint32 treeWidth)
{
    return treeWidth > 1000 ? treeWidth - 100 : treeWidth;
}

qint32 widenedTreeWidth(const LayoutInput &in)
{
    const double shown = shownTreeWidth(in);
    const qint32 treeWidth = qint32(shown);
    return in.SW - in.CW - 225 - shown > 1000 ? treeWidth + 100 : qint32(in.TW);
}

} // namespace mainwindow
