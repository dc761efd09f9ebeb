#pragma once

// The placeholder tags of record texts: spans of time between the day shown and a date of
// the record, the record's dates and times, today's sun, twilight and moon times at the home
// location, the home location's name, and links to web pages and mail addresses. A few HTML
// tags stay in the text; every other tag is removed.

#include "records/calendarrecord.h"

#include <QList>
#include <QString>

namespace compute {

// The placeholder name that a tag holds ("after_start", "sunrise", ...), as the evaluation
// below reads it; empty for a tag that is no placeholder.
QLatin1StringView placeholderNameOf(QStringView tag);

// Evaluates one tag for records[index] shown for refDate: every copy of the tag in
// displayText is replaced by its value (or kept, for the remaining HTML tags, or removed),
// and every copy is removed from workText. Names are sought anywhere in the tag, letter
// case counting, in a fixed order; the first one found decides.
void ExpandPlaceholder(QList<records::CalendarRecord> &records, qint32 index,
    platform::OleDate refDate, QString &workText, QString &displayText, const QString &tag);

// Appends text (a stored text as a page may show it, platform::withoutActionAttributes) with
// every tag evaluated as ExpandPlaceholder does it tag by tag from the first "<" on, in a
// single pass. That gives the same text when no tag holds a "<", no tag is a link or a start
// date and no value holds a "<"; for any other text it returns false (and out holds a part
// of the text) and the tags are to be expanded one by one. valueBrackets tells whether a
// value put in holds a "[". With textKept given, a text that no tag changes is not appended
// (the caller has it already) and *textKept tells so.
bool ExpandPlaceholdersInOrder(const QList<records::CalendarRecord> &records, qint32 index,
    platform::OleDate refDate, QStringView text, QString &out, bool *valueBrackets = nullptr,
    bool *textKept = nullptr);

} // namespace compute
