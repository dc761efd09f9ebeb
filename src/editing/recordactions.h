#pragma once

// The page actions on calendar records and new entries: a click on a record opens it in the
// record editor (which writes the calendar at each save and deletion, and nothing when it is
// cancelled), a click on a record of an additional file explains why it cannot be edited, a
// click on a birthday of the address book opens the person, and a click on a day starts a new
// entry there.

#include "actions/clickdispatcher.h"

#include <functional>

namespace editing {

// The address editor for mainwindow's CurrentAddressIndex-like index, registered by the
// address book; empty: the click does nothing.
void setOpenAddressHook(std::function<void(qint32 addressIndex)> hook);

// The index of the last record 1.. whose Id is the id; 0 when none has it.
qint32 recordIndexOfId(qint32 id);

// "edit_": a record of the calendar file, of an additional file, or an address.
void editAction(const actions::ClickEvent &click);
// "todo-ed_": a to-do; an unfinished one gets the day shown (day view) or now as end date.
void todoEditAction(const actions::ClickEvent &click);
// "list_": as "edit_" without a day; afterwards the address book and calendar are read anew.
void listAction(const actions::ClickEvent &click);
// "new_": the chooser for the day (and time); false when it was cancelled.
bool newEntryAction(const actions::ClickEvent &click);

// Fills the dispatcher's slots of these actions.
void registerRecordActions();

} // namespace editing
