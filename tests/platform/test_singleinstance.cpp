#include "platform/singleinstance_ui.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <gtest/gtest.h>

#include <atomic>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// A folder deeper than a socket's path may be (a long TMPDIR) works as a short one.
class SingleInstanceFolders : public ::testing::TestWithParam<int>
{
};

TEST_P(SingleInstanceFolders, ASecondStartHandsItsCommandLineToTheFirst)
{
    const QString folder = testsupport::freshFolder(
        QStringLiteral("single1/") + QString(GetParam(), QLatin1Char('t')));
    platform::SingleInstance first(folder);
    ASSERT_TRUE(first.claim());
    QList<QStringList> arrived;
    first.setArrivalHandler(
        [&arrived](const QStringList &arguments) { arrived.append(arguments); });

    platform::SingleInstance second(folder);
    EXPECT_FALSE(second.claim());
    std::atomic<bool> handed = false;
    std::thread start([&] {
        handed = second.handOver({ QStringLiteral("/minimize"), QStringLiteral("Kalender ä.cvk") });
    });
    QElapsedTimer clock;
    clock.start();
    // The first program answers from its event loop, as it does in stand-by.
    while (!handed && clock.elapsed() < 6000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    start.join();
    EXPECT_TRUE(handed);
    ASSERT_EQ(arrived.size(), 1);
    EXPECT_EQ(arrived.first(),
        (QStringList { QStringLiteral("/minimize"), QStringLiteral("Kalender ä.cvk") }));
}

INSTANTIATE_TEST_SUITE_P(ShortAndDeep, SingleInstanceFolders, ::testing::Values(1, 120));

TEST(SingleInstance, TheLockOfACrashedProgramIsTakenOver)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("single2"));
    // A process that has ended cannot hold the lock any more.
    QProcess gone;
    gone.start(QStringLiteral("true"));
    ASSERT_TRUE(gone.waitForFinished());
    const qint64 deadPid = gone.processId() ? gone.processId() : 999999;
    platform::SingleInstance probe(folder);
    testsupport::writeBytes(probe.lockPath(),
        QByteArray::number(deadPid) + "\n" + QCoreApplication::applicationName().toUtf8() + "\n"
            + QSysInfo::machineHostName().toUtf8() + "\n");
    testsupport::writeBytes(probe.socketPath(), "left behind");

    platform::SingleInstance restarted(folder);
    EXPECT_TRUE(restarted.claim());
    platform::SingleInstance another(folder);
    EXPECT_FALSE(another.claim());
}

TEST(SingleInstance, NoFirstProgramMeansTheHandOverFails)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("single3"));
    platform::SingleInstance lonely(folder);
    EXPECT_FALSE(lonely.handOver({ QStringLiteral("x") }, 300));
}

// A second process on the same folder: it finds the first, hands over and ends.
TEST(SingleInstance, ASecondProcessHandsOverAndEnds)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("single4"));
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

} // namespace
