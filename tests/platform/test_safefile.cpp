#include "platform/safefile.h"
#include "testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <functional>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(SafeFile, WritesAndKeepsABackupOfTheOldContent)
{
    const QString path
        = testsupport::freshFolder(QStringLiteral("safe1")) + QStringLiteral("/f.cvk");
    ASSERT_TRUE(platform::makeBackupCopy(path)); // nothing to copy yet
    ASSERT_TRUE(platform::writeFileSafely(path, "alt", platform::WriteFor::Program));
    ASSERT_TRUE(platform::makeBackupCopy(path));
    ASSERT_TRUE(platform::writeFileSafely(path, "neu", platform::WriteFor::Program));
    EXPECT_EQ(testsupport::readBytes(path), QByteArray("neu"));
    EXPECT_EQ(testsupport::readBytes(path + QStringLiteral(".bak")), QByteArray("alt"));
}

// The copy is the old file under a second name; it must stay the old bytes after the save,
// also where the data file is a symbolic link (the copy then lies beside the file the link
// names) or the copy is write-protected.
TEST(SafeFile, BackupOnCommitKeepsTheOldBytesApartFromTheNewFile)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("safe-link"));
    const QString real = folder + QStringLiteral("/echt.cvk");
    const QString linked = folder + QStringLiteral("/verweis.cvk");
    ASSERT_TRUE(platform::writeFileSafely(real, "alt", platform::WriteFor::Program));
    ASSERT_EQ(::symlink(real.toLocal8Bit().constData(), linked.toLocal8Bit().constData()), 0);
    auto save = [](const QString &path, const QByteArray &bytes, QString *error = nullptr) {
        platform::SafeFileWriter writer(path, platform::WriteFor::Program);
        writer.setBackupOnCommit(true);
        return writer.open(error) && writer.write(bytes.constData(), bytes.size())
            && writer.commit(error);
    };
    struct stat file
    {
    };
    struct stat copy
    {
    };
    for (const QString &path : { real, linked }) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(save(path, "erste"));
        ASSERT_TRUE(save(path, "zweite"));
        EXPECT_EQ(testsupport::readBytes(path), QByteArray("zweite"));
        const QString bak = real + QStringLiteral(".bak");
        EXPECT_EQ(testsupport::readBytes(bak), QByteArray("erste"));
        ASSERT_EQ(::lstat(real.toLocal8Bit().constData(), &file), 0);
        ASSERT_EQ(::lstat(bak.toLocal8Bit().constData(), &copy), 0);
        EXPECT_TRUE(S_ISREG(copy.st_mode));
        EXPECT_EQ(copy.st_mode & 0777, 0600u);
        EXPECT_NE(copy.st_ino, file.st_ino);
        EXPECT_EQ(copy.st_nlink, 1u);
    }
    // The link, the file and its copy: no temporary names left.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3);

    // A write-protected copy is not replaced, and then the save does not go through.
    const QString bak = real + QStringLiteral(".bak");
    ASSERT_TRUE(QFile::setPermissions(bak, QFileDevice::ReadOwner));
    QString error;
    {
        const testsupport::RootFileRightsSetAside rights;
        EXPECT_FALSE(save(real, "dritte", &error));
    }
    EXPECT_TRUE(error.startsWith(QStringLiteral("Die Sicherungskopie ") + bak
        + QStringLiteral(" kann nicht angelegt werden: ")))
        << error.toStdString();
    EXPECT_EQ(testsupport::readBytes(real), QByteArray("zweite"));
    EXPECT_EQ(testsupport::readBytes(bak), QByteArray("erste"));
}

TEST(SafeFile, FailingWriteLeavesTheOldFileWholeAndNoTemporaryFile)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("safe2"));
    const QString path = folder + QStringLiteral("/f.cvk");
    ASSERT_TRUE(
        platform::writeFileSafely(path, QByteArray(10000, 'a'), platform::WriteFor::Program));
    platform::setFailingWritesForTest(true);
    QString error;
    EXPECT_FALSE(platform::writeFileSafely(
        path, QByteArray(20000, 'b'), platform::WriteFor::Program, &error));
    platform::setFailingWritesForTest(false);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(testsupport::readBytes(path), QByteArray(10000, 'a'));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList { QStringLiteral("f.cvk") });
    EXPECT_EQ(platform::saveFailedText(path, error),
        QStringLiteral("Datei konnte nicht gespeichert werden: ") + path + QStringLiteral(" (")
            + error + QLatin1Char(')'));
}

TEST(SafeFile, WriteIntoAMissingFolderFails)
{
    QString error;
    EXPECT_FALSE(platform::writeFileSafely(
        QStringLiteral("/nonexistent-folder/x/f"), "x", platform::WriteFor::Program, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace

namespace {

QFileDevice::Permissions ownerOnly()
{
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
        | QFileDevice::WriteUser;
}

// A file made new is private, and a file written over keeps its mode, and so does its ".bak"
// copy, exactly: the umask neither widens nor narrows either.
TEST(SafeFile, NewFilesArePrivateAndOthersKeepTheirModeWhateverTheUmask)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("safe-modes"));
    const QString path = folder + QStringLiteral("/tagebuch.cvt");
    const QString made = folder + QStringLiteral("/notizen.cvn");
    for (const mode_t umask : { 0u, 077u }) {
        SCOPED_TRACE(umask);
        QFile::remove(made);
        testsupport::writeBytes(path, "alt");
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0604), 0);
        const mode_t previous = ::umask(umask);
        EXPECT_TRUE(platform::makeBackupCopy(path));
        EXPECT_TRUE(platform::writeFileSafely(path, "neu", platform::WriteFor::Program));
        EXPECT_TRUE(platform::writeFileSafely(made, "neu", platform::WriteFor::Program));
        ::umask(previous);
        EXPECT_EQ(testsupport::fileMode(path), 0604u);
        EXPECT_EQ(testsupport::fileMode(path + QStringLiteral(".bak")), 0604u);
        EXPECT_EQ(QFile::permissions(made), ownerOnly());
    }

    const QString folders = folder + QStringLiteral("/a/b");
    ASSERT_TRUE(platform::makePrivateFolder(folders));
    for (const QString &step : { folder + QStringLiteral("/a"), folders }) {
        struct stat info
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(step).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0700u) << step.toStdString();
    }
}

TEST(SafeFile, FailedWritesSayWhyInGerman)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("safe-reasons"));
    const QString path = folder + QStringLiteral("/f.cvk");
    testsupport::writeBytes(path, "alt");
    QString error;

    QFile::setPermissions(path, QFileDevice::ReadOwner);
    if (::geteuid() != 0) {
        EXPECT_FALSE(platform::writeFileSafely(path, "neu", platform::WriteFor::Program, &error));
        EXPECT_EQ(error, QStringLiteral("Die Datei ist schreibgeschützt"));
    }
    QFile::setPermissions(path, ownerOnly());

    EXPECT_FALSE(platform::writeFileSafely(
        folder + QStringLiteral("/fehlt/f.cvk"), "x", platform::WriteFor::Program, &error));
    EXPECT_EQ(error, QStringLiteral("Der Ordner fehlt"));

    if (::geteuid() != 0) {
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_FALSE(platform::writeFileSafely(path, "neu", platform::WriteFor::Program, &error));
        EXPECT_EQ(error, QStringLiteral("Keine Berechtigung zum Schreiben in diesem Ordner"));
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    platform::setFailingWritesForTest(true);
    EXPECT_FALSE(platform::writeFileSafely(path, "neu", platform::WriteFor::Program, &error));
    platform::setFailingWritesForTest(false);
    EXPECT_EQ(error, QStringLiteral("Der Datenträger ist voll"));
    EXPECT_EQ(testsupport::readBytes(path), QByteArray("alt"));
}

TEST(SafeFile, PipesDevicesAndHugeFilesAreNotRead)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("safe-special"));
    const QString fifo = folder + QStringLiteral("/pipe.cvk");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString sparse = folder + QStringLiteral("/gross.cvk");
    {
        QFile file(sparse);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(platform::MaxReadSize + 1));
    }
    for (const QString &path : { fifo, QStringLiteral("/dev/zero"), sparse, folder }) {
        QByteArray bytes;
        QString error;
        EXPECT_FALSE(platform::readWholeFile(path, &bytes, &error)) << path.toStdString();
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        EXPECT_TRUE(bytes.isEmpty());
        EXPECT_EQ(platform::isRegularFile(path), path == sparse);
    }
    // Not even opened: a writer waiting at the pipe's other end would go on.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(fifo).constData(), IN_OPEN), 0);
    QByteArray bytes;
    EXPECT_FALSE(platform::readWholeFile(fifo, &bytes));
    EXPECT_FALSE(platform::readFileInPieces(fifo, [](const char *, qsizetype) { return true; }));
    EXPECT_FALSE(platform::readProblem(fifo).isEmpty());
    EXPECT_FALSE(platform::openProblem(fifo).isEmpty());
    char events[4096];
    EXPECT_LT(::read(watch, events, sizeof events), 0) << "the pipe was opened";
    ::close(watch);
}

// A name picked to be opened is called missing only where it names nothing; whatever is there
// and cannot be read is said with the reason.
TEST(SafeFile, AFilePickedToOpenIsCalledMissingOnlyWhereTheNameNamesNothing)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("safe-open"));
    const QString fifo = folder + QStringLiteral("/rohr.cvk");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString readable = folder + QStringLiteral("/kalender.cvk");
    testsupport::writeBytes(readable, "Kalender\r\n");
    const QString locked = folder + QStringLiteral("/gesperrt.cvk");
    testsupport::writeBytes(locked, "Kalender\r\n");
    const QString link = folder + QStringLiteral("/verweis.cvk");
    ASSERT_TRUE(QFile::link(fifo, link));
    const QString dangling = folder + QStringLiteral("/ins-leere.cvk");
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/fehlt.cvk"), dangling));
    testsupport::UnreadableFile unreadable(locked);
    ASSERT_TRUE(unreadable.holds());
    const auto cannotBeRead = [](const QString &path, const char *reason) {
        return QStringLiteral("Die Datei %1 konnte nicht gelesen werden: %2.")
            .arg(path, QString::fromUtf8(reason));
    };
    const char *pipe = "sie ist keine gewöhnliche Datei (Gerät oder Pipe)";
    const struct
    {
        QString path;
        QString expected;
    } cases[] = {
        { readable, QString() },
        { QString(), QStringLiteral("Datei existiert nicht: ") },
        { folder + QStringLiteral("/fehlt.cvk"),
            QStringLiteral("Datei existiert nicht: ") + folder + QStringLiteral("/fehlt.cvk") },
        { readable + QStringLiteral("/unter.cvk"),
            QStringLiteral("Datei existiert nicht: ") + readable + QStringLiteral("/unter.cvk") },
        { dangling, QStringLiteral("Datei existiert nicht: ") + dangling },
        { fifo, cannotBeRead(fifo, pipe) },
        { link, cannotBeRead(link, pipe) },
        { QStringLiteral("/dev/null"), cannotBeRead(QStringLiteral("/dev/null"), pipe) },
        { folder, cannotBeRead(folder, "unter diesem Namen steht ein Ordner") },
        { locked, cannotBeRead(locked, "keine Berechtigung zum Lesen") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(platform::openProblem(c.path).toStdString(), c.expected.toStdString());
    }
}

// The notes of the saves' temporary files, in a private folder of the test's own, for as
// long as the object lives.
class TemporaryNotes
{
public:
    explicit TemporaryNotes(const QString &name)
        : folder(testsupport::freshFolder(name) + QStringLiteral("/notizen"))
    {
        platform::setTemporaryNotesFolder(folder);
    }
    ~TemporaryNotes() { platform::setTemporaryNotesFolder(QString()); }
    const QString folder;
};

// What a save left when the program ended before renaming its temporary file is removed at
// the next start; a file of the same naming that no save made, and every other file beside
// it, stays.
TEST(SafeFile, TemporaryFilesThatASaveLeftAreRemoved)
{
    const TemporaryNotes notes(QStringLiteral("safe-stale-notes"));
    const QString folder = testsupport::freshFolder(QStringLiteral("safe-stale"));
    const QString ours
        = testsupport::temporaryFileLeftBySave(folder + QStringLiteral("/kalender.cvk"));
    ASSERT_FALSE(ours.isEmpty());
    QStringList others { QStringLiteral("kalender.cvk.bak"), QStringLiteral(".kalender.cvk.swp"),
        QStringLiteral("kalender.cvk.tmp"),
        platform::temporaryFileNameFor(QStringLiteral("kalender.cvk")) + QStringLiteral("aZ09xy") };
    for (const QString &name : others) {
        testsupport::writeBytes(folder + QLatin1Char('/') + name, "x");
        QFile::setPermissions(
            folder + QLatin1Char('/') + name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    EXPECT_EQ(platform::removeLeftTemporaryFiles(), QStringList { ours });
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    others.sort();
    EXPECT_EQ(left, others);
    EXPECT_TRUE(QDir(notes.folder).isEmpty());
    // Said once: the next start finds nothing more to remove.
    EXPECT_EQ(platform::removeLeftTemporaryFiles(), QStringList());
}

// A file of that naming that no save left is the user's, whatever it holds, rights and
// neighbours it has: a private file beside the file whose temporary file its name says it is
// (a calendar of ten entries), one readable by others, a link. The start's clean-up leaves
// it, and what a link names. So it does a temporary file noted in a copy of the notes (a home
// copied while its program was saving), which is the program's of the original.
TEST(SafeFile, FilesOfOurNamingThatNoSaveLeftStay)
{
    const TemporaryNotes notes(QStringLiteral("safe-stale-foreign-notes"));
    const QString folder = testsupport::freshFolder(QStringLiteral("safe-stale-foreign"));
    const QString target = folder + QStringLiteral("/ziel.txt");
    testsupport::writeBytes(target, "Ziel");
    testsupport::writeBytes(folder + QStringLiteral("/meinkalender.cvk"), "<?xml");
    const struct
    {
        const char *what;
        QString name;
        std::function<void(const QString &path)> make;
    } cases[] = {
        { "a private calendar beside the file of its name",
            platform::temporaryFileNameFor(QStringLiteral("meinkalender.cvk"))
                + QStringLiteral("Kal001"),
            [](const QString &path) {
                testsupport::writeBytes(path,
                    testsupport::readBytes(
                        QStringLiteral(CORVESSA_PROGRAM_DIR "/kalender-beispiel.cvk")));
                QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            } },
        { "a file readable by others",
            platform::temporaryFileNameFor(QStringLiteral("kalender-beispiel.cvk"))
                + QStringLiteral("Abc123"),
            [](const QString &path) {
                testsupport::writeBytes(path, "<html>Woche</html>");
                QFile::setPermissions(path,
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                        | QFileDevice::ReadOther);
            } },
        { "a private link",
            platform::temporaryFileNameFor(QStringLiteral("notizen.cvn"))
                + QStringLiteral("Xyz789"),
            [&target](const QString &path) { QFile::link(target, path); } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.make(folder + QLatin1Char('/') + c.name);
    }
    // A save of the original home, noted in the notes that were copied with it.
    const QString original
        = testsupport::temporaryFileLeftBySave(folder + QStringLiteral("/t.cvn"));
    ASSERT_FALSE(original.isEmpty());
    const QString copy = testsupport::freshFolder(QStringLiteral("safe-stale-copied"))
        + QStringLiteral("/notizen");
    ASSERT_EQ(
        QProcess::execute(QStringLiteral("cp"), { QStringLiteral("-a"), notes.folder, copy }), 0);
    platform::setTemporaryNotesFolder(copy);
    EXPECT_EQ(platform::removeLeftTemporaryFiles(), QStringList());
    EXPECT_TRUE(QFileInfo::exists(original));
    platform::setTemporaryNotesFolder(notes.folder);

    EXPECT_EQ(platform::removeLeftTemporaryFiles(), QStringList { original });
    for (const auto &c : cases)
        EXPECT_TRUE(QFileInfo(folder + QLatin1Char('/') + c.name).exists()) << c.what;
    EXPECT_EQ(testsupport::readBytes(target), QByteArray("Ziel"));
}

// A program killed in the middle of saving leaves the old or the new file whole; what it
// left besides is removed at the next start.
TEST(SafeFile, KillWhileSavingLeavesOneWholeFile)
{
    const TemporaryNotes notes(QStringLiteral("safe-kill-notes"));
    const QString folder = testsupport::freshFolder(QStringLiteral("safe-kill"));
    const QString path = folder + QStringLiteral("/kalender.cvk");
    const QByteArray first(4 << 20, 'a');
    const QByteArray second(6 << 20, 'b');
    ASSERT_TRUE(platform::writeFileSafely(path, first, platform::WriteFor::Program));
    for (int delay : { 5, 20, 60 }) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int round = 0;; ++round)
                platform::writeFileSafely(
                    path, round % 2 ? first : second, platform::WriteFor::Program);
        }
        ::usleep(useconds_t(delay) * 1000);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const QByteArray left = testsupport::readBytes(path);
        EXPECT_TRUE(left == first || left == second) << left.size();
        platform::removeLeftTemporaryFiles();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
            QStringList { QStringLiteral("kalender.cvk") });
    }
}

TEST(SafeFile, StampNoticesAnOutsideChangeButNotATouch)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("safe-stamp"));
    const QString path = folder + QStringLiteral("/n.cvn");
    testsupport::writeBytes(path, "eins");
    EXPECT_FALSE(platform::changedSinceRead(path)); // never read: nothing to compare
    platform::rememberFileStamp(path, "eins");
    EXPECT_FALSE(platform::changedSinceRead(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.setFileTime(
        QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    file.close();
    EXPECT_FALSE(platform::changedSinceRead(path));
    testsupport::writeBytes(path, "zwei"); // same size, other bytes
    EXPECT_TRUE(platform::changedSinceRead(path));
    EXPECT_EQ(platform::conflictPath(path),
        folder + QStringLiteral("/n (Konflikt 2026-03-14 09-30).cvn"));
    testsupport::writeBytes(folder + QStringLiteral("/n (Konflikt 2026-03-14 09-30).cvn"), "x");
    EXPECT_EQ(platform::conflictPath(path),
        folder + QStringLiteral("/n (Konflikt 2026-03-14 09-30 2).cvn"));
    platform::forgetFileStamp(path);
}

// A head completed once the rest is out: the file and the digest of its bytes both hold the
// bytes as completed, as reading the file gives them.
TEST(SafeFile, AHeadWrittenOverLaterIsInTheFileAndItsDigest)
{
    const QString path
        = testsupport::freshFolder(QStringLiteral("safe-head")) + QStringLiteral("/f.cvk");
    QByteArray body(200000, Qt::Uninitialized);
    for (qsizetype i = 0; i < body.size(); ++i)
        body[i] = char('a' + i % 26);
    const QByteArray zeros = "length=\"0000\"\r\n";
    const QByteArray head = "length=\"4711\"\r\n";
    platform::SafeFileWriter writer(path, platform::WriteFor::Program);
    platform::ContentDigest digest;
    ASSERT_TRUE(writer.open());
    for (const QByteArray &piece : { zeros, body.left(70000), body.mid(70000) }) {
        digest.add(piece.constData(), piece.size());
        ASSERT_TRUE(writer.write(piece.constData(), piece.size()));
    }
    ASSERT_TRUE(writer.writeAt(8, head.constData() + 8, 4));
    digest.replace(8, QByteArrayView(head).sliced(8, 4));
    ASSERT_TRUE(writer.commit());
    const QByteArray written = testsupport::readBytes(path);
    EXPECT_EQ(written, head + body);
    EXPECT_EQ(digest.size(), written.size());
    EXPECT_EQ(digest.result(), platform::digestOfBytes(written));
    EXPECT_NE(digest.result(), platform::digestOfBytes(zeros + body));
}

} // namespace

namespace {

// A file written over, the target of an export as well as one of the program's own files,
// keeps who may read and write it (through a link too), whatever the umask. A new file is
// private.
TEST(SafeFile, AnExistingFileKeepsItsRightsANewOneIsPrivate)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("safe-rights"));
    const mode_t previous = ::umask(077);
    for (const unsigned mode : { 0666u, 0644u, 0640u, 0604u }) {
        SCOPED_TRACE(mode);
        for (const platform::WriteFor owner :
            { platform::WriteFor::User, platform::WriteFor::Program }) {
            const QString path = folder
                + QStringLiteral("/ziel-%1-%2.ics")
                      .arg(mode, 0, 8)
                      .arg(owner == platform::WriteFor::User ? "user" : "program");
            testsupport::writeBytes(path, "alt");
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
            QString error;
            ASSERT_TRUE(platform::writeFileSafely(path, "neu", owner, &error))
                << error.toStdString();
            EXPECT_EQ(testsupport::readBytes(path), QByteArray("neu"));
            EXPECT_EQ(testsupport::fileMode(path), mode);
        }
    }
    // Through a link: the file it names keeps its rights, and the link stays.
    const QString real = folder + QStringLiteral("/geteilt.pdf");
    const QString link = folder + QStringLiteral("/verweis.pdf");
    testsupport::writeBytes(real, "alt");
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0664), 0);
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(platform::writeFileSafely(link, "neu", platform::WriteFor::User));
    EXPECT_TRUE(testsupport::isSymbolicLink(link));
    EXPECT_EQ(testsupport::readBytes(real), QByteArray("neu"));
    EXPECT_EQ(testsupport::fileMode(real), 0664u);
    // A new file is private, as the program's own.
    const QString made = folder + QStringLiteral("/neu.html");
    ::umask(0);
    ASSERT_TRUE(platform::writeFileSafely(made, "neu", platform::WriteFor::User));
    ::umask(previous);
    EXPECT_EQ(testsupport::fileMode(made), 0600u);

    // The owner and the group of another user's file stay where the system lets the program
    // give them (a program run by the administrator).
    if (::geteuid() == 0) {
        for (const platform::WriteFor owner :
            { platform::WriteFor::User, platform::WriteFor::Program }) {
            const QString foreign = folder + QStringLiteral("/fremd.csv");
            testsupport::writeBytes(foreign, "alt");
            ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(foreign).constData(), 0660), 0);
            ASSERT_TRUE(platform::writeFileSafely(foreign, "neu", owner));
            struct stat info
            {
            };
            ASSERT_EQ(::stat(QFile::encodeName(foreign).constData(), &info), 0);
            EXPECT_EQ(info.st_uid, 65534u);
            EXPECT_EQ(info.st_gid, 65534u);
            EXPECT_EQ(info.st_mode & 0777, 0660u);
        }
    }
}

// Every write for the user asks the gate first; the program's own writes do not (they write
// the very files the gate keeps). A refused write leaves nothing behind.
TEST(SafeFile, WritesForTheUserPassTheGateFirst)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("safe-gate"));
    const QString open = folder + QStringLiteral("/offen.cvk");
    const QString other = folder + QStringLiteral("/anders.pdf");
    testsupport::writeBytes(open, "Kalender");
    platform::setWriteGate([](const QString &path, platform::WriteFor) {
        return QFileInfo(path).fileName() == QLatin1String("offen.cvk")
            ? QStringLiteral("Die Datei ist geöffnet.")
            : QString();
    });
    QString error;
    EXPECT_FALSE(platform::writeFileSafely(open, "%PDF-", platform::WriteFor::User, &error));
    EXPECT_EQ(error, QStringLiteral("Die Datei ist geöffnet."));
    platform::SafeFileWriter writer(open, platform::WriteFor::User);
    EXPECT_FALSE(writer.open());
    EXPECT_EQ(writer.error(), QStringLiteral("Die Datei ist geöffnet."));
    EXPECT_EQ(testsupport::readBytes(open), QByteArray("Kalender"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("offen.cvk") });
    EXPECT_EQ(platform::userFileRefusal(open), QStringLiteral("Die Datei ist geöffnet."));
    EXPECT_TRUE(platform::writeFileSafely(other, "%PDF-", platform::WriteFor::User));
    EXPECT_TRUE(platform::writeFileSafely(open, "neu", platform::WriteFor::Program));
    platform::setWriteGate({});
    EXPECT_TRUE(platform::userFileRefusal(open).isEmpty());
}

} // namespace

// A temporary file that a save left, which the user has named as one of the program's files
// since (a start file, a calendar of the list), under its own name or another (a link), is
// the user's: the start's clean-up leaves it. What a save left that nobody named goes.
TEST(SafeFile, FilesOfOurNamingThatTheUserNamedStay)
{
    const TemporaryNotes notes(QStringLiteral("safe-stale-named-notes"));
    const QString folder = testsupport::freshFolder(QStringLiteral("safe-stale-named"));
    const QString named
        = testsupport::temporaryFileLeftBySave(folder + QStringLiteral("/kalender.cvk"));
    const QString linked
        = testsupport::temporaryFileLeftBySave(folder + QStringLiteral("/notizen.cvn"));
    const QString left
        = testsupport::temporaryFileLeftBySave(folder + QStringLiteral("/adressen.cva"));
    for (const QString &file : { named, linked, left })
        ASSERT_FALSE(file.isEmpty());
    const QString link = testsupport::freshFolder(QStringLiteral("safe-stale-link"))
        + QStringLiteral("/notizen.cvn");
    ASSERT_TRUE(QFile::link(linked, link));

    EXPECT_EQ(platform::removeLeftTemporaryFiles({ named, link }), QStringList { left });
    for (const QString &file : { named, linked })
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
}
