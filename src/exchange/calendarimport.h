#pragma once

// Records from another calendar file of the program's own format. A protected file is asked
// its own password; a file that is no calendar, was refused or could not be read whole
// gives nothing.

#include "records/calendarrecord.h"

#include <QList>
#include <QString>

namespace exchange {

// The file's records (in file order) with new ids: each one above every id in the calendar
// and above its own id from the file, past the greatest id the smallest free ones (see
// FreeIds). False after the message that says why.
bool readCalendarFileApart(const QString &path, QList<records::CalendarRecord> *out);

} // namespace exchange
