#pragma once

// A new calendar record through the full record editor, and the variables with which the
// main window, the page actions and the editor hand a record and a new entry's presets to
// each other. The editor itself sits in a later subsystem and registers its opener here.

#include "platform/oledate.h"

#include <QString>
#include <functional>

namespace mainwindow {

using platform::OleDate;

// The date (with a time of day where one was given) of a new entry.
extern OleDate NewEntryDate;
// The start-time preset of a new appointment; 1 means none was given.
extern OleDate NewEntryTime;

// The record editor's protocol: the index in CalendarRecords of the record to edit, the day
// of the occurrence it was opened for (0.5: none), whether the record was appended just for
// the editor, and the editor's answer that the new record is to go.
extern qint32 CurrentEventIndex;
extern OleDate CurrentEventDay;
extern bool EventIsNew;
extern bool DiscardNewEvent;

// Shows the record editor modally for CurrentEventIndex and CurrentEventDay.
void setRecordDetailsHook(std::function<void()> hook);
bool recordDetailsRegistered();

// Opens the editor on a record. Every opener goes through here, so EventIsNew and
// DiscardNewEvent never carry a value left over from an earlier opening. Without a
// registered editor it does nothing and DiscardNewEvent comes back true for a new record.
void showRecordDetails(qint32 index, OleDate day, bool isNew);

// The present time of day, rounded down to a quarter of an hour.
OleDate presentQuarterHour();

// Appends a record with the defaults of a new entry on the date, opens the editor on it,
// removes it again when the editor discards it, and redraws the page shown. A non-zero
// todo makes a to-do.
void NewEventRecord(OleDate &date, qint16 &todo);
void newEventRecord(OleDate date, bool todo);

// Removes the record with the uid from CalendarRecords; false when no record has it.
bool removeRecordByUid(const QString &uid);

} // namespace mainwindow
