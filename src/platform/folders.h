#pragma once

// Where the program's files live. The program folder is the executable's folder and holds
// the shipped files (language file, style sheets, pictures, sample files, help). User data
// lives in the user's data folder, settings in the user's config folder. The process never
// changes its current folder: a relative path of a shipped file is taken from the program
// folder explicitly.

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

QString programFolder();
// Tests and tools: use another program folder.
void setProgramFolder(const QString &folder);
// The user's data folder, private to the user: made with mode 0700; one found open to others
// loses their rights, and keeps the owner's as the owner set them (read-only stays so).
QString userDataFolder();
// A folder of that name in the user's data folder, made and kept private as it is.
QString userDataSubfolder(const QString &name);
QString userConfigFolder();

// A relative path resolved against the program folder; an absolute path stays as it is.
QString programPath(const QString &path);
// The path relative to the program folder when it lies inside it ("." for the folder
// itself), else as it is: shipped files are stored so, and are still found after the
// program moved.
QString programRelativePath(const QString &path);
// A relative path resolved against the user's data folder.
QString dataPath(const QString &path);

// The path relative to the folder when it lies inside it ("" for the folder itself), without
// any "..". nullopt for a relative path and for one elsewhere, also in a folder whose name
// only begins like the folder's ("CorvessaZT2" beside "CorvessaZT"). Where the files exist,
// symbolic links are followed: a path that reaches the folder through a link, or a folder
// reached through one, lies inside all the same.
std::optional<QString> pathInsideFolder(const QString &path, const QString &folder);
// A path relative to the folder made full; nullopt when it is absolute or leads out of it.
std::optional<QString> pathFromInsideFolder(const QString &relative, const QString &folder);

// Whether the two paths name one file, relative ones read against the program folder: for a
// file that exists, the same file on the disk under any of its names (a symbolic or a hard
// link, "..", another spelling); else the same place. An empty path names none.
bool sameFile(const QString &first, const QString &second);

// Copies the named shipped sample files from the program folder into the user's data
// folder (a file already there is never replaced), private to the user. Called on the
// very first start only.
void copySampleFiles(const QStringList &fileNames);

} // namespace platform
