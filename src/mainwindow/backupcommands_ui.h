#pragma once

// The backup of the main window: the command "File_Backup" (the backup dialog) and the
// automatic backup step of the reminder loop.

class QWidget;

namespace mainwindow {

// Registers the command and fills the loop's AutoBackup step; window owns the dialog.
void registerBackup(QWidget *window);

} // namespace mainwindow
