#pragma once

// The arrangement of the main window: the tree beside the diary and notes pages, the browser
// in the middle, the side column on the right. Computed in twips from the client size and
// the sizes of the controls that size themselves, as an ordered list of changes that the
// window applies; the window itself only measures and applies.

#include <QList>
#include <optional>

namespace mainwindow {

// Sizes in twips that the layout reads.
struct LayoutInput
{
    double SW = 0, SH = 0; // client area
    double TB = 0; // toolbar height
    double CW = 0, CH = 0; // navigation calendar
    double TW = 0; // tree width (TreeviewWidth)
    double minTreeWidth = 0; // what a day of the diary needs to show its date whole
    double DW = 0, DH = 0; // one small picture button (dividerleft)
    double pictureWidth = 0, pictureHeight = 0; // clock face Picture1
    double checkHeight = 0; // CheckCalendarNavigation
    double pictureMoonTop = 0, pictureMoonHeight = 0; // inside Frame1
    double labelMoonHeight = 0, textDateHeight = 0;
    double frameWidth = 0; // Frame1
    double buttonWidth = 0; // button_unload
    qint16 displayMode = 0;
};

enum class Control {
    TreeView,
    dividerleft,
    dividerright,
    SortTitle,
    SortTime,
    SortCategory,
    html_display,
    MonthView,
    CheckCalendarNavigation,
    Picture1,
    LabelMoon,
    TextDate,
    Frame1,
    RTextYearInfo,
    button_unload,
};
enum class Property { Visible, Top, Left, Height, Width };

struct LayoutChange
{
    Control control;
    Property property;
    double value; // twips; 1 or 0 for Visible
};

struct Layout
{
    // The changes in the order they are made.
    QList<LayoutChange> changes;
    // False when a size came out negative: the changes stop before it, the controls after it
    // keep their places, and the settings are not saved.
    bool complete = true;

    // The value the changes leave the property of the control with, in twips (1 or 0 for
    // Visible); none when they do not change it.
    std::optional<double> value(Control control, Property property) const;
};

// The diary and notes pages, which show the tree: 15, 16, 18, 20, 21, 22.
bool isTreePage(qint16 displayMode);

Layout computeLayout(const LayoutInput &in);

// The width the tree is shown with: TreeviewWidth, but never narrower than a date needs.
double shownTreeWidth(const LayoutInput &in);

// The narrowing and widening steps of the tree width; the new width, or the old one when the
// step is not allowed (the tree stays wider than 1000, the browser too). Widening starts from
// the width shown.
qint32 narrowedTreeWidth(qint32 treeWidth);
qint32 widenedTreeWidth(const LayoutInput &in);

} // namespace mainwindow
