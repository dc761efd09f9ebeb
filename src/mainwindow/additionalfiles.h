#pragma once

// The additional calendar files: other calendar files whose records are shown with those of
// the open calendar. Their list lives in the calendar file (AddFiles in memory); the dialog
// "Zusätzliche Dateien verwalten" edits it, and OK writes the calendar and reads it again.

#include "platform/textutils.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace mainwindow {

// "Mit <calendar> werden angezeigt:", with the open calendar file or the path given.
QString additionalFilesHeader();
QString additionalFilesHeader(const QString &calendarFile);
// The list as the dialog starts with it: AddFiles 1 to the upper bound.
QStringList additionalFilesList();

// "Hinzufügen": asks for a file and appends it to the lines when it is a calendar file of
// the program (tested as "Kalenderdatei öffnen" tests it) that is neither the open calendar
// nor listed already. False, after the message that says why, when nothing was added.
bool addAdditionalFile(QStringList &lines, const platform::OpenFileDialog &openDialog);

// OK: the lines become AddFiles, the calendar file is written with them and read again with
// the records of the listed files, and the page is drawn anew. When the write fails the
// list stays as it was.
void applyAdditionalFiles(const QStringList &lines);

// The dialog: shown modally with the list; the edited list after OK, nullopt otherwise.
using AdditionalFilesDialog = std::function<std::optional<QStringList>(const QStringList &lines)>;
void setAdditionalFilesDialog(AdditionalFilesDialog dialog);

// The menu command "Zusätzliche Dateien...".
void File_Additional_Click();

} // namespace mainwindow
