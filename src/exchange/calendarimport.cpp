#include "exchange/calendarimport.h"

#include "exchange/csvreader.h"
#include "exchange/importcommit.h"
#include "platform/messages.h"
#include "records/calendarfile.h"
#include "records/filekind.h"
#include "records/freeids.h"
#include "records/scanner.h"

namespace exchange {

using records::CalendarRecord;

bool readCalendarFileApart(const QString &path, QList<CalendarRecord> *out)
{
    const QString title = QStringLiteral("Datei importieren");
    const records::FileKindCheck kind = records::checkFileKind(path);
    // A wrong or cancelled password, or a file that cannot be read, has been told; nothing
    // is read.
    if (kind.told())
        return false;
    // The reader refuses, with its message, a file that is no calendar.
    const QString text = records::Get_XML_File(path);
    if (text.isEmpty())
        return false;
    QList<CalendarRecord> work;
    const records::RecordCut cut
        = records::Get_XMLRecords(text, work, kind.passwordChecked ? kind.password : QString());
    if (!cut.complete || cut.undecipherable > 0) {
        ui::MsgBox(importFailedText(
                       path, QStringLiteral("Die Datei konnte nicht vollständig gelesen werden.")),
            ui::Buttons::Ok, ui::Icon::Critical, title);
        return false;
    }
    const int n = records::upperBound(work);
    if (n > 0 && !records::Get_XMLData(work, 1, n))
        return false;
    // The records are numbered anew, in their order, above the calendar's ids and their own.
    records::FreeIds ids = records::idsOf(records::CalendarRecords);
    QList<CalendarRecord> result;
    result.reserve(n);
    for (int i = 1; i <= n; ++i) {
        CalendarRecord r = work.at(i);
        ids.take(r.Id);
        r.Id = ids.next();
        r.Source.clear();
        r.SourceIndex = 0;
        r.Selected = 0;
        r.BuiltIn = false;
        result.append(r);
    }
    *out = std::move(result);
    return true;
}

} // namespace exchange
