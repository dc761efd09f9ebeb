#pragma once

// Safe writing of data files: the old file is copied to "<path>.bak" first, then the new
// content goes to a temporary file in the same folder, is flushed and renamed over the old
// one. A crash or a full disk never leaves half a file behind; after a failure the old
// file is as it was.

#include <QByteArray>
#include <QString>

namespace platform {

// Writes the bytes to path through a temporary file. error receives the reason.
bool writeFileSafely(const QString &path, const QByteArray &bytes, QString *error = nullptr);
// Copies an existing file to path + ".bak", replacing an earlier copy (through a temporary
// file as well). Succeeds without doing anything when path does not exist.
bool makeBackupCopy(const QString &path, QString *error = nullptr);
// The standard German report of a failed write: "Datei konnte nicht gespeichert werden: "
// with the path and the reason.
QString saveFailedText(const QString &path, const QString &reason);

// Reads a whole file; false when it cannot be opened or read.
bool readWholeFile(const QString &path, QByteArray *bytes, QString *error = nullptr);

// Tests: the next writes fail as a full disk would, after the temporary file was started.
void setFailingWritesForTest(bool fail);

} // namespace platform
