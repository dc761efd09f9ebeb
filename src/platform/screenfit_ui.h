#pragma once

// Windows that fit the screen they show on. A dialog laid out on a large screen must still
// fit a small one, or one scaled to 200 %, with its buttons in reach: fitToScreen keeps a
// window inside the available area of its screen, less the frame the desktop draws around
// it, and at least as wide as its title needs. A window whose layout cannot shrink that far
// gets its content in a scroll area, while its button row stays outside it, always in sight.

#include <QMargins>
#include <QRect>

class QLayout;
class QWidget;

namespace platform {

// The frame the desktop draws around a window: the real one once it is known, but never
// less than an estimate (a title bar of about two lines of text, thin borders), so that a
// window sized before it is shown, or on a desktop that reports no frame, fits as well.
QMargins windowFrameAllowance(const QWidget *window);

// The available area of the screen a window shows on: its owner's screen for a window that
// has an owner, else the screen it stands on.
QRect availableScreenArea(const QWidget *window);

// The largest inner size a window may take: the available area less the frame allowance.
QSize availableWindowSize(const QWidget *window);

// The width the window's title needs in the title bar: the text in a bold title font and
// the frame's buttons beside it. 0 for a window without a title.
int titleBarWidth(const QWidget *window);

// Fits the window now and each time it is shown: no larger than availableWindowSize(), as
// wide as its title needs (within the screen), and, where the program placed it itself, moved
// onto the available area. buttonRow is the widget or layout that must stay in sight when the
// content scrolls (the row of "OK" and "Abbrechen", wherever it stands in the window's
// layout); without one a QDialogButtonBox of the layout, or a last row of only buttons,
// serves. Calling it again only names another button row.
void fitToScreen(QWidget *window, QLayout *buttonRow);
void fitToScreen(QWidget *window, QWidget *buttonRow = nullptr);

} // namespace platform
