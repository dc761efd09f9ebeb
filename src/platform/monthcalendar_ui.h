#pragma once

// The month calendars of the program are Qt's calendar, set up alike: a day is chosen by a
// click or the arrow keys, never by digits typed while the calendar has the focus, and the
// short name of every weekday reads in full over its column.

class QCalendarWidget;

namespace platform {

// Turns off the calendar's hidden date editor, which reads typed digits in a way of its own
// and often lands on the calendar's lowest date without a word; and gives the calendar the
// least width at which every name and number in its grid reads in full (its own width
// follows the name of the month shown, and a narrow month cuts "Mo." to "…"). Call it again
// when the calendar's font, header or week-number column changes.
void setUpMonthCalendar(QCalendarWidget *calendar);

} // namespace platform
