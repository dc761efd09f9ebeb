#include "records/calendarrecord.h"

#include "platform/clock.h"
#include "platform/oledate.h"
#include "records/freeids.h"
#include "records/md5.h"

#include <QRandomGenerator>
#include <QSet>

namespace records {

QList<CalendarRecord> CalendarRecords(1);
qint32 CalendarRecordCount = 0;
QStringList AddFiles { QString() };

qint32 NewEventId()
{
    return idsOf(CalendarRecords).next();
}

QString newDigestUid(const QString &middle)
{
    // The global generator is seeded once by the system, so two uids made in the same
    // second still differ.
    auto *random = QRandomGenerator::global();
    return MD5Hex(QString::number(random->generateDouble()) + middle
        + QString::number(random->generateDouble()));
}

QString NewEventUid()
{
    QSet<QString> taken;
    for (int i = 1; i <= upperBound(CalendarRecords); ++i)
        taken.insert(CalendarRecords.at(i).Uid);
    const QString stamp = platform::Format(platform::Now(), QStringLiteral("yyyymmddhhnnss"));
    QString uid;
    do {
        uid = newDigestUid(stamp);
    } while (taken.contains(uid));
    return uid;
}

} // namespace records
