#pragma once

// The texts that the pages, lists and reminders show for calendar records: the stored text
// and summary with an optional time prefix, their placeholder tags expanded, unwanted tags
// removed and wiki links made clickable.

#include "records/calendarrecord.h"

#include <QList>

namespace compute {

// Builds DisplayText and DisplaySummary of records[first..last] for the day refDate, from
// the occurrences the recurrence engine left in the records. noTimePrefix leaves out the
// start (and end) time that AddTime (and AddEndTime) ask for. Indices outside the array are
// skipped; first greater than last does nothing.
void BuildDisplayTexts(QList<records::CalendarRecord> &records, qint32 first, qint32 last,
    platform::OleDate refDate, bool noTimePrefix);

// One text of one record as BuildDisplayTexts makes it (Text or Summary).
QString buildDisplayText(QList<records::CalendarRecord> &records, qint32 index,
    const QString &stored, platform::OleDate refDate, bool noTimePrefix);
// For tests: while false, buildDisplayText takes its general way for every text, so that
// its short ways can be compared with it.
extern bool DisplayTextShortWays;

// The short text of one record: empty when the record has no summary, so that a lone time
// prefix never stands in for the text on the pages that show short texts.
QString buildDisplaySummary(QList<records::CalendarRecord> &records, qint32 index,
    platform::OleDate refDate, bool noTimePrefix);

} // namespace compute
