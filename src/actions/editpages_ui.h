#pragma once

namespace mainwindow {
class MainForm;
}

namespace actions {

// Registers the four edit pages (event categories, note categories, address-list columns,
// special-day colours) with the main window: their page writers, their click actions, their
// Tools menu commands and the dialogs their actions open. Called once at start.
void registerEditPages(mainwindow::MainForm &window);

} // namespace actions
