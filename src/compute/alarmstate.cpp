#include "compute/alarmstate.h"

#include "compute/occurrences.h"

#include <QSet>

#include <cmath>

namespace compute {

OleDate AlarmHorizon = 0;

namespace {

QSet<std::pair<QString, qint64>> &rungAlarms()
{
    static QSet<std::pair<QString, qint64>> rung;
    return rung;
}

// The occurrence for a reference day when it falls on that day or later; 0 when the
// record has no occurrence from that day on.
OleDate occurrenceFrom(const records::CalendarRecord &record, double day)
{
    const OleDate next = nextOccurrenceOf(record, day);
    const double nextDay = std::floor(next);
    if (nextDay < day || nextDay == 0)
        return 0;
    if (record.RecurrenceKind == QLatin1String("overnight")
        && nextDay != std::floor(record.StartDate))
        return 0;
    return next;
}

} // namespace

bool ringsAlarms(const records::CalendarRecord &record)
{
    // Told by the length and the first letter, for most kinds without a comparison of texts;
    // the reminder loop asks for every record at every rebuild.
    const QString &kind = record.RecurrenceKind;
    if (kind.size() == 6 && kind.front() == u'a')
        return kind != QLatin1String("always");
    if (kind.size() == 4 && kind.front() == u't')
        return kind != QLatin1String("todo");
    return true;
}

bool hasTimeOfDay(const records::CalendarRecord &record)
{
    if (record.AddTime != 0)
        return true;
    const double time = record.StartTime - std::floor(record.StartTime);
    return ringsAlarms(record) && wholeSeconds(time) % 86400 != 0;
}

OccurrenceAlarm nextOccurrenceAlarm(const records::CalendarRecord &record, OleDate after)
{
    if (!ringsAlarms(record) || !std::isfinite(after))
        return {};
    const double lead = record.AlarmBefore / 1440.0;
    const qint64 afterSeconds = wholeSeconds(after);
    // The occurrence on the day the lead reaches from `after` may ring before it; any
    // occurrence of a later day rings after it.
    const double day = std::floor(after + lead);
    for (const double reference : { day, day + 1 }) {
        const OleDate occurrence = occurrenceFrom(record, reference);
        if (occurrence == 0) {
            if (reference == day)
                continue; // an excepted day: the next day's rule may still give one
            break;
        }
        const OleDate moment = occurrence - lead;
        if (wholeSeconds(moment) > afterSeconds && moment > 0)
            return { occurrence, moment };
    }
    return {};
}

OleDate armedOccurrence(const records::CalendarRecord &record)
{
    const qint64 seconds = wholeSeconds(record.AlarmTime) + qint64(record.AlarmBefore) * 60;
    return seconds / 86400.0;
}

void decideAlarm(records::CalendarRecord &record, OleDate referenceDate, OleDate now)
{
    if (record.AlarmSnoozed != 0 || record.AlarmTime != 0)
        return;
    if (std::floor(referenceDate) != std::floor(now))
        return;
    if (!ringsAlarms(record))
        return;
    OccurrenceAlarm alarm = nextOccurrenceAlarm(record, AlarmHorizon > 0 ? AlarmHorizon : now);
    // An occurrence that rang already (the clock was set back) rings no second time.
    if (alarm.valid() && !rungAlarms().isEmpty()) {
        const QString key = alarmRecordKey(record);
        for (int n = 0; n < 3 && alarm.valid() && alarmRung(key, alarm.occurrence); ++n)
            alarm = nextOccurrenceAlarm(record, alarm.moment);
    }
    if (alarm.valid()) {
        record.AlarmTime = alarm.moment;
        record.AlarmArmed = 1;
    } else {
        record.AlarmTime = -1;
        record.AlarmArmed = 0;
    }
}

bool alarmDue(const records::CalendarRecord &record, OleDate now)
{
    return record.AlarmArmed == 1 && record.AlarmTime > 0
        && wholeSeconds(record.AlarmTime) <= wholeSeconds(now);
}

void acknowledgeAlarm(records::CalendarRecord &record)
{
    record.AlarmArmed = 0;
    record.AlarmTime = -1;
    record.AlarmSnoozed = records::False;
}

void snoozeAlarm(records::CalendarRecord &record, int minutes, OleDate now)
{
    record.AlarmTime = now + minutes / 1440.0;
    record.AlarmSnoozed = records::True;
}

void dismissAlarm(records::CalendarRecord &record)
{
    record.AlarmTime = -1;
    record.AlarmArmed = 0;
}

QString alarmRecordKey(const records::CalendarRecord &record)
{
    if (record.Uid.size() == 32 && record.Uid == record.StoredUid)
        return record.Uid;
    return record.Source + QLatin1Char('\n') + QString::number(record.Id) + QLatin1Char('\n')
        + record.Summary;
}

void markAlarmRung(const QString &key, OleDate occurrence)
{
    rungAlarms().insert({ key, wholeSeconds(occurrence) });
}

bool alarmRung(const QString &key, OleDate occurrence)
{
    return rungAlarms().contains({ key, wholeSeconds(occurrence) });
}

void forgetRungBefore(OleDate moment)
{
    const qint64 limit = wholeSeconds(moment);
    auto &rung = rungAlarms();
    for (auto it = rung.begin(); it != rung.end();) {
        if (it->second < limit)
            it = rung.erase(it);
        else
            ++it;
    }
}

QList<AlarmSnooze> &alarmSnoozes()
{
    static QList<AlarmSnooze> snoozes;
    return snoozes;
}

qint64 earliestSnooze()
{
    qint64 earliest = 0;
    for (const AlarmSnooze &s : alarmSnoozes()) {
        if (earliest == 0 || s.dueMs < earliest)
            earliest = s.dueMs;
    }
    return earliest;
}

void clearAlarmMemory()
{
    AlarmHorizon = 0;
    rungAlarms().clear();
    alarmSnoozes().clear();
}

} // namespace compute
