// The reminder loop on a recording window, with the clock set by the test: alarms at their
// moment and only once, snoozes, alarms that came while the loop was off or a dialog was
// open, the change of day, the "standard" behaviour and the tray tooltip.

#include "remindersupport.h"

#include "compute/alarmstate.h"
#include "mainwindow/alarmform.h"
#include "mainwindow/mainform.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/reminderloop.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/clock.h"
#include "records/addressfile.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "settings/settings.h"

#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

using namespace mainwindow;
using testsupport::AlarmRecordSpec;
using testsupport::at;

namespace {

class FakeReminderHost : public ReminderHost
{
public:
    QStringList calls;
    // Each alarm window shown: the record's text and its alarm moment.
    QStringList alarms;
    // The answer of the next alarm windows; "OK" when empty.
    std::function<void(records::CalendarRecord &)> answer;
    bool modal = false;
    bool standby = false;
    bool failInAlarmWindow = false;
    std::map<MainTimer, bool> timers { { MainTimer::Timer1, true },
        { MainTimer::TimerTaskbarIcon, true } };
    bool timersOffDuringAlarm = true;

    void setDayText(const QString &) override { calls << QStringLiteral("dayText"); }
    void showNavigationDate(OleDate date) override
    {
        calls << QStringLiteral("navigation ") + platform::isoDate(std::floor(date));
    }
    void refreshMoon() override { }
    void refreshBoldDays() override { calls << QStringLiteral("boldDays"); }
    bool inStandby() const override { return standby; }
    void SetTaskbarIcon() override { calls << QStringLiteral("taskbarIcon"); }
    void showAlarmForm() override
    {
        timersOffDuringAlarm = timersOffDuringAlarm && !timers[MainTimer::Timer1]
            && !timers[MainTimer::TimerTaskbarIcon];
        records::CalendarRecord &record = records::CalendarRecords[AlarmRecordIndex];
        alarms << record.Text + QLatin1Char('@')
                + platform::Format(record.AlarmTime, QStringLiteral("hh:nn:ss"));
        if (failInAlarmWindow)
            throw std::runtime_error("alarm window");
        if (answer)
            answer(record);
        else
            alarmAcknowledged(record);
    }
    void playAlarmSound() override { calls << QStringLiteral("sound"); }
    void raiseForAlarm() override { calls << QStringLiteral("raise"); }
    void setTimerRunning(MainTimer timer, bool running) override { timers[timer] = running; }
    bool modalDialogOpen() const override { return modal; }
};

class ReminderLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = testsupport::freshFolder(QStringLiteral("reminder"));
        records::CurrentCalendarFile = folder + QStringLiteral("/k.cvk");
        records::CurrentAddressFile = folder + QStringLiteral("/a.cva");
        testsupport::writeBytes(records::CurrentAddressFile,
            testsupport::emptyFrame("corvessa-address2.dtd").toLatin1());
        settings::SettingAlarmBehaviour = QStringLiteral("window");
        settings::SettingPlaySound = 1;
        settings::SettingShowEventsInTaskbar = 1;
        settings::SettingShowWholeDayInTaskbar = 0;
        EventListSortAscending = false;
        ExitRequested = 0;
        DisplayMode = 1;
        CalendarDisplayMode = 1;
        pageWriters() = PageWriters();
        pageWriters().Show_Classic
            = [this] { pages << platform::Format(platform::Now(), "hh:nn:ss"); };
        platform::Clock::set(at("2026-03-14", "09:30:00"));
    }
    void TearDown() override
    {
        pageWriters() = PageWriters();
        records::resizeFresh(records::CalendarRecords, 0);
        platform::Clock::set(at("2026-03-14", "09:30:00"));
    }

    void writeCalendar(const QList<AlarmRecordSpec> &records)
    {
        testsupport::writeBytes(
            records::CurrentCalendarFile, testsupport::alarmCalendarText(records).toLatin1());
    }
    // Loads the calendar as the start-up does, and starts the loop.
    void start(const QList<AlarmRecordSpec> &records)
    {
        writeCalendar(records);
        records::ReadCalendarFile(records::CurrentCalendarFile);
        resetReminderLoop();
    }
    void tickAt(const char *day, const char *time)
    {
        platform::Clock::set(at(day, time));
        Timer1_Timer(host);
    }
    const records::CalendarRecord &record(const char *text) const
    {
        for (const records::CalendarRecord &r : records::CalendarRecords)
            if (r.Text == QLatin1String(text))
                return r;
        static records::CalendarRecord none;
        ADD_FAILURE() << "no record " << text;
        return none;
    }

    QString folder;
    FakeReminderHost host;
    QStringList pages;
};

const char *const Day = "2026-03-14";

TEST_F(ReminderLoopTest, AlarmFiresOnceAtItsMomentWithItsLead)
{
    start({ { Day, "10:00", 15, "Zahnarzt" }, { Day, "12:00", 0, "Mittag" } });

    tickAt(Day, "09:30:00");
    EXPECT_EQ(NextAlarmTime, platform::fromQDateTime(at(Day, "09:45:00")));
    tickAt(Day, "09:44:59");
    EXPECT_TRUE(host.alarms.isEmpty());

    tickAt(Day, "09:45:00");
    EXPECT_EQ(host.alarms, QStringList { "Zahnarzt@09:45:00" });
    EXPECT_TRUE(host.timersOffDuringAlarm);
    EXPECT_TRUE(host.timers[MainTimer::Timer1]);
    EXPECT_TRUE(host.timers[MainTimer::TimerTaskbarIcon]);
    // The page shown is drawn anew after the alarm windows.
    EXPECT_EQ(pages, QStringList { "09:45:00" });

    for (const char *time : { "09:45:01", "09:46:00", "11:59:59" })
        tickAt(Day, time);
    EXPECT_EQ(host.alarms.size(), 1);
    tickAt(Day, "12:00:00");
    EXPECT_EQ(host.alarms, (QStringList { "Zahnarzt@09:45:00", "Mittag@12:00:00" }));
    for (const char *time : { "12:00:01", "18:00:00" })
        tickAt(Day, time);
    EXPECT_EQ(host.alarms.size(), 2);
}

TEST_F(ReminderLoopTest, TwoAlarmsOfOneMinuteComeEarliestFirst)
{
    start({ { Day, "10:05", 5, "B" }, { Day, "10:00", 0, "A" }, { Day, "10:02", 2, "C" } });
    tickAt(Day, "09:30:00");
    tickAt(Day, "10:00:30");
    // Equal moments: by next occurrence.
    EXPECT_EQ(host.alarms, (QStringList { "A@10:00:00", "C@10:00:00", "B@10:00:00" }));
}

TEST_F(ReminderLoopTest, SnoozeRingsAgainAfterItsMinutes)
{
    start({ { Day, "10:00", 0, "Telefonat" } });
    tickAt(Day, "09:30:00");
    host.answer = [](records::CalendarRecord &r) { alarmSnoozed(r, QStringLiteral("10")); };
    tickAt(Day, "10:00:20");
    EXPECT_EQ(record("Telefonat").AlarmArmed, 1);
    EXPECT_NE(record("Telefonat").AlarmSnoozed, 0);

    host.answer = nullptr;
    tickAt(Day, "10:10:19");
    EXPECT_EQ(host.alarms.size(), 1);
    tickAt(Day, "10:10:20");
    EXPECT_EQ(host.alarms, (QStringList { "Telefonat@10:00:00", "Telefonat@10:10:20" }));
    tickAt(Day, "10:20:00");
    EXPECT_EQ(host.alarms.size(), 2);
    EXPECT_EQ(record("Telefonat").AlarmArmed, 0);
}

TEST_F(ReminderLoopTest, AlarmThatCameWhileTheLoopWasOffFiresOnce)
{
    // The loop was off (the editor open in the old manner, an idle list) from 09:40 to 10:30.
    start({ { Day, "10:00", 0, "Besprechung" } });
    tickAt(Day, "09:40:00");
    tickAt(Day, "10:30:00");
    EXPECT_EQ(host.alarms, QStringList { "Besprechung@10:00:00" });
    tickAt(Day, "10:30:01");
    EXPECT_EQ(host.alarms.size(), 1);
}

TEST_F(ReminderLoopTest, AlarmFiresWhileTheEditorIsOpenButNothingMovesUntilItCloses)
{
    // The loop's order (descending by alarm) would put "Spaet" first.
    start({ { Day, "10:00", 0, "Frueh" }, { Day, "11:00", 0, "Spaet" } });
    records::AlarmsCurrent = 0;
    beginModalDialog();
    tickAt(Day, "09:59:00");
    EXPECT_EQ(records::CalendarRecords.at(1).Text, QStringLiteral("Frueh"));

    tickAt(Day, "10:00:00");
    EXPECT_EQ(host.alarms, QStringList { "Frueh@10:00:00" });
    // The editor holds its record's position: no re-sort, no redraw.
    tickAt(Day, "10:00:01");
    EXPECT_EQ(records::CalendarRecords.at(1).Text, QStringLiteral("Frueh"));
    EXPECT_TRUE(pages.isEmpty());

    endModalDialog();
    tickAt(Day, "10:00:02");
    EXPECT_EQ(pages, QStringList { "10:00:02" });
    EXPECT_EQ(records::CalendarRecords.at(1).Text, QStringLiteral("Spaet"));
    EXPECT_EQ(host.alarms.size(), 1);
}

TEST_F(ReminderLoopTest, ADayWithoutPendingAlarmsRunsNoPassAndDrawsNothing)
{
    // Both tooltip settings on: the tooltip never reads "kein anstehender Termin".
    settings::SettingShowWholeDayInTaskbar = 1;
    start({ { Day, "08:00", 0, "Vorbei" }, { Day, "00:00", 0, "Immer", "<always />" } });
    tickAt(Day, "09:30:00");
    EXPECT_EQ(NextAlarmTime, 0);
    EXPECT_EQ(records::AlarmsCurrent, -1);
    for (const char *time : { "09:30:01", "12:00:00", "23:59:59" }) {
        tickAt(Day, time);
        EXPECT_EQ(records::AlarmsCurrent, -1) << time;
    }
    EXPECT_TRUE(host.alarms.isEmpty());
    EXPECT_TRUE(pages.isEmpty());
}

TEST_F(ReminderLoopTest, ChangeOfDayReloadsEvenWhenAPageWasDrawnJustAfterMidnight)
{
    start({ { "2026-03-15", "08:00", 30, "Morgen" } });
    tickAt(Day, "23:59:50");
    // Someone adds a record to the file; the reload at midnight brings it in.
    writeCalendar({ { "2026-03-15", "08:00", 30, "Morgen" }, { "2026-03-15", "09:00", 0, "Neu" } });

    platform::Clock::set(at("2026-03-15", "00:00:05"));
    showView(1); // a page drawn by the user just after midnight
    host.calls.clear();
    pages.clear();
    tickAt("2026-03-15", "00:00:06");
    EXPECT_EQ(records::upperBound(records::CalendarRecords), 2);
    EXPECT_TRUE(host.calls.contains("navigation 2026-03-15"));
    EXPECT_EQ(pages, QStringList { "00:00:06" });
    EXPECT_EQ(std::floor(DisplayDate), std::floor(platform::Now()));

    // Once per day.
    pages.clear();
    tickAt("2026-03-15", "00:00:07");
    EXPECT_TRUE(pages.isEmpty());
    tickAt("2026-03-15", "07:30:00");
    EXPECT_EQ(host.alarms, QStringList { "Morgen@07:30:00" });
}

TEST_F(ReminderLoopTest, ChangeOfDayWaitsForAnOpenDialog)
{
    start({ { Day, "08:00", 0, "Eintrag" } });
    tickAt(Day, "23:59:59");
    host.modal = true;
    tickAt("2026-03-15", "00:00:01");
    EXPECT_FALSE(host.calls.contains("navigation 2026-03-15"));
    host.modal = false;
    tickAt("2026-03-15", "00:00:02");
    EXPECT_TRUE(host.calls.contains("navigation 2026-03-15"));
}

TEST_F(ReminderLoopTest, StandardBehaviourRaisesTheWindowOnceWithASound)
{
    settings::SettingAlarmBehaviour = QStringLiteral("Window"); // not exactly "window"
    start({ { Day, "10:00", 10, "Termin" } });
    tickAt(Day, "09:30:00");
    // A page drawn after the alarm moment does not swallow the alarm.
    platform::Clock::set(at(Day, "09:50:00"));
    showView(1);
    pages.clear();
    host.calls.clear();
    tickAt(Day, "09:50:01");
    EXPECT_EQ(host.calls.count("sound"), 1);
    EXPECT_EQ(host.calls.count("raise"), 1);
    EXPECT_EQ(pages, QStringList { "09:50:01" });
    EXPECT_TRUE(host.alarms.isEmpty());

    for (const char *time : { "09:50:02", "09:51:00", "10:00:00" })
        tickAt(Day, time);
    EXPECT_EQ(host.calls.count("raise"), 1);
}

TEST_F(ReminderLoopTest, TooltipNamesTheNearestAlarmWhateverTheOrder)
{
    for (bool ascending : { false, true }) {
        EventListSortAscending = ascending;
        start({ { Day, "11:00", 0, "Zweiter" }, { Day, "10:00", 0, "Erster" },
            { Day, "09:00", 0, "Vorbei" } });
        tickAt(Day, "09:30:00");
        EXPECT_EQ(TrayToolTip, QStringLiteral("14.03.2026 - 10:00: Erster")) << ascending;
    }
}

TEST_F(ReminderLoopTest, TooltipForms)
{
    struct Case
    {
        qint16 showEvents, wholeDay;
        const char *expected;
    } const cases[] = {
        { 1, 0, "14.03.2026 - 10:00: Erster" },
        { 0, 0, "Corvessa ZT" },
        { 0, 1, "Corvessa ZT" },
        { 1, 1, "Samstag, 14. März 2026\r\n09:00: Vorbei\r\n10:00: Erster" },
    };
    for (const Case &c : cases) {
        settings::SettingShowEventsInTaskbar = c.showEvents;
        settings::SettingShowWholeDayInTaskbar = c.wholeDay;
        start({ { Day, "09:00", 0, "Vorbei" }, { Day, "10:00", 0, "Erster" },
            { "2026-03-20", "10:00", 0, "Spaeter" }, { Day, "00:00", 0, "Aufgabe", "<todo />" } });
        EventListSortAscending = true;
        tickAt(Day, "09:30:00");
        EXPECT_EQ(TrayToolTip, QString::fromUtf8(c.expected)) << c.showEvents << c.wholeDay;
    }
    settings::SettingShowEventsInTaskbar = 1;
    settings::SettingShowWholeDayInTaskbar = 0;
    start({ { Day, "08:00", 0, "Vorbei" } });
    tickAt(Day, "09:30:00");
    EXPECT_EQ(TrayToolTip, QStringLiteral("kein anstehender Termin"));
}

TEST_F(ReminderLoopTest, TimersComeBackOnWhenAnAlarmWindowFails)
{
    start({ { Day, "10:00", 0, "Termin" } });
    tickAt(Day, "09:30:00");
    host.failInAlarmWindow = true;
    tickAt(Day, "10:00:00");
    EXPECT_EQ(host.alarms.size(), 1);
    EXPECT_TRUE(host.timers[MainTimer::Timer1]);
    EXPECT_TRUE(host.timers[MainTimer::TimerTaskbarIcon]);
    EXPECT_EQ(records::AlarmsCurrent, 0);
    // The next tick tries again.
    host.failInAlarmWindow = false;
    tickAt(Day, "10:00:01");
    EXPECT_EQ(host.alarms.size(), 2);
}

TEST_F(ReminderLoopTest, StandByRefreshesTheTrayIconAfterARebuild)
{
    start({ { Day, "10:00", 0, "Termin" } });
    host.standby = true;
    tickAt(Day, "09:30:00");
    EXPECT_EQ(host.calls.count("taskbarIcon"), 1);
    tickAt(Day, "09:30:01");
    EXPECT_EQ(host.calls.count("taskbarIcon"), 1);
    TimerTaskbarIcon_Timer(host);
    EXPECT_EQ(host.calls.count("taskbarIcon"), 2);
    host.standby = false;
    TimerTaskbarIcon_Timer(host);
    EXPECT_EQ(host.calls.count("taskbarIcon"), 2);
}

TEST_F(ReminderLoopTest, ListsKeepTheLoopIdle)
{
    start({ { Day, "10:00", 0, "Termin" } });
    tickAt(Day, "09:30:00");
    for (qint16 mode : { 11, 12, 13, 17 }) {
        DisplayMode = mode;
        host.calls.clear();
        tickAt(Day, "10:00:00");
        EXPECT_TRUE(host.calls.isEmpty()) << mode;
        EXPECT_TRUE(host.alarms.isEmpty()) << mode;
    }
    DisplayMode = 1;
    tickAt(Day, "10:00:01");
    EXPECT_EQ(host.alarms.size(), 1);
}

} // namespace
