#pragma once

// The reminder loop: the handler of the main window's one-second timer Timer1. It keeps the
// side panel's day text current, rebuilds the alarm state and the tray tooltip after every
// change of the calendar, fires the alarms that have come (one alarm window per record, or
// the main window raised with a sound), and reloads the address book and the calendar when
// the day changes.
//
// The loop works on a ReminderHost, which the main window implements and tests fake, so a
// whole day of alarms runs in a test with a set clock.
//
// Rules the loop keeps, because an alarm must come on time, once, every time:
// - The loop runs whatever page is shown: the lists, the address pages and the edit pages
//   too. It redraws only a calendar page; any other page keeps what the user ticked or typed
//   until the change of day, which draws the page shown anew (never another one).
// - A calendar page that the loop draws anew keeps its scroll position; only the change of
//   day places the page as its writer does (the month list at today's row).
// - The change of day is noticed from the loop's own day, never from the drawing of pages.
// - Whether alarms are due is decided from the records' alarm fields; with nothing pending
//   a tick neither sorts nor redraws.
// - Alarms belong to occurrences: every occurrence whose alarm moment has come since the
//   last tick rings once, whether the moment is exactly midnight, lies on the day before the
//   occurrence, or passed while a dialog was open; rung occurrences and running snoozes
//   outlive every reload of the calendar; a snooze lasts its minutes of real time.
// - An alarm whose moment passed while the loop was off fires once, on the next tick.
// - Timers switched off around the alarm windows are switched on again on every way out.
// - While a modal dialog is open (the record editor, a message box) alarms still fire, but
//   the calendar is neither reloaded nor re-sorted nor redrawn: a dialog may hold a record's
//   position. The held-back work runs on the first tick after the dialog has closed.

#include "mainwindow/mainform.h"
#include "platform/oledate.h"
#include "records/calendarrecord.h"

#include <QString>
#include <functional>

namespace mainwindow {

using platform::OleDate;

// The earliest moment at which an armed alarm rings (a past moment when one is overdue);
// 0 when no alarm is armed. Set by the rebuild.
extern OleDate NextAlarmTime;
// The tooltip of the tray icon, composed by the rebuild; empty until the first rebuild.
extern QString TrayToolTip;
// The record the alarm window shows.
extern qint16 AlarmRecordIndex;
// Set when the navigation calendar's bold days are to be marked anew on the next tick.
extern bool BoldDaysStale;
// The direction of the event list's order; the rebuild sorts the calendar that way.
extern bool EventListSortAscending;

// What the loop asks of the main window.
class ReminderHost
{
public:
    virtual ~ReminderHost() = default;

    virtual void setDayText(const QString &text) = 0;
    virtual void showNavigationDate(OleDate date) = 0;
    // The moon picture and the bold days of the navigation calendar.
    virtual void refreshMoon() = 0;
    virtual void refreshBoldDays() = 0;
    // True while the main window is in stand-by (hidden in the tray, or minimised there).
    virtual bool inStandby() const = 0;
    // Puts today's icon and TrayToolTip into the tray icon.
    virtual void SetTaskbarIcon() = 0;
    // Shows the alarm window of AlarmRecordIndex modally; returns when it has closed.
    virtual void showAlarmForm() = 0;
    virtual void playAlarmSound() = 0;
    // The "standard" alarm: leaves stand-by, shows the window, in the normal state.
    virtual void raiseForAlarm() = 0;
    virtual void setTimerRunning(MainTimer timer, bool running) = 0;
    // True while a modal dialog or message box of the program is open.
    virtual bool modalDialogOpen() const = 0;
};

// The tick.
void Timer1_Timer(ReminderHost &host);

// The 60-second tray refresh: only while the window is in stand-by.
void TimerTaskbarIcon_Timer(ReminderHost &host);

// Plays the alarm sound SoundFile once, without waiting; a relative name is taken from the
// program's folder.
void PlayAlarmSound();
// The window layer registers the player; without one nothing plays.
void setSoundPlayer(std::function<void(const QString &path)> player);

// Dialogs that the loop cannot see as modal windows (or that open before their window does)
// mark themselves open around their use, so the loop holds back its reloads and re-sorts.
// The guard may be nested.
void beginModalDialog();
void endModalDialog();
class ModalDialogGuard
{
public:
    ModalDialogGuard() { beginModalDialog(); }
    ~ModalDialogGuard() { endModalDialog(); }
    ModalDialogGuard(const ModalDialogGuard &) = delete;
    ModalDialogGuard &operator=(const ModalDialogGuard &) = delete;
};

// Switches the reminder loop on or off (the record editor switches it on as it closes).
// The main window registers the switch; without a window nothing happens.
void setReminderLoopRunning(bool running);
void setReminderLoopSwitch(std::function<void(bool running)> handler);

// The state of the loop back to that of a fresh start (the day it handles is today): no
// alarm has rung, none is postponed, and alarms are rung from the moment the program began
// watching (now when 0). The start-up calls it before switching the loop on; tests call it
// between cases.
void resetReminderLoop(OleDate watchingSince = 0);

// The sort key the rebuild gives a record: its alarm moment, then its next occurrence,
// priority, start date and summary.
QString alarmSortKey(const records::CalendarRecord &record);

} // namespace mainwindow
