#pragma once

// The month calendar: a month as a grid of whole weeks, Monday first, one row of day numbers
// and under it one row with each day's entries, the leading and trailing days of the
// neighbouring months included. Holidays get a class and a tooltip of their own.

#include "platform/oledate.h"

#include <QStringList>

namespace views {

// The per-day entry HTML of the grid drawn last (1 to 42).
extern QStringList MonthCalendarDayTexts;

// Draws the month that holds the date.
void Show_Month_Calendar(platform::OleDate &date);

} // namespace views
