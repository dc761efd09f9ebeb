// The reminder loop on a recording window, with the clock set by the test: alarms at their
// moment and only once, snoozes, alarms that came while the loop was off or a dialog was
// open, the change of day, the "standard" behaviour and the tray tooltip.

#include "remindersupport.h"

#include "compute/alarmstate.h"
#include "mainwindow/alarmform.h"
#include "mainwindow/history.h"
#include "mainwindow/mainform.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/reminderloop.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/clock.h"
#include "platform/htmldocument.h"
#include "records/addressfile.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "settings/settings.h"

#include <QTimeZone>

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
    // One tick every `step` seconds of real time, from the clock's moment on.
    void tickFor(qint64 seconds, qint64 step = 1)
    {
        const QDateTime from = platform::Clock::now();
        for (qint64 s = step; s <= seconds; s += step) {
            platform::Clock::set(from.addSecs(s));
            Timer1_Timer(host);
        }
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
    ASSERT_EQ(compute::alarmSnoozes().size(), 1);

    host.answer = nullptr;
    tickAt(Day, "10:10:19");
    EXPECT_EQ(host.alarms.size(), 1);
    tickAt(Day, "10:10:20");
    EXPECT_EQ(host.alarms, (QStringList { "Telefonat@10:00:00", "Telefonat@10:10:20" }));
    tickAt(Day, "10:20:00");
    EXPECT_EQ(host.alarms.size(), 2);
    EXPECT_EQ(record("Telefonat").AlarmArmed, 0);
}

// Alarms that belong to occurrences near midnight: a lead into the day before (also when
// the record occurs that day too), a moment of exactly 00:00:00, over three days of ticks.
TEST_F(ReminderLoopTest, AlarmsAroundMidnightRingEveryDay)
{
    start({ { Day, "00:10", 30, "Kurz nach Mitternacht", "<daily value=\"1\" />", "<none />" },
        { Day, "12:00", 1440, "Einen Tag vorher", "<daily value=\"1\" />", "<none />" },
        { "2026-03-15", "00:00", 0, "Punkt Mitternacht" },
        { "2026-03-17", "00:00", 1440, "Vortag Mitternacht" } });
    platform::Clock::set(at(Day, "09:30:00"));
    tickFor(3 * 86400, 10);
    EXPECT_EQ(host.alarms,
        (QStringList { "Einen Tag vorher@12:00:00", "Kurz nach Mitternacht@23:40:00",
            "Punkt Mitternacht@00:00:00", "Einen Tag vorher@12:00:00",
            "Kurz nach Mitternacht@23:40:00", "Vortag Mitternacht@00:00:00",
            "Einen Tag vorher@12:00:00", "Kurz nach Mitternacht@23:40:00" }));
}

// The user answers an alarm only after midnight: the alarms whose moments passed meanwhile
// ring when the window has closed, once each, also after the change-of-day reload.
TEST_F(ReminderLoopTest, DialogOpenAcrossMidnightLosesNothing)
{
    start({ { Day, "23:58", 0, "Spaet" }, { "2026-03-15", "00:00", 0, "Mitternacht" },
        { "2026-03-15", "00:05", 0, "Danach" }, { "2026-03-15", "00:30", 0, "Spaeter" } });
    platform::Clock::set(at(Day, "23:50:00"));
    host.answer = [](records::CalendarRecord &r) {
        platform::Clock::set(at("2026-03-15", "00:12:00"));
        alarmAcknowledged(r);
    };
    tickFor(8 * 60);
    EXPECT_EQ(host.alarms, QStringList { "Spaet@23:58:00" });
    host.answer = nullptr;
    tickFor(40 * 60);
    EXPECT_EQ(host.alarms,
        (QStringList {
            "Spaet@23:58:00", "Mitternacht@00:00:00", "Danach@00:05:00", "Spaeter@00:30:00" }));
}

TEST_F(ReminderLoopTest, SnoozeOutlivesTheChangeOfDayReload)
{
    start({ { Day, "23:50", 0, "Anruf" } });
    platform::Clock::set(at(Day, "23:49:00"));
    host.answer = [](records::CalendarRecord &r) { alarmSnoozed(r, QStringLiteral("30")); };
    tickFor(60);
    host.answer = nullptr;
    tickFor(31 * 60);
    EXPECT_EQ(host.alarms, (QStringList { "Anruf@23:50:00", "Anruf@00:20:00" }));
    EXPECT_TRUE(compute::alarmSnoozes().isEmpty());
}

// Summer time ends on 25 October 2026: 02:00 to 03:00 comes twice. An alarm at 02:30 rings
// once, and its 5-minute snooze rings 5 minutes later, not an hour and 5 minutes.
TEST_F(ReminderLoopTest, RepeatedAutumnHourRingsOnceAndSnoozesInRealTime)
{
    start({ { "2026-10-25", "02:30", 0, "Nachtschicht" },
        { "2026-10-25", "02:50", 0, "Zweimal zwei Uhr fuenfzig" } });
    // 00:20 UTC is 02:20 summer time.
    platform::Clock::set(QDateTime(QDate(2026, 10, 25), QTime(0, 20), Qt::UTC).toLocalTime());
    resetReminderLoop();
    host.answer = [](records::CalendarRecord &r) {
        if (r.AlarmSnoozed == 0 && r.Text == QLatin1String("Nachtschicht"))
            alarmSnoozed(r, QStringLiteral("5"));
        else
            alarmAcknowledged(r);
    };
    QStringList ringsUtc;
    const auto note = [&] { return platform::Clock::now().toUTC().toString("hh:mm:ss"); };
    for (int s = 1; s <= 2 * 3600; ++s) {
        platform::Clock::set(platform::Clock::now().addSecs(1));
        const qsizetype before = host.alarms.size();
        Timer1_Timer(host);
        if (host.alarms.size() > before)
            ringsUtc << host.alarms.last() + QLatin1Char('/') + note();
    }
    EXPECT_EQ(ringsUtc,
        (QStringList { "Nachtschicht@02:30:00/00:30:00", "Nachtschicht@02:35:00/00:35:00",
            "Zweimal zwei Uhr fuenfzig@02:50:00/00:50:00" }));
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

// The loop runs whatever page is shown. An alarm opens its window at its moment, or raises
// the window in the "standard" behaviour, and leaves the page as it is: only a calendar page
// is drawn anew. The change of day draws the page shown anew, never a calendar page in its
// place; a page that only its own writer draws (99) is drawn from the history.
TEST_F(ReminderLoopTest, EveryPageKeepsTheLoopAndOnlyTheChangeOfDayRedrawsIt)
{
    QStringList drawn;
    PageWriters &w = pageWriters();
    w.Edit_List_Click = [&drawn] { drawn << "event list"; };
    w.Edit_TodoList_Click = [&drawn] { drawn << "to-do list from the menu"; };
    w.Show_Todo_List = [&drawn] { drawn << "to-do list"; };
    w.AddressList_Click = [&drawn] { drawn << "address list"; };
    w.TelefonList_Click = [&drawn] { drawn << "telephone list"; };
    w.Show_Configurable_Address_List = [&drawn](QString &kind) { drawn << kind; };
    w.Show_Diary = [&drawn](OleDate &) { drawn << "diary"; };
    w.Show_Notes = [&drawn](qint32 &) { drawn << "notes"; };
    w.Show_Edit_Event_Category = [&drawn] { drawn << "event categories"; };
    clearHistory();
    AddHistoryEntry(QStringLiteral("editeventcategory"), platform::Now(), QString());
    struct Case
    {
        qint16 mode;
        const char *behaviour;
        const char *atMidnight;
    };
    const Case cases[] = {
        { 11, "window", "event list" },
        { 12, "window", "address list" },
        { 13, "window", "to-do list" },
        { 13, "standard", "to-do list" },
        { 15, "window", "diary" },
        { 17, "window", "telephone list" },
        { 20, "window", "notes" },
        { 23, "window", "userlist" },
        { 99, "window", "event categories" },
        { 99, "standard", "event categories" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << ' ' << c.behaviour);
        settings::SettingAlarmBehaviour = QLatin1String(c.behaviour);
        AddressListType = QStringLiteral("userlist");
        start({ { Day, "10:00", 0, "Termin" } });
        host.alarms.clear();
        host.calls.clear();
        DisplayMode = c.mode;
        tickAt(Day, "09:59:59");
        EXPECT_EQ(TrayToolTip, QStringLiteral("14.03.2026 - 10:00: Termin"));
        drawn.clear();
        pages.clear();
        tickAt(Day, "10:00:00");
        if (QLatin1String(c.behaviour) == QLatin1String("window"))
            EXPECT_EQ(host.alarms, QStringList { "Termin@10:00:00" });
        else
            EXPECT_EQ(host.calls.count("raise"), 1);
        tickFor(5);
        EXPECT_TRUE(drawn.isEmpty()) << drawn.join(u',').toStdString();
        EXPECT_TRUE(pages.isEmpty());
        EXPECT_EQ(DisplayMode, c.mode);

        tickAt("2026-03-15", "00:00:00");
        EXPECT_EQ(drawn, QStringList { c.atMidnight });
        EXPECT_TRUE(pages.isEmpty());
        EXPECT_TRUE(host.calls.contains("navigation 2026-03-15"));
        platform::Clock::set(at(Day, "09:30:00"));
    }
    DisplayMode = 1;
    AddressListType.clear();
    clearHistory();
    settings::SettingAlarmBehaviour = QStringLiteral("window");
}

// The calendar page that the loop draws anew after an alarm (in either behaviour, and after a
// dialog that held it back) is written while the page keeps the view's place; the change of
// day writes it to be placed anew, as the user's own commands do.
TEST_F(ReminderLoopTest, OnlyTheChangeOfDayPlacesTheRedrawnPageAnew)
{
    QStringList drawn;
    pageWriters().Show_Classic = [&drawn] {
        drawn << platform::Format(platform::Now(), "hh:nn:ss")
                + (platform::mainDocument().keepsPlace() ? QStringLiteral(" kept")
                                                         : QStringLiteral(" anew"));
    };
    for (const char *behaviour : { "window", "standard" }) {
        SCOPED_TRACE(behaviour);
        settings::SettingAlarmBehaviour = QLatin1String(behaviour);
        start({ { Day, "10:00", 0, "Termin" }, { Day, "11:00", 0, "Noch einer" } });
        drawn.clear();
        tickAt(Day, "10:00:00");
        beginModalDialog();
        tickAt(Day, "11:00:00");
        endModalDialog();
        tickAt(Day, "11:00:01");
        tickAt("2026-03-15", "00:00:00");
        EXPECT_EQ(drawn, (QStringList { "10:00:00 kept", "11:00:01 kept", "00:00:00 anew" }));
        EXPECT_FALSE(platform::mainDocument().keepsPlace());
        platform::Clock::set(at(Day, "09:30:00"));
    }
    settings::SettingAlarmBehaviour = QStringLiteral("window");
}

} // namespace
