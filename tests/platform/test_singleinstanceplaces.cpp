// Where the program's lock and socket live when a folder it might use was made by someone
// else: another user's folder, one open to everybody, or a link. The program keeps to a
// private folder of the user's beside the settings, and a second start still finds the first.

#include "platform/singleinstance_ui.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Serves as owner and group number of the planted folders. Giving a folder to it takes root, so
// the cases that need it skip for anyone else.
constexpr uid_t Stranger = 65534;

// A snapshot of one path, taken before and after the program runs so that the two can be compared.
// When found is false the other fields keep their defaults, so an owner of 0 means root only
// together with found.
struct Seen
{
    bool found = false;
    bool link = false;
    uid_t owner = 0;
    // Permission bits with set-id and sticky bits, without the file type: a folder of mode 1777
    // gives 01777.
    unsigned mode = 0;
    QStringList entries;
};

// Looks at the path itself for owner and mode but through it for the entries. For a link this
// gives the link's own owner and mode beside the names in the folder it points to.
Seen seen(const QString &path)
{
    Seen s;
    struct stat info
    {
    };
    // lstat does not follow a link, so a planted link is seen as one. A failure for whatever
    // reason counts as not found.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return s;
    s.found = true;
    s.link = S_ISLNK(info.st_mode);
    s.owner = info.st_uid;
    s.mode = info.st_mode & 07777;
    // Hidden and System bring in dot files and sockets, which a plain listing leaves out. Without
    // "." and ".." an empty folder gives an empty list, as does a path that is no folder.
    s.entries = QDir(path).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return s;
}

// Mode and owner go to the last folder of the path only; parents that mkpath makes on the way keep
// the default rights. A failed ASSERT leaves just this function: the test is marked as failed, but
// its caller runs on.
void makeFolder(const QString &path, mode_t mode, uid_t owner)
{
    ASSERT_TRUE(QDir().mkpath(path)) << path.toStdString();
    // Set apart from the making, because the umask would take bits from a mode such as 0777.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), owner, owner), 0);
}

// The order of both enums is the order of the texts in PrintTo, which uses their values as
// indexes. A new value needs its text at the same position.
enum class Kind { OtherOwner, OpenToAll, LinkToOwnFolder, LinkToStrangersFolder };
enum class Place { SharedTemporaryFolder, RuntimeVariable, CacheFolder, ConfigFolder };

struct Planting
{
    Place place;
    Kind kind;
};

void PrintTo(const Planting &p, std::ostream *os)
{
    static const char *places[] = { "in the shared temporary folder", "as XDG_RUNTIME_DIR",
        "in the user's cache folder", "in the user's config folder" };
    static const char *kinds[] = { "another user's folder", "a folder open to all",
        "a link to a folder of the user's", "a link to another user's folder" };
    *os << kinds[int(p.kind)] << ' ' << places[int(p.place)];
}

// The second start as its own process: its own look for the folder, then the hand-over.
// runtime: the second start's XDG_RUNTIME_DIR, none when null. Exit code 0 when the first
// program took its command line.
int secondStart(QStringList *arrived, platform::SingleInstance &first,
    const QString &runtime = qEnvironmentVariable("XDG_RUNTIME_DIR"))
{
    // The handler runs in this process, from the event loop below, and keeps the pointer after the
    // return. The list must therefore live as long as first can still receive something.
    first.setArrivalHandler([arrived](const QStringList &arguments) { *arrived = arguments; });
    // The child gets a copy of the environment, so what it changes there does not reach the test's
    // own process.
    const pid_t child = ::fork();
    if (child == 0) {
        // Null and empty differ here: null removes the variable, while an empty text would set it
        // to nothing. This comes before second is made, so that it sees the second start's
        // environment from the beginning.
        if (runtime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        // Exit code 2 means that it took the lock itself and 1 that the hand-over failed. _exit
        // ends the child without running destructors, so the copy of first that it inherited
        // cleans up nothing the parent still uses.
        platform::SingleInstance second;
        ::_exit(second.claim() ? 2 : (second.handOver({ QStringLiteral("zweiter") }) ? 0 : 1));
    }
    // This value does not count as a normal exit, so a failed fork or a child still running at the
    // time limit comes out as -1 below.
    int status = -1;
    QElapsedTimer clock;
    clock.start();
    // The first program answers from this thread's event loop. A waitpid that blocks would leave
    // the child waiting for an answer that could not come, hence the polling with events handled
    // in between.
    while (::waitpid(child, &status, WNOHANG) == 0 && clock.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PlantedFolder : public ::testing::TestWithParam<Planting>
{
};

// Plants one folder, notes its state, lets a first and a second start run, and then compares the
// state again. Everything lies below a fresh base folder.
TEST_P(PlantedFolder, IsNotUsedAndASecondStartStillFindsTheFirst)
{
    const Planting planting = GetParam();
    const bool needsStranger
        = planting.kind == Kind::OtherOwner || planting.kind == Kind::LinkToStrangersFolder;
    if (needsStranger && ::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";

    const QString base = testsupport::freshFolder(QStringLiteral("planted"));
    const QString temporary = base + QStringLiteral("/tmp");
    const QString cache = base + QStringLiteral("/cache");
    const QString config = base + QStringLiteral("/config");
    ASSERT_TRUE(QDir().mkpath(temporary));
    // The place decides the path alone, the kind below what is put there. For user id 1000 the
    // shared temporary folder gives base/tmp/corvessazt-1000.
    QString planted;
    switch (planting.place) {
    case Place::SharedTemporaryFolder:
        planted = temporary + QStringLiteral("/corvessazt-%1").arg(::getuid());
        break;
    case Place::RuntimeVariable:
        planted = base + QStringLiteral("/run-user");
        break;
    case Place::CacheFolder:
        planted = cache + QStringLiteral("/CorvessaZT");
        break;
    case Place::ConfigFolder:
        planted = config + QStringLiteral("/CorvessaZT-lock");
        break;
    }
    // Made only for the two link kinds. Otherwise it stays missing, and the comparison at the end
    // then checks that nobody made it.
    const QString target = base + QStringLiteral("/target");
    switch (planting.kind) {
    case Kind::OtherOwner:
        makeFolder(planted, 0700, Stranger);
        break;
    case Kind::OpenToAll:
        // The user owns this one, so its mode is the only thing against it.
        makeFolder(planted, 0777, ::geteuid());
        break;
    case Kind::LinkToOwnFolder:
    case Kind::LinkToStrangersFolder:
        // The user's own target is private and would be fit by itself, so only the link speaks
        // against it. The stranger's is open to all, so its mode would not keep files out.
        makeFolder(target, planting.kind == Kind::LinkToOwnFolder ? 0700 : 0777,
            planting.kind == Kind::LinkToOwnFolder ? ::geteuid() : Stranger);
        // Making a link does not make its parent folder, and cache and config do not exist yet.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(planted).absolutePath()));
        ASSERT_TRUE(QFile::link(target, planted));
        break;
    }
    // Taken after the planting and before the first start, so that a later difference comes from
    // the program's runs.
    const Seen plantedBefore = seen(planted);
    const Seen targetBefore = seen(target);

    // Set before first is made; the second start's child inherits them through fork.
    testsupport::ScopedVariable tmpdir("TMPDIR", temporary);
    testsupport::ScopedVariable cacheHome("XDG_CACHE_HOME", cache);
    testsupport::ScopedVariable configHome("XDG_CONFIG_HOME", config);
    testsupport::ScopedVariable runtime(
        "XDG_RUNTIME_DIR", planting.place == Place::RuntimeVariable ? planted : QString());

    platform::SingleInstance first;
    ASSERT_TRUE(first.claim());
    const QString folder = QFileInfo(first.lockPath()).absolutePath();
    EXPECT_EQ(QFileInfo(first.socketPath()).absolutePath(), folder);
    // The slash keeps a neighbour with the same beginning apart: for base/tmp, base/tmp/x counts
    // as inside and base/tmpx does not.
    for (const QString &avoided : { planted, target, temporary }) {
        EXPECT_FALSE(folder == avoided || folder.startsWith(avoided + QLatin1Char('/')))
            << folder.toStdString();
    }
    const Seen used = seen(folder);
    EXPECT_FALSE(used.link);
    EXPECT_EQ(used.owner, ::geteuid());
    EXPECT_EQ(used.mode, 0700u);
    EXPECT_TRUE(used.entries.contains(QStringLiteral("CorvessaZT.lock")));
    EXPECT_TRUE(used.entries.contains(QStringLiteral("CorvessaZT.socket")));

    QStringList arrived;
    // Without a third argument the child gets the XDG_RUNTIME_DIR that holds at this call, thus
    // the same one as the first start.
    EXPECT_EQ(secondStart(&arrived, first), 0);
    EXPECT_EQ(arrived, QStringList { QStringLiteral("zweiter") });

    // What was planted is as it was: nothing put in, nothing made the user's.
    for (const auto &[path, before] :
        { std::pair { planted, plantedBefore }, std::pair { target, targetBefore } }) {
        // For a planted link, entries would show a file written through it, while owner and mode
        // are the link's. The target's own rights are checked in the second round.
        const Seen after = seen(path);
        EXPECT_EQ(after.found, before.found) << path.toStdString();
        EXPECT_EQ(after.owner, before.owner) << path.toStdString();
        EXPECT_EQ(after.mode, before.mode) << path.toStdString();
        EXPECT_EQ(after.entries, before.entries) << path.toStdString();
    }
}

// Each of the four places with each of the four kinds, 16 cases.
INSTANTIATE_TEST_SUITE_P(Plantings, PlantedFolder,
    ::testing::Values(Planting { Place::SharedTemporaryFolder, Kind::OtherOwner },
        Planting { Place::SharedTemporaryFolder, Kind::OpenToAll },
        Planting { Place::SharedTemporaryFolder, Kind::LinkToOwnFolder },
        Planting { Place::SharedTemporaryFolder, Kind::LinkToStrangersFolder },
        Planting { Place::RuntimeVariable, Kind::OtherOwner },
        Planting { Place::RuntimeVariable, Kind::OpenToAll },
        Planting { Place::RuntimeVariable, Kind::LinkToOwnFolder },
        Planting { Place::RuntimeVariable, Kind::LinkToStrangersFolder },
        Planting { Place::CacheFolder, Kind::OtherOwner },
        Planting { Place::CacheFolder, Kind::OpenToAll },
        Planting { Place::CacheFolder, Kind::LinkToOwnFolder },
        Planting { Place::CacheFolder, Kind::LinkToStrangersFolder },
        Planting { Place::ConfigFolder, Kind::OtherOwner },
        Planting { Place::ConfigFolder, Kind::OpenToAll },
        Planting { Place::ConfigFolder, Kind::LinkToOwnFolder },
        Planting { Place::ConfigFolder, Kind::LinkToStrangersFolder }));

// The lock lies beside the settings whatever the runtime folder. The user's own runtime
// folder, however deep, holds the socket only when the lock's folder cannot (here a folder
// stands in the socket's place); a second start without a runtime folder still finds it.
struct RuntimeCase
{
    // The length of a single folder name, not a number of nested folders: 150 gives one name of
    // 150 letters. That alone is longer than the 107 bytes a socket's address can hold.
    int depth;
    bool socketBesideLock;
};

void PrintTo(const RuntimeCase &c, std::ostream *os)
{
    *os << "runtime folder " << c.depth << " deep, "
        << (c.socketBesideLock ? "socket beside the lock" : "no socket beside the lock");
}

class PrivateRuntimeFolder : public ::testing::TestWithParam<RuntimeCase>
{
};

TEST_P(PrivateRuntimeFolder, HoldsTheSocketOnlyWhenTheLockFolderCannot)
{
    const RuntimeCase c = GetParam();
    const QString base = testsupport::freshFolder(QStringLiteral("runtime-own"));
    const QString runtime = base + QLatin1Char('/') + QString(c.depth, QLatin1Char('r'));
    makeFolder(runtime, 0700, ::geteuid());
    testsupport::ScopedVariable variable("XDG_RUNTIME_DIR", runtime);
    testsupport::ScopedVariable cacheHome("XDG_CACHE_HOME", base + QStringLiteral("/cache"));
    testsupport::ScopedVariable configHome("XDG_CONFIG_HOME", base + QStringLiteral("/config"));

    platform::SingleInstance first;
    const QString folder = base + QStringLiteral("/config/CorvessaZT-lock");
    ASSERT_EQ(first.lockPath(), folder + QStringLiteral("/CorvessaZT.lock"));
    // The folder in the socket's place has a folder inside, so neither unlink nor rmdir can clear
    // it away. mkpath makes the lock's folder on the way, and the claim must still succeed with it
    // there.
    if (!c.socketBesideLock) {
        ASSERT_TRUE(QDir().mkpath(first.socketPath() + QStringLiteral("/besetzt")));
    }
    ASSERT_TRUE(first.claim());

    const QStringList inRuntime = seen(runtime).entries;
    QString socket = first.socketPath();
    if (c.socketBesideLock) {
        EXPECT_TRUE(inRuntime.isEmpty()) << inRuntime.join(u' ').toStdString();
    } else {
        // Only the beginning of the socket's name is fixed here, so the listing supplies the rest.
        // ASSERT stops the test before first() would be called on an empty list.
        ASSERT_EQ(inRuntime.size(), 1);
        EXPECT_TRUE(inRuntime.first().startsWith(QStringLiteral("CorvessaZT-")));
        socket = runtime + QLatin1Char('/') + inRuntime.first();
    }
    const Seen socketSeen = seen(socket);
    EXPECT_EQ(socketSeen.owner, ::geteuid());
    // No right for group or others: 0700 & 0077 is 0, while 0755 would leave 0055.
    EXPECT_EQ(socketSeen.mode & 0077, 0u);
    // In the fallback case this file is what leads to the socket, since the second start below is
    // given no runtime folder to look in.
    EXPECT_EQ(testsupport::readBytes(first.addressPath()), QFile::encodeName(socket) + '\n');
    EXPECT_EQ(testsupport::fileMode(first.addressPath()), 0600u);

    QStringList arrived;
    // The null text removes XDG_RUNTIME_DIR in the child only.
    EXPECT_EQ(secondStart(&arrived, first, QString()), 0);
    EXPECT_EQ(arrived, QStringList { QStringLiteral("zweiter") });
}

INSTANTIATE_TEST_SUITE_P(ShortAndDeep, PrivateRuntimeFolder,
    ::testing::Values(RuntimeCase { 1, true }, RuntimeCase { 150, true }, RuntimeCase { 1, false },
        RuntimeCase { 150, false }));

} // namespace

namespace {

// A config folder open to everybody (mode 1777), in which another user may have made the
// lock's folders (CorvessaZT-lock, -2 and -3, private to them) before the user's first start.
// The lock lies in the user's private data folder then, whether they did or not, and a second
// start finds the first there: two starts never both run on the same files. What the other
// user made is left as it was.
class ConfigFolderOpenToAll : public ::testing::TestWithParam<bool>
{
};

TEST_P(ConfigFolderOpenToAll, KeepsTheLockInTheDataFolderAndASecondStartFindsTheFirst)
{
    const bool takenByStranger = GetParam();
    if (takenByStranger && ::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    const QString base = testsupport::freshFolder(QStringLiteral("config-open"));
    const QString config = base + QStringLiteral("/config");
    makeFolder(config, 01777, ::geteuid());
    QStringList planted;
    for (const char *name : { "CorvessaZT-lock", "CorvessaZT-lock-2", "CorvessaZT-lock-3" }) {
        // The names are noted in the free case too, so that the end of the test can check that the
        // program made none of them.
        planted.append(config + u'/' + QLatin1String(name));
        if (takenByStranger)
            makeFolder(planted.last(), 0700, Stranger);
    }
    testsupport::ScopedVariable configHome("XDG_CONFIG_HOME", config);
    testsupport::ScopedVariable dataHome("XDG_DATA_HOME", base + QStringLiteral("/data"));
    testsupport::ScopedVariable cacheHome("XDG_CACHE_HOME", base + QStringLiteral("/cache"));
    testsupport::ScopedVariable runtime("XDG_RUNTIME_DIR", QString());

    platform::SingleInstance first;
    ASSERT_TRUE(first.claim());
    const QString folder = QFileInfo(first.lockPath()).absolutePath();
    EXPECT_TRUE(folder.startsWith(base + QStringLiteral("/data/"))) << folder.toStdString();
    const Seen used = seen(folder);
    EXPECT_EQ(used.owner, ::geteuid());
    EXPECT_EQ(used.mode, 0700u);

    QStringList arrived;
    // Exit code 2 would mean that the second start found a lock of its own to take.
    EXPECT_EQ(secondStart(&arrived, first), 0) << "a second program runs on the same files";
    EXPECT_EQ(arrived, QStringList { QStringLiteral("zweiter") });
    for (const QString &path : planted) {
        const Seen after = seen(path);
        // Taken names must still be there and free ones still missing.
        EXPECT_EQ(after.found, takenByStranger) << path.toStdString();
        if (takenByStranger) {
            EXPECT_EQ(after.owner, Stranger);
            EXPECT_TRUE(after.entries.isEmpty());
        }
    }
}

// The names replace the plain index in the test's full name; they may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(LockNames, ConfigFolderOpenToAll, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool> &info) {
        return std::string(info.param ? "TakenByAnotherUser" : "Free");
    });

// Where the data folder is not the user's either, there is no place for a lock: a start says
// so instead of running without one, and makes nothing in the folders of the other user.
TEST(ConfigFolderOpenToAll, WithoutAPlaceForTheLockNoStartRuns)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    const QString base = testsupport::freshFolder(QStringLiteral("config-open-nolock"));
    const QString config = base + QStringLiteral("/config");
    makeFolder(config, 01777, ::geteuid());
    for (const char *name : { "CorvessaZT-lock", "CorvessaZT-lock-2", "CorvessaZT-lock-3" })
        makeFolder(config + u'/' + QLatin1String(name), 0700, Stranger);
    // Only the innermost folder becomes the stranger's; data and the first CorvessaZT are made on
    // the way and stay with the user running the test.
    const QString data = base + QStringLiteral("/data/CorvessaZT/CorvessaZT");
    makeFolder(data, 0700, Stranger);
    testsupport::ScopedVariable configHome("XDG_CONFIG_HOME", config);
    testsupport::ScopedVariable dataHome("XDG_DATA_HOME", base + QStringLiteral("/data"));
    testsupport::ScopedVariable cacheHome("XDG_CACHE_HOME", base + QStringLiteral("/cache"));

    platform::SingleInstance start;
    // The result must be NoLock rather than First, which would let the program run without
    // protection against a second one.
    EXPECT_EQ(
        start.start({ QStringLiteral("erster") }, 1000), platform::SingleInstance::Start::NoLock);
    EXPECT_TRUE(start.lockUnavailable());
    EXPECT_TRUE(seen(data).entries.isEmpty());
    EXPECT_EQ(seen(data).owner, Stranger);
    const QString said = platform::SingleInstance::noLockText();
    // Asked for while the variables above still hold, so the folder named must be this test's
    // config folder.
    EXPECT_TRUE(said.contains(config)) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("wird Corvessa ZT nicht gestartet")));
}

} // namespace
