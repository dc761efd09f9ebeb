#pragma once

// The alarm state of a calendar record: AlarmTime (0 undecided, -1 no alarm, otherwise the
// moment it rings), AlarmArmed (1 while it has still to ring) and AlarmSnoozed (set while
// the alarm window shows a postponed alarm).
//
// Alarms belong to occurrences. An undecided record is armed with the first of its
// occurrences whose alarm moment (the occurrence less the lead) lies after the moment up to
// which the reminder loop has looked (AlarmHorizon); so a lead reaching into the day before
// finds the next day's occurrence, and a reload of the records decides every alarm again
// without losing or repeating one. Which occurrences have rung, and the running snoozes, are
// kept here by record and occurrence, apart from the records, so that they outlive every
// reload of the calendar.

#include "records/calendarrecord.h"

#include <QList>
#include <QString>

#include <cmath>

namespace compute {

using platform::OleDate;

// The moment (local time) up to which the reminder loop has handled alarms; decisions arm
// only moments after it. 0 while no loop runs: decisions then arm moments after now.
extern OleDate AlarmHorizon;

// Records of kind "always" and "todo" never ring.
bool ringsAlarms(const records::CalendarRecord &record);

// Whether the program gives the record a time of day: its texts show the start time, or it
// rings at a start after midnight (where the day view places it too). A record that rings no
// alarm ("always", "todo") is listed without an hour whatever time it holds, and a start at
// midnight is the beginning of its day; such a record stands for whole days.
bool hasTimeOfDay(const records::CalendarRecord &record);

// Moments compared in whole seconds: the clock gives whole seconds and leads are whole
// minutes, so rounding keeps an alarm due exactly now from ringing or not by float noise.
// Halves round away from zero, as std::llround does; inline, because the reminder loop
// takes several per record at every rebuild.
inline qint64 wholeSeconds(OleDate moment)
{
    const double seconds = moment * 86400.0;
    // Below 2^52 the fraction is exact; beyond (and for NaN) the library decides.
    if (std::abs(seconds) < 4503599627370496.0) {
        const qint64 whole = qint64(seconds);
        const double fraction = seconds - double(whole);
        if (fraction >= 0.5)
            return whole + 1;
        return fraction <= -0.5 ? whole - 1 : whole;
    }
    return std::llround(seconds);
}

struct OccurrenceAlarm
{
    OleDate occurrence = 0; // the occurrence the alarm belongs to
    OleDate moment = -1; // when it rings; -1 for none
    bool valid() const { return moment > 0; }
};

// The first occurrence of the record whose alarm moment lies after `after`. An overnight
// event rings for its start only; its second day is the same occurrence going on.
OccurrenceAlarm nextOccurrenceAlarm(const records::CalendarRecord &record, OleDate after);

// The occurrence of the record's armed alarm (AlarmTime plus the lead).
OleDate armedOccurrence(const records::CalendarRecord &record);

// The decision the engine takes for a record once its NextOccurrence is final. Only a
// record that is undecided, not snoozed and not of kind "always" or "todo" is decided, and
// only when the reference day is the day of now. It is armed with the first occurrence
// whose alarm lies after AlarmHorizon (after now while no loop runs) and has not rung; a
// record without one gets -1.
void decideAlarm(records::CalendarRecord &record, OleDate referenceDate, OleDate now);

// True when the reminder loop has to show the alarm now: armed, and its moment has come.
bool alarmDue(const records::CalendarRecord &record, OleDate now);

// The alarm window's answers as the record's fields hold them: "OK" ends the alarm,
// "erinnern" marks it postponed to the chosen minutes, closing the window ends it too.
void acknowledgeAlarm(records::CalendarRecord &record);
void snoozeAlarm(records::CalendarRecord &record, int minutes, OleDate now);
void dismissAlarm(records::CalendarRecord &record);

// A record as the alarm memory knows it across reloads: its uid when the file holds one,
// else its source, id and summary (records without a stored uid get a new one per load).
QString alarmRecordKey(const records::CalendarRecord &record);

// Occurrences whose alarm has rung.
void markAlarmRung(const QString &key, OleDate occurrence);
bool alarmRung(const QString &key, OleDate occurrence);
// Forgets rung occurrences before the moment, which no decision can reach any more.
void forgetRungBefore(OleDate moment);

// A postponed alarm: it rings again when the real time (milliseconds since the epoch)
// reaches dueMs, however the local time is set meanwhile; dueLocal is the same moment as
// local time, for display.
struct AlarmSnooze
{
    QString key;
    qint64 occurrence = 0; // whole seconds
    qint64 dueMs = 0;
    OleDate dueLocal = 0;
};
QList<AlarmSnooze> &alarmSnoozes();
// The earliest dueMs of the running snoozes; 0 when none runs.
qint64 earliestSnooze();

// Everything back to a fresh start: no rung occurrence, no snooze, no horizon.
void clearAlarmMemory();

} // namespace compute
