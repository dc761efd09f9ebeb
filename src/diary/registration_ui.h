#pragma once

namespace mainwindow {
class MainForm;
}

namespace diary {

// Registers the diary's commands, pages, page clicks, tree and windows with the main window.
void registerDiary(mainwindow::MainForm &window);

} // namespace diary
