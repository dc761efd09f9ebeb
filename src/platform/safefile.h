#pragma once

// Safe writing of data files: the old file is copied to "<path>.bak" first, then the new
// content goes to a temporary file in the same folder, is flushed to the disk and renamed
// over the old one. A crash or a full disk never leaves half a file behind; after a failure
// the old file is as it was. Every file written here is private to the user (mode 0600).
//
// Reading takes regular files only (never a pipe or a device, which could hang the program
// or fill its memory) up to MaxReadSize bytes.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

// Far above any real data file.
inline constexpr qint64 MaxReadSize = qint64(1) << 30;

// Writes the bytes to path through a temporary file. error receives the reason in German.
bool writeFileSafely(const QString &path, const QByteArray &bytes, QString *error = nullptr);
// Copies an existing file to path + ".bak", replacing an earlier copy (through a temporary
// file as well). Succeeds without doing anything when path does not exist.
bool makeBackupCopy(const QString &path, QString *error = nullptr);
// The standard German report of a failed write: "Datei konnte nicht gespeichert werden: "
// with the path and the reason.
QString saveFailedText(const QString &path, const QString &reason);

// Reads a whole regular file; false, with a German reason naming the file, when it cannot
// be opened or read, is not a regular file, or is larger than MaxReadSize.
bool readWholeFile(const QString &path, QByteArray *bytes, QString *error = nullptr);
// The path names a regular file (links followed); never opens it.
bool isRegularFile(const QString &path);

// The temporary files of writeFileSafely that a crash left in the folder are removed.
// Returns the names removed.
QStringList removeStaleTemporaryFiles(const QString &folder);
// The name pattern of those temporary files, for the given final file name.
QString temporaryFileNameFor(const QString &fileName);

// Makes a folder (and its parents) that only the user may enter (0700 for the folders
// made here). True when it exists afterwards.
bool makePrivateFolder(const QString &folder);

// --- Guard against writing over a file that someone else changed since it was read -----

// What the program saw of a file when it read or wrote it.
struct FileStamp
{
    bool exists = false;
    qint64 size = 0;
    qint64 modified = 0; // milliseconds since the epoch
    QByteArray digest;
    // What the file system told of the file when the stamp was taken. When the file had
    // not changed for a while before (settled), the same size, times and file number later
    // mean the same bytes; otherwise a change in the same clock tick could hide, and the
    // bytes are compared.
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    quint64 inode = 0;
    quint64 device = 0;
    bool settled = false;
};
FileStamp stampOfBytes(const QString &path, const QByteArray &bytes);
// Remembers the stamp of the file as just read (bytes as read) or written.
void rememberFileStamp(const QString &path, const QByteArray &bytes);
void forgetFileStamp(const QString &path);
// True when the program read or wrote the file and the file on disk now holds other bytes
// (current receives what is there now, when given).
bool changedSinceRead(const QString &path, QByteArray *current = nullptr);
// "<name> (Konflikt yyyy-MM-dd HH-mm).<ext>" beside the file, not yet taken.
QString conflictPath(const QString &path);

// Tests: the next writes fail as a full disk would, after the temporary file was started.
void setFailingWritesForTest(bool fail);

} // namespace platform
