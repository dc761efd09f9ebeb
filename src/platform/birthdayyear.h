#pragma once

// Birthdays without a year are kept in the year 100, the first year of the date range. That
// year is a common year and has no 29 February, so a birthday on that day needs its year:
// stored without one it would move to another day.

#include <QString>

namespace platform {

// True for 29 February, the one day a birthday without a year cannot be kept on.
bool isYearlessLeapDay(int month, int day);
// Why such a birthday is refused, and what the user can do, in German.
QString yearlessLeapDayMessage();

} // namespace platform
