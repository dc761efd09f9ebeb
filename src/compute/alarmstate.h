#pragma once

// The alarm state of a calendar record: AlarmTime (0 undecided, -1 no alarm, otherwise the
// moment it rings), AlarmArmed (1 while it has still to ring) and AlarmSnoozed (set after
// the user postponed it). The engine decides each undecided alarm once a day; only a fresh
// load of the records brings the undecided state back.

#include "records/calendarrecord.h"

namespace compute {

// The decision the engine takes for a record once its NextOccurrence is final. Only a
// record that is undecided, not snoozed and not of kind "always" or "todo" is decided, and
// only when the reference day is the day of now. The alarm rings AlarmBefore minutes
// before NextOccurrence; a moment that is not after now is never rung late.
void decideAlarm(
    records::CalendarRecord &record, platform::OleDate referenceDate, platform::OleDate now);

// True when the reminder loop has to show the alarm now: armed, and its moment has come.
bool alarmDue(const records::CalendarRecord &record, platform::OleDate now);

// The alarm window's answers: "OK" ends the alarm for today, "erinnern" rings it again
// after the chosen minutes, closing the window otherwise ends it too.
void acknowledgeAlarm(records::CalendarRecord &record);
void snoozeAlarm(records::CalendarRecord &record, int minutes, platform::OleDate now);
void dismissAlarm(records::CalendarRecord &record);

} // namespace compute
