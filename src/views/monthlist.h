#pragma once

// The month list: one row per day of a month, the date in the left cell and the day's
// entries in the right one, with the records of kind "always" and today's to-dos above the
// table. The same writer draws the print version, without buttons and with the print style.

#include "platform/oledate.h"

#include <QStringList>

namespace views {

// The per-day entry HTML of the month drawn last (elements 1 to 31).
extern QStringList MonthDayEntries;

// Draws the month of the date; a print flag other than false draws the print version.
void show_Month(platform::OleDate &date, bool &printForm);

} // namespace views
