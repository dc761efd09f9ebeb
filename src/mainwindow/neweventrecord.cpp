/*
 * Puts a new entry into CalendarRecords before its editor opens and takes it out again when the
 * editor discards it. NewEventRecord fills in and appends the record, then showRecordDetails
 * passes its index to the registered hook through the shared variables. The answer is read from
 * DiscardNewEvent and CurrentEventIndex as soon as the hook returns, so the hook must not return
 * before the editing is finished.
 */
#include "mainwindow/neweventrecord.h"

#include "mainwindow/viewdispatcher.h"
#include "records/calendarrecord.h"
#include "settings/settings.h"

#include <utility>

namespace mainwindow {

using namespace platform;
using records::CalendarRecord;
using records::CalendarRecords;

OleDate NewEntryDate = 0;
OleDate NewEntryTime = 1;
qint32 CurrentEventIndex = 0;
OleDate CurrentEventDay = NoDate;
bool EventIsNew = false;
bool DiscardNewEvent = false;

namespace {

std::function<void()> &recordDetailsHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

void setRecordDetailsHook(std::function<void()> hook)
{
    recordDetailsHook() = std::move(hook);
}

bool recordDetailsRegistered()
{
    return bool(recordDetailsHook());
}

void showRecordDetails(qint32 index, OleDate day, bool isNew)
{
    CurrentEventIndex = index;
    CurrentEventDay = day;
    EventIsNew = isNew;
    DiscardNewEvent = false;
    if (recordDetailsHook())
        recordDetailsHook()();
    else if (isNew)
        DiscardNewEvent = true;
    // DiscardNewEvent is left as it is, since the caller reads it after the return.
    EventIsNew = false;
}

OleDate presentQuarterHour()
{
    const OleDate now = Now();
    // The integer division drops the started quarter: at 10:44, 44 / 15 is 2, which gives 10:30.
    return TimeSerial(Hour(now), 15 * (Minute(now) / 15), 0);
}

bool removeRecordByUid(const QString &uid)
{
    // An empty uid would match the first record that has none.
    if (uid.isEmpty())
        return false;
    for (int i = 1; i <= records::upperBound(CalendarRecords); ++i) {
        if (CalendarRecords.at(i).Uid == uid) {
            CalendarRecords.removeAt(i);
            return true;
        }
    }
    return false;
}

void NewEventRecord(OleDate &date, qint16 &todo)
{
    CalendarRecord record;
    record.RecurrenceKind = todo != 0 ? QStringLiteral("todo") : QStringLiteral("none");
    // A time of day is a fraction below 1, so 1 can stand for "none" while 0 remains a valid
    // midnight preset.
    record.StartTime = NewEntryTime != 1 ? NewEntryTime : presentQuarterHour();
    // The duration is in minutes, 1440 to the day: 90 minutes add 0.0625. The half second of
    // tolerance below catches a sum that rounding leaves just short of midnight.
    const OleDate end = record.StartTime + settings::SettingDefaultDuration / 1440.0;
    // An end that reaches midnight would fall on the next day.
    record.EndTime = end >= 1.0 - 0.5 / 86400.0 ? TimeSerial(23, 59, 0) : end;
    record.StartDate = date;
    record.EndKind = QStringLiteral("none");
    record.Category = QStringLiteral("Nicht abgelegt");
    record.Group = 5;
    record.Id = records::NewEventId();
    record.DaysBefore = settings::SettingDefaultDaysBefore;
    record.Uid = records::NewEventUid();
    CalendarRecords.append(record);

    showRecordDetails(records::upperBound(CalendarRecords), NoDate, true);

    if (DiscardNewEvent) {
        // The editor leaves CurrentEventIndex on the record it discards ("Neu" may have
        // replaced the first one); it is found again by its uid, so a record that moved
        // meanwhile is never taken for it.
        QString uid;
        // With an index out of range the uid stays empty and nothing is removed.
        if (CurrentEventIndex >= 1 && CurrentEventIndex <= records::upperBound(CalendarRecords))
            uid = CalendarRecords.at(CurrentEventIndex).Uid;
        removeRecordByUid(uid);
        records::CalendarRecordCount = records::upperBound(CalendarRecords);
    }
    showView(DisplayMode, 0);
}

void newEventRecord(OleDate date, bool todo)
{
    qint16 flag = todo ? 1 : 0;
    NewEventRecord(date, flag);
}

} // namespace mainwindow
