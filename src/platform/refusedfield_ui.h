#pragma once

// After a message about what a field holds, the user is back in the field, in every dialog.
//
// Such a message comes in the middle of the key or click that led to it: Tab has moved the
// focus on, and the press of a click on "OK" or "Speichern" has reached its button, whose
// release follows after the message (or which a message box leaves pressed). Neither may go
// further: the dialog would store what the user was just told is wrong, or leave the field.

class QWidget;

#include <functional>

namespace platform {

// Until the events of the key or click under way are done, the mouse buttons reach no widget
// of the field's window; then done runs, and the field, while its window is shown, has the
// focus again with its text chosen whole, so that what is typed next replaces it.
void backToField(QWidget *field, std::function<void()> done = {});

// Turns the tabs and pages that hold the field to it, so that the user sees the field a
// message speaks of.
void showField(QWidget *field);

} // namespace platform
