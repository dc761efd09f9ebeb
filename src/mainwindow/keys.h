#pragma once

// The main window's keys: single letters switch between the pages, Ctrl+S opens the global
// search, and the arrow, "+" and "-" keys page the calendar views. The window passes a key
// here only when no text field has the focus, so typing never switches pages; the key still
// reaches the focused control afterwards. While the page has the focus, its keys come through
// the page (pageKeyDown) and act alike, unless they went to a text field of the page.

#include <QString>
#include <Qt>

namespace mainwindow {

// Key codes of the keys handled here, as the window system numbers them.
enum KeyCode : int {
    vbKeyLeft = 37,
    vbKeyRight = 39,
    vbKeyAdd = 107, // numeric pad +
    vbKeySubtract = 109, // numeric pad -
    vbKeyOemPlus = 187, // main keyboard +
    vbKeyOemMinus = 189, // main keyboard -
};
// Modifier states: added together.
enum ShiftState : int { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };

// The key code of a Qt key (0 for a key not handled here); the numeric pad's "+" and "-"
// have their own codes.
int keyCodeOf(int qtKey, Qt::KeyboardModifiers modifiers);
// The modifier state: Shift, Ctrl and Alt; the numeric pad's flag is no modifier.
int shiftStateOf(Qt::KeyboardModifiers modifiers);
// The modifier state of a key that typed `typed`: the Shift that the keyboard layout needs
// for the main keyboard's "+" or "-" (a US keyboard types "+" as Shift and "=") is part of
// the character, not held on top of it, and counts as none.
int typedShiftState(int keyCode, int shift, const QString &typed);

// The command a key runs; "" for a paging key or a key that does nothing.
QString keyCommand(int keyCode, int shift);
// The paging step of a key: +1 next (Left arrow and "+"), -1 previous (Right arrow and "-"),
// 0 none.
int pagingStep(int keyCode, int shift);

// A key pressed in the main window.
void Form_KeyDown(int keyCode, int shift);
// A key pressed while the page has the focus (the page's key codes are the window's): it
// acts as in the window, unless it went to a text field of the page (typing). The page
// handles the key as well (its arrows scroll it): a calendar view that pages is written
// anew, from its left edge.
void pageKeyDown(int keyCode, int shift, bool typing);

// Pages the calendar view shown by n periods (week, month list, year, day, month
// calendar); other pages stay, and so does a view at an end of the days the pages can show.
void pageCalendar(int n);

} // namespace mainwindow
