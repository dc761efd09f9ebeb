#pragma once

// The new-entry chooser's answer and the opening of what it chose. The chooser asks which
// kind of entry a click on a day creates; the dialogs that create the entries belong partly
// to later subsystems (the address and diary editors), which register their openers here.

#include "platform/oledate.h"

#include <QString>
#include <functional>

namespace editing {

using platform::OleDate;

// The chooser's answer: 0 cancelled (also by the close box), 1 birthday, 2 appointment,
// 3 any calendar record, 4 diary entry, 5 note.
extern qint16 NewEntryType;

// The caption for mainwindow::NewEntryDate.
QString chooserCaption();
// The option (0 to 4) shown chosen: the kind chosen last; a stored value outside 1 to 5
// gives the first.
int chooserPreselection();
// "OK" with the option (0 to 4): the answer, remembered in the settings.
void chooserAccepted(int option);
// "Abbrechen", Esc or the close box.
void chooserCancelled();

// The dialogs that the answers open. A slot left empty does nothing.
struct NewEntryOpeners
{
    // Shows the chooser modally; it leaves its answer in NewEntryType.
    std::function<void()> Select_new_record_type;
    // The quick entry dialogs of an appointment and a birthday (NewEntryDate, NewEntryTime).
    std::function<void()> Event_Input;
    std::function<void()> Birthday_Input;
    // A new person in the address editor, its birthday preset with NewEntryDate while
    // NewAddressIsBirthday is set.
    std::function<void()> AddAddress_Click;
    // The diary's check before its entry editor opens: asks the password of a locked diary
    // and refuses with a message when no diary is open. True when the editor may open.
    std::function<bool()> diaryOpenForEntry;
    // The diary entry editor for the day, and the diary page of the day afterwards.
    std::function<void(OleDate day)> DiaryNoteInput;
    std::function<void(OleDate day)> Show_Diary;
    // The new-note command.
    std::function<void()> notes_new_Click;
};
NewEntryOpeners &newEntryOpeners();

// Set while a birthday is entered as an address.
extern bool NewAddressIsBirthday;

// Shows the chooser for mainwindow::NewEntryDate and opens what it answered; redraws the
// page shown afterwards. False when the chooser was cancelled (nothing is drawn then, nor
// after a diary entry that the diary refused).
bool chooseNewEntry();

} // namespace editing
