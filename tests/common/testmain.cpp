// The main of every test program: the offscreen platform, settings and data in a temporary
// folder, the shipped files from the build folder, and a clock that stands still.

#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/htmlview_ui.h"
#include "platform/messages.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("CorvessaZT"));
    QCoreApplication::setApplicationName(QStringLiteral("CorvessaZT"));
    platform::setProgramFolder(QStringLiteral(CORVESSA_PROGRAM_DIR));
    platform::Clock::set(QDateTime(QDate(2026, 3, 14), QTime(9, 30, 0)));
    // Messages of code under test never block: they are recorded and answered Ok.
    static ui::ScriptedDialogs silent;
    ui::setDialogService(&silent);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
