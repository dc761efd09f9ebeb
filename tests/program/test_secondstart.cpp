// A second start of the program, a process of its own with an environment of its own, finds
// the first one on the same settings however either was started: with the session's runtime
// folder or without one (after su, over ssh, from a job), with another one, after the runtime
// folder or the cache folder was removed. It hands over its command line and ends; no second
// program runs on the same files.

#include "platform/singleinstance_ui.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Runtime {
    None,
    Own,
    Another,
    // The first one's runtime folder was removed since.
    Vanished,
    // It was removed, and another user made a folder of that name.
    TakenByStranger,
};

struct TwoStarts
{
    const char *name;
    Runtime first;
    Runtime second;
    bool cacheRemoved;
    // The file system of the settings' folder holds no socket.
    bool socketBesideLock;
};

void PrintTo(const TwoStarts &c, std::ostream *os)
{
    *os << c.name;
}

class SecondStart : public ::testing::TestWithParam<TwoStarts>
{
};

// A folder that only its owner may enter.
void privateFolderOf(const QString &path, uid_t owner = ::geteuid())
{
    ASSERT_TRUE(QDir().mkpath(path));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0700), 0);
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), owner, owner), 0);
}

TEST_P(SecondStart, HandsItsCommandLineToTheFirstAndEnds)
{
    const TwoStarts c = GetParam();
    if (c.second == Runtime::TakenByStranger && ::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    const QString base = testsupport::freshFolder(QStringLiteral("secondstart"));
    const QString cache = base + QStringLiteral("/cache");
    const QString runtime = base + QStringLiteral("/tmp/xdg-runtime");
    const QString another = base + QStringLiteral("/run/user");
    privateFolderOf(runtime);
    privateFolderOf(another);
    testsupport::ScopedVariable configHome("XDG_CONFIG_HOME", base + QStringLiteral("/config"));
    testsupport::ScopedVariable dataHome("XDG_DATA_HOME", base + QStringLiteral("/data"));
    testsupport::ScopedVariable cacheHome("XDG_CACHE_HOME", cache);
    testsupport::ScopedVariable firstRuntime(
        "XDG_RUNTIME_DIR", c.first == Runtime::Own ? runtime : QString());

    platform::SingleInstance first;
    if (!c.socketBesideLock) {
        ASSERT_TRUE(QDir().mkpath(first.socketPath() + QStringLiteral("/besetzt")));
    }
    ASSERT_TRUE(first.claim());
    QStringList arrived;
    first.setArrivalHandler([&arrived](const QStringList &arguments) { arrived = arguments; });

    if (c.cacheRemoved) {
        ASSERT_TRUE(QDir(cache).removeRecursively());
    }
    if (c.second == Runtime::Vanished || c.second == Runtime::TakenByStranger) {
        ASSERT_TRUE(QDir(runtime).removeRecursively());
    }
    if (c.second == Runtime::TakenByStranger)
        privateFolderOf(runtime, 65534);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.remove(QStringLiteral("LC_ALL"));
    switch (c.second) {
    case Runtime::None:
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        break;
    case Runtime::Another:
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), another);
        break;
    default:
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        break;
    }
    QProcess second;
    second.setProcessEnvironment(environment);
    second.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList arguments { QStringLiteral("/minimize"), QStringLiteral("Kalender ä.cvk") };
    second.start(QStringLiteral(CORVESSA_PROGRAM_DIR "/corvessazt"), arguments);
    ASSERT_TRUE(second.waitForStarted(30000));
    // The first program answers from its event loop.
    QElapsedTimer clock;
    clock.start();
    while (second.state() != QProcess::NotRunning && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const bool ended = second.state() == QProcess::NotRunning;
    if (!ended) {
        second.kill();
        second.waitForFinished();
    }
    EXPECT_TRUE(ended) << "a second program runs on the same files";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
    EXPECT_EQ(arrived, arguments);

    // The runtime folder that another user made is left as it is.
    if (c.second == Runtime::TakenByStranger) {
        struct stat info
        {
        };
        ASSERT_EQ(::lstat(QFile::encodeName(runtime).constData(), &info), 0);
        EXPECT_EQ(info.st_uid, 65534u);
        EXPECT_TRUE(QDir(runtime).isEmpty());
    }
}

// The program started as the user starts it, in an environment of its own.
class Start
{
public:
    Start(const QString &home, const QStringList &arguments = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        environment.remove(QStringLiteral("LC_ALL"));
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral(CORVESSA_PROGRAM_DIR "/corvessazt"), arguments);
        EXPECT_TRUE(m_process.waitForStarted(30000));
    }
    ~Start()
    {
        if (m_process.state() != QProcess::NotRunning) {
            // As the desktop ends it at logout.
            m_process.terminate();
            if (!m_process.waitForFinished(30000))
                m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Lets the test's own program answer until this one has ended or the condition holds.
    bool runsUntil(const std::function<bool()> &condition)
    {
        QElapsedTimer clock;
        clock.start();
        while (m_process.state() != QProcess::NotRunning && !condition() && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return m_process.state() != QProcess::NotRunning && condition();
    }
    // Exit code 0 when it handed its command line over and ended.
    int ended()
    {
        runsUntil([] { return false; });
        return m_process.state() == QProcess::NotRunning
                && m_process.exitStatus() == QProcess::NormalExit
            ? m_process.exitCode()
            : -1;
    }
    QString output() { return QString::fromUtf8(m_process.readAll()); }
    qint64 pid() const { return m_process.processId(); }
    // Whether it has ended, looked at without letting the test's own program answer.
    bool hasEnded()
    {
        return m_process.waitForFinished(1) || m_process.state() == QProcess::NotRunning;
    }

private:
    QProcess m_process;
};

// A home copied while its program runs (cp -a) holds a copy of that program's lock and of
// the address of its socket. A start in the copy runs a program of its own on the copied
// files; a second start in either home hands over to the program of that home.
TEST(CopiedHome, RunsAProgramOfItsOwnAndEachHomeHandsOverToItsOwn)
{
    const QString base = testsupport::freshFolder(QStringLiteral("copiedhome"));
    const QString original = base + QStringLiteral("/original");
    const QString copy = base + QStringLiteral("/kopie");
    testsupport::ScopedVariable configHome("XDG_CONFIG_HOME", original + QStringLiteral("/config"));
    testsupport::ScopedVariable dataHome("XDG_DATA_HOME", original + QStringLiteral("/data"));
    testsupport::ScopedVariable cacheHome("XDG_CACHE_HOME", original + QStringLiteral("/cache"));
    platform::SingleInstance running;
    ASSERT_TRUE(running.claim());
    QList<QStringList> arrived;
    running.setArrivalHandler(
        [&arrived](const QStringList &arguments) { arrived.append(arguments); });
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), { QStringLiteral("-a"), original, copy }), 0);

    const QString copiedLock = copy + QStringLiteral("/config/CorvessaZT-lock");
    const QByteArray ownAddress
        = QFile::encodeName(copiedLock + QStringLiteral("/CorvessaZT.socket")) + '\n';
    ASSERT_NE(
        testsupport::readBytes(copiedLock + QStringLiteral("/CorvessaZT.address")), ownAddress);
    Start inCopy(copy);
    EXPECT_TRUE(inCopy.runsUntil([&] {
        return testsupport::readBytes(copiedLock + QStringLiteral("/CorvessaZT.address"))
            == ownAddress;
    })) << "the start in the copy did not run a program of its own: "
        << inCopy.output().toStdString();
    EXPECT_TRUE(arrived.isEmpty());

    const QStringList toCopy { QStringLiteral("/minimize") };
    Start againInCopy(copy, toCopy);
    EXPECT_EQ(againInCopy.ended(), 0) << againInCopy.output().toStdString();
    const QStringList toOriginal { QStringLiteral("Kalender ä.cvk") };
    Start againInOriginal(original, toOriginal);
    EXPECT_EQ(againInOriginal.ended(), 0) << againInOriginal.output().toStdString();
    EXPECT_EQ(arrived, QList<QStringList> { toOriginal });
    // Both programs still run, each on its own lock.
    EXPECT_TRUE(inCopy.runsUntil([] { return true; }));
    platform::SingleInstance probe(copiedLock);
    EXPECT_FALSE(probe.claim());
}

// Two starts at the same moment while the first program is still starting (it holds its lock
// but answers no start yet; here it is held back for as long as the test needs): both wait
// for it, as the system's table of locks shows, and neither calls it unanswered. Once it has
// started, both hand over their command lines and end.
TEST(SecondStart, StartsWhileTheFirstIsStillStartingWaitForIt)
{
    const QString home = testsupport::freshFolder(QStringLiteral("startingfirst"));
    testsupport::ScopedVariable configHome("XDG_CONFIG_HOME", home + QStringLiteral("/config"));
    testsupport::ScopedVariable dataHome("XDG_DATA_HOME", home + QStringLiteral("/data"));
    testsupport::ScopedVariable cacheHome("XDG_CACHE_HOME", home + QStringLiteral("/cache"));
    platform::SingleInstance first;
    ASSERT_TRUE(first.claimForStart(false));
    QList<QStringList> arrived;
    first.setArrivalHandler(
        [&arrived](const QStringList &arguments) { arrived.append(arguments); });

    const QStringList one { QStringLiteral("/minimize") };
    const QStringList two { QStringLiteral("Kalender ä.cvk") };
    Start a(home, one);
    Start b(home, two);
    QElapsedTimer clock;
    clock.start();
    bool waiting = false;
    while (!(waiting = testsupport::waitsForFileLock(a.pid(), first.startLockPath())
                   && testsupport::waitsForFileLock(b.pid(), first.startLockPath()))
        && !a.hasEnded() && !b.hasEnded() && clock.elapsed() < 60000) { }
    EXPECT_TRUE(waiting) << a.output().toStdString() << b.output().toStdString();

    first.answerLaterStarts();
    EXPECT_EQ(a.ended(), 0) << a.output().toStdString();
    EXPECT_EQ(b.ended(), 0) << b.output().toStdString();
    EXPECT_EQ(arrived.size(), 2);
    EXPECT_TRUE(arrived.contains(one));
    EXPECT_TRUE(arrived.contains(two));
}

// A config folder open to everybody (mode 1777), in which another user made the lock's
// folders (CorvessaZT-lock, -2 and -3, private to them) before the user's first start: the
// program started twice as the user starts it runs once. The second start hands over its
// command line and ends.
TEST(SecondStart, InAConfigFolderWhereAnotherUserMadeTheLocksNamesHandsOver)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    const QString home = testsupport::freshFolder(QStringLiteral("configopen"));
    const QString config = home + QStringLiteral("/config");
    ASSERT_TRUE(QDir().mkpath(config));
    ASSERT_EQ(::chmod(QFile::encodeName(config).constData(), 01777), 0);
    for (const char *name : { "CorvessaZT-lock", "CorvessaZT-lock-2", "CorvessaZT-lock-3" })
        privateFolderOf(config + u'/' + QLatin1String(name), 65534);
    testsupport::ScopedVariable configHome("XDG_CONFIG_HOME", config);
    testsupport::ScopedVariable dataHome("XDG_DATA_HOME", home + QStringLiteral("/data"));
    testsupport::ScopedVariable cacheHome("XDG_CACHE_HOME", home + QStringLiteral("/cache"));
    // Where the program keeps its lock, as it finds the place itself.
    const QString lock = platform::SingleInstance::lockFolder();
    ASSERT_FALSE(lock.isEmpty());
    ASSERT_FALSE(lock.startsWith(config));
    platform::SingleInstance probe(lock);

    Start first(home);
    EXPECT_TRUE(first.runsUntil([&] { return QFile::exists(probe.addressPath()); }))
        << "the first start runs without its lock: " << first.output().toStdString();
    Start second(home, { QStringLiteral("/minimize") });
    EXPECT_EQ(second.ended(), 0) << "a second program runs on the same files: "
                                 << second.output().toStdString();
    EXPECT_TRUE(first.runsUntil([] { return true; }));
}

INSTANTIATE_TEST_SUITE_P(Environments, SecondStart,
    ::testing::Values(TwoStarts { "RuntimeThenNone", Runtime::Own, Runtime::None, false, true },
        TwoStarts { "NoneThenRuntime", Runtime::None, Runtime::Own, false, true },
        TwoStarts { "RuntimeThenAnother", Runtime::Own, Runtime::Another, false, true },
        TwoStarts { "RuntimeVanished", Runtime::Own, Runtime::Vanished, false, true },
        TwoStarts {
            "RuntimeTakenByAnotherUser", Runtime::Own, Runtime::TakenByStranger, false, true },
        TwoStarts { "CacheRemoved", Runtime::None, Runtime::None, true, true },
        TwoStarts { "CacheRemovedThenRuntime", Runtime::None, Runtime::Own, true, true },
        TwoStarts {
            "NoSocketBesideLockRuntimeThenNone", Runtime::Own, Runtime::None, false, false },
        TwoStarts {
            "NoSocketBesideLockNoneThenRuntime", Runtime::None, Runtime::Own, false, false }),
    [](const ::testing::TestParamInfo<TwoStarts> &info) { return info.param.name; });

} // namespace
