#pragma once

namespace mainwindow {
class MainForm;
}

namespace addresses {

// Registers the address book with the window at start: its commands, page writers, click
// actions, the birthday entries of the calendar and the openers of the address editor.
void registerAddresses(mainwindow::MainForm &window);
// The same without a window to own the dialogs (tests).
void registerAddressBook();

} // namespace addresses
