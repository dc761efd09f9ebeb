#pragma once

// The report of the records missed since the program last ran: built at start-up, shown in a
// window of its own when it lists any entry.
//
// What the program showed while it ran counts as seen: an entry whose alarm rang while it ran,
// and an entry without a time of day on a day it ran on (its alarm at the day's start, its
// page shown). So the report lists the alarms that came after the moment the program last ran
// (the rest of that day, and today before the start), and the whole days in between with all
// their entries.

#include "platform/htmldocument.h"
#include "platform/oledate.h"

#include <QStringList>
#include <functional>

namespace mainwindow {

// Element k (1 to n) holds the entries of the k-th missed day; element 0 stays empty.
extern QStringList MissedDayTexts;
// The alarms of the day of the last start that came after the program last ran (entries
// ending in "<br>"), shown in a row for that day; empty when none.
extern QString MissedLastDayText;
// The alarms of today that came while the program was not running, shown in a row for today;
// empty when none.
extern QString MissedAlarmsText;

// The moment up to which the reminder loop has handled alarms, kept in the settings
// ("LastAlarmCheck", local time "yyyy-mm-dd hh:nn:ss") for the next start.
void writeAlarmCheck(platform::OleDate moment);
bool readAlarmCheck(platform::OleDate *moment);

// The entries of the alarms of today's row: those whose moment came after the last stored
// check and not after `until`, on today or, for an occurrence of today or later, on the whole
// days missed. Nothing when the program has not run before, or ran today without storing a
// check.
QString missedAlarmsOfToday(platform::OleDate until);
// The same for the rest of the day of the last start when that was before today: the alarms
// after the program last ran (the stored check; without one, the start of that day), up to
// the day's end. Occurrences on the whole days after it are left to their own rows.
QString missedAlarmsOfLastDay(platform::OleDate until);

// The days between LastLoadedDate and today (neither of them counted); 0 or less when there
// are none, and 0 when LastLoadedDate is not a date.
int missedDayCount();

// Collects the alarms missed on the rest of the last day, the entries of the missed days and
// the alarms of today missed before the start and, when there is any, writes the page into
// oldEventsDocument() and shows the window `OldEvents`.
void TestIfOldEvents();

// The page the window shows.
platform::HtmlDocument &oldEventsDocument();
// Writes the page of MissedDayTexts into the document.
void writeOldEventsPage(platform::HtmlDocument &document);

// The window layer registers the window (modal; returns when it has closed). Without one,
// the page is written and nothing is shown.
void setOldEventsWindow(std::function<void()> show);
// The style text of the list pages (ListStyleSheet), registered by the page writers.
void setListStyleSheetSource(std::function<QString()> source);

} // namespace mainwindow
