#pragma once

// A termination signal (the desktop ending the session, a shut-down, Ctrl+C in a terminal)
// closes the program the way the desktop closes its window: through the exit path, which
// stores the settings. The program and the tests that send it the signal install the same
// bridge.

namespace mainwindow {
class MainForm;
}

namespace program {

// Turns SIGTERM, SIGINT and SIGHUP into the desktop's close of the window, run by its event
// loop: the open dialogs are closed as by their escape key, then the window ends.
void closeOnTerminationSignals(mainwindow::MainForm *window);

} // namespace program
