#pragma once

// Safe writing of data files: the old file is copied to "<path>.bak" first, then the new
// content goes to a temporary file in the same folder, is flushed to the disk and renamed
// over the old one. A crash or a full disk never leaves half a file behind; after a failure
// the old file is as it was. A file written over keeps who may read and write it (its
// mode, its group and, where the system lets the program give it, its owner), and so does
// its ".bak" copy; a file made new is private to the user (mode 0600). Where the new file
// would take from someone what he may do with the file now, the save stops and says so.
// Every write says whom the file is for (WriteFor) and passes one gate (writeRefusal), which
// keeps the program's open files and the names it keeps for itself from being written over,
// by a command or by a copy. A path that is a symbolic link is written through to the file
// it names: the temporary file and the ".bak" copy lie beside that file, and the link stays
// a link. A copy the program keeps on its own account never writes through a link: it
// replaces it.
//
// Reading takes regular files only (never a pipe or a device, which could hang the program
// or fill its memory) up to MaxReadSize bytes.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// Far above any real data file.
inline constexpr qint64 MaxReadSize = qint64(1) << 30;
// The longest file name, in bytes, of the usual file systems; the names the program makes
// beside a file (its temporary files, its ".bak" copy) fit it, or a shorter limit of the
// file system, whatever the file's own name.
inline constexpr int LongestFileName = 255;

// The file a write to path lands in: symbolic links are followed, a chain of them too, and
// a link to a file that is not there (yet) names that file, which the write then creates.
// The folder is given without links. False, with the reason in German, when the links run
// in a circle or the folder of the file is missing.
bool resolveWriteTarget(const QString &path, QString *target, QString *error = nullptr);

// Whom a file is written for; every writer says it, so that none can skip the gate below.
enum class WriteFor {
    // The program's own files: its data files, settings, backups, the files it keeps for
    // itself. A new one is private to the user (0600); one written over keeps its rights.
    Program,
    // A copy the program writes on its own account beside a file: the ".bak" copy of a save,
    // the copy kept of a file that a new one replaces, the ".old" copy of an older address
    // file, a version saved beside a file another program changed. It is refused where it
    // would take the place of a file the gate keeps (an open data file under any name, the
    // settings file, a lock), and it never writes through a symbolic link: a link at its
    // name is replaced, the file the link names stays as it is. Its rights as above; the
    // ".bak" copy takes those of the file it copies.
    Copy,
    // A file the user named as the target of an export, a template, a settings export or a
    // print. It is refused when the gate says so (one of the program's open files, which it
    // would replace under the program's hands, or a name the program keeps for itself). Its
    // rights as above. On a file system that keeps no rights of its own files (FAT), every
    // file has the rights it gives.
    User,
};

// The one check every write passes before anything is written: the reason, in German, why
// the path must not be written for owner, or empty. The program's own files pass but where
// the program's part for them refuses (setProgramWriteGate).
// A copy and a file the user named are refused at a file kept with keepProgramFile and
// wherever the registered gate says so; a file the user named is refused besides under a
// temporary name of a save (temporaryFileNameFor), which the start's clean-up removes.
// The temporary files of a save need no check: each is made anew under a name no file has
// (never through a link), and renamed only over the file it was made for.
QString writeRefusal(const QString &path, WriteFor owner);
// writeRefusal for a file the user named.
QString userFileRefusal(const QString &path);
// The program's part of the gate, which knows the files it has open; registered at start.
// Without one only the names kept here are refused.
using WriteGate = std::function<QString(const QString &path, WriteFor owner)>;
void setWriteGate(WriteGate gate);
// The program's part of the gate for its own files (WriteFor::Program): why such a write
// must not go on, or empty. The data files refuse a save whose path has come to name the
// file of another of their roles too. Registered at start; without one they all pass.
using ProgramWriteGate = std::function<QString(const QString &path)>;
void setProgramWriteGate(ProgramWriteGate gate);

// Files the program keeps for itself at fixed names while it runs (the lock that makes it
// the one program of its files, its socket and the file that names it): no command and no
// copy writes there. A file kept twice is released twice.
void keepProgramFile(const QString &path);
void releaseProgramFile(const QString &path);
// Why such a name is no file of the user's: "ist Corvessa ZT selbst vorbehalten".
QString keptFileClause();
// The refusal of a file the user named under a name the program keeps for itself: "Die
// Datei … ist Corvessa ZT selbst vorbehalten und kann hier nicht überschrieben werden.",
// in the words of the refusal of an open file.
QString keptFileRefusalText(const QString &path);
// The reason a copy is not written under such a name, for saveFailedText.
QString keptFileCopyReason();
// Whether the path is one of the names kept here: a kept file under any of its names, or a
// temporary name of a save (temporaryFileNameFor), also as the file a link names.
bool isKeptName(const QString &path);
// The refusal of those names for a file the user named (keptFileRefusalText), or empty.
QString keptNameRefusal(const QString &path);
// The file a write for owner puts in place: for a copy the name itself in its folder
// without links (a link there is replaced), for the others resolveWriteTarget's file; the
// cleaned absolute path where that fails.
QString writtenFileOf(const QString &path, WriteFor owner);
// Whether a write of path for owner reaches file: path names it under any of its names
// (sameFile), or the write puts its file where file lies or would be made.
bool writeReaches(const QString &path, WriteFor owner, const QString &file);
// The advice that closes the gate's refusals, for the windows that ask for a file.
QString chooseAnotherFileAdvice();
// The gate's answer for a window that asks for something else (a folder and a name): its
// closing advice becomes the one given.
QString userFileRefusal(const QString &path, const QString &advice);

// Writes the bytes to path through a temporary file. error receives the reason in German.
bool writeFileSafely(
    const QString &path, const QByteArray &bytes, WriteFor owner, QString *error = nullptr);

// writeFileSafely in pieces, for files too large to be held whole in memory: open() starts
// the temporary file, write() appends, commit() flushes it and renames it over the path.
// A writer destroyed without commit() removes its temporary file; the path is untouched.
class SafeFileWriter
{
public:
    SafeFileWriter(const QString &path, WriteFor owner);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter &) = delete;
    SafeFileWriter &operator=(const SafeFileWriter &) = delete;

    // The new file takes the rights of that file (the one a copy is made of) instead of those
    // of the file it replaces; before open().
    void takeRightsOf(const QString &file) { m_rightsSource = file; }
    // Starts the temporary file. Fails, leaving nothing, where the new file could not take the
    // file's place (another user's file in a shared folder with the sticky bit) or where it
    // would take from someone what he may do with the file now.
    bool open(QString *error = nullptr);
    // The file's present bytes become its ".bak" copy when the new ones are complete. Where
    // that copy cannot be made, the save stops, and the reason is a report of its own: "Die
    // Sicherungskopie … kann nicht angelegt werden: " with the copy's trouble and, for one
    // that stands in the way, what the user can do.
    void setBackupOnCommit(bool backup) { m_backup = backup; }
    bool write(const char *data, qint64 size);
    // Writes over bytes written before, at offset from the file's start (a head completed
    // once the rest is out).
    bool writeAt(qint64 offset, const char *data, qint64 size);
    bool commit(QString *error = nullptr);
    void abandon();
    // The reason of the first failure, in German.
    QString error() const { return m_error; }

private:
    bool fail(int code);

    QString m_path;
    WriteFor m_owner;
    QString m_target; // m_path with its links followed
    QString m_folder;
    QByteArray m_targetName;
    QByteArray m_temporaryName;
    QString m_error;
    QString m_rightsSource;
    int m_fd = -1;
    bool m_failed = false;
    bool m_backup = false;
    // The note of the temporary file while there is one (setTemporaryNotesFolder).
    QByteArray m_note;
};

// The digest by which the guard below recognises a file's bytes, fed piece by piece; the
// same bytes give the same digest however they are cut.
class ContentDigest
{
public:
    // The first bytes are held until the result, so that they can still be replaced.
    static constexpr qsizetype ReplaceableSize = 65536;

    void add(const char *data, qsizetype size);
    // Puts bytes in place of those added at offset, which lie within the first
    // ReplaceableSize bytes: the digest is then that of the file with its head completed
    // after the rest was written.
    void replace(qint64 offset, QByteArrayView bytes);
    QByteArray result() const;
    qint64 size() const { return m_size; }

private:
    void addBlock(const char *data);

    quint64 m_parts[2] = { 0x243f6a8885a308d3ull, 0x13198a2e03707344ull };
    qint64 m_size = 0;
    QByteArray m_first;
    QByteArray m_pending;
};
QByteArray digestOfBytes(const QByteArray &bytes);
// Copies an existing file to its ".bak" copy (backupCopyPathOf), replacing an earlier copy
// (through a temporary file as well); for a link, beside the file it names. The copy is
// written for WriteFor::Copy: refused where the gate keeps the name, a link there replaced.
// Succeeds without doing anything when path does not exist.
bool makeBackupCopy(const QString &path, QString *error = nullptr);
// The name of that copy: beside the file path names, links followed; the file's name with
// ".bak", shortened as temporaryFileNameFor shortens where that would be too long for the
// file system.
QString backupCopyPathOf(const QString &path);
// The standard German report of a failed write: "Datei konnte nicht gespeichert werden: "
// with the path and the reason, in brackets, or on a line of its own where the reason is a
// sentence (it ends with a full stop: a refusal, the report of a ".bak" copy that cannot be
// made).
QString saveFailedText(const QString &path, const QString &reason);
// The reason of a failed write for the system's error number, in the words of the reports
// above ("Keine Berechtigung zum Schreiben in diesem Ordner", "Der Datenträger ist
// schreibgeschützt").
QString writeFailureReason(int error);

// Reads a whole regular file; false, with a German reason naming the file, when it cannot
// be opened or read, is not a regular file (a pipe or a device is never opened), or is
// larger than MaxReadSize.
bool readWholeFile(const QString &path, QByteArray *bytes, QString *error = nullptr);
// Reads a regular file piece by piece (pieces of 256 KiB, in a buffer used again),
// handing every piece to take, which may stop the reading by returning false. Fails as
// readWholeFile does.
bool readFileInPieces(const QString &path, const std::function<bool(const char *, qsizetype)> &take,
    QString *error = nullptr);
// The path names a regular file (links followed); never opens it.
bool isRegularFile(const QString &path);
// The path names a file that is there but that this program may not read now: it has no right
// to read it, or to enter its folder. A missing file is none. Opens the file, reads nothing.
bool isReadDenied(const QString &path);
// Why the file cannot be read, in the words of readWholeFile ("Die Datei … konnte nicht
// gelesen werden: keine Berechtigung zum Lesen."); empty when it opens for reading. Opens
// the file, reads nothing; a pipe or a device it never opens.
QString readProblem(const QString &path);
// Why a file the user picked to open or import cannot be read: "Datei existiert nicht: "
// and the path where the name names nothing; for anything else there (a folder, a pipe or a
// device, a file without read rights, one too large) the reason in the words of readProblem,
// so that a file that is there is never called missing. Empty when it opens for reading.
QString openProblem(const QString &path);
// Says openProblem's reason, titled title, with the error icon; true when it was said and the
// file is not to be read.
bool refuseUnreadableFile(const QString &path, const QString &title);

// The folder in which every save notes the temporary file it makes until the file is renamed
// into place or removed: a private folder of the program's for its set of files (beside its
// lock), so that a later start can tell a temporary file that a crash left from a file of the
// user's under such a name. Made private when missing; without one (empty, or one that is no
// private folder of the user's) nothing is noted and nothing removed.
void setTemporaryNotesFolder(const QString &folder);
QString temporaryNotesFolder();
// Removes the temporary files that saves noted and never finished (the program crashed or was
// killed while saving): each only while it is still the very file the save made (the same file
// on the same device, a regular file of the user's), and never one that a path of spared names
// under any of its names (sameFile): a file the user named as one of the program's files. A
// file of the user's that only has such a name was never noted and stays, and so does every
// file noted in a copy of the folder. The notes go. Returns the paths removed.
QStringList removeLeftTemporaryFiles(const QStringList &spared = {});
// The name pattern of those temporary files, for the given final file name: the name
// itself, or where a temporary name would be longer than room bytes (the file system's
// limit), its start and extension with a mark of the whole name ("~" and eight hexadecimal
// digits). A random tail of six letters and digits completes it.
QString temporaryFileNameFor(const QString &fileName, int room = LongestFileName);

// Makes a folder (and its parents) that only the user may enter (0700 for the folders
// made here). True when it exists afterwards; a folder found there is taken as it is.
bool makePrivateFolder(const QString &folder);
// A folder for what no other user may reach or put in place (a lock, a socket): made here
// with mode 0700, or found as a real folder (not a link) of the user's that no one else may
// read, write or enter. Anything else at the path (a folder of another user or open to
// others, a link, a file) is left as it is, and the answer is false. Missing parent folders
// are made as makePrivateFolder makes them.
bool makeOwnedPrivateFolder(const QString &folder);
// The same test, without making anything.
bool isOwnedPrivateFolder(const QString &folder);
// The folder held open (O_PATH) when it passes that test, -1 otherwise: what is done through
// the handle afterwards reaches the folder that was tested, even if its name is taken meanwhile.
// The caller closes it.
int openOwnedPrivateFolder(const QString &folder);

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
// The same for bytes read or written in pieces: their number and ContentDigest.
void rememberFileStamp(const QString &path, qint64 size, const QByteArray &digest);
void forgetFileStamp(const QString &path);
// True when the program read or wrote the file and the file on disk now holds other bytes.
// The bytes are compared piece by piece, never held whole; a file that cannot be read now
// counts as unchanged (no conflict can be told).
bool changedSinceRead(const QString &path);
// "<name> (Konflikt yyyy-MM-dd HH-mm).<ext>" beside the file, not yet taken; for a link,
// beside the file it names.
QString conflictPath(const QString &path);

// Tests: the next writes fail as a full disk would, after the temporary file was started.
void setFailingWritesForTest(bool fail);
// Tests: the file system refuses every change of a file's rights ("Operation not
// permitted"), as a FAT file system does.
void setRightsRefusedForTest(bool refused);

} // namespace platform
