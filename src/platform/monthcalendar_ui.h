#pragma once

// The month calendars of the program are Qt's calendar, set up alike: a day is chosen by a
// click or the arrow keys, never by digits typed while the calendar has the focus, Return in
// its month or year box confirms it there and goes no further (to a dialog's default button),
// and the short name of every weekday reads in full over its column.

class QCalendarWidget;

namespace platform {

// Turns off the calendar's hidden date editor, which reads typed digits in a way of its own
// and often lands on the calendar's lowest date without a word; keeps Return in the header's
// boxes inside the calendar, where Qt's year box takes the year typed and then hands the key
// on to the window (a dialog's "OK" on the old date, the main window's stand-by); and gives
// the calendar the least width at which every name and number in its grid reads in full (its
// own width follows the name of the month shown, and a narrow month cuts "Mo." to "…"). Call
// it again when the calendar's font, header or week-number column changes.
void setUpMonthCalendar(QCalendarWidget *calendar);

} // namespace platform
