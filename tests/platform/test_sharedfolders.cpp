// Files that two users keep in a folder they share. A save by one keeps the file and its ".bak"
// copy in the other's reach (mode, group, and the owner where the system lets the program give
// it); where it could not, it stops and says why. A save that cannot go through (another
// user's file in a folder with the sticky bit) leaves nothing behind: no hidden second name of
// the file, no ".bak" that would then stand in the other user's way.
//
// The users are played by child processes that take another user's ids; the tests need the
// administrator's rights for that and skip without them.

#include "platform/safefile.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Account
{
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
};

// Ids no user of the system has: a user the user database does not know belongs to no group.
constexpr uid_t UserA = 54321;
constexpr uid_t UserB = 54322;
constexpr gid_t Family = 54330;

const Account A { UserA, UserA, {} };
const Account B { UserB, UserB, {} };

// What runs in a child process acting as the account; its answer, or why it could not act so.
// The test does what it does meanwhile while the child runs.
QString runAs(const Account &account, const std::function<QString()> &what,
    const std::function<void()> &meanwhile = {})
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return QStringLiteral("keine Pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        QByteArray answer;
        if (::setgroups(account.groups.size(), account.groups.data()) != 0
            || ::setresgid(account.gid, account.gid, account.gid) != 0
            || ::setresuid(account.uid, account.uid, account.uid) != 0)
            answer = "kein Wechsel des Benutzers";
        else
            answer = what().toUtf8();
        const ssize_t written = ::write(pipeEnds[1], answer.constData(), size_t(answer.size()));
        ::_exit(written == answer.size() ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    if (meanwhile && child > 0)
        meanwhile();
    QByteArray answer;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        answer.append(buffer, got);
    }
    ::close(pipeEnds[0]);
    int status = -1;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)
        || WEXITSTATUS(status) != 0)
        return QStringLiteral("der Kindprozess endete nicht");
    return QString::fromUtf8(answer);
}

// A save of a data file with its ".bak" copy, as the program makes it; empty when it went
// through, else the reason.
QString save(const QString &path, const QByteArray &bytes)
{
    platform::SafeFileWriter writer(path, platform::WriteFor::Program);
    writer.setBackupOnCommit(true);
    QString error;
    if (writer.open(&error) && writer.write(bytes.constData(), bytes.size())
        && writer.commit(&error))
        return QString();
    return error.isEmpty() ? QStringLiteral("gescheitert") : error;
}

// The answers as text that a failed comparison shows.
std::string saveAs(const Account &account, const QString &path, const QByteArray &bytes)
{
    return runAs(account, [&] { return save(path, bytes); }).toStdString();
}

// Empty when the account may read the file.
std::string readProblemFor(const Account &account, const QString &path)
{
    return runAs(account, [&] { return platform::readProblem(path); }).toStdString();
}

struct stat statOf(const QString &path)
{
    struct stat info
    {
    };
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

// The names in the folder, hidden ones too, in order, as one text.
std::string entriesOf(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names.join(QStringLiteral(", ")).toStdString();
}

// The file of one user in a shared folder of the given mode (owned by the administrator).
QString sharedFile(const QString &name, unsigned folderMode, gid_t folderGroup, uid_t owner,
    gid_t group, unsigned mode)
{
    const QString folder = testsupport::freshFolder(name);
    const QByteArray folderName = QFile::encodeName(folder);
    EXPECT_EQ(::chown(folderName.constData(), 0, folderGroup), 0);
    EXPECT_EQ(::chmod(folderName.constData(), folderMode), 0);
    const QString path = folder + QStringLiteral("/familie.cvk");
    testsupport::writeBytes(path, "alt");
    EXPECT_EQ(::chown(QFile::encodeName(path).constData(), owner, group), 0);
    EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    return path;
}

class SharedFolders : public testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "Only the administrator can act as other users here.";
        // The test run's own folder, which other users may pass through but not list.
        const QString base = qEnvironmentVariable("CORVESSA_TEST_TMP");
        for (const QString &folder : { QFileInfo(base).absolutePath(), base }) {
            const QByteArray name = QFile::encodeName(folder);
            modes.append({ name, testsupport::fileMode(folder) });
            ::chmod(name.constData(), 0711);
        }
    }
    void TearDown() override
    {
        for (const auto &[name, mode] : std::as_const(modes))
            ::chmod(name.constData(), mode);
    }
    QList<std::pair<QByteArray, unsigned>> modes;
};

// Two users of the system's user database who share their group, other than the
// administrator: what the program knows of who is in a group comes from there.
std::optional<std::pair<Account, Account>> twoOfOneGroup()
{
    std::vector<std::pair<uid_t, gid_t>> users;
    ::setpwent();
    while (const struct passwd *entry = ::getpwent()) {
        if (entry->pw_uid != 0 && entry->pw_gid != 0)
            users.emplace_back(entry->pw_uid, entry->pw_gid);
    }
    ::endpwent();
    for (size_t i = 0; i < users.size(); ++i) {
        for (size_t j = i + 1; j < users.size(); ++j) {
            if (users[i].second == users[j].second && users[i].first != users[j].first)
                return std::make_pair(Account { users[i].first, users[i].second, {} },
                    Account { users[j].first, users[j].second, {} });
        }
    }
    return std::nullopt;
}

// The other user's file, saved by one user: it and its ".bak" keep their mode, the group where
// the writer may give it, and the other user reads both after the save and saves again. The
// owner is the writer's now, as only the administrator can give a file away; the other user's
// rights come from the group's or everyone's bits, which give what the owner's gave.
TEST_F(SharedFolders, ASaveKeepsTheOtherUsersFileAndItsCopyInHisReach)
{
    const auto group = twoOfOneGroup();
    if (!group)
        GTEST_SKIP() << "The user database knows no two users who share their group.";
    const gid_t shared = group->first.gid;
    const struct
    {
        const char *what;
        unsigned folderMode;
        gid_t folderGroup;
        Account owner;
        unsigned mode;
        Account writer;
        // The group of the files after two saves: the writer cannot give the group of B's
        // own, which B's and everyone's bits make needless.
        gid_t group;
    } cases[] = {
        { "a folder open to all, a file open to all", 0777, 0, B, 0666, A, UserA },
        { "a group folder, a file of the group", 02775, shared, group->first, 0660, group->second,
            shared },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = sharedFile(QStringLiteral("shared-kept"), c.folderMode, c.folderGroup,
            c.owner.uid, c.owner.gid, c.mode);
        const QString bak = path + QStringLiteral(".bak");
        for (const char *bytes : { "erste", "zweite" })
            ASSERT_EQ(saveAs(c.writer, path, bytes), std::string());
        EXPECT_EQ(testsupport::readBytes(path), QByteArray("zweite"));
        EXPECT_EQ(testsupport::readBytes(bak), QByteArray("erste"));
        for (const QString &file : { path, bak }) {
            SCOPED_TRACE(file.toStdString());
            const struct stat info = statOf(file);
            EXPECT_EQ(info.st_mode & 07777, c.mode);
            EXPECT_EQ(info.st_gid, c.group);
            EXPECT_EQ(readProblemFor(c.owner, file), std::string());
        }
        // And the other user's next save goes through as well.
        EXPECT_EQ(saveAs(c.owner, path, "dritte"), std::string());
        EXPECT_EQ(readProblemFor(c.writer, path), std::string());
        EXPECT_EQ(entriesOf(QFileInfo(path).absolutePath()), "familie.cvk, familie.cvk.bak");
    }
}

// Where the new file would take reading or writing from someone who has it now, the save
// stops and says why: the file keeps its bytes and its rights, and nothing is left beside it.
TEST_F(SharedFolders, ASaveThatWouldLockOthersOutStopsAndSaysWhy)
{
    const struct
    {
        const char *what;
        uid_t owner;
        Account writer;
        const char *said;
    } cases[] = {
        // The writer's own file, of a group that it is no longer in: its new file could not
        // be the group's.
        { "a group the writer is not in", UserA, A, "Die Datei gehört der Gruppe „54330“." },
        // The other user's file, whose owner is not in its group: the new file would be the
        // writer's, and its former owner would read it with everyone's bits, which give
        // nothing.
        { "an owner outside the file's group", UserB, Account { UserA, UserA, { Family } },
            "Die Datei gehört dem Benutzer „54322“." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path
            = sharedFile(QStringLiteral("shared-lost"), 0777, 0, c.owner, Family, 0660);
        const QString error = QString::fromStdString(saveAs(c.writer, path, "neu"));
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.said))) << error.toStdString();
        EXPECT_TRUE(error.endsWith(QStringLiteral("; die Datei bleibt daher unverändert.")))
            << error.toStdString();
        EXPECT_EQ(testsupport::readBytes(path), QByteArray("alt"));
        const struct stat info = statOf(path);
        EXPECT_EQ(info.st_uid, c.owner);
        EXPECT_EQ(info.st_gid, Family);
        EXPECT_EQ(info.st_mode & 07777, 0660u);
        EXPECT_EQ(entriesOf(QFileInfo(path).absolutePath()), "familie.cvk");
    }
}

// In a folder with the sticky bit only a file's owner may replace or remove it. The other
// user's save of a file is refused before anything is made, each time; the owner's own saves
// then go through. A ".bak" of the other user's that stands in the way of the owner's save is
// named as what it is, and the try leaves nothing either.
TEST_F(SharedFolders, AFailedSaveInAStickyFolderLeavesNothingBehind)
{
    const QString path = sharedFile(QStringLiteral("shared-sticky"), 01777, 0, UserB, UserB, 0666);
    const QString folder = QFileInfo(path).absolutePath();
    const QString bak = path + QStringLiteral(".bak");
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_EQ(saveAs(A, path, "von A"),
            QStringLiteral("Die Datei gehört einem anderen Benutzer; in diesem Ordner darf nur "
                           "ihr Besitzer sie ersetzen")
                .toStdString());
        EXPECT_EQ(testsupport::readBytes(path), QByteArray("alt"));
        EXPECT_EQ(entriesOf(folder), "familie.cvk");
    }
    EXPECT_EQ(statOf(path).st_mode & 07777, 0666u);
    EXPECT_EQ(saveAs(B, path, "von B"), std::string());
    EXPECT_EQ(testsupport::readBytes(path), QByteArray("von B"));
    EXPECT_EQ(testsupport::readBytes(bak), QByteArray("alt"));

    // A copy of the other user's under the ".bak" name, private or open to all.
    for (const unsigned mode : { 0600u, 0666u }) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(QFile::remove(bak));
        testsupport::writeBytes(bak, "von A");
        ASSERT_EQ(::chown(QFile::encodeName(bak).constData(), UserA, UserA), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(bak).constData(), mode), 0);
        const QString said = QStringLiteral("Die Sicherungskopie ") + bak
            + QStringLiteral(" kann nicht angelegt werden: Die vorhandene Datei gehört einem "
                             "anderen Benutzer; in diesem Ordner darf nur ihr Besitzer sie "
                             "ersetzen oder löschen.\r\nBitte lassen Sie sie von ihm löschen oder "
                             "umbenennen; danach kann wieder gespeichert werden.");
        EXPECT_EQ(saveAs(B, path, "noch einmal von B"), said.toStdString());
        EXPECT_EQ(testsupport::readBytes(path), QByteArray("von B"));
        EXPECT_EQ(testsupport::readBytes(bak), QByteArray("von A"));
        EXPECT_EQ(entriesOf(folder), "familie.cvk, familie.cvk.bak");
    }

    // The writer's own file, given to the other user while the save runs: its end cannot
    // replace it, and the copy the save made of it goes again.
    const QString own = folder + QStringLiteral("/eigen.cvk");
    testsupport::writeBytes(own, "alt");
    ASSERT_EQ(::chown(QFile::encodeName(own).constData(), UserA, UserA), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0666), 0);
    int started[2];
    int given[2];
    ASSERT_EQ(::pipe(started), 0);
    ASSERT_EQ(::pipe(given), 0);
    char signal = 0;
    const QString error = runAs(
        A,
        [&] {
            platform::SafeFileWriter writer(own, platform::WriteFor::Program);
            writer.setBackupOnCommit(true);
            QString reason;
            const bool opened = writer.open(&reason) && writer.write("neu", 3);
            if (::write(started[1], "s", 1) != 1 || ::read(given[0], &signal, 1) != 1)
                return QStringLiteral("keine Verbindung");
            return opened && writer.commit(&reason) ? QString() : reason;
        },
        [&] {
            if (::read(started[0], &signal, 1) == 1)
                ::chown(QFile::encodeName(own).constData(), UserB, UserB);
            EXPECT_EQ(::write(given[1], "g", 1), 1);
        });
    for (const int end : { started[0], started[1], given[0], given[1] })
        ::close(end);
    EXPECT_EQ(error.toStdString(), platform::writeFailureReason(EPERM).toStdString());
    EXPECT_EQ(testsupport::readBytes(own), QByteArray("alt"));
    EXPECT_FALSE(QFileInfo::exists(own + QStringLiteral(".bak")));
    EXPECT_EQ(entriesOf(folder), "eigen.cvk, familie.cvk, familie.cvk.bak");
}

} // namespace
