#pragma once

namespace mainwindow {
class MainForm;
}

namespace exchange {

// Registers the import and export commands of the file menu at start.
void registerExchange(mainwindow::MainForm &window);

} // namespace exchange
