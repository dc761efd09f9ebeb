#pragma once

// Where the main window stands when it comes back. The stored geometry is the window's inner
// area (without the frame the desktop draws), read and written the same way, so a window
// restored stands exactly where it was closed. A stored place that does not fit the screens
// as they are now (another scaling, a smaller or removed monitor) is fitted into them.

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>

namespace mainwindow {

// The window's built-in size in twips: the default of MainFormWidth and MainFormHeight.
inline constexpr int DefaultWindowWidthTwips = 11265;
inline constexpr int DefaultWindowHeightTwips = 8235;

// The inner area fitted to the screens' available areas (the first is the primary
// screen): on the screen that holds most of the window (the primary one when none does),
// no larger than that screen less the frame, and moved so that the whole frame, the title
// bar with it, lies on it. A geometry that fits stays exactly as it is.
QRect fitWindowGeometry(
    const QRect &inner, const QList<QRect> &availableAreas, const QMargins &frame);

// The inner area on a start without a stored size: the built-in size, widened so that every
// button of the toolbar shows (none hides behind its overflow arrow), no larger than the
// available area less the frame, and centred on that area.
QRect firstStartGeometry(
    const QSize &builtIn, int toolbarWidth, const QRect &availableArea, const QMargins &frame);

} // namespace mainwindow
