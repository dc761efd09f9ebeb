#pragma once

// "Abbrechen": the button that discards its window, made here for every window.
//
// What is typed into the window's boxes goes with the window: a press on the button drops it
// instead of reading it (typedfirst_ui.h), so that the window closes at the first click, as
// it does by Escape or its close box, and no slip is said of a value the user throws away. A
// click leaves the focus where it is (Tab still reaches the button), so that no box is left
// and no box's own reading runs before the click acts. A progress window's "Abbrechen" stops
// the work: nothing typed stands in its window, and its press is never held back.
//
// A button made by hand would read what is typed first, and a date typed wrong would keep its
// window open; the sources' test refuses one.

class QDialogButtonBox;
class QInputDialog;
class QProgressDialog;
class QPushButton;
class QWidget;

namespace platform {

// An "Abbrechen" for a row of buttons; its owner connects what its click does.
QPushButton *cancelButton(QWidget *parent = nullptr);

// An "Abbrechen" in the box's reject role: the box's rejected() follows its click.
QPushButton *addCancelButton(QDialogButtonBox *buttons);

// The "Abbrechen" of an input box and of a progress window, in place of Qt's own.
void setCancelButton(QInputDialog *dialog);
void setCancelButton(QProgressDialog *dialog);

} // namespace platform
