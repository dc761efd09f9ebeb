#pragma once

// The event list: every calendar record in memory as one table row, sortable by five
// columns. Each record of the open calendar file has a tick box that carries the record's id,
// so the actions find the ticked records by identity, whatever order the array has by then;
// records of additional files and birthday entries have none and are never acted on.

#include "records/calendarrecord.h"

#include <QList>
#include <QStringList>

namespace views {

// 0 none chosen yet, 1 source, 2 category, 3 start, 4 due, 5 text.
extern qint16 EventListSortColumn;
// -1 ascending, 0 descending.
extern qint16 EventListSortAscending;
// The direction remembered for the source, category and text columns.
extern qint16 EventListColumnAscending;

// Draws the list; onlySelected -1 hides the rows of records that are not ticked. The
// variable is 0 afterwards.
void Show_Event_List(qint16 &onlySelected);
// Builds every record's key for the sort column and sorts the records by it.
void SortEvents();
// The menu command "Ereignis&liste".
void Edit_List_Click();

// The id of a record's tick box on the lists, "check_" and the record's id.
QString tickId(const records::CalendarRecord &record);
// Appends a list row's first cell: the record's tick box, or for a record of another file
// (which cannot be deleted) a hidden input, so that every row keeps one input.
void appendTickCell(QString &row, const records::CalendarRecord &record);
// The html path of a picture of the program's "graphics" folder.
QString graphicsPath(const QString &name);

// Sorts records[1..] by their SortKey values (records::compareSortValues), records with
// equal keys keeping their order, in either direction.
void sortRecordsStable(QList<records::CalendarRecord> &records, bool ascending);

} // namespace views
