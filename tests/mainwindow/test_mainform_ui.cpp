// The real main window on the offscreen platform: it starts, lays itself out, and ends or
// goes to stand-by by each of its ways of closing.

#include "mainwindow/maincommands_ui.h"
#include "mainwindow/mainform_ui.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/htmlview_ui.h"
#include "platform/messages.h"
#include "settings/settings.h"
#include "testsupport.h"

#include <QAction>
#include <QCalendarWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace mainwindow;

namespace {

class MainFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"));
        store.clear();
        const QString folder = testsupport::freshFolder(QStringLiteral("mainform"));
        const auto frame = [](const char *dtd) {
            return QStringLiteral("<?xml version=\"1.0\"?>\r\n<!DOCTYPE corvessa SYSTEM \"%1\">"
                                  "\r\n\r\n<corvessa>\r\n\r\n</corvessa>\r\n")
                .arg(QLatin1String(dtd))
                .toLatin1();
        };
        testsupport::writeBytes(folder + "/k.cvk", frame("corvessa.dtd"));
        testsupport::writeBytes(folder + "/a.cva", frame("corvessa-address2.dtd"));
        testsupport::writeBytes(folder + "/t.cvt", frame("corvessa-diary.dtd"));
        testsupport::writeBytes(folder + "/n.cvn", frame("corvessa-notes.dtd"));
        store.setValue("DefaultFilename", folder + "/k.cvk");
        store.setValue("DefaultAddressFilename", folder + "/a.cva");
        store.setValue("DefaultDiaryFilename", folder + "/t.cvt");
        store.setValue("DefaultNotesFilename", folder + "/n.cvn");
        store.setValue("NoSplashScreen", "1");
        store.setValue("PlaySound", "0");
        store.sync();
        ExitRequested = 0;
        pageWriters() = PageWriters();
        form = std::make_unique<MainForm>();
        registerMainWindowCommands(*form);
        form->Form_Load(QString());
    }

    QAction *menuCommand(const char *name) const
    {
        return form->findChild<QAction *>(QLatin1String(name));
    }

    ui::ScopedScriptedDialogs dialogs;
    std::unique_ptr<MainForm> form;
};

TEST_F(MainFormTest, StartsShownWithItsSidePanelAndTimers)
{
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->buttonUnload()->text(), QStringLiteral("Stand By"));
    EXPECT_TRUE(form->textDate()->toPlainText().startsWith(QStringLiteral("73. Tag - 1. Quartal")));
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("Corvessa ZT ")));
    EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral("k.cvk - a.cva - t.cvt - n.cvn")));
    for (MainTimer t : { MainTimer::Timer1, MainTimer::Timer2, MainTimer::TimerTaskbarIcon })
        EXPECT_TRUE(form->timer(t)->isActive());
    EXPECT_FALSE(form->timer(MainTimer::Timer3)->isActive());
    // The side column sits right of the browser, the tree is hidden outside the diary.
    EXPECT_FALSE(form->control(Control::TreeView)->isVisible());
    EXPECT_LT(form->htmlDisplay()->geometry().right(), form->monthView()->x());
}

TEST_F(MainFormTest, DisplayMenuDrawsTheStandardViewAndTheMonthOfTheCalendarDate)
{
    QStringList drawn;
    OleDate monthDate = 0;
    pageWriters().Display_Standard_Click = [&] { drawn << "standard"; };
    pageWriters().show_Month = [&](OleDate &date, bool &) {
        drawn << "month";
        monthDate = date;
    };
    form->monthView()->setSelectedDate(QDate(2026, 5, 20));
    menuCommand("Display_Month")->trigger();
    menuCommand("Display_Standard")->trigger();
    EXPECT_EQ(drawn, (QStringList { "month", "standard" }));
    EXPECT_EQ(monthDate, platform::DateSerial(2026, 5, 20));
}

TEST_F(MainFormTest, TheDiaryPageShowsTheTree)
{
    DisplayMode = 15;
    Form_Resize(*form);
    EXPECT_TRUE(form->control(Control::TreeView)->isVisible());
    EXPECT_TRUE(form->control(Control::dividerleft)->isVisible());
    EXPECT_FALSE(form->control(Control::SortTitle)->isVisible());
    EXPECT_LE(form->control(Control::TreeView)->geometry().right(), form->htmlDisplay()->x());
}

TEST_F(MainFormTest, CloseBoxGoesToStandByAndTheExitCommandEnds)
{
    form->close(); // the close box
    EXPECT_FALSE(form->hasEnded());
    EXPECT_TRUE(form->inStandby());

    menuCommand("File_Exit")->trigger();
    EXPECT_TRUE(form->hasEnded());
    EXPECT_FALSE(form->timer(MainTimer::Timer1)->isActive());
}

TEST_F(MainFormTest, StandByCommandKeepsTheSystemRunning)
{
    menuCommand("File_StandBy")->trigger();
    EXPECT_TRUE(form->inStandby());
    EXPECT_FALSE(form->hasEnded());
    EXPECT_TRUE(form->timer(MainTimer::Timer1)->isActive());
}

TEST_F(MainFormTest, TheDesktopsCloseAlwaysEnds)
{
    form->closeBySystem();
    EXPECT_TRUE(form->hasEnded());
}

// The countdown runs: its timer ticks. (The toolbar's button starts it in the program's own
// tests, where every subsystem is registered.)
void startCountdown(MainForm &form)
{
    form.setTimerRunning(MainTimer::Timer3, true);
    ASSERT_TRUE(form.timer(MainTimer::Timer3)->isActive());
}

// The desktop's close while the countdown runs (a logout): it asked whether to end, the
// question was closed unanswered as No at the end of the session, and the program stayed. It
// ends as it does without the countdown, with the settings stored.
TEST_F(MainFormTest, TheDesktopsCloseEndsWhileTheCountdownRuns)
{
    startCountdown(*form);
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"));
        store.remove("LastLoadedDate");
    }
    dialogs.defaultAnswer = ui::Answer::No;
    form->closeBySystem();
    EXPECT_TRUE(form->hasEnded());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"));
    EXPECT_EQ(store.value("LastLoadedDate").toString(), QStringLiteral("2026-03-14"));
}

// "Beenden" while the countdown runs asks each time, however often the user said no, and
// ends once the user says yes.
TEST_F(MainFormTest, BeendenWhileTheCountdownRunsAsksUntilTheUserSaysYes)
{
    startCountdown(*form);
    for (const ui::Answer answer : { ui::Answer::No, ui::Answer::No, ui::Answer::Yes }) {
        dialogs.clear();
        dialogs.answers = { answer };
        menuCommand("File_Exit")->trigger();
        EXPECT_EQ(dialogs.texts(), QStringList { "Kurzzeitwecker läuft, trotzdem beenden?" });
        EXPECT_EQ(form->hasEnded(), answer == ui::Answer::Yes);
    }
}

TEST_F(MainFormTest, OkButtonEndsWhenEndCorvessaIsSet)
{
    settings::SettingEndCorvessa = true;
    form->buttonUnload()->click();
    EXPECT_TRUE(form->hasEnded());
}

// A click on the year in the side panel's calendar, a year typed and Return: the calendar
// shows that year. Return went on to the window's default button, and the window to stand-by.
TEST_F(MainFormTest, ReturnInTheCalendarsYearBoxShowsTheYearAndKeepsTheWindow)
{
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    auto *yearButton
        = form->monthView()->findChild<QToolButton *>(QStringLiteral("qt_calendar_yearbutton"));
    ASSERT_NE(yearButton, nullptr);
    QTest::mouseClick(yearButton, Qt::LeftButton);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2030"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(form->inStandby());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->monthView()->yearShown(), 2030);
}

} // namespace
