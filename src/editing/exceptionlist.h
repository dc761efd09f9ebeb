#pragma once

// The exception dates of a repeating record as the exceptions dialog edits them: a list of
// days in ascending order, read from and written to the record's "yyyy-mm-dd|" text.

#include "compute/holidays.h"

#include <QList>
#include <QString>

namespace editing {

// The text the exceptions dialog reads and, after OK, writes.
extern QString EditedExceptionDates;

// Every valid "yyyy-mm-dd" item of the text, in ascending order; items that are no date
// (an empty item, a damaged one) are passed over, the dates after them are kept. Entry 0 of
// the result is unused, as in every date list.
QList<compute::DateEntry> readExceptionDates(const QString &text);
// "yyyy-mm-dd|" for every entry 1.. in order; "" for none.
QString writeExceptionDates(const QList<compute::DateEntry> &entries);
// True when an entry lies on the day (the time of day ignored).
bool hasExceptionDay(const QList<compute::DateEntry> &entries, platform::OleDate day);
// Adds the day (without its time) and sorts; false, and nothing added, when it is listed.
bool addExceptionDay(QList<compute::DateEntry> &entries, platform::OleDate day);
// Appends the day to a record's exception text.
QString appendExceptionDay(const QString &text, platform::OleDate day);

} // namespace editing
