#pragma once

// Every subsystem plugs its pages, commands, click handlers and dialogs into the main window
// at start, in this one order; the program and the tests that drive the whole program
// register through this function, so that both run the same wiring.

namespace mainwindow {
class MainForm;
}

namespace program {

void registerSubsystems(mainwindow::MainForm &window);

} // namespace program
