#pragma once

// The data files the start opens: each role's start file from its setting, never one file in
// two roles, and never a file the role must not write over. Opened twice, a file would be
// replaced by the save of either role (a note saved over the calendar), under whatever names
// the settings give it: a [DataFolder] path, a relative one, a symbolic or a hard link. The
// settings file, a name the program keeps for itself and a file of another kind would be
// replaced by the role's first save: the start refuses them as "Öffnen" does.

namespace records {

// Makes the start files the open files of their roles (CurrentCalendarFile from
// SettingDefaultFilename, CurrentAddressFile, CurrentDiaryFile, CurrentNotesFile likewise).
// A file that two roles name is kept by the role whose kind its head declares, else by the
// first of the calendar, the addresses, the diary and the notes that may take it; a calendar
// file that the calendar lists as an additional file stays in that list. No role takes the
// settings file, a name the program keeps for itself (any ".bak" copy, a save's temporary
// name, a lock: programFileClause), or a file that is there and holds something of another
// kind (an empty one may become the role's file; one that cannot be read is left to its
// reader, which writes nothing over it). Every role that names such a file leaves it first;
// then each takes its own file, as when its start file is missing: the default of its
// setting, or, where that is no file it may take, the first name beside it that is
// ("notizen-beispiel (2).cvn"). A file of the role's kind there is taken; where there is none,
// or an empty one, the start makes a new file of the role as "Neu" makes it, so that no reader
// calls it missing or invalid, now or at a later start. The setting takes that file as well,
// and a message says why the start file was refused (what the program keeps it for, or that it
// holds another kind, and that it stays as it is) and which file the role takes instead.
//
// A start file that is there but cannot be read now (no right to read it or to enter its
// folder) was replaced by its default for this run when the settings were loaded, and the
// settings keep it (settings::startFilesSetAside): a message names it, says why, and which
// file the role takes instead.
//
// Then the temporary files that a crash left while saving are removed
// (platform::removeLeftTemporaryFiles): only those the saves noted, never a file that a start
// file or the calendar's list names, whatever its name.
void takeStartFiles();

} // namespace records
