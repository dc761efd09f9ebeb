// The folders for what no other user may reach: made with mode 0700 whatever the umask, and
// a folder found in their place is taken only when it is a real folder of the user's that
// no one else may enter. What someone else put there is left as it is. The user's data folder
// loses the rights of others, never its owner's.

#include "platform/folders.h"
#include "platform/safefile.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Found
{
    const char *what;
    // Makes the thing at path; true when the folder is to be taken.
    bool (*make)(const QString &path, const QString &elsewhere);
    bool needsRoot;
    bool taken;
};

void PrintTo(const Found &f, std::ostream *os)
{
    *os << f.what;
}

bool folder(const QString &path, mode_t mode, uid_t owner)
{
    return QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), mode) == 0
        && ::chown(QFile::encodeName(path).constData(), owner, owner) == 0;
}

struct State
{
    bool found = false;
    bool link = false;
    uid_t owner = 0;
    unsigned mode = 0;
};

State stateOf(const QString &path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return { true, S_ISLNK(info.st_mode), info.st_uid, unsigned(info.st_mode & 07777) };
}

const Found found[] = {
    { "nothing", [](const QString &, const QString &) { return true; }, false, true },
    { "a private folder of the user's",
        [](const QString &p, const QString &) { return folder(p, 0700, ::geteuid()); }, false,
        true },
    { "another user's folder",
        [](const QString &p, const QString &) { return folder(p, 0700, 65534); }, true, false },
    { "a folder of the user's open to all",
        [](const QString &p, const QString &) { return folder(p, 0777, ::geteuid()); }, false,
        false },
    { "a folder of the user's others may read",
        [](const QString &p, const QString &) { return folder(p, 0755, ::geteuid()); }, false,
        false },
    { "a link to a private folder of the user's",
        [](const QString &p, const QString &e) {
            return folder(e, 0700, ::geteuid()) && QFile::link(e, p);
        },
        false, false },
    { "a link to nowhere", [](const QString &p, const QString &e) { return QFile::link(e, p); },
        false, false },
    { "a file",
        [](const QString &p, const QString &) {
            testsupport::writeBytes(p, "x");
            return QFileInfo(p).isFile();
        },
        false, false },
};

class FoundInPlace : public ::testing::TestWithParam<Found>
{
};

TEST_P(FoundInPlace, IsTakenOnlyWhenPrivateAndTheUsers)
{
    if (GetParam().needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    const QString base = testsupport::freshFolder(QStringLiteral("owned-private"));
    const QString path = base + QStringLiteral("/place");
    const QString elsewhere = base + QStringLiteral("/elsewhere");
    ASSERT_TRUE(GetParam().make(path, elsewhere));
    const State before = stateOf(path);
    const State elsewhereBefore = stateOf(elsewhere);

    // A umask that would leave the owner without the right to enter.
    const mode_t previous = ::umask(0277);
    const bool taken = platform::makeOwnedPrivateFolder(path);
    ::umask(previous);

    EXPECT_EQ(taken, GetParam().taken);
    EXPECT_EQ(platform::isOwnedPrivateFolder(path), GetParam().taken);
    const State after = stateOf(path);
    if (GetParam().taken) {
        EXPECT_FALSE(after.link);
        EXPECT_EQ(after.owner, ::geteuid());
        EXPECT_EQ(after.mode, 0700u);
    } else {
        EXPECT_EQ(after.found, before.found);
        EXPECT_EQ(after.link, before.link);
        EXPECT_EQ(after.owner, before.owner);
        EXPECT_EQ(after.mode, before.mode);
        const State elsewhereAfter = stateOf(elsewhere);
        EXPECT_EQ(elsewhereAfter.found, elsewhereBefore.found);
        EXPECT_EQ(elsewhereAfter.mode, elsewhereBefore.mode);
    }
}

INSTANTIATE_TEST_SUITE_P(Things, FoundInPlace, ::testing::ValuesIn(found));

} // namespace

namespace {

// The user's data folder, found with the mode an earlier version, another program or the user
// left it: others lose every right, the owner keeps those the owner set. A folder the owner
// made read-only was made writable again at every start (mode 0700 exactly).
TEST(DataFolder, OthersLoseTheirRightsAndTheOwnersStayAsSet)
{
    const struct
    {
        unsigned found;
        unsigned kept;
    } cases[] = {
        { 0755, 0700 },
        { 0777, 0700 },
        { 0750, 0700 },
        { 0700, 0700 },
        { 0500, 0500 },
        { 0550, 0500 },
        { 0555, 0500 },
        { 0705, 0700 },
        { 0300, 0300 },
        { 02750, 02700 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::number(c.found, 8).toStdString());
        const QString home = testsupport::freshFolder(QStringLiteral("datafolder-modes"));
        const testsupport::ScopedVariable data("XDG_DATA_HOME", home);
        const QString folder = platform::userDataFolder();
        ASSERT_TRUE(folder.startsWith(home + QLatin1Char('/'))) << folder.toStdString();
        EXPECT_EQ(stateOf(folder).mode, 0700u);
        const QString templates = platform::userDataSubfolder(QStringLiteral("templates"));
        EXPECT_EQ(stateOf(templates).mode, 0700u);

        for (const QString &path : { templates, folder })
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.found), 0);
        // As at every start, and wherever the program asks for the folders.
        EXPECT_EQ(platform::userDataFolder(), folder);
        EXPECT_EQ(platform::userDataSubfolder(QStringLiteral("templates")), templates);
        EXPECT_EQ(stateOf(folder).mode, c.kept);
        EXPECT_EQ(stateOf(templates).mode, c.kept);
        for (const QString &path : { templates, folder })
            ::chmod(QFile::encodeName(path).constData(), 0700);
    }
}

} // namespace
