#pragma once

// The day view: the day's records of kind "always", its to-dos and its records without a
// time, then a time grid with one row per full hour of the working day and per start and end
// of the day's timed entries. Left of the times, each entry with a duration has a coloured bar
// from its start row to the row of its end; overlapping entries stand in separate columns.

#include "platform/oledate.h"
#include "records/calendarrecord.h"
#include "records/dayitem.h"

#include <QList>

namespace views {

// The grid of a day, laid out from the day's items.
struct DayGrid
{
    QList<records::DayItem> items; // every item, sorted (element 0 unused)
    QList<records::DayItem> rows; // the grid rows in order (element 0 unused)
    int columns = 1; // the number of bar columns (at least 1)
    bool hasColumns = false; // some row has a duration
};

// Lays the grid out: adds a bare time row at each entry's end (unless a row starts then) and
// at each full hour from dayStart to dayEnd (unless an entry starts then), sorts every item
// by start, end and text, and gives each entry with a duration the first free column and the
// number of rows up to the row of its end. To-dos, always-records and records without a time
// are not grid rows and take no part in the rows, columns and spans of the grid.
DayGrid layoutDayGrid(QList<records::DayItem> items, int dayStart, int dayEnd);

// The key that orders the records before the day's items are taken from them: the day of the
// next occurrence ("yyyymmdd"), start and end time ("hh:nn"), then the trimmed short text, in
// lower case and folded as the sort keys fold.
QString dayOrderKey(const records::CalendarRecord &record);
// dayOrderKey writes the digits and folds the text in one pass; false takes the general way
// (the tests compare both).
extern bool DayViewShortWays;

// Draws the day.
void Show_Day(platform::OleDate &day);

} // namespace views
