/*
 * Joins imported records to the program's data by writing a complete candidate list to disk first
 * and replacing the list in memory after that. Both save functions then read the files again and
 * rebuild the birthday entries, so memory shows what was really stored. The calendar path also
 * settles uids before the write and computes occurrences and texts after it.
 */
#include "exchange/importcommit.h"

#include "compute/displaytexts.h"
#include "compute/occurrences.h"
#include "platform/messages.h"
#include "platform/oledate.h"
#include "records/addressfile.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/hooks.h"

#include <QSet>

namespace exchange {

using records::AddressRecord;
using records::CalendarRecord;

bool saveAddressImport(QList<AddressRecord> merged)
{
    // Real records start at index 1, so even an empty list needs its element 0.
    if (merged.isEmpty())
        merged.append(AddressRecord());
    if (!records::Write_addressXMLData(
            records::CurrentAddressFile, merged, records::upperBound(merged)))
        return false;
    // Moved only now, since the write above still needed the list.
    records::AddressRecords = std::move(merged);
    records::ReadAddressFile(records::CurrentAddressFile);
    records::ReadCalendarFile(records::CurrentCalendarFile);
    records::runAddBirthdayEvents();
    return true;
}

bool saveCalendarImport(const QList<CalendarRecord> &added)
{
    // Nothing imported: the calendar file stays as it is, without a new ".bak".
    if (added.isEmpty())
        return true;
    // All changes go to this copy; a failed write simply drops it.
    QList<CalendarRecord> candidate = records::CalendarRecords;
    if (candidate.isEmpty())
        candidate.append(CalendarRecord());
    candidate.reserve(candidate.size() + added.size());
    // Uids are unique in the calendar: an imported record whose uid is taken (the same file
    // imported twice) gets a new one, as does one without.
    QSet<QString> uids;
    for (const CalendarRecord &r : std::as_const(candidate))
        uids.insert(r.Uid);
    for (CalendarRecord r : added) {
        while (r.Uid.isEmpty() || uids.contains(r.Uid))
            r.Uid = records::newDigestUid(QString::number(candidate.size()));
        // Entered at once, so two imported records sharing a uid are caught too: the first keeps
        // it, the second gets a new one.
        uids.insert(r.Uid);
        candidate.append(r);
    }
    if (!records::Write_XMLData(
            records::CurrentCalendarFile, candidate, records::upperBound(candidate)))
        return false;
    records::CalendarRecords = std::move(candidate);
    records::ReadCalendarFile(records::CurrentCalendarFile);
    records::runAddBirthdayEvents();
    // Taken after the reread and the birthday entries, which can change the number of records.
    const int last = records::upperBound(records::CalendarRecords);
    // Read once, so both computations use the same day even around midnight.
    const platform::OleDate today = platform::Date();
    compute::ComputeNextOccurrences(records::CalendarRecords, 1, last, today);
    compute::BuildDisplayTexts(records::CalendarRecords, 1, last, today, false);
    return true;
}

void reportImportFailure(const QString &title)
{
    ui::MsgBox(QStringLiteral("Fehler beim Import"), ui::Buttons::Ok, ui::Icon::Critical, title);
}

} // namespace exchange
