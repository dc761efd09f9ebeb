#pragma once

// Boxes that take what is typed. An editable combo box offers its list to pick from, but a
// typed text is never completed to a listed one: Qt completes inline by default, so a typed
// "1" became the listed "10" minutes, "14" the listed "14:00" and a new category "Geburt"
// the listed "Geburtstag", each as soon as the box was left. Return still picks the listed
// entry that was typed whole, in any letter case.

class QComboBox;

namespace platform {

// Makes the box editable, without completion.
void setEditableAsTyped(QComboBox *box);

} // namespace platform
