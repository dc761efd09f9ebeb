#pragma once

// The one refusal of every command that writes a file the user picked (an export, a template,
// a new file, a save under another name, a print to a file): a file the program has open as
// its data, or its settings file, is never replaced by it. The window would go on showing the
// records from memory while the file on disk holds something else, and the next start would find no
// data of its kind there. Imports have theirs here too: an open file is never read into itself.

#include "records/openfiles.h"

#include <QString>

namespace records {

// "Die Datei … ist als Kalenderdatei geöffnet und kann hier nicht überschrieben werden.", with
// the role's name (openDataFileName).
QString openDataFileRefusalText(const QString &path, OpenDataFile role);

// "Die Datei … ist die Einstellungsdatei von Corvessa ZT und kann hier nicht überschrieben
// werden.": the user's settings store, which the program writes whole at every save.
QString settingsFileRefusalText(const QString &path);

// The refusal for the path: the settings store's, or the open data file's unless the file is
// open in the role `own`; empty when the path names neither.
QString openFileRefusalText(const QString &path, OpenDataFile own = OpenDataFile::None);

// When the path names an open data file or the user's settings store, shows the refusal
// (error icon, the command's title) and returns true: the command then stops before it asks
// or writes anything. A file open in the role `own` is the command's own to replace (a new
// calendar over the open calendar file) and passes.
bool refuseOpenDataFile(
    const QString &path, const QString &title, OpenDataFile own = OpenDataFile::None);

// Makes the same refusal the gate of every write of a file the user named (an export, a
// template, a settings export, a print to a file: platform::WriteFor::User), so that no way
// of writing such a file, the ones to come included, can replace an open file. Called at
// start.
void guardOpenFilesFromUserWrites();

// An import reads another file into the open file of the role `target`. Picked as its own
// source, that file would be read into itself and every entry doubled: the text of this
// refusal, or empty when the source is another file (any name of the file counts).
QString importOfOpenFileText(const QString &source, OpenDataFile target);
// Shows that refusal (error icon, the command's title) and returns true when it applies: the
// import then stops before it reads or asks anything.
bool refuseImportOfOpenFile(const QString &source, OpenDataFile target, const QString &title);

} // namespace records
