#pragma once

namespace mainwindow {
class MainForm;
}

namespace exchange {

// Registers the import, HTML export and print commands of the file menu.
void registerImports(mainwindow::MainForm &window);

} // namespace exchange
