#pragma once

// ZIP backups of the four open data files: one archive per day, named after the backup
// folder, the backup name and the date. A second backup the same day updates that
// archive. The archive is written as every file of the program is (platform::writeFileSafely):
// under a temporary name beside it that fits the folder whatever the archive's own name, and
// renamed only when it is whole, so a failed backup leaves every earlier archive as it was.
// Archives are private to the user (mode 0600).

#include "platform/oledate.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace settings {

// What the ZIP layer reported during the last archive call (German, readable); emptied at
// the start of every call.
extern QString ZipMessages;

// The archive builder: the files to archive, each once, in the order of adding.
class CGZipFiles
{
public:
    // The path of the archive to write.
    QString ZipFileName;

    // Adds a file unless the same path is there already. Paths are compared exactly: on
    // this system two names that differ in letter case are two files.
    void AddFile(const QString &name);
    // Writes or updates the archive with the files; 0 on success, -99 for more than 100
    // files, another value when the archive could not be written (ZipMessages says why).
    qint32 MakeZipFile();
    QString GetLastMessage() const { return ZipMessages; }

    const QStringList &files() const { return m_files; }

private:
    QStringList m_files;
};

// The folder, "/", the name without leading and trailing blanks, "-", the day as
// "yyyy-mm-dd" and ".zip".
QString backupArchiveName(const QString &folder, const QString &baseName, platform::OleDate day);

// The folder the backups named so go to: the folder itself, or the user's data folder when
// the name is empty or relative, which would be read against whatever folder the program
// was started from.
QString backupFolderFor(const QString &folder);
// Where a file stands in place of the backup folder (see backupFolderFor) or of a folder
// above it, the backup's message saying so ("Der Sicherungsordner … ist eine Datei, kein
// Ordner."); empty otherwise, also where the folder does not exist yet.
QString backupFolderProblem(const QString &folder);
// Why the name cannot name a backup in the backup folder ("/" would lead into another
// folder); empty when it can.
QString backupNameProblem(const QString &baseName);

// The name each file gets inside the archive: its file name; a second file of the same name
// (from another folder) gets " (2)" before its extension, and so on.
QStringList archiveEntryNames(const QStringList &files);

// Makes the backup archive of the files into the folder (see backupFolderFor) under the
// name, dated day; the text of the outcome goes to message: the confirmation "Dateien in
// <archive> gesichert", or the reason of the failure (never empty). Files that do not exist
// (a data file never created) are left out. 0 on success.
qint32 makeBackup(const QString &folder, const QString &baseName, const QStringList &files,
    platform::OleDate day, QString *message);

// The interval of the backup dialog's text: the whole part of the number it begins with,
// at least 1 (an empty or non-numeric text, 0 and negative numbers give 1).
qint32 backupDaysFromText(const QString &text);

// The backup dialog's "Backup ausführen" with the folder and name shown (stored or not):
// makes the archive; on success BackupLast becomes today (written at once) and the
// confirmation is shown, else the reason ("Backup nicht erfolgreich" when none is known).
void backupNow(const QString &folder, const QString &baseName, const QStringList &files);
// The dialog's boxes whose text can be refused.
enum class BackupField { None, Folder, Name };
// The dialog's OK: stores folder (see backupFolderFor), name, interval and the automatic
// flag, then the whole settings set. A file in place of the folder or a name that cannot
// name a backup is said and nothing is stored: the box refused, None when stored.
BackupField storeBackupSettings(
    const QString &folder, const QString &baseName, const QString &daysText, bool automatic);

// The automatic backup, called by the reminder loop every tick: due when DoAutoBackup is
// 1 and BackupDays have passed since BackupLast (a BackupLast that is not a date counts
// as due). files gives the four open data files. On success BackupLast becomes today; a
// failure is reported once through `report` and tried again on the next day, not every
// tick.
void runAutoBackup(const QStringList &files, const std::function<void(const QString &)> &report);
// Forgets the day of the last failure (tests, a new start).
void resetAutoBackup();

} // namespace settings
