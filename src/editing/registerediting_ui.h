#pragma once

#include "platform/oledate.h"

#include <functional>

namespace mainwindow {
class MainForm;
}

namespace editing {

// Registers the record editor with the main window, the record and new-entry actions with
// the page click dispatcher, the new-entry chooser and the quick entries with their openers
// (chooser, tray menu), and the menu commands "Edit_Birthday", "Edit_Event" and "Edit_Todo".
// calendarDate gives the day of the navigation calendar, which the menu commands preset;
// without one they take today. Called once at start.
void registerEditing(std::function<platform::OleDate()> calendarDate = {});
void registerEditing(mainwindow::MainForm &window);

// The menu commands, as registered.
void Edit_Birthday_Click();
void Edit_Event_Click();
void Edit_Todo_Click();

} // namespace editing
