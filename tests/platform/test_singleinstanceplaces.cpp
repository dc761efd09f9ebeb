// Where the program's lock and socket live when the folder it would use was made by someone
// else: another user's folder, one open to everybody, or a link. The program keeps to a
// private folder of the user's, and a second start still finds the first.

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

constexpr uid_t Stranger = 65534;

// Sets or removes an environment variable for one test.
class ScopedVariable
{
public:
    ScopedVariable(const char *name, const QString &value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(value));
    }
    ~ScopedVariable()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

struct Seen
{
    bool found = false;
    bool link = false;
    uid_t owner = 0;
    unsigned mode = 0;
    QStringList entries;
};

Seen seen(const QString &path)
{
    Seen s;
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return s;
    s.found = true;
    s.link = S_ISLNK(info.st_mode);
    s.owner = info.st_uid;
    s.mode = info.st_mode & 07777;
    s.entries = QDir(path).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return s;
}

void makeFolder(const QString &path, mode_t mode, uid_t owner)
{
    ASSERT_TRUE(QDir().mkpath(path)) << path.toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), owner, owner), 0);
}

enum class Kind { OtherOwner, OpenToAll, LinkToOwnFolder, LinkToStrangersFolder };
enum class Place { SharedTemporaryFolder, RuntimeVariable, CacheFolder };

struct Planting
{
    Place place;
    Kind kind;
};

void PrintTo(const Planting &p, std::ostream *os)
{
    static const char *places[]
        = { "in the shared temporary folder", "as XDG_RUNTIME_DIR", "in the user's cache folder" };
    static const char *kinds[] = { "another user's folder", "a folder open to all",
        "a link to a folder of the user's", "a link to another user's folder" };
    *os << kinds[int(p.kind)] << ' ' << places[int(p.place)];
}

// The second start as its own process: its own look for the folder, then the hand-over.
// Exit code 0 when the first program took its command line.
int secondStart(QStringList *arrived, platform::SingleInstance &first)
{
    first.setArrivalHandler([arrived](const QStringList &arguments) { *arrived = arguments; });
    const pid_t child = ::fork();
    if (child == 0) {
        platform::SingleInstance second;
        ::_exit(second.claim() ? 2 : (second.handOver({ QStringLiteral("zweiter") }) ? 0 : 1));
    }
    int status = -1;
    QElapsedTimer clock;
    clock.start();
    while (::waitpid(child, &status, WNOHANG) == 0 && clock.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PlantedFolder : public ::testing::TestWithParam<Planting>
{
};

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
    ASSERT_TRUE(QDir().mkpath(temporary));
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
    }
    const QString target = base + QStringLiteral("/target");
    switch (planting.kind) {
    case Kind::OtherOwner:
        makeFolder(planted, 0700, Stranger);
        break;
    case Kind::OpenToAll:
        makeFolder(planted, 0777, ::geteuid());
        break;
    case Kind::LinkToOwnFolder:
    case Kind::LinkToStrangersFolder:
        makeFolder(target, planting.kind == Kind::LinkToOwnFolder ? 0700 : 0777,
            planting.kind == Kind::LinkToOwnFolder ? ::geteuid() : Stranger);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(planted).absolutePath()));
        ASSERT_TRUE(QFile::link(target, planted));
        break;
    }
    const Seen plantedBefore = seen(planted);
    const Seen targetBefore = seen(target);

    ScopedVariable tmpdir("TMPDIR", temporary);
    ScopedVariable cacheHome("XDG_CACHE_HOME", cache);
    ScopedVariable runtime(
        "XDG_RUNTIME_DIR", planting.place == Place::RuntimeVariable ? planted : QString());

    platform::SingleInstance first;
    ASSERT_TRUE(first.claim());
    const QString folder = QFileInfo(first.lockPath()).absolutePath();
    EXPECT_EQ(QFileInfo(first.socketPath()).absolutePath(), folder);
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
    EXPECT_EQ(secondStart(&arrived, first), 0);
    EXPECT_EQ(arrived, QStringList { QStringLiteral("zweiter") });

    // What was planted is as it was: nothing put in, nothing made the user's.
    for (const auto &[path, before] :
        { std::pair { planted, plantedBefore }, std::pair { target, targetBefore } }) {
        const Seen after = seen(path);
        EXPECT_EQ(after.found, before.found) << path.toStdString();
        EXPECT_EQ(after.owner, before.owner) << path.toStdString();
        EXPECT_EQ(after.mode, before.mode) << path.toStdString();
        EXPECT_EQ(after.entries, before.entries) << path.toStdString();
    }
}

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
        Planting { Place::CacheFolder, Kind::LinkToStrangersFolder }));

// The user's own runtime folder is used as it is, however deep it lies.
class PrivateRuntimeFolder : public ::testing::TestWithParam<int>
{
};

TEST_P(PrivateRuntimeFolder, HoldsLockAndSocket)
{
    const QString base = testsupport::freshFolder(QStringLiteral("runtime-own"));
    const QString runtime = base + QLatin1Char('/') + QString(GetParam(), QLatin1Char('r'));
    makeFolder(runtime, 0700, ::geteuid());
    ScopedVariable variable("XDG_RUNTIME_DIR", runtime);
    ScopedVariable cacheHome("XDG_CACHE_HOME", base + QStringLiteral("/cache"));

    platform::SingleInstance first;
    ASSERT_TRUE(first.claim());
    EXPECT_EQ(first.lockPath(), runtime + QStringLiteral("/CorvessaZT.lock"));
    EXPECT_EQ(seen(runtime).entries,
        (QStringList { QStringLiteral("CorvessaZT.lock"), QStringLiteral("CorvessaZT.socket") }));
    QStringList arrived;
    EXPECT_EQ(secondStart(&arrived, first), 0);
    EXPECT_EQ(arrived, QStringList { QStringLiteral("zweiter") });
}

INSTANTIATE_TEST_SUITE_P(ShortAndDeep, PrivateRuntimeFolder, ::testing::Values(1, 150));

} // namespace
