#pragma once

// The display menu's commands of the calendar pages, registered by their menu item names.

namespace views {

// Display_Standard, Display_List, Display_Day, Display_Week, Display_Month,
// Display_Month_Calendar, Display_year, Display_Holidays and Display_Sundays.
void registerCalendarCommands();
// Edit_List, Edit_TodoList and Edit_search: the event list, the to-do list and the search.
void registerListCommands();

} // namespace views
