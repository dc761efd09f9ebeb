#pragma once

// The list view: one row per day from some days before today to some days after it, the
// date in the left cell and the day's entries in the right one, with the records of kind
// "always" and today's to-dos above the table.

#include "platform/oledate.h"

namespace views {

// Draws the list around today; a date above 0 names the day whose row is scrolled into view.
void Show_List(platform::OleDate &date);

} // namespace views
