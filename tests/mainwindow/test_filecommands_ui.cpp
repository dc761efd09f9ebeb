#include "mainwindow/filecommands_ui.h"

#include "mainwindow/commands.h"
#include "mainwindow/mainform_ui.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/soundoutput_ui.h"

#include "records/openfilerefusal.h"
#include "records/protection.h"
#include "settings/options.h"
#include "settings/optionsform_ui.h"
#include "settings/settingsstore.h"

#include "platform/messages.h"
#include "platform/safefile.h"
#include "testsupport.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTest>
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

    // Every file the user names for an export or a print passes the refusal of the open files
    // from now on, whichever command writes it.
    EXPECT_EQ(platform::userFileRefusal(settings::userSettingsFileName()),
        records::settingsFileRefusalText(settings::userSettingsFileName()));
    platform::setWriteGate({});
}

// "Test" beside the sound file, on a machine without an audio output, says why nothing
// sounds, in the words of the alarm and countdown windows, at every press.
TEST(FileCommandsUi, SoundTestWithoutAnAudioOutputSaysSo)
{
    ui::ScopedScriptedDialogs dialogs;
    mainwindow::pageWriters() = mainwindow::PageWriters();
    mainwindow::MainForm window;
    mainwindow::registerFileCommands(window);
    mainwindow::setSoundOutputForTest(0);
    {
        settings::OptionsForm form;
        settings::OptionsValues values = form.values();
        values.TextSoundFile = QStringLiteral("standard.wav"); // shipped beside the program
        form.setValues(values);
        QPushButton *test = nullptr;
        for (int i = 0; i < form.tabs()->count(); ++i) {
            if (form.tabs()->tabText(i) != QLatin1String("Diverses"))
                continue;
            form.tabs()->setCurrentIndex(i);
            for (QPushButton *button : form.tabs()->widget(i)->findChildren<QPushButton *>()) {
                if (button->text() == QLatin1String("Test"))
                    test = button;
            }
        }
        ASSERT_NE(test, nullptr);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(test, Qt::LeftButton);
        QTest::mouseClick(test, Qt::LeftButton);
        const QString note = QStringLiteral(
            "Töne können nicht abgespielt werden: Es wurde kein Audioausgang gefunden.");
        EXPECT_EQ(dialogs.texts(), QStringList({ note, note }));
        form.reject();
    }
    mainwindow::setSoundOutputForTest(-1);
    settings::OptionsForm::setSoundPlayer(nullptr);
    settings::optionsEffects() = settings::OptionsEffects();
    platform::setWriteGate({});
}
