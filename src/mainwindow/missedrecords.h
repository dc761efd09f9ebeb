#pragma once

// The report of the records that fell on the days between the last start and today: built
// at start-up, shown in a window of its own when any of those days has an entry.

#include "platform/htmldocument.h"
#include "platform/oledate.h"

#include <QStringList>
#include <functional>

namespace mainwindow {

// Element k (1 to n) holds the entries of the k-th missed day; element 0 stays empty.
extern QStringList MissedDayTexts;
// The alarms of today that came while the program was not running (entries ending in
// "<br>"), shown in a row for today; empty when none.
extern QString MissedAlarmsText;

// The moment up to which the reminder loop has handled alarms, kept in the settings
// ("LastAlarmCheck", local time "yyyy-mm-dd hh:nn:ss") for the next start.
void writeAlarmCheck(platform::OleDate moment);
bool readAlarmCheck(platform::OleDate *moment);

// The entries of the alarms whose moment fell on today, after the last stored check and
// not after `until`. Nothing when the program has not run before, or ran today without
// storing a check.
QString missedAlarmsOfToday(platform::OleDate until);

// The days between LastLoadedDate and today (neither of them counted); 0 or less when there
// are none, and 0 when LastLoadedDate is not a date.
int missedDayCount();

// Collects the entries of the missed days and the alarms of today missed before the start
// and, when there is any, writes the page into oldEventsDocument() and shows the window
// `OldEvents`.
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
