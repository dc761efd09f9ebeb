#pragma once

// The week view: Monday to Sunday of one week in two columns (Monday to Wednesday on the
// left, Thursday to Sunday on the right), each day a header with its date and a cell with its
// entries, under a head line with the week's number and the buttons to the weeks around it.

#include "platform/oledate.h"

#include <QStringList>

namespace views {

// The per-day entry HTML of the week drawn last (1 = Monday .. 7 = Sunday).
extern QStringList WeekDayEntries;

// Draws the week that holds the date.
void Show_Week(platform::OleDate &date);

// The week's title: its ISO week number, ". Woche  " and the year that week belongs to.
QString weekTitle(platform::OleDate date);

} // namespace views
