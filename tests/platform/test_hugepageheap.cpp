// The program starts itself once more with glibc's heap on transparent huge pages, and puts
// the environment back for the programs it starts.

#include "platform/hugepageheap.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A sanitizer's allocator takes the place of glibc's heap.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool GlibcHeap = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool GlibcHeap = false;
#else
constexpr bool GlibcHeap = true;
#endif
#else
constexpr bool GlibcHeap = true;
#endif

// Whether the mapping that holds this address is advised for huge pages ("hg").
bool adviseHugePages(const void *address)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return false;
    const auto at = reinterpret_cast<quintptr>(address);
    bool inside = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const int dash = line.indexOf('-');
        const int blank = line.indexOf(' ');
        // A mapping's first line: "start-end perms offset dev inode path"; its fields follow
        // as "Name: value".
        if (dash > 0 && blank > dash && !line.left(blank).contains(':')) {
            bool ok = false;
            const quintptr start = line.left(dash).toULongLong(&ok, 16);
            const quintptr end = line.mid(dash + 1, blank - dash - 1).toULongLong(&ok, 16);
            inside = start <= at && at < end;
        } else if (inside && line.startsWith("VmFlags:")) {
            return line.split(' ').contains("hg");
        }
    }
    return false;
}

// The kernel's choice for huge pages: "always", "madvise" or "never".
QByteArray hugePageMode()
{
    QFile mode(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    if (!mode.open(QIODevice::ReadOnly))
        return "never";
    const QByteArray text = mode.readAll();
    const int open = text.indexOf('[');
    return text.mid(open + 1, text.indexOf(']') - open - 1);
}

struct ChildRun
{
    int starts = 0;
    QString tunables;
    QString marker;
    QString name;
    bool advised = false;
};

ChildRun runChild(const QProcessEnvironment &environment)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_also_run_disabled_tests"),
            QStringLiteral("--gtest_filter=HugePageHeap.DISABLED_ChildStart") });
    EXPECT_TRUE(child.waitForFinished(60000));
    ChildRun run;
    for (const QString &line : QString::fromLocal8Bit(child.readAllStandardOutput()).split(u'\n')) {
        if (line == QLatin1String("start"))
            ++run.starts;
        else if (line.startsWith(QLatin1String("tunables=")))
            run.tunables = line.mid(9);
        else if (line.startsWith(QLatin1String("marker=")))
            run.marker = line.mid(7);
        else if (line.startsWith(QLatin1String("name=")))
            run.name = line.mid(5);
        else if (line.startsWith(QLatin1String("advised=")))
            run.advised = line.mid(8) == QLatin1String("1");
    }
    return run;
}

} // namespace

// Run by the test below as a program of its own.
TEST(HugePageHeap, DISABLED_ChildStart)
{
    std::printf("start\n");
    std::fflush(stdout);
    QFile commandLine(QStringLiteral("/proc/self/cmdline"));
    ASSERT_TRUE(commandLine.open(QIODevice::ReadOnly));
    const QList<QByteArray> words = commandLine.readAll().split('\0');
    std::vector<QByteArray> kept(words.begin(), words.end() - 1);
    std::vector<char *> argv;
    for (QByteArray &word : kept)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // A new start runs no destructors: the test main's temporary folder goes now.
    QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).removeRecursively();
    QDir(qEnvironmentVariable("XDG_DATA_HOME")).removeRecursively();
    QDir(qEnvironmentVariable("HOME")).removeRecursively();
    QDir(qEnvironmentVariable("CORVESSA_TEST_TMP")).removeRecursively();

    platform::startWithHugePageHeap(argv.data());

    // A block of the heap as large as a big calendar's records.
    constexpr size_t size = size_t(64) << 20;
    char *block = static_cast<char *>(std::malloc(size));
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, size);
    const char *tunables = std::getenv("GLIBC_TUNABLES");
    QFile name(QStringLiteral("/proc/self/comm"));
    const QByteArray processName = name.open(QIODevice::ReadOnly) ? name.readAll().trimmed() : "";
    std::printf("name=%s\n", processName.constData());
    std::printf("tunables=%s\nmarker=%s\nadvised=%d\n", tunables ? tunables : "(none)",
        std::getenv("CORVESSA_TUNABLES_BEFORE") ? "set" : "(none)",
        adviseHugePages(block + size / 2) ? 1 : 0);
    std::fflush(stdout);
    std::free(block);
}

TEST(HugePageHeap, StartsOnceMoreAndPutsTheEnvironmentBack)
{
    // glibc advises its heap only where the kernel waits for advice.
    const bool advice = GlibcHeap && hugePageMode() == "madvise";
    struct Case
    {
        const char *before; // nullptr: not set
        int starts;
        bool advised;
    };
    const Case cases[] = {
        { nullptr, 2, advice },
        { "glibc.malloc.perturb=0", 2, advice },
        { "", 2, advice },
        // The user's own choice stands.
        { "glibc.malloc.hugetlb=0", 1, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before ? c.before : "(not set)");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("CORVESSA_TUNABLES_BEFORE"));
        if (c.before)
            environment.insert(QStringLiteral("GLIBC_TUNABLES"), QString::fromLatin1(c.before));
        else
            environment.remove(QStringLiteral("GLIBC_TUNABLES"));
        const ChildRun run = runChild(environment);
        EXPECT_EQ(run.starts, c.starts);
        EXPECT_EQ(run.tunables, c.before ? QString::fromLatin1(c.before) : QStringLiteral("(none)"));
        EXPECT_EQ(run.marker, QStringLiteral("(none)"));
        // The process keeps its name (ps, top and pkill know it by it).
        EXPECT_EQ(run.name, QFileInfo(QCoreApplication::applicationFilePath()).fileName().left(15));
        if (advice) {
            EXPECT_EQ(run.advised, c.advised);
        }
    }
}
