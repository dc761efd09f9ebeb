#pragma once

// Boxes that take what is typed. An editable combo box offers its list to pick from, but a
// typed text is never completed to a listed one: Qt completes inline by default, so a typed
// "1" became the listed "10" minutes, "14" the listed "14:00" and a new category "Geburt"
// the listed "Geburtstag", each as soon as the box was left. Return still picks the listed
// entry that was typed whole, in any letter case.
//
// A box that holds a time of day ("10:00") reads what is typed into it as the time fields
// do: typed from where the cursor stands, a time typed whole ("11:30" after a click into the
// middle of "10:00") is that time, and a part typed alone replaces that part. The box then
// holds the time in its form ("11:30"); what is no time ("25:00", "-5") stays as typed, for
// the box's owner to refuse: the owner reads the box's text with readTime() (timereading.h). A box
// whose whole text is chosen (as Tab chooses it), emptied or holding other text takes keys as any
// text box.

class QComboBox;

namespace platform {

// Makes the box editable, without completion.
void setEditableAsTyped(QComboBox *box);

// Makes an editable box that holds times of day in the form "HH:mm" read them as typed whole.
void readTypedTimes(QComboBox *box);

} // namespace platform
