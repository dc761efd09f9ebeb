#pragma once

namespace mainwindow {

class MainForm;

// Registers the commands of the data files ("Neu", "Öffnen", "Speichern unter",
// "Zusätzliche Dateien..."), of the options dialog and of the settings file with the window's
// dialogs. Called once at start, after the window exists.
void registerFileCommands(MainForm &window);

} // namespace mainwindow
