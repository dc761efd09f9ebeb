/*
 * Checks how SetAutostart() turns the three start settings into a desktop entry, by reading back
 * the file at autostartFilePath(), its Exec line and the rights of its folder. Each test assigns
 * the Setting strings, calls SetAutostart() and then looks at the disk. The settings and the
 * program folder outlast a single call, so a test sets what it depends on, and the fixture's
 * teardown puts the program folder back and deletes the entry.
 */
#include "settingstest.h"

#include "platform/folders.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>

using namespace settings;
using settingstest::SettingsTest;

namespace {

class AutostartTest : public SettingsTest
{
protected:
    void TearDown() override
    {
        platform::setProgramFolder(QStringLiteral(CORVESSA_PROGRAM_DIR));
        QFile::remove(autostartFilePath());
        SettingsTest::TearDown();
    }
    // Gives the text after the first "Exec=", or an empty string if no line starts so, which is
    // what the rows without an entry expect.
    static QString execLine()
    {
        const QString text = QString::fromUtf8(testsupport::readBytes(autostartFilePath()));
        for (const QString &line : text.split(u'\n'))
            if (line.startsWith("Exec="))
                return line.mid(5);
        return QString();
    }
};

} // namespace

TEST_F(AutostartTest, EntryFollowsTheThreeStartOptions)
{
    EXPECT_TRUE(autostartFilePath().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + "/"));
    EXPECT_TRUE(autostartFilePath().endsWith("/autostart/CorvessaZT.desktop"));
    const QString program = platform::programFolder() + "/corvessazt";
    // Either minimize option alone is enough for /minimize, and a false atStartUp outweighs both.
    // The mixed spellings show that case does not matter.
    const struct
    {
        const char *atStartUp, *minimize, *eventMinimize;
        bool exists;
        QString exec;
    } cases[] = {
        { "true", "false", "false", true, '"' + program + '"' },
        { "TRUE", "false", "true", true, '"' + program + "\" /minimize" },
        { "True", "tRUE", "false", true, '"' + program + "\" /minimize" },
        { "false", "true", "true", false, "" },
        { "false", "false", "false", false, "" }, // removing a missing entry is harmless
    };
    // Row order counts: the fourth row must remove the entry the third one wrote, and the fifth
    // then finds none.
    for (const auto &c : cases) {
        SettingStartAtStartUp = c.atStartUp;
        SettingStartMinimize = c.minimize;
        SettingEventMinimize = c.eventMinimize;
        SetAutostart();
        EXPECT_EQ(QFileInfo::exists(autostartFilePath()), c.exists) << c.atStartUp;
        EXPECT_EQ(execLine(), c.exec) << c.atStartUp << c.minimize << c.eventMinimize;
    }
}

TEST_F(AutostartTest, ExecLineIsQuotedAndEscaped)
{
    const QString folder
        = testsupport::freshFolder(QStringLiteral("Mein $Ordner \"mit\" 100% \\ `x`"));
    platform::setProgramFolder(folder);
    SettingStartAtStartUp = "true";
    SettingStartMinimize = "true";
    SetAutostart();
    // Inside the quotes '"', '`', '$' and '\' get a backslash and '%' is doubled; then the
    // backslashes of the value are escaped once more.
    QString expectedFolder = folder;
    // The backslash has to go first, or it would also multiply the backslashes added for the other
    // characters. One backslash becomes two by quoting and four by value escaping; $ becomes \$
    // and then \\$.
    expectedFolder.replace("\\", "\\\\\\\\")
        .replace("\"", "\\\\\"")
        .replace("$", "\\\\$")
        .replace("`", "\\\\`")
        .replace("%", "%%");
    EXPECT_EQ(execLine(), '"' + expectedFolder + "/corvessazt\" /minimize");

    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed (package desktop-file-utils)";
    QProcess process;
    process.start(validator, { autostartFilePath() });
    ASSERT_TRUE(process.waitForFinished(30000));
    // The output is read here only if the check fails, so after a pass the next line still sees
    // any warnings.
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().toStdString();
    EXPECT_EQ(process.readAllStandardOutput(), "");

    SettingStartAtStartUp = "false";
    SetAutostart();
    EXPECT_FALSE(QFileInfo::exists(autostartFilePath()));
}

// The autostart folder, made when the entry is first written, is the user's alone: it was made
// open to all (0755). One found there is the desktop's, and its rights stay as they are.
TEST_F(AutostartTest, AutostartFolderMadeForTheEntryIsPrivate)
{
    const QString folder = QFileInfo(autostartFilePath()).absolutePath();
    for (const bool found : { false, true }) {
        SCOPED_TRACE(found ? "found" : "made anew");
        // Also succeeds when the folder is absent, and clears the first pass's entry.
        ASSERT_TRUE(QDir(folder).removeRecursively());
        if (found) {
            ASSERT_TRUE(QDir().mkpath(folder));
            // Set explicitly because the umask can narrow what mkpath creates.
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        }
        SettingStartAtStartUp = "true";
        SetAutostart();
        ASSERT_TRUE(QFileInfo::exists(autostartFilePath()));
        struct stat info
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, found ? 0755u : 0700u);
    }
}
