#pragma once

// The year view: twelve small month calendars, four rows of three, each with its weeks
// numbered; a day's class shows its kind, a day with entries its number in bold. Month
// headings, week numbers and days lead to the month list, the week and the day; resting the
// pointer on a day shows its holidays and entries in a pop-up.

#include "platform/oledate.h"

#include <QString>

namespace views {

// Draws the year of the date.
void Show_Year(platform::OleDate &date);

// The pop-up of a day of the year view drawn last: the long date, then the day's holidays
// (while holidays are shown) and the entries of the categories shown everywhere, one per
// line (CR LF between them), and the number of those lines. Each day is computed once per
// drawn page, from a copy of the records taken for that page, so the records themselves
// (their order, their computed values and alarms) stay as they are.
struct DayPopup
{
    QString text;
    int lines = 0;
};
DayPopup dayPopup(platform::OleDate day);

// The pop-up of a day of the navigation calendar beside the page: the long date, then the
// short texts of every entry of the day (no holidays; every category). Computed once per day
// until the next page is drawn, from a copy of the records, like dayPopup.
DayPopup navigationDayPopup(platform::OleDate day);

} // namespace views
