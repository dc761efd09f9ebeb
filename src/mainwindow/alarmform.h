#pragma once

// The alarm window's logic: its caption, its page, and what its answers do to the record's
// alarm fields. The window itself is alarmform_ui.h.

#include "records/calendarrecord.h"

#include <QString>

namespace mainwindow {

// "Corvessa ZT - " and the alarm moment in the general date form.
QString alarmCaption(const records::CalendarRecord &record);
// The page of the record: its summary in its colour, in the pages' font.
QString alarmPageText(const records::CalendarRecord &record);
// The minutes of a snooze: the whole part of the number the text begins with; a text
// without a positive number means 5 minutes, so that a snooze never rings at once again.
int snoozeMinutes(const QString &text);

// The answers. "OK" (Enter, Esc) ends the alarm; "erinnern" rings it again after the
// minutes of the text; closing the window otherwise ends it and keeps the snooze mark.
void alarmAcknowledged(records::CalendarRecord &record);
void alarmSnoozed(records::CalendarRecord &record, const QString &minutesText);
void alarmClosed(records::CalendarRecord &record);

// The answer of the last alarm window, for the reminder loop: which answer, and the minutes
// of a snooze. Taking it clears it, so a window that closed without an answer reads None.
struct AlarmReply
{
    enum Answer { None, Acknowledged, Snoozed, Closed };
    Answer answer = None;
    int minutes = 0;
};
AlarmReply takeAlarmReply();

} // namespace mainwindow
