#pragma once

// The recurrence engine: for every calendar record of a range, the day on which it occurs
// next on or after a reference date (NextOccurrence) and the occurrence before that
// (LastOccurrence), and, when the reference date is today, the record's alarm for today.
//
// Every page, the reminder loop and the per-day lists run it, the lists once for every day
// they draw, so each rule reaches the occurrence near the reference date arithmetically: no
// rule walks from the series start, and every loop is bounded by the exception list and
// by the date range (years 100 to 9999).

#include "records/calendarrecord.h"

#include <QList>

namespace compute {

// Computes NextOccurrence and LastOccurrence of records[first..last] (indices outside the
// array are skipped) for the reference date, then decides today's alarm of each record
// (alarmstate.h). Clears records::AlarmsCurrent, also for an empty range.
//
// The results: NextOccurrence is the first day, on or after the reference day, on which the
// record falls and which is no exception, with StartTime as its time of day (the second day
// of an overnight event begins at midnight). It lies on day 0 when the day the rule settled
// on is an exception (no next occurrence). A series that has ended keeps both fields on its
// final occurrence, so it shows on no later day. LastOccurrence is the occurrence before
// NextOccurrence and never lies before the series start.
void ComputeNextOccurrences(QList<records::CalendarRecord> &records, qint32 first, qint32 last,
    platform::OleDate referenceDate);

// Whether a record's kind text is the given name, told by its length and first letter before
// the characters are compared: the lists ask it of every record, and most kinds differ there.
inline bool kindIs(const QString &kind, QLatin1StringView name)
{
    return kind.size() == name.size()
        && (kind.isEmpty() || kind.front().unicode() == name.front().unicode()) && kind == name;
}

// ComputeNextOccurrences for one record at a time, each with a reference date of its own, the
// clock read at most once for all of them: the lists of a period compute records for the
// days of their occurrences one by one, and the clock only tells which day is today.
class OccurrencePass
{
public:
    void compute(
        QList<records::CalendarRecord> &records, qint32 index, platform::OleDate referenceDate);

private:
    bool m_nowRead = false;
    platform::OleDate m_now = 0;
};

// The NextOccurrence that ComputeNextOccurrences would give the record for the reference
// date; the record, its alarm and AlarmsCurrent stay as they are.
platform::OleDate nextOccurrenceOf(
    const records::CalendarRecord &record, platform::OleDate referenceDate);

} // namespace compute
