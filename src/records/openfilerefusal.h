#pragma once

// The one refusal of every command that writes a file the user picked (an export, a template,
// a new file, a save under another name, a print to a file): a file the program has open as
// its data, or its settings file, is never replaced by it, nor is a name the program keeps for
// itself beside them. The window would go on showing the records from memory while the file on
// disk holds something else, and the next start would find no data of its kind there. The
// copies the program keeps on its own account meet the same gate. Imports have theirs here
// too: an open file is never read into itself.

#include "records/openfiles.h"

#include <QString>

namespace records {

// "Die Datei … ist als Kalenderdatei geöffnet und kann hier nicht überschrieben werden.", with
// the role's name (openDataFileName).
QString openDataFileRefusalText(const QString &path, OpenDataFile role);

// "Die Datei … ist die Einstellungsdatei von Corvessa ZT und kann hier nicht überschrieben
// werden.": the user's settings store, which the program writes whole at every save.
QString settingsFileRefusalText(const QString &path);

// "Die Datei … ist die Sicherungskopie von … und kann hier nicht überschrieben werden.": the
// ".bak" copy of an open file, which that file's next save makes anew.
QString backupCopyRefusalText(const QString &path, const QString &openFile);

// The refusal of a name the program keeps for itself, for a file the user named: the ".bak"
// copy of an open data file, the settings store's lock, and the names the platform keeps
// (its temporary names, the single program's lock and socket); empty for any other name.
QString keptNameRefusalText(const QString &path);

// The refusal for the path: the settings store's, the open data file's unless the file is
// open in the role `own`, or that of a name the program keeps for itself; empty when the
// path names none of them.
QString openFileRefusalText(const QString &path, OpenDataFile own = OpenDataFile::None);

// Why a copy the program writes on its own account (platform::WriteFor::Copy: a ".bak", the
// copy kept of a replaced file, an ".old" copy) must not be written at the path, for
// platform::saveFailedText: the path names an open data file in any role, the settings store
// or its lock. Empty otherwise.
QString copyRefusalReason(const QString &path);

// When the path names an open data file or the user's settings store, shows the refusal
// (error icon, the command's title) and returns true: the command then stops before it asks
// or writes anything. A file open in the role `own` is the command's own to replace (a new
// calendar over the open calendar file) and passes.
bool refuseOpenDataFile(
    const QString &path, const QString &title, OpenDataFile own = OpenDataFile::None);

// Makes these refusals the gate of every write (platform::setWriteGate): openFileRefusalText
// for a file the user named (an export, a template, a settings export, a print to a file:
// platform::WriteFor::User), copyRefusalReason for a copy the program keeps, so that no way
// of writing a file, the ones to come included, can replace an open file. Called at start.
void guardOpenFilesFromUserWrites();

// An import reads another file into the open file of the role `target`. Picked as its own
// source, that file would be read into itself and every entry doubled: the text of this
// refusal, or empty when the source is another file (any name of the file counts).
QString importOfOpenFileText(const QString &source, OpenDataFile target);
// Shows that refusal (error icon, the command's title) and returns true when it applies: the
// import then stops before it reads or asks anything.
bool refuseImportOfOpenFile(const QString &source, OpenDataFile target, const QString &title);

} // namespace records
