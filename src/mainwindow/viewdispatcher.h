#pragma once

// The view dispatcher: draws the page of a display mode through the registered page writers
// (pagewriters.h), and the state that tells which page is shown.
//
// Display modes: 1 standard, 2 week, 3 month list, 4 list, 5 year, 6 day, 10 search in the
// calendar, 11 event list, 12 address list, 13 to-do list, 14 search in the addresses,
// 15 diary, 16 search in the diary, 17 telephone list, 18 diary range, 19 global search,
// 20 notes, 21 search in the notes, 22 notes range, 23 configurable address list, 24 month
// calendar, 99 a page of its own (searches, holidays, Sundays, edit pages).

#include "platform/oledate.h"

#include <QString>
#include <functional>

namespace mainwindow {

using platform::OleDate;

// The page shown.
extern qint16 DisplayMode;
// The last calendar page drawn (1 to 6 or 24); set by the calendar page writers only.
extern qint16 CalendarDisplayMode;
// The moment of the last ShowView.
extern OleDate LastDisplayTime;
// The day of the calendar page shown; start-up sets it to now.
extern OleDate DisplayDate;

// What the diary, notes and address pages are redrawn with.
extern OleDate DiaryDate;
extern OleDate DateRangeFrom;
extern OleDate DateRangeTo;
extern QString AddressListType;

// Draws the page of the mode. The date is used by the list page (mode 4) only: the day
// whose row is scrolled into view (0: none). Modes 21 and 22 redraw nothing; 7 to 9, 99 and
// every code outside 1 to 24 draw the standard view. A page whose writer is not registered
// is not drawn: the page shown stays.
void ShowView(qint16 &mode, OleDate &date);
// The same for a mode and date that are not variables of the caller.
void showView(qint16 mode, OleDate date = 0);

// True for the calendar pages (1 to 6 and 24), which show the alarms and the day.
bool isCalendarPage(qint16 mode);

// Draws the page shown (DisplayMode) anew, as the user left it: the to-do list keeps the order
// chosen on it. The pages that only their own writers draw (99: the address and global
// searches, the holidays, the edit pages; 21 and 22) are drawn from the navigation history's
// current entry, which is theirs.
void redrawShownPage();

// Called first by ShowView: repaints the main window (the window registers it).
void setRepaintHandler(std::function<void()> handler);

// The go-to-date command: asks a date (preset with the one entered last, else today) and
// draws the current calendar page at it, the diary at it from the diary, else the day view.
void SearchDate();

} // namespace mainwindow
