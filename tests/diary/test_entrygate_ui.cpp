// Every way to the diary entry editor in the real main window: while the diary is not open
// (its password prompt was cancelled at the start) or stays locked, none opens the editor,
// each says why once; with the diary open, each opens it.

#include "actions/clickdispatcher.h"
#include "diary/diary.h"
#include "diary/registration_ui.h"
#include "diarytesting.h"
#include "editing/newentry.h"
#include "mainwindow/commands.h"
#include "mainwindow/mainform_ui.h"
#include "mainwindow/neweventrecord.h"
#include "mainwindow/prompts.h"
#include "mainwindow/tray.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/messages.h"
#include "records/appstate.h"
#include "records/diaryfile.h"
#include "records/passwordprompt.h"
#include "records/protection.h"
#include "savedtables.h"
#include "settings/settings.h"
#include "testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <deque>
#include <gtest/gtest.h>

namespace {

using platform::DateSerial;

// The password of tests/data/diary/protected.cvt.
const QString FixturePassword = QStringLiteral("Wintergarten");
const QString NoDiary = QStringLiteral("Kein Tagebuch geöffnet!\r\nBitte Tagebuch öffnen oder neu "
                                       "anlegen.\r\nEvtl. Start-Tagebuch in 'Tools - Optionen' "
                                       "neu einstellen");
const QString WrongPassword = QStringLiteral("Falsches Tagebuchpasswort!");

class DiaryEntryGate : public testing::Test
{
protected:
    void SetUp() override
    {
        settings::SettingShowCalendarAfterDiaryEdit = 0;
        records::DiaryEncrypted = records::False;
        records::DiaryPassword.clear();
        records::clearDiaryFileBlock();
        diary::DiaryLocked = false;
        records::setPasswordPromptHandler([this](const QString &) {
            std::optional<QString> answer;
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
            return answer;
        });
        // The date prompt of the new-entry command answers "OK" on its preset.
        prompts.onDate_input = [] { mainwindow::DateInputCancelled = false; };
        path = QDir(testsupport::freshFolder(QStringLiteral("entrygate")))
                   .filePath(QStringLiteral("tagebuch.cvt"));
        testsupport::writeBytes(
            path, testsupport::readBytes(testsupport::dataPath("diary/protected.cvt")));
        records::CurrentDiaryFile = path;
        editing::newEntryOpeners().Select_new_record_type = [] { editing::NewEntryType = 4; };
    }
    void TearDown() override
    {
        records::setPasswordPromptHandler({});
        diary::DiaryLocked = false;
        diary::setTreeControl(nullptr);
        records::clearDiaryFileBlock();
        records::DiaryEncrypted = records::False;
        records::DiaryPassword.clear();
        records::DiaryLoaded = false;
        records::DiaryRecords = QList<records::DiaryRecord>(1);
    }

    // Runs the way and counts the entry editors it opens; each is closed unchanged.
    static int editorsOpenedBy(const std::function<void()> &way)
    {
        int opened = 0;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&opened] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (dialog && dialog->windowTitle().startsWith(u"Tagebucheintrag für den")) {
                ++opened;
                dialog->reject();
            }
        });
        watch.start();
        way();
        return opened;
    }

    const SavedDiaryTables tables;
    ui::ScopedScriptedDialogs dialogs;
    mainwindow::ScopedScriptedPrompts prompts;
    std::deque<std::optional<QString>> answers; // nullopt = "Abbrechen"
    QString path;
};

struct Way
{
    const char *name;
    std::function<void()> run;
};

const Way ways[] = {
    { "Kalender: Neuer Eintrag - Tagebucheintrag",
        [] {
            // Over a diary page, which the chooser draws again afterwards.
            mainwindow::DisplayMode = 15;
            mainwindow::NewEntryDate = DateSerial(2025, 1, 3);
            editing::chooseNewEntry();
        } },
    { "Menü und Symbolleiste: Neuer Tagebucheintrag",
        [] { mainwindow::runCommand(QStringLiteral("Diary_new_entry")); } },
    { "Seite: diary_input", [] { actions::clickActions().diary_input(actions::ClickEvent()); } },
    { "Infobereich: Tagebucheintrag", [] { mainwindow::trayCommands().Diary_new_entry_Click(); } },
    { "Baum: Doppelklick auf einen Tag",
        [] {
            mainwindow::DisplayMode = 15;
            diary::TreeView_DblClick();
            diary::TreeView_MouseUp(QStringLiteral("Date2025-01-03"), 1);
        } },
    { "Baum-Menü: Tagebucheintrag bearbeiten", [] { diary::DiaryTree_Edit_Click(); } },
};

TEST_F(DiaryEntryGate, NoWayOpensTheEditorWithoutAnOpenDiary)
{
    mainwindow::MainForm window;
    diary::registerDiary(window);

    // The password prompt cancelled at the start: the diary stays unread.
    answers = { std::nullopt };
    records::ReadDiaryFile(path);
    ASSERT_FALSE(records::DiaryLoaded);
    for (const Way &way : ways) {
        dialogs.clear();
        EXPECT_EQ(editorsOpenedBy(way.run), 0) << way.name;
        EXPECT_EQ(dialogs.texts(), QStringList { NoDiary }) << way.name;
    }

    // Locked by the stand-by, and the password asked is wrong.
    answers = { FixturePassword };
    records::ReadDiaryFile(path);
    ASSERT_TRUE(records::DiaryLoaded);
    diary::lockDiary();
    for (const Way &way : ways) {
        dialogs.clear();
        answers = { QStringLiteral("falsch") };
        EXPECT_EQ(editorsOpenedBy(way.run), 0) << way.name;
        EXPECT_EQ(dialogs.texts(), QStringList { WrongPassword }) << way.name;
        EXPECT_TRUE(diary::DiaryLocked);
    }

    // Open: every way opens the editor.
    answers = { FixturePassword };
    ASSERT_TRUE(diary::passDiaryGate());
    for (const Way &way : ways) {
        dialogs.clear();
        EXPECT_EQ(editorsOpenedBy(way.run), 1) << way.name;
        EXPECT_EQ(dialogs.texts(), QStringList()) << way.name;
    }
}

} // namespace
