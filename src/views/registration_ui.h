#pragma once

namespace mainwindow {
class MainForm;
}

namespace views {

// Registers the page writers with the main window's view dispatcher, the style texts and the
// navigation calendar's bold days with its start-up, and the window as the one the pages set
// their frame in. Called once at start, after the window exists.
void registerViews(mainwindow::MainForm &window);

} // namespace views
