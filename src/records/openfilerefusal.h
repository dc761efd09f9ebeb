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

// Why the path names no file of the user's but one the program keeps for itself, as the
// middle of a sentence that begins "Die Datei …": "ist die Sicherungskopie von …" for the
// ".bak" copy of one of the files given, and for any name ending in ".bak" (the copy of the
// file of that name beside it, or of whatever file comes there: its next save replaces it);
// "ist Corvessa ZT selbst vorbehalten" for the settings store's lock and the names the
// platform keeps (its temporary names, the single program's lock and socket). Empty for any
// other name.
QString keptNameClause(const QString &path, const QStringList &files);
// The refusal of such a name for a file the user named, with the open files given: "Die
// Datei … ist … und kann hier nicht überschrieben werden." and the advice; empty for any
// other name.
QString keptNameRefusalText(const QString &path);
// The same with the files given instead of the open files: the files the start is about to
// open.
QString keptNameRefusalText(const QString &path, const QStringList &files);

// Why no role may take the file at path as its data file, whatever files are open: it is the
// settings store ("ist die Einstellungsdatei von Corvessa ZT"), which the program writes
// whole at every save of its settings, or a name the program keeps for itself
// (keptNameClause). Empty otherwise. The one test of every way a file is taken: the start,
// the options' file boxes, Öffnen, the additional files, Neu and Speichern unter.
QString programFileClause(const QString &path, const QStringList &files);
// That refusal in the words of the commands (settingsFileRefusalText, keptNameRefusalText).
QString programFileRefusalText(const QString &path, const QStringList &files);
// That refusal in the words of a command that only reads the file ("Öffnen", a file added to
// the calendar's list): "Die Datei … ist die Sicherungskopie von … und wird nicht geöffnet."
// and the advice.
QString programFileOpenRefusalText(const QString &path, const QStringList &files);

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

// The refusal of a file picked to be read as the data file of the role `own` ("Öffnen", a file
// added to the calendar's list): the settings store or a name the program keeps for itself
// beside the open files (programFileOpenRefusalText), or, in the words of "Neu", a file open
// in another role under any name (openFilesReachedBy: openDataFileRefusalText). Opening a
// calendar replaces the list of its additional files, so those do not count for the calendar.
// Empty when the file may be taken.
QString roleFileRefusalText(const QString &path, OpenDataFile own);
// Shows that refusal (error icon, the command's title) and returns true when it applies.
bool refuseFileForRole(const QString &path, OpenDataFile own, const QString &title);

// The refusal of the start file at index among the start files of the roles (the options'
// boxes): the program's own file (programFileRefusalText, with the other start files), or
// "Die Datei … ist als Notizdatei eingestellt und kann nicht zugleich Kalenderdatei sein.",
// when another of them names the same file, which the next start would then open in two
// roles. Empty otherwise.
QString startFileRefusalText(const QList<RoleFile> &startFiles, int index);

// Why a save of the role `own` must not be written at the path, for
// platform::saveFailedText: "Unter diesem Namen ist die Kalenderdatei geöffnet" when the file
// is open in another role; empty otherwise.
QString otherRoleWriteReason(const QString &path, OpenDataFile own);
// Why no save may be written at the path: it names the open files of two roles at once
// ("Unter diesem Namen sind die Kalenderdatei und die Notizdatei geöffnet"), so a save of
// either would replace the other. Empty otherwise.
QString sharedFileReason(const QString &path);

// Makes these refusals the gate of every write (platform::setWriteGate): openFileRefusalText
// for a file the user named (an export, a template, a settings export, a print to a file:
// platform::WriteFor::User), copyRefusalReason for a copy the program keeps, and
// sharedFileReason for the program's own files (platform::setProgramWriteGate), so that no
// way of writing a file, the ones to come included, can replace an open file. Called at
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
