#include "compute/alarmstate.h"

#include <cmath>

namespace compute {

namespace {

// Moments are compared in whole seconds: the clock gives whole seconds and a lead is whole
// minutes, so rounding keeps an alarm due exactly now from ringing or not by float noise.
qint64 wholeSeconds(platform::OleDate moment)
{
    return std::llround(moment * 86400.0);
}

} // namespace

void decideAlarm(
    records::CalendarRecord &record, platform::OleDate referenceDate, platform::OleDate now)
{
    if (record.AlarmSnoozed != 0 || record.AlarmTime != 0)
        return;
    if (std::floor(referenceDate) != std::floor(now))
        return;
    if (record.RecurrenceKind == QLatin1String("always")
        || record.RecurrenceKind == QLatin1String("todo"))
        return;
    const platform::OleDate moment = record.NextOccurrence - record.AlarmBefore / 1440.0;
    if (wholeSeconds(moment) > wholeSeconds(now)) {
        record.AlarmTime = moment;
        record.AlarmArmed = 1;
    } else {
        record.AlarmTime = -1;
        record.AlarmArmed = 0;
    }
}

bool alarmDue(const records::CalendarRecord &record, platform::OleDate now)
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

void snoozeAlarm(records::CalendarRecord &record, int minutes, platform::OleDate now)
{
    record.AlarmTime = now + minutes / 1440.0;
    record.AlarmSnoozed = records::True;
}

void dismissAlarm(records::CalendarRecord &record)
{
    record.AlarmTime = -1;
    record.AlarmArmed = 0;
}

} // namespace compute
