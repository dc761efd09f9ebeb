#pragma once

// The dates of the special days of a year and the named Sundays of the (Protestant,
// German) church year. Both hang on Easter Sunday and the first Sunday of Advent.

#include "platform/oledate.h"

#include <QList>
#include <QString>

namespace compute {

// A date with a text: a named Sunday, an exception date being edited, a day of a set.
struct DateEntry
{
    platform::OleDate EntryDate = 0;
    QString Text;
};

// Element 0 stays empty; the named Sundays of the year last computed follow in date order.
// Several entries may share a date.
extern QList<DateEntry> ChurchSundays;

// Easter Sunday of the Gregorian calendar (Meeus/Jones/Butcher). ok is false when the year
// lies outside the date range.
platform::OleDate EasterSunday(int year, bool *ok = nullptr);
// The Sunday 21 days before the last Sunday on or before 24 December.
platform::OleDate FirstSundayOfAdvent(int year, bool *ok = nullptr);

// Dates every record of records::HolidayRecords for the year and sorts them by date. A
// record without a rule, or whose day would leave the date range, keeps its old date.
// False, and nothing changed, when the year lies outside the date range.
bool ComputeHolidayDates(int year);

// Rebuilds ChurchSundays for the year; false, and nothing changed, when the year lies
// outside the date range.
bool ComputeChurchSundays(int year);

// By EntryDate, time of day included.
void SortDateEntries(QList<DateEntry> &entries, bool ascending);

} // namespace compute
