// The main of every test program: the offscreen platform, settings and data in a temporary
// folder, the shipped files from the build folder, and a clock that stands still.

#include "platform/application_ui.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/htmlview_ui.h"
#include "platform/messages.h"

#include "records/appstate.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLocale>
#include <QPalette>
#include <QStyle>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// What every test must leave as it found it, so that no test depends on the ones before it:
// the application's font, palette, style and locale, the clock, the folders and the dialog
// service, and no window left shown. A test that changes one of them fails here, and the
// state is put back for the next test.
struct ApplicationState
{
    QFont font;
    QPalette palette;
    QString style;
    QLocale locale;
    QDateTime clock;
    bool clockSet = false;
    QString programFolder;
    QString currentFolder;
    ui::DialogService *dialogs = nullptr;
    QStringList openFiles;
    int shownWindows = 0;

    static ApplicationState now()
    {
        ApplicationState state;
        state.font = QApplication::font();
        state.palette = QApplication::palette();
        state.style = QApplication::style()->name();
        state.locale = QLocale();
        state.clockSet = platform::Clock::isSet();
        state.clock = platform::Clock::now();
        state.programFolder = platform::programFolder();
        state.currentFolder = QDir::currentPath();
        state.dialogs = ui::dialogService();
        state.openFiles = QStringList { records::CurrentCalendarFile, records::CurrentAddressFile,
            records::CurrentDiaryFile, records::CurrentNotesFile };
        for (const QWidget *window : QApplication::topLevelWidgets())
            state.shownWindows += window->isVisible() ? 1 : 0;
        return state;
    }

    // The differences from the state before, one line each.
    QStringList differencesFrom(const ApplicationState &before) const
    {
        QStringList lines;
        if (font != before.font)
            lines << QStringLiteral("font: %1 -> %2").arg(before.font.toString(), font.toString());
        if (palette != before.palette)
            lines << QStringLiteral("palette");
        if (style != before.style)
            lines << QStringLiteral("style: %1 -> %2").arg(before.style, style);
        if (locale != before.locale)
            lines << QStringLiteral("locale: %1 -> %2").arg(before.locale.name(), locale.name());
        if (clockSet != before.clockSet || clock != before.clock)
            lines << QStringLiteral("clock: %1 -> %2")
                         .arg(before.clock.toString(Qt::ISODate), clock.toString(Qt::ISODate));
        if (programFolder != before.programFolder)
            lines << QStringLiteral("program folder: %1").arg(programFolder);
        if (currentFolder != before.currentFolder)
            lines << QStringLiteral("current folder: %1").arg(currentFolder);
        if (dialogs != before.dialogs)
            lines << QStringLiteral("dialog service");
        if (shownWindows > before.shownWindows)
            lines << QStringLiteral("%1 window(s) left shown")
                         .arg(shownWindows - before.shownWindows);
        return lines;
    }

    void restore() const
    {
        QApplication::setFont(font);
        QApplication::setPalette(palette);
        QLocale::setDefault(locale);
        if (clockSet)
            platform::Clock::set(clock);
        else
            platform::Clock::useSystemClock();
        platform::setProgramFolder(programFolder);
        QDir::setCurrent(currentFolder);
        ui::setDialogService(dialogs);
        restoreOpenFiles();
    }

    void restoreOpenFiles() const
    {
        records::CurrentCalendarFile = openFiles[0];
        records::CurrentAddressFile = openFiles[1];
        records::CurrentDiaryFile = openFiles[2];
        records::CurrentNotesFile = openFiles[3];
    }
};

class LeavesTheApplicationAsFound : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override { m_before = ApplicationState::now(); }

    void OnTestEnd(const ::testing::TestInfo &) override
    {
        // The open files are the program's state, which each test sets as it needs: they are
        // put back without a word, so that a later test never sees an earlier test's files.
        m_before.restoreOpenFiles();
        const QStringList differences = ApplicationState::now().differencesFrom(m_before);
        EXPECT_TRUE(differences.isEmpty()) << "The test changed the application: "
                                           << differences.join(QStringLiteral("; ")).toStdString();
        if (!differences.isEmpty())
            m_before.restore();
    }

    ApplicationState m_before;
};

// A part of a test program run side by side with the others (gtest's sharding) has its share
// of the tests by then: a test program that a test starts runs the tests it is named, all of
// them.
class PartOfTheRunStaysHere : public ::testing::Environment
{
    void SetUp() override
    {
        qunsetenv("GTEST_TOTAL_SHARDS");
        qunsetenv("GTEST_SHARD_INDEX");
        qunsetenv("GTEST_SHARD_STATUS_FILE");
    }
};

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir temp;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", (temp.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (temp.path() + "/data").toUtf8());
    qputenv("HOME", (temp.path() + "/home").toUtf8());
    qputenv("CORVESSA_TEST_TMP", (temp.path() + "/work").toUtf8());
    qputenv("TZ", "Europe/Berlin");
    platform::prepareBrowserEngine();
    platform::Application app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("CorvessaZT"));
    QCoreApplication::setApplicationName(QStringLiteral("CorvessaZT"));
    platform::setProgramFolder(QStringLiteral(CORVESSA_PROGRAM_DIR));
    platform::Clock::set(QDateTime(QDate(2026, 3, 14), QTime(9, 30, 0)));
    // Messages of code under test never block: they are recorded and answered Ok.
    static ui::ScriptedDialogs silent;
    ui::setDialogService(&silent);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new LeavesTheApplicationAsFound);
    ::testing::AddGlobalTestEnvironment(new PartOfTheRunStaysHere);
    return RUN_ALL_TESTS();
}
