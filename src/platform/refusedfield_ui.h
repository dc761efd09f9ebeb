#pragma once

// After a message about what a field holds, the user is back in the field, in every dialog.
//
// Such a message comes in the middle of the key or click that led to it: Tab has moved the
// focus on, and the press of a click on "OK" or "Speichern" has reached its button, whose
// release follows after the message (or which a message box leaves pressed). Neither may go
// further: the dialog would store what the user was just told is wrong, or leave the field.

class QObject;
class QWidget;

#include <functional>

namespace platform {

// Until the events of the key or click under way are done, the mouse buttons reach no widget
// of the field's window; then done runs, and the field, while its window is shown, has the
// focus again with its text chosen whole, so that what is typed next replaces it.
void backToField(QWidget *field, std::function<void()> done = {});

// What is typed into the box (a line, or a list one can type into) is read by take when the
// typing ends, whichever way the box is left: Tab or Shift+Tab, a click on another widget of
// the window, a wheel turn or a shortcut, also where they take no focus (a toolbar button),
// before that key, click or turn acts (typedfirst_ui.h). take answers false when it refused
// what is typed and said why: the user is then back in the box (backToField) and the key or
// click goes no further. A box not typed into since it was last read is left without a word; a
// click into the box goes on with the typing, and one on a widget that drops the typing
// ("Abbrechen") leaves it unread. Return is the box's owner's to handle.
void readWhenLeft(QWidget *box, std::function<bool()> take);

// Turns the tabs and pages that hold the field to it, so that the user sees the field a
// message speaks of.
void showField(QWidget *field);

} // namespace platform
