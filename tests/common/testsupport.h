#pragma once

// Helpers shared by the test programs.

#include <QByteArray>
#include <QLocale>
#include <QMap>
#include <QString>
#include <QStringList>

namespace testsupport {

// The folder of the test fixtures (tests/data).
QString dataPath(const QString &relative);
// A fresh, empty folder below the test run's temporary folder.
QString freshFolder(const QString &name);
QByteArray readBytes(const QString &path);
void writeBytes(const QString &path, const QByteArray &bytes);
// The program's sources (.cpp and .h below src/), by their path there ("platform/safefile.cpp"),
// each as its lines: for the tests that keep a rule over every file of the program.
QMap<QString, QStringList> programSources();
// Whether the path itself is a symbolic link.
bool isSymbolicLink(const QString &path);
// The permission bits of the file the path names (links followed); 0 when there is none.
unsigned fileMode(const QString &path);
// Whether the process waits for a lock (flock) on the file at path that another one holds,
// as the system's table of locks (/proc/locks) says.
bool waitsForFileLock(qint64 pid, const QString &path);

// What a save leaves when the program ends before its temporary file is renamed into place (a
// crash, a kill): a process of its own starts a save of path, writes the bytes and ends at once.
// The path of the temporary file it left; empty when it left none.
QString temporaryFileLeftBySave(const QString &path, const QByteArray &bytes = "halb");

// Sets an environment variable for one test, or removes it (a null value), and puts it back
// as it was.
class ScopedVariable
{
public:
    ScopedVariable(const char *name, const QString &value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// What can stand under a name picked to be opened without being a file to read.
enum class NoFile { Pipe, Folder };
inline constexpr NoFile EveryNoFile[] = { NoFile::Pipe, NoFile::Folder };
const char *nameOf(NoFile kind);
// Makes one at path; true when it is there.
bool makeNoFile(NoFile kind, const QString &path);
// What the program says when it is asked to read it: "Die Datei … konnte nicht gelesen
// werden: " and the reason.
QString cannotBeReadText(NoFile kind, const QString &path);

// Sets root's right to read and write any file (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH)
// aside for the calling thread for the life of the object, so that permission bits bind this
// process as they bind a user; for a user it does nothing. The rights come back at the end.
class RootFileRightsSetAside
{
public:
    RootFileRightsSetAside();
    ~RootFileRightsSetAside();
    RootFileRightsSetAside(const RootFileRightsSetAside &) = delete;
    RootFileRightsSetAside &operator=(const RootFileRightsSetAside &) = delete;

private:
    bool m_setAside = false;
    unsigned m_savedCapabilities[6] = {};
};

// Takes every read right from an existing file for the life of the object, so that this
// process truly cannot read it, also when the tests run as root (RootFileRightsSetAside
// meanwhile). The file's mode and those rights come back at the end.
class UnreadableFile
{
public:
    explicit UnreadableFile(const QString &path);
    ~UnreadableFile();
    UnreadableFile(const UnreadableFile &) = delete;
    UnreadableFile &operator=(const UnreadableFile &) = delete;

    // Whether an attempt to open the file for reading now fails for want of the right.
    bool holds() const;

private:
    QByteArray m_path;
    unsigned m_mode = 0;
    RootFileRightsSetAside m_rights;
};

// Gives an existing folder the mode (by default read-only for its owner: 0500) for the life
// of the object, as a user does with chmod, so that nothing can be made, renamed or removed
// in it, also when the tests run as root (RootFileRightsSetAside meanwhile). The folder's
// mode and those rights come back at the end.
class UnwritableFolder
{
public:
    explicit UnwritableFolder(const QString &path, unsigned mode = 0500);
    ~UnwritableFolder();
    UnwritableFolder(const UnwritableFolder &) = delete;
    UnwritableFolder &operator=(const UnwritableFolder &) = delete;

    // Whether an attempt to make a file in the folder now fails for want of the right.
    bool holds() const;

private:
    QByteArray m_path;
    unsigned m_mode = 0;
    RootFileRightsSetAside m_rights;
};

// Makes German the default locale for one test and puts the one before back, also when the
// test ends early.
class ScopedGermanLocale
{
public:
    ScopedGermanLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~ScopedGermanLocale() { QLocale::setDefault(m_old); }
    ScopedGermanLocale(const ScopedGermanLocale &) = delete;
    ScopedGermanLocale &operator=(const ScopedGermanLocale &) = delete;

private:
    QLocale m_old;
};

} // namespace testsupport
