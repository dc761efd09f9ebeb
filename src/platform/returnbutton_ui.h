#pragma once

// Return in a dialog presses the dialog's default button, and only that one.
//
// Qt lets Return press whichever push button has the focus, and a dialog whose default
// button was named before the button stood in it takes, when it is shown, the first button
// of its focus chain instead: a "..." beside a file field, whose chooser then opens where
// the user meant "OK". Here every other button of the dialog is pressed by a click, or by
// Space while it has the focus, never by Return; so Return in a text field, on a tab, a
// check box or any button gives the same answer. A dialog without a default button takes
// Return for none.

class QDialog;
class QPushButton;

namespace platform {

// Makes button (a button of the dialog, or nullptr for none) the one that Return presses.
// Buttons the dialog makes later are taken in when it is shown.
void setReturnButton(QDialog *dialog, QPushButton *button);

} // namespace platform
