#pragma once

// The actions of the event list and the to-do list: tick all, none or the overdue records,
// show only the ticked records, delete them after a question, sort by a column, and start a
// new event or to-do. Ticks are read from the page's boxes by the record id each box carries,
// so they land on the records the user ticked whatever order the records have by then.

#include "actions/clickdispatcher.h"

namespace actions {

// Fills the list slots of clickActions().
void registerListActions();

// Copies the ticks of the page's boxes into the records' Selected flags: every record of the
// open calendar file that has a box takes its state (a todo-only reading touches only to-dos);
// every other record is unticked.
void readTicks(const platform::PageEvent &event, bool todosOnly);

} // namespace actions
