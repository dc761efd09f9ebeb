#pragma once

// The data files the start opens: each role's start file from its setting, never one file in
// two roles. Opened twice, a file would be replaced by the save of either role (a note saved
// over the calendar), under whatever names the settings give it: a [DataFolder] path, a
// relative one, a symbolic or a hard link.

namespace records {

// Makes the start files the open files of their roles (CurrentCalendarFile from
// SettingDefaultFilename, CurrentAddressFile, CurrentDiaryFile, CurrentNotesFile likewise).
// A file that two roles name is kept by the role whose kind its head declares, else by the
// first of the calendar, the addresses, the diary and the notes; a calendar file that the
// calendar lists as an additional file stays in that list. Every other role that names it
// gets its own file, as when its start file is missing: the default of its setting, or,
// where that names an open file too, the first name beside it that no file has
// ("notizen-beispiel (2).cvn"). Its setting takes that file as well, and a message says which
// open file the start file is and which file the role takes instead.
void takeStartFiles();

} // namespace records
