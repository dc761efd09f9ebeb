#include "mainwindow/filecommands_ui.h"

#include "mainwindow/commands.h"
#include "mainwindow/mainform_ui.h"
#include "mainwindow/pagewriters.h"

#include "records/protection.h"
#include "settings/options.h"
#include "testsupport.h"

#include <QPushButton>
#include <gtest/gtest.h>

TEST(FileCommandsUi, CommandsAreRegisteredAndOptionsReachTheWindow)
{
    mainwindow::pageWriters() = mainwindow::PageWriters();
    mainwindow::MainForm window;
    mainwindow::registerFileCommands(window);
    for (const char *item :
        { "File_New_Calendar", "File_New_Address", "File_New_Diary", "File_New_Notes",
            "File_Open_Calendar", "File_Open_Address", "File_Open_Diary", "File_Open_Notes",
            "File_Saveas_Calendar", "File_Saveas_Address", "File_Saveas_Diary", "File_Saveas_Notes",
            "File_Additional", "Tools_options", "Tools_Options_Export", "Tools_options_import" })
        EXPECT_TRUE(mainwindow::hasCommand(QString::fromLatin1(item))) << item;

    settings::OptionsEffects &fx = settings::optionsEffects();
    fx.setUnloadCaption(QStringLiteral("Stand By"));
    EXPECT_EQ(window.buttonUnload()->text(), QStringLiteral("Stand By"));

    // The choosers tell a file's kind without touching the open calendar's protection.
    records::clearCalendarProtection();
    EXPECT_EQ(fx.fileKind(testsupport::dataPath(QStringLiteral("diary/plain.cvt"))),
        QStringLiteral("diary"));
    EXPECT_FALSE(records::CalendarEncrypted);
    settings::optionsEffects() = settings::OptionsEffects();
}
