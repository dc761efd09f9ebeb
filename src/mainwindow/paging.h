#pragma once

// How the calendar pages step from one period to the next, for the period keys and the
// pages' "<<" and ">>" buttons alike: the day and week pages by whole days, the month pages
// to the first of a month, the year page to the first of the date's month in another year.
// A step never leaves the days the pages can show (the years 100 to 9999): at an end there
// is no period beyond, and the page shown stays.

#include "platform/oledate.h"

#include <optional>

namespace mainwindow {

using platform::OleDate;

enum class PagePeriod { Day, Week, Month, Year };

// The date of the page n periods after the page of date (before it for a negative n); none
// when that period holds no day the pages can show. A week that reaches over an end still
// holds some: its date is then the end day, so that paging shows that week and stops there.
std::optional<OleDate> pagedDate(PagePeriod period, OleDate date, int n);

} // namespace mainwindow
