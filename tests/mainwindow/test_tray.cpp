// The tray icon and stand-by on the real main window (offscreen): the menu, the drawn day
// icons, the tooltip, going to stand-by and coming back, and the desktop without a tray.

#include "remindersupport.h"

#include "mainwindow/maincommands_ui.h"
#include "mainwindow/mainform_ui.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/reminderloop.h"
#include "mainwindow/tray.h"
#include "mainwindow/tray_ui.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "settings/settings.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace mainwindow;

namespace {

// Separators are compared as "-", so the grouping is checked along with the order, and the
// captions keep their & so that a changed shortcut letter fails too.
TEST(TrayMenu, EntriesInOrderWithOpenAsDefault)
{
    TrayIcon tray;
    QStringList captions;
    for (QAction *action : tray.menu()->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(captions,
        (QStringList { "Neuer &Geburtstag", "Neuer &Termin", "Neues beliebiges &Ereignis",
            "Neuer Tageb&ucheintrag", "Neue &Notiz", "Neue &Adresse", "-",
            QStringLiteral("&Corvessa ZT öffnen"), "-", "Corvessa ZT &beenden" }));
    QAction *open = tray.menu()->defaultAction();
    ASSERT_NE(open, nullptr);
    // An entry is known by the key in its data, not by its caption; the fixture's menu() finds
    // entries the same way.
    EXPECT_EQ(open->data().toString(), QStringLiteral("open"));
    EXPECT_TRUE(open->font().bold());
}

TEST(TrayIcons, EachDayHasItsOwnDrawnIcon)
{
    // Icons are compared by their pixels. Both are drawn at 32 by 32, so a difference lies in the
    // drawing and not in the size.
    const QImage first = TrayIcon::dayIcon(1).pixmap(32, 32).toImage();
    const QImage second = TrayIcon::dayIcon(2).pixmap(32, 32).toImage();
    const QImage plain = TrayIcon::programIcon().pixmap(32, 32).toImage();
    EXPECT_FALSE(first.isNull());
    EXPECT_NE(first, second);
    EXPECT_NE(first, plain);
}

TEST(TrayIcons, TodayUnlessTheDayIsSwitchedOff)
{
    TrayIcon tray;
    for (qint16 showDay : { 1, 0 }) {
        settings::SettingShowDayInTaskbar = showDay;
        tray.SetTaskbarIcon();
        // The 14 is the day of the test date 2026-03-14. This test does not set the clock, so it
        // needs one that already stands on a 14th. 0 stands for the icon without a day.
        EXPECT_EQ(tray.iconDay(), showDay == 1 ? 14 : 0);
        EXPECT_FALSE(tray.icon().isNull());
    }
}

TEST(TrayToolTip, CutToTheIconsCapacityAndKeptWhenEmpty)
{
    TrayIcon tray;
    // The text is a global that outlives a test, so it is emptied before the first check.
    TrayToolTip.clear();
    tray.CreateTaskbarIcon();
    tray.SetTaskbarIcon();
    EXPECT_EQ(tray.toolTip(), QStringLiteral("Corvessa ZT"));
    TrayToolTip = QString(200, QLatin1Char('x'));
    tray.SetTaskbarIcon();
    EXPECT_EQ(tray.toolTip().size(), 127);
    TrayToolTip.clear();
    tray.SetTaskbarIcon();
    // An empty text leaves the last tooltip in place: still the 127 characters cut from 200, not
    // the 11 of the program name.
    EXPECT_EQ(tray.toolTip().size(), 127);
    tray.remove();
}

// Gives each test cleared settings and four fresh data files. The window is not built in SetUp,
// because a test must first choose through startWithTray whether there is a tray.
class StandByTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"));
        store.clear();
        const QString folder = testsupport::freshFolder(QStringLiteral("standby"));
        const auto write = [&](const char *name, const QString &text) {
            testsupport::writeBytes(
                folder + QLatin1Char('/') + QLatin1String(name), text.toLatin1());
        };
        // The one alarm is due at 10:00, half an hour after the 09:30 that TearDown sets the clock
        // to.
        write("k.cvk", testsupport::alarmCalendarText({ { "2026-03-14", "10:00", 0, "Termin" } }));
        write("a.cva", testsupport::emptyFrame("corvessa-address2.dtd"));
        write("t.cvt", testsupport::emptyFrame("corvessa-diary.dtd"));
        write("n.cvn", testsupport::emptyFrame("corvessa-notes.dtd"));
        store.setValue("DefaultFilename", folder + "/k.cvk");
        store.setValue("DefaultAddressFilename", folder + "/a.cva");
        store.setValue("DefaultDiaryFilename", folder + "/t.cvt");
        store.setValue("DefaultNotesFilename", folder + "/n.cvn");
        store.setValue("NoSplashScreen", "1");
        store.setValue("PlaySound", "0");
        // Stored in units of which 15 make a pixel: 9000 by 6000 comes back as the 600 by 400
        // pixels checked after stand-by.
        store.setValue("MainFormHeight", "6000");
        store.setValue("MainFormWidth", "9000");
        store.sync();
        ExitRequested = 0;
        // The page writers are global as well; fresh ones keep callbacks of an earlier test from
        // being called.
        pageWriters() = PageWriters();
    }
    void TearDown() override
    {
        TrayIcon::setAvailabilityForTesting(std::nullopt);
        // Undoes the move to 10:00 in the alarm test, so that the alarm lies ahead again for the
        // next one.
        platform::Clock::set(testsupport::at("2026-03-14", "09:30:00"));
    }
    // The answer about the tray is fixed before the window exists, and the commands are registered
    // before Form_Load runs.
    void startWithTray(bool available)
    {
        TrayIcon::setAvailabilityForTesting(available);
        form = std::make_unique<MainForm>();
        registerMainWindowCommands(*form);
        form->Form_Load(QString());
    }
    // Triggers the tray entry with this key. A key that matches no entry does nothing, so a
    // misspelt one shows only in the checks that follow.
    void menu(const char *key)
    {
        for (QAction *action : form->trayIcon()->menu()->actions())
            if (action->data().toString() == QLatin1String(key))
                action->trigger();
    }

    ui::ScopedScriptedDialogs dialogs;
    std::unique_ptr<MainForm> form;
};

TEST_F(StandByTest, StandByHidesTheWindowAndTheTrayBringsItBack)
{
    startWithTray(true);
    Timer1_Timer(*form); // the first tick composes the tooltip
    form->findChild<QAction *>(QStringLiteral("File_StandBy"))->trigger();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->inStandby());
    EXPECT_TRUE(form->trayIcon()->isShown());
    EXPECT_EQ(form->trayIcon()->toolTip(), QStringLiteral("14.03.2026 - 10:00: Termin"));
    EXPECT_EQ(form->trayIcon()->iconDay(), 14);
    // The timer has to go on in stand-by, since its tick is what notices a due alarm.
    EXPECT_TRUE(form->timer(MainTimer::Timer1)->isActive());

    // A different size while hidden, so that 600 by 400 afterwards can only come from the way
    // back.
    form->resize(300, 200);
    BoldDaysStale = false;
    menu("open");
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->inStandby());
    EXPECT_FALSE(form->trayIcon()->isShown());
    EXPECT_EQ(form->size(), QSize(600, 400));
    EXPECT_TRUE(BoldDaysStale);

    // Once more, back by the icon's double-click; the one icon object serves again.
    TrayIcon *icon = form->trayIcon();
    form->close(); // the close box goes to stand-by
    EXPECT_TRUE(icon->isShown());
    Q_EMIT icon->SysTrayDoubleClick();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->trayIcon(), icon);
}

TEST_F(StandByTest, AStandardAlarmBringsTheWindowBackFromTheTray)
{
    settings::SettingAlarmBehaviour = QStringLiteral("standard");
    startWithTray(true);
    Timer1_Timer(*form);
    form->findChild<QAction *>(QStringLiteral("File_StandBy"))->trigger();
    // Set again so that the value holds at the tick, whatever loading the window did to it.
    settings::SettingAlarmBehaviour = QStringLiteral("standard");
    // The clock jumps to the alarm's minute and the tick is called by hand, so the test waits for
    // nothing.
    platform::Clock::set(testsupport::at("2026-03-14", "10:00:00"));
    Timer1_Timer(*form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->trayIcon()->isShown());
}

TEST_F(StandByTest, TheTraysEndCommandEndsTheSystem)
{
    startWithTray(true);
    form->findChild<QAction *>(QStringLiteral("File_StandBy"))->trigger();
    // Unlike form->close(), which goes to stand-by, this entry ends the program, and the icon has
    // to go with it.
    menu("close");
    EXPECT_TRUE(form->hasEnded());
    EXPECT_FALSE(form->trayIcon()->isShown());
}

TEST_F(StandByTest, WithoutATrayStandByMinimises)
{
    startWithTray(false);
    form->findChild<QAction *>(QStringLiteral("File_StandBy"))->trigger();
    EXPECT_TRUE(form->isMinimized());
    // Stand-by is a state of its own: it holds for a minimised window without an icon too.
    EXPECT_TRUE(form->inStandby());
    EXPECT_FALSE(form->trayIcon()->isShown());
    form->raiseForAlarm();
    EXPECT_FALSE(form->isMinimized());
    EXPECT_FALSE(form->inStandby());
}

// The notification area goes away while the window waits in it (the desktop's panel ends):
// the window is left minimised, which the taskbar brings back, instead of hidden with nothing
// to bring it back. Whichever way it went to stand-by; the minute's refresh of the icon looks.
TEST_F(StandByTest, TheTrayGoingAwayInStandByLeavesTheWindowMinimised)
{
    const std::pair<const char *, std::function<void(MainForm &)>> ways[] = {
        { "menu",
            [](MainForm &f) {
                f.findChild<QAction *>(QStringLiteral("File_StandBy"))->trigger();
            } },
        { "close box", [](MainForm &f) { f.close(); } },
        { "OK button",
            [](MainForm &f) {
                // Set after the window has loaded, and needed for the click to lead to stand-by.
                settings::SettingEndCorvessa = false;
                f.findChild<QPushButton *>(QStringLiteral("button_unload"))->click();
            } },
        // As the window manager minimises it.
        { "minimise",
            [](MainForm &f) {
                settings::SettingStandByOnMinimize = 1;
                f.setWindowState(Qt::WindowMinimized);
            } },
    };
    for (const auto &[name, standBy] : ways) {
        SCOPED_TRACE(name);
        startWithTray(true);
        form->show();
        standBy(*form);
        // These must hold before the tray is taken away, or the checks below would prove nothing.
        // A failure ends the whole test, not just this pass.
        ASSERT_TRUE(form->inStandby());
        ASSERT_TRUE(form->trayIcon()->isShown());
        ASSERT_FALSE(form->isVisible());

        TrayIcon::setAvailabilityForTesting(false);
        TimerTaskbarIcon_Timer(*form);
        // A minimised window still counts as visible in Qt; a hidden one does not.
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->isMinimized());
        EXPECT_FALSE(form->trayIcon()->isShown());
        EXPECT_TRUE(form->inStandby());
        // Back from the taskbar, out of stand-by.
        form->showNormal();
        EXPECT_FALSE(form->inStandby());
        // Otherwise the next pass would build its window while this one still exists, as the old
        // one is destroyed only on assignment.
        form.reset();
    }
}

} // namespace
