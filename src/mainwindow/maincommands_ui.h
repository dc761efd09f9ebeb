#pragma once

namespace mainwindow {

class MainForm;

// Registers the commands of the main window itself: stand-by and exit, the standard view
// and the month list, a new record on the calendar date, the global search, the help and
// About pages, the history steps and the go-to-date search of the toolbar. Called once at
// start, after the window exists.
void registerMainWindowCommands(MainForm &window);

} // namespace mainwindow
