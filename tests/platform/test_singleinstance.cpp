#include "platform/safefile.h"
#include "platform/singleinstance_ui.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QSysInfo>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// A fresh folder for the lock, still to be made: the first program makes it private.
QString lockFolder(const QString &name)
{
    return testsupport::freshFolder(name) + QStringLiteral("/sperre");
}

// A later start's hand-over while the first program, in this thread, answers from its event
// loop as it does in stand-by.
bool handOverAnswered(platform::SingleInstance &later, const QStringList &arguments, int timeoutMs)
{
    std::atomic<bool> handed = false;
    std::atomic<bool> done = false;
    std::thread start([&] {
        handed = later.handOver(arguments, timeoutMs);
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    start.join();
    QCoreApplication::processEvents();
    return handed;
}

// A folder deeper than a socket's path may be (a long TMPDIR) works as a short one.
class SingleInstanceFolders : public ::testing::TestWithParam<int>
{
};

TEST_P(SingleInstanceFolders, ASecondStartHandsItsCommandLineToTheFirst)
{
    const QString folder
        = lockFolder(QStringLiteral("single1/") + QString(GetParam(), QLatin1Char('t')));
    platform::SingleInstance first(folder);
    ASSERT_TRUE(first.claim());
    EXPECT_EQ(
        testsupport::readBytes(first.addressPath()), QFile::encodeName(first.socketPath()) + '\n');
    QList<QStringList> arrived;
    first.setArrivalHandler(
        [&arrived](const QStringList &arguments) { arrived.append(arguments); });

    platform::SingleInstance second(folder);
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(handOverAnswered(
        second, { QStringLiteral("/minimize"), QStringLiteral("Kalender ä.cvk") }, 5000));
    ASSERT_EQ(arrived.size(), 1);
    EXPECT_EQ(arrived.first(),
        (QStringList { QStringLiteral("/minimize"), QStringLiteral("Kalender ä.cvk") }));
}

INSTANTIATE_TEST_SUITE_P(ShortAndDeep, SingleInstanceFolders, ::testing::Values(1, 120));

TEST(SingleInstance, TheLockOfACrashedProgramIsTakenOver)
{
    const QString folder = lockFolder(QStringLiteral("single2"));
    // A process that has ended cannot hold the lock any more.
    QProcess gone;
    gone.start(QStringLiteral("true"));
    ASSERT_TRUE(gone.waitForFinished());
    const qint64 deadPid = gone.processId() ? gone.processId() : 999999;
    ASSERT_TRUE(platform::makeOwnedPrivateFolder(folder));
    platform::SingleInstance probe(folder);
    testsupport::writeBytes(probe.lockPath(),
        QByteArray::number(deadPid) + "\n" + QCoreApplication::applicationName().toUtf8() + "\n"
            + QSysInfo::machineHostName().toUtf8() + "\n");
    testsupport::writeBytes(probe.socketPath(), "left behind");
    // Its address named a socket in a runtime folder that is gone.
    testsupport::writeBytes(probe.addressPath(), QFile::encodeName(folder) + "/weg/alt.socket\n");

    platform::SingleInstance restarted(folder);
    EXPECT_TRUE(restarted.claim());
    EXPECT_EQ(testsupport::readBytes(restarted.addressPath()),
        QFile::encodeName(restarted.socketPath()) + '\n');
    platform::SingleInstance another(folder);
    EXPECT_FALSE(another.claim());
}

TEST(SingleInstance, NoFirstProgramMeansTheHandOverFails)
{
    const QString folder = lockFolder(QStringLiteral("single3"));
    platform::SingleInstance lonely(folder);
    EXPECT_FALSE(lonely.handOver({ QStringLiteral("x") }, 300));
}

// An address that names the program of another lock folder (as a copied one does) gets no
// command line. The lock beside it is taken over only when nobody holds it: here its own
// program holds it, still starting, and it stays.
TEST(SingleInstance, AProgramOfAnotherPlaceGetsNothingAndAHeldLockStays)
{
    const QString folder = lockFolder(QStringLiteral("single6"));
    platform::SingleInstance elsewhere(lockFolder(QStringLiteral("single6b")));
    ASSERT_TRUE(elsewhere.claim());
    QList<QStringList> arrived;
    elsewhere.setArrivalHandler(
        [&arrived](const QStringList &arguments) { arrived.append(arguments); });
    platform::SingleInstance holder(folder);
    ASSERT_TRUE(holder.claim());
    testsupport::writeBytes(holder.addressPath(), QFile::encodeName(elsewhere.socketPath()) + '\n');

    platform::SingleInstance second(folder);
    EXPECT_FALSE(handOverAnswered(second, { QStringLiteral("geheim.cvt") }, 1500));
    EXPECT_TRUE(arrived.isEmpty());
    EXPECT_TRUE(QFile::exists(holder.lockPath()));
    platform::SingleInstance third(folder);
    EXPECT_FALSE(third.claim());
}

// A second process on the same folder: it finds the first, hands over and ends.
TEST(SingleInstance, ASecondProcessHandsOverAndEnds)
{
    const QString folder = lockFolder(QStringLiteral("single4"));
    platform::SingleInstance first(folder);
    ASSERT_TRUE(first.claim());
    QStringList arrived;
    first.setArrivalHandler([&arrived](const QStringList &arguments) { arrived = arguments; });
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::SingleInstance second(folder);
        const int code
            = second.claim() ? 2 : (second.handOver({ QStringLiteral("zweiter") }) ? 0 : 1);
        ::_exit(code);
    }
    int status = -1;
    QElapsedTimer clock;
    clock.start();
    while (::waitpid(child, &status, WNOHANG) == 0 && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(arrived, QStringList { QStringLiteral("zweiter") });
}

// A start that comes while the first program is still starting (it holds the lock, but
// answers no start yet: here it is held back for as long as the test needs) waits for it, as
// the system's table of locks shows, however long that takes. It hands over once the first
// has started, and is the first itself when that one ended during its start.
TEST(SingleInstance, AStartWaitsForAProgramThatIsStillStarting)
{
    for (const bool started : { true, false }) {
        SCOPED_TRACE(started ? "the first starts" : "the first ends while starting");
        const QString folder = lockFolder(QStringLiteral("single7"));
        auto first = std::make_unique<platform::SingleInstance>(folder);
        ASSERT_TRUE(first->claimForStart(false));
        QStringList arrived;
        first->setArrivalHandler([&arrived](const QStringList &arguments) { arrived = arguments; });
        const QString startLock = first->startLockPath();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            platform::SingleInstance second(folder);
            switch (second.start({ QStringLiteral("zweiter") })) {
            case platform::SingleInstance::Start::HandedOver:
                ::_exit(0);
            case platform::SingleInstance::Start::Unanswered:
                ::_exit(1);
            case platform::SingleInstance::Start::NoLock:
                ::_exit(3);
            case platform::SingleInstance::Start::First:
                break;
            }
            ::_exit(2);
        }
        // Nothing of the first program runs until the later start is seen waiting.
        int status = -1;
        bool waiting = false;
        QElapsedTimer clock;
        clock.start();
        while (!(waiting = testsupport::waitsForFileLock(child, startLock))
            && ::waitpid(child, &status, WNOHANG) == 0 && clock.elapsed() < 30000)
            QThread::msleep(2);
        EXPECT_TRUE(waiting);
        if (started)
            first->answerLaterStarts();
        else
            first.reset();
        while (::waitpid(child, &status, WNOHANG) == 0 && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), started ? 0 : 2);
        EXPECT_EQ(arrived, started ? QStringList { QStringLiteral("zweiter") } : QStringList());
    }
}

// The address beside the lock names the socket a second start connects to. A socket in a
// place that someone else could have made, or one that is not the user's, never receives
// the command line (file names and all).
struct ForeignSocket
{
    const char *what;
    mode_t folderMode;
    enum { Direct, ThroughLinkedFolder, ThroughLinkedSocket } reached;
    bool strangers;
};

void PrintTo(const ForeignSocket &f, std::ostream *os)
{
    *os << f.what;
}

const ForeignSocket foreignSockets[] = {
    { "a socket in a folder open to all", 0777, ForeignSocket::Direct, false },
    { "a socket in a folder others may enter", 0755, ForeignSocket::Direct, false },
    { "a socket in a folder reached through a link", 0700, ForeignSocket::ThroughLinkedFolder,
        false },
    { "a link to a socket of the user's", 0700, ForeignSocket::ThroughLinkedSocket, false },
    { "another user's socket in a private folder of the user's", 0700, ForeignSocket::Direct,
        true },
};

class ForeignSockets : public ::testing::TestWithParam<ForeignSocket>
{
};

TEST_P(ForeignSockets, GetNoCommandLine)
{
    const ForeignSocket foreign = GetParam();
    if (foreign.strangers && ::geteuid() != 0)
        GTEST_SKIP() << "only root can give a socket to another user";
    const QString base = testsupport::freshFolder(QStringLiteral("single5"));
    const QString folder = base + QStringLiteral("/ort");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), foreign.folderMode), 0);
    const QString listenPath = folder + QStringLiteral("/s");
    QString named = listenPath;
    if (foreign.reached == ForeignSocket::ThroughLinkedFolder) {
        named = base + QStringLiteral("/verweis/s");
        ASSERT_TRUE(QFile::link(folder, base + QStringLiteral("/verweis")));
    } else if (foreign.reached == ForeignSocket::ThroughLinkedSocket) {
        named = folder + QStringLiteral("/verweis");
        ASSERT_TRUE(QFile::link(listenPath, named));
    }
    // Bound through a handle on its folder, as the program binds its own: a socket's address
    // holds at most 107 bytes, and the test's folder may be deeper (a long TMPDIR).
    const int folderHandle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folderHandle, 0);
    const auto closeHandle = qScopeGuard([folderHandle] { ::close(folderHandle); });
    QLocalServer stranger;
    ASSERT_TRUE(stranger.listen(QStringLiteral("/proc/self/fd/%1/s").arg(folderHandle)))
        << stranger.errorString().toStdString();
    if (foreign.strangers) {
        ASSERT_EQ(::chown(QFile::encodeName(listenPath).constData(), 65534, 65534), 0);
    }
    int connections = 0;
    QObject::connect(&stranger, &QLocalServer::newConnection, [&] {
        while (QLocalSocket *s = stranger.nextPendingConnection()) {
            ++connections;
            s->deleteLater();
        }
    });

    const QString lock = base + QStringLiteral("/sperre");
    platform::SingleInstance second(lock);
    ASSERT_TRUE(platform::makeOwnedPrivateFolder(lock));
    testsupport::writeBytes(second.addressPath(), QFile::encodeName(named) + '\n');
    EXPECT_FALSE(handOverAnswered(second, { QStringLiteral("geheim.cvt") }, 1500));
    EXPECT_EQ(connections, 0);
}

INSTANTIATE_TEST_SUITE_P(Places, ForeignSockets, ::testing::ValuesIn(foreignSockets));

} // namespace
