#pragma once

// Which of the program's open data files a path names. An export, a template, a new file or
// an import that picked one of them by mistake would replace or double the user's data, so
// every such command asks here first. Paths are compared as files (platform::sameFile):
// relative ones taken from the program folder, and an existing file found under any of its
// names, a symbolic or a hard link included.

#include <QList>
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

// An entry of the calendar's list of additional files that names a file the program keeps
// for itself (keptNameRefusalText): the ".bak" copy of one of files (the calendar, address,
// diary and notes files), a save's temporary name, a lock. Such an entry is no open file and is
// not read: its entries would show twice, and the copy would keep the files from getting
// their ".bak" copies.
bool isKeptListEntry(const QString &listed, const QStringList &files);

// A data file open in a role, by the path it was opened under.
struct RoleFile
{
    OpenDataFile role = OpenDataFile::None;
    QString path;
};
// The open data files with their roles, in the order of openDataFilePaths.
QList<RoleFile> openRoleFiles();

// The open data files that a save of path would write over, each with its role: the same
// file under any name, or the place where the file of a link that leads nowhere yet would be
// made. Each role's file is its own and may be open in no other role, so more than one entry
// means that one save would replace another role's file. An additional calendar counts when
// it is a calendar file other than the open calendar; the calendar passes over any other
// entry of its list, and over one that names the calendar itself.
QList<RoleFile> openFilesReachedBy(const QString &path);
// The first role other than own in which the file at path is open (openFilesReachedBy);
// None when there is none.
OpenDataFile otherOpenRole(const QString &path, OpenDataFile own);

} // namespace records
