#pragma once

// Two small pages that list the special days of the year entered last: the days of the
// special-days file with their dates in that year, and the named Sundays of the church year.

namespace views {

void Show_Holidays();
void Show_Sundays();

} // namespace views
