/*
 * Defines the shared address array and makes ids and uids by looking at what it holds at the time
 * of the call.
 */
#include "records/addressrecord.h"

#include "platform/oledate.h"
#include "records/calendarrecord.h"
#include "records/freeids.h"
#include "records/sorts.h"

#include <QSet>

namespace records {

// Starts with one element, so the scratch record exists before a file is read.
QList<AddressRecord> AddressRecords(1);
qint32 AddressRecordCount = 0;
bool AddressFileConverted = false;

qint32 NewAddressId()
{
    return idsOf(AddressRecords).next();
}

QString NewAddressUID(qint32 index)
{
    Q_UNUSED(index);
    QSet<QString> taken;
    // Starts at 1: the scratch record's uid does not count as taken.
    for (int i = 1; i <= upperBound(AddressRecords); ++i)
        taken.insert(AddressRecords.at(i).Uid);
    const QString stamp = platform::Format(platform::Now(), QStringLiteral("yyyymmddhhnnss"));
    QString uid;
    do {
        uid = newDigestUid(stamp);
    } while (taken.contains(uid));
    return uid;
}

void SortAddressRecords(QList<AddressRecord> &records, bool ascending)
{
    sortByValue(records, ascending,
        [](const AddressRecord &record) -> const QVariant & { return record.SortKey; });
}

} // namespace records
