#pragma once

// The data file commands of the "Datei" menu: a new file, another file opened, or the data
// saved under another name, for the calendar, the address book, the diary and the notes.
//
// A file becomes current only when it was read whole (or written, for "Speichern unter"):
// a file that is damaged, or whose password is refused, leaves the open file, its data and
// the start files as they were, so nothing read only in part is ever written back.

#include "platform/textutils.h"
#include "records/filekind.h"

#include <QString>
#include <functional>
#include <optional>

namespace mainwindow {

// What the commands need of the window: its file dialogs (nullopt: cancelled), the busy
// pointer and the caption. Tests fill them with scripted answers.
struct FileCommandHost
{
    platform::OpenFileDialog openDialog;
    platform::OpenFileDialog saveDialog;
    std::function<void(bool busy)> setBusy;
    std::function<void()> setCaption;
};
FileCommandHost &fileCommandHost();

void File_New_Calendar_Click();
void File_New_Address_Click();
void File_New_Diary_Click();
void File_New_Notes_Click();
void File_Open_Calendar_Click();
void File_Open_Address_Click();
void File_Open_Diary_Click();
void File_Open_Notes_Click();
void File_Saveas_Calendar_Click();
void File_Saveas_Address_Click();
void File_Saveas_Diary_Click();
void File_Saveas_Notes_Click();

// "Neue Kalenderdatei" in its two steps, for the imports that offer a new file: the file is
// chosen (an existing one only after "Überschreiben?"), and made only once the import's source
// was read, so that a source refused or given up leaves the open calendar as it was.
// chooseNewCalendarFile: nullopt when the dialog or the question was cancelled.
std::optional<QString> chooseNewCalendarFile();
// Writes the empty calendar (an existing file kept as ".bak") and opens it as the command
// does; true when it is the open calendar.
bool makeNewCalendarFile(const QString &path);

// The kind test of "Kalenderdatei öffnen" for a calendar file the user picked: a protected
// one is asked its password ("Falsches Passwort" ends it), any other file is refused with
// "Keine Corvessa Kalender-Datei". nullopt when the file is not taken.
std::optional<records::FileKindCheck> checkCalendarFileToOpen(const QString &path);

// The text shown when the calendar takes no changes: it was not read whole, or its file
// holds something of another kind (calendarNotWritableRefusal).
QString calendarNotWritableText(const QString &path);

} // namespace mainwindow
