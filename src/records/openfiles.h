#pragma once

// Which of the program's open data files a path names. An export, a template, a new file or
// an import that picked one of them by mistake would replace or double the user's data, so
// every such command asks here first. Paths are compared as files (platform::sameFile):
// relative ones taken from the program folder, and an existing file found under any of its
// names, a symbolic or a hard link included.

#include <QString>
#include <QStringList>

namespace records {

enum class OpenDataFile { None, Calendar, AdditionalCalendar, Addresses, Diary, Notes };

// The role in which the path is open; None when it names none of the open data files.
OpenDataFile openDataFile(const QString &path);
// The paths of the open data files as they were opened (the calendar, the additional
// calendars, the address, diary and notes files), the empty ones left out.
QStringList openDataFilePaths();
// The role's name as a message says it: "Kalenderdatei", "zusätzliche Kalenderdatei",
// "Adressendatei", "Tagebuchdatei", "Notizdatei"; empty for None.
QString openDataFileName(OpenDataFile role);
// Whether the two paths name the same file, compared as above.
bool sameDataFile(const QString &first, const QString &second);

} // namespace records
