#pragma once

// Pieces that several page writers share: the blocks of the records that belong to every day
// and of the to-dos due on a day, written into the page being written, and the bold marks of
// the navigation calendar's days with entries.

#include "platform/oledate.h"

namespace views {

// One block per calendar record of kind "always", in array order, into the main document.
void InsertAlwaysEvents();
// The to-dos due on the day (a day not above 0 means today: the variable then receives the
// present moment), headed "Aufgaben:"; nothing when none is due.
void InsertToDos(platform::OleDate &day);
// Marks in bold the days of the navigation calendar's month that have calendar entries (or,
// on the diary page, diary entries). Recomputes and re-sorts the calendar records.
void SetMonthViewBold();

} // namespace views
