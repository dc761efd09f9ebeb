#pragma once

// The last step of every import: the records were built apart, and only now, with the whole
// source read, do they join the data. The file is written first; the records in memory
// change only when the write succeeded, so a failed write leaves file and memory as they
// were.

#include "records/addressrecord.h"
#include "records/calendarrecord.h"

#include <QList>

namespace exchange {

// Writes the whole new address array (element 0 the scratch record) to the open address
// file; on success it becomes AddressRecords, the address and calendar files are read again
// and the birthday entries rebuilt. False (after the writer's message) when nothing changed.
bool saveAddressImport(QList<records::AddressRecord> merged);

// Appends the records to CalendarRecords for the write of the open calendar file; on
// success the calendar is read again, the birthday entries rebuilt and the occurrences and
// texts computed for today. False (after the writer's message) when nothing changed. No
// records: nothing is written, and that is no failure.
bool saveCalendarImport(const QList<records::CalendarRecord> &added);

// "Fehler beim Import", told when an import changed nothing.
void reportImportFailure(const QString &title = QString());

} // namespace exchange
