#pragma once

// The marks of the days of a period (a month, a year) on which something is recorded: the
// navigation calendar and the year view show them in bold, and the year view styles days
// with a special event.

#include "platform/oledate.h"

#include <QList>

namespace compute {

// Index d stands for the day (day of from) + d - 1; index 0 is not used.
extern QList<bool> DayHasEvent;
// The special-event kind of each day (0 none), same indices.
extern QList<qint16> DaySpecialEvent;

// Marks every day of the period on which a calendar record occurs (records of kind "always"
// and "todo" mark nothing; the category plays no part), and notes on each day the
// special-event kind of the last record, in the order of their first occurrence in the
// period, that occurs on it with a kind above 0. Leaves CalendarRecords sorted by the
// occurrence in the period (the others after them, keyed "x") and computed as the walk left
// them.
void MarkEventDays(platform::OleDate from, platform::OleDate to);

// Marks the days of the period that have a diary entry. DaySpecialEvent is not touched.
void MarkDiaryDays(platform::OleDate from, platform::OleDate to);

} // namespace compute
