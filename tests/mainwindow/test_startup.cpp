// Start-up and shut-down of the main window, on a recording window: the order of the steps,
// the command-line words, the start-up sound and every way of closing.

#include "fakehost.h"
#include "remindersupport.h"
#include "testsupport.h"

#include "mainwindow/history.h"
#include "mainwindow/mainform.h"
#include "mainwindow/missedrecords.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "records/appstate.h"
#include "records/calendarrecord.h"
#include "records/passwordprompt.h"
#include "settings/settings.h"

#include <QSettings>
#include <gtest/gtest.h>

using namespace mainwindow;
using testsupport::FakeHost;

namespace {

// Today is 2026-03-14 (the clock of the test main).
const char *const Yesterday = "2026-03-13";
// The ISO form serves twice: it is parsed for the calendar text and compared as it stands with the
// stored LastLoadedDate.
const char *const Today = "2026-03-14";
const char *const Tomorrow = "2026-03-15";

struct RecordSpec
{
    const char *start;
    const char *rule; // inner text of <recurrence>
};

// Builds a calendar file with one entry from 10:00 to 11:00 for each given record. An empty list
// gives a valid file without records.
QString calendarText(const QList<RecordSpec> &records)
{
    QString text = QStringLiteral("<?xml version=\"1.0\"?>\r\n"
                                  "<!DOCTYPE corvessa SYSTEM \"corvessa.dtd\">\r\n\r\n"
                                  "<corvessa>\r\n\r\n<version>2.0</version>\r\n\r\n");
    // Ids count from 1 in the order of the list, and the same number goes into the entry's text.
    int id = 1;
    for (const RecordSpec &r : records) {
        const QDate date = QDate::fromString(QLatin1String(r.start), Qt::ISODate);
        const QString day = QStringLiteral("<date year=\"%1\" month=\"%2\" day=\"%3\" />")
                                .arg(date.year())
                                .arg(date.month())
                                .arg(date.day());
        // %1 and %2 each occur twice, so one id and one date element serve both places. The three
        // values go in with a single arg call, which does not search the inserted text for further
        // placeholders.
        text += QStringLiteral("  <record>\r\n    <id value=\"%1\" />\r\n"
                               "    <start>%2<time hour=\"10\" minute=\"0\" second=\"0\" />"
                               "</start>\r\n"
                               "    <end>%2<time hour=\"11\" minute=\"0\" second=\"0\" />"
                               "</end>\r\n"
                               "    <recurrence>%3</recurrence>\r\n"
                               "    <text>Eintrag %1</text>\r\n  </record>\r\n\r\n")
                    .arg(QString::number(id++), day, QLatin1String(r.rule));
    }
    return text + QStringLiteral("</corvessa>\r\n");
}

// An address, diary or notes file without content. The three kinds differ here in the DTD they
// name.
QString frame(const char *dtd)
{
    return QStringLiteral("<?xml version=\"1.0\"?>\r\n<!DOCTYPE corvessa SYSTEM \"%1\">\r\n\r\n"
                          "<corvessa>\r\n\r\n</corvessa>\r\n")
        .arg(QLatin1String(dtd));
}

// Opens the user's INI store anew on each call. QSettings cannot be copied; returning it like this
// works because the object is built directly in the caller.
QSettings userStore()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"));
}

// Reads what has been written to the store, as opposed to the settings:: variables in memory.
// Several tests depend on the difference. A key that is not there gives an empty string.
QString storedValue(const char *name)
{
    return userStore().value(QLatin1String(name)).toString();
}

// Gives every test its own folder, a cleared store and the global state of a program that has not
// started yet. The page writers and the window are recorders that write into one list, so that the
// order of drawing and window calls can be compared.
class StartupTest : public ::testing::Test
{
protected:
    // Also called by tests that run through a table, once more for each case. It does not replace
    // the host, so those tests do that themselves.
    void SetUp() override
    {
        {
            // The inner block destroys this object, and with it writes the cleared state, before
            // other QSettings objects are used.
            QSettings store = userStore();
            store.clear();
        }
        // Form_Load stops after its first step while an exit is requested, so a value left by an
        // earlier test or case would spoil the next start.
        ExitRequested = 0;
        DisplayMode = 0;
        CalendarDisplayMode = 0;
        clearHistory();
        pageWriters() = PageWriters();
        records::resizeFresh(records::CalendarRecords, 0);
        folder = testsupport::freshFolder(QStringLiteral("startup"));
        setCalendar({});
        writeFile(QStringLiteral("a.cva"), frame("corvessa-address2.dtd"));
        writeFile(QStringLiteral("t.cvt"), frame("corvessa-diary.dtd"));
        writeFile(QStringLiteral("n.cvn"), frame("corvessa-notes.dtd"));
        // The defaults keep the start quiet: no splash and no sound. The last start is set to
        // yesterday, so that the new date can be told from the old one.
        store({ { "DefaultFilename", folder + "/k.cvk" },
            { "DefaultAddressFilename", folder + "/a.cva" },
            { "DefaultDiaryFilename", folder + "/t.cvt" },
            { "DefaultNotesFilename", folder + "/n.cvn" }, { "NoSplashScreen", "1" },
            { "PlaySound", "0" }, { "LastLoadedDate", Yesterday } });
        // The first page records what it found when it was drawn.
        auto draw = [this](const char *name) {
            // Goes into the same list as the window's calls, which puts the drawing of the page in
            // its place among the steps. It reaches the host through the fixture, so it still
            // works after the host has been replaced.
            host.record(QStringLiteral("page ") + QLatin1String(name));
        };
        pageWriters().Show_Classic = [draw] { draw("classic"); };
        pageWriters().Show_Week = [draw](OleDate &) { draw("week"); };
    }

    void writeFile(const QString &name, const QString &text)
    {
        testsupport::writeBytes(folder + QLatin1Char('/') + name, text.toLatin1());
    }
    // Overwrites the calendar of the folder. It has to run after SetUp, which writes an empty one,
    // and before Form_Load, which reads it.
    void setCalendar(const QList<RecordSpec> &records)
    {
        writeFile(QStringLiteral("k.cvk"), calendarText(records));
    }
    void store(const QList<std::pair<QString, QString>> &values)
    {
        QSettings s = userStore();
        for (const auto &[name, value] : values)
            s.setValue(name, value);
        // Writes the values out now, so that the start that follows finds them.
        s.sync();
    }
    bool called(const char *call) const { return host.calls.contains(QLatin1String(call)); }
    int count(const char *call) const { return int(host.calls.count(QLatin1String(call))); }

    QString folder;
    FakeHost host;
    ui::ScopedScriptedDialogs dialogs;
};

TEST_F(StartupTest, StepsRunInOrderAndSeeTheStateOfTheirTurn)
{
    // Each value leaves a trace below: the splash is shown, display 2 draws the week page, the
    // font size is in the first snapshot and EndCorvessa gives the button the caption "Beenden".
    store({ { "NoSplashScreen", "0" }, { "SelectedDisplay", "2" }, { "NavigationFontSize", "12" },
        { "EndCorvessa", "1" } });
    setCalendar({ { Tomorrow, "<none/>" }, { Today, "<none/>" } });

    QStringList snapshots;
    // Runs during the start, at the moment of each call, and so sees values that are different
    // again once Form_Load has returned.
    host.onCall = [&](const QString &call) {
        if (call == QLatin1String("setupNavigationCalendar"))
            snapshots << QStringLiteral("font %1").arg(settings::SettingNavigationFontSize);
        // These two steps enclose the reading of the files: no records at prepareBrowser, both of
        // them at connectPageEvents.
        if (call == QLatin1String("prepareBrowser") || call == QLatin1String("connectPageEvents"))
            snapshots
                << QStringLiteral("records %1").arg(records::upperBound(records::CalendarRecords));
        if (call.startsWith(QLatin1String("page")))
            snapshots << QStringLiteral("mode %1").arg(DisplayMode);
        // The new start date is stored between these two calls. When the window appears the store
        // still holds yesterday, when the main timer starts it holds today.
        if (call == QLatin1String("showWindow") || call == QLatin1String("Timer1 on"))
            snapshots << QStringLiteral("stored %1").arg(storedValue("LastLoadedDate"));
    };
    Form_Load(host, QString());
    // Compared as text, so that a failure prints the messages that came up.
    EXPECT_EQ(dialogs.texts().join("|").toStdString(), "");

    // The geometry is set twice, before the first page and again just before the window is shown.
    // The timers start after that, when records, page and window are ready for them.
    const QStringList expected = {
        "bringHoverBoxToFront",
        "showNavigationDate",
        "Timer3 off",
        "setupNavigationCalendar",
        "loadClockFace",
        "showSplash",
        "setHeight",
        "setWidth",
        "setLeft",
        "setTop",
        "setUnloadCaption Beenden",
        "setCaption",
        "setDayText",
        "prepareBrowser",
        "connectPageEvents",
        "page week",
        "layout",
        "setHeight",
        "setWidth",
        "setLeft",
        "setTop",
        "showWindow",
        "layout",
        "Timer1 on",
        "Timer2 on",
        "layout",
        "focusBrowser",
    };
    EXPECT_EQ(host.calls, expected);
    // Six lines from six calls. The count "records 0" is an upper bound: the placeholder at
    // element 0 is there, but no record.
    const QStringList expectedSnapshots = {
        "font 12",
        "records 0",
        "records 2",
        "mode 2",
        QStringLiteral("stored ") + Yesterday,
        QStringLiteral("stored ") + Today,
    };
    EXPECT_EQ(snapshots, expectedSnapshots);
    EXPECT_EQ(records::CurrentCalendarFile, folder + "/k.cvk");
    EXPECT_EQ(records::CurrentNotesFile, folder + "/n.cvn");
    // The value loaded at this start stays in memory: the day of the previous start.
    EXPECT_EQ(settings::SettingLastLoadedDate, QLatin1String(Yesterday));
}

TEST_F(StartupTest, MaximisedWindowIsMaximisedBeforeItsGeometryIsSet)
{
    store({ { "MainFormMaximized", "1" } });
    Form_Load(host, QString());
    const qsizetype maximised = host.calls.indexOf(QLatin1String("setMaximized"));
    // indexOf gives -1 for a call that did not happen, and -1 would pass the comparison below.
    // This check has to come first.
    ASSERT_GE(maximised, 0);
    EXPECT_LT(maximised, host.calls.indexOf(QLatin1String("setHeight")));
    EXPECT_FALSE(called("showSplash"));
}

TEST_F(StartupTest, AutoExitDecidesFromTheEarliestComingOccurrence)
{
    struct Case
    {
        const char *commandLine;
        QList<RecordSpec> records;
        bool exits;
    };
    // The program ends if there is a coming occurrence and the earliest one is later than today.
    // Without any, it stays. A daily series begun yesterday falls on today and keeps it up, while
    // the single entry of yesterday is over. The word is found in either case and also behind
    // another word.
    const Case cases[] = {
        { "AUTO_EXIT", { { Tomorrow, "<none/>" } }, true },
        { "/x auto_exit", {}, false },
        { "auto_exit", { { Today, "<none/>" } }, false },
        // Not the record that stands first: the earliest of all.
        { "auto_exit", { { Tomorrow, "<none/>" }, { Today, "<none/>" } }, false },
        // A series that has ended has no coming occurrence and does not keep the system up.
        { "auto_exit", { { Yesterday, "<none/>" }, { Tomorrow, "<none/>" } }, true },
        { "auto_exit", { { Yesterday, "<none/>" } }, false },
        { "auto_exit", { { Yesterday, "<daily value=\"1\"/>" } }, false },
        // Records of kind "always" and open to-dos stand on every day: they keep nothing up.
        { "auto_exit", { { Yesterday, "<always/>" }, { Tomorrow, "<none/>" } }, true },
        { "auto_exit", { { Yesterday, "<todo/>" }, { Tomorrow, "<none/>" } }, true },
        { "", { { Tomorrow, "<none/>" } }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.commandLine);
        // Puts store, files and the exit request back for each case, since a case that exits would
        // otherwise influence the next start.
        SetUp();
        setCalendar(c.records);
        Form_Load(host, QLatin1String(c.commandLine));
        EXPECT_EQ(host.closed, c.exits);
        EXPECT_EQ(called("showWindow"), !c.exits);
        EXPECT_EQ(called("Timer1 on"), !c.exits);
        if (c.exits) {
            // Even without a window shown, the exit closes the main window and then removes the
            // tray icon as its last step.
            EXPECT_EQ(host.calls.mid(host.calls.size() - 2),
                (QStringList { "closeMainWindow", "removeTrayIcon" }));
            // A start that ends at once still counts as a start of today.
            EXPECT_EQ(storedValue("LastLoadedDate"), QLatin1String(Today));
        }
        host = FakeHost();
    }
}

TEST_F(StartupTest, MinimizeStartsInStandByUnderItsTwoRules)
{
    struct Case
    {
        const char *commandLine;
        const char *startMinimize;
        const char *eventMinimize;
        const char *lastLoaded;
        QList<RecordSpec> records;
        bool standby;
    };
    // With StartMinimize the program must have been started today already. With EventMinimize no
    // entry may fall on today, where an "always" record does not count as one. The command word
    // and the value "true" are both compared with their case, so "MINIMIZE" and "True" have no
    // effect.
    const Case cases[] = {
        { "minimize", "true", "false", Today, {}, true },
        { "minimize", "true", "false", Yesterday, {}, false },
        { "MINIMIZE", "true", "false", Today, {}, false },
        { "minimize", "True", "false", Today, {}, false },
        { "minimize", "false", "true", Yesterday, { { Today, "<always/>" } }, true },
        { "minimize", "false", "true", Yesterday, { { Today, "<none/>" } }, false },
        { "minimize", "false", "true", Yesterday, { { Tomorrow, "<none/>" } }, true },
        { "", "true", "true", Today, {}, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.commandLine) + " " + c.startMinimize + " " + c.eventMinimize);
        SetUp();
        // The sound is switched on here, so that the silence in stand-by is not simply due to the
        // setting from SetUp.
        store({ { "StartMinimize", c.startMinimize }, { "EventMinimize", c.eventMinimize },
            { "LastLoadedDate", c.lastLoaded }, { "PlaySound", "1" } });
        setCalendar(c.records);
        Form_Load(host, QLatin1String(c.commandLine));
        EXPECT_EQ(called("enterStandby"), c.standby);
        EXPECT_EQ(called("showWindow"), !c.standby);
        if (c.standby) {
            EXPECT_FALSE(called("playAlarmSound"));
        }
        // The main timer runs in both cases, as reminders are also needed in stand-by.
        EXPECT_TRUE(called("Timer1 on"));
        host = FakeHost();
    }
}

TEST_F(StartupTest, SoundPlaysOnceWhenARecordFallsDueToday)
{
    struct Case
    {
        const char *playSound;
        QList<RecordSpec> records;
        int sounds;
    };
    // Two entries of today still give a single sound. An "always" record stands on today as well,
    // but does not fall due and stays silent.
    const Case cases[] = {
        { "1", { { Today, "<none/>" }, { Today, "<none/>" } }, 1 },
        { "0", { { Today, "<none/>" } }, 0 },
        { "1", { { Today, "<always/>" } }, 0 },
        { "1", { { Tomorrow, "<none/>" } }, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.playSound);
        SetUp();
        store({ { "PlaySound", c.playSound } });
        setCalendar(c.records);
        Form_Load(host, QString());
        EXPECT_EQ(count("playAlarmSound"), c.sounds);
        if (c.sounds) {
            // The window has to be visible before the sound plays.
            EXPECT_LT(host.calls.indexOf(QLatin1String("showWindow")),
                host.calls.indexOf(QLatin1String("playAlarmSound")));
        }
        host = FakeHost();
    }
}

TEST_F(StartupTest, RepeatedLoadAfterAnExitStopsAtOnce)
{
    // -1 is the value an exit leaves behind, as the closing tests below check. Form_Load gets no
    // further than its first step with it.
    ExitRequested = -1;
    Form_Load(host, QString());
    EXPECT_EQ(host.calls, QStringList { "bringHoverBoxToFront" });
}

// Ended at 09:47, started again three days later: the entry of 10:00 that day, which came after
// the end, is reported; the one of 09:00, whose alarm rang while the program ran, is not.
// A diary whose password is not given at the start stays unread and unchanged, and the start
// says so, as it says it of the calendar.
TEST_F(StartupTest, ACancelledDiaryPasswordIsSaid)
{
    // Stands in for a diary that needs a password. The content is never decrypted here, since the
    // prompt is cancelled first.
    writeFile(QStringLiteral("t.cvt"),
        QStringLiteral("<?xml version=\"1.0\"?>\r\n<!DOCTYPE corvessa SYSTEM "
                       "\"corvessa-diary.dtd\">\r\n\r\n<corvessa>\r\n<encrypted>"
                       "0123456789abcdef0123456789abcdef</encrypted>\r\n</corvessa>\r\n"));
    // No value means that the prompt was cancelled, which is different from an empty password.
    records::setPasswordPromptHandler([](const QString &) { return std::nullopt; });
    Form_Load(host, QString());
    // Taken back before the checks, so that a failing one cannot leave the handler in place for
    // other tests.
    records::setPasswordPromptHandler({});
    EXPECT_TRUE(dialogs.texts().contains(QStringLiteral("Die Passworteingabe für ") + folder
        + QStringLiteral("/t.cvt wurde abgebrochen; die Datei wurde nicht gelesen.")))
        << dialogs.texts().join(u'|').toStdString();
}

TEST_F(StartupTest, AnEntryAfterTheEndIsReportedAtTheNextStart)
{
    writeFile(QStringLiteral("k.cvk"),
        testsupport::alarmCalendarText(
            { { Today, "09:00", 0, "Gesehen" }, { Today, "10:00", 0, "Verpasst" } }));
    platform::HtmlDocument &report = oldEventsDocument();
    testsupport::QuietReminderHost loop;
    // The first start is before both entries, so neither is overdue when the calendar is read.
    platform::Clock::set(testsupport::at(Today, "08:00:00"));
    Form_Load(host, QString());
    // The tick at 09:00 lets the first alarm ring, the one at 09:47 passes without reaching the
    // second. Exit then happens at 09:47, and that moment divides seen from missed entries.
    for (const char *time : { "09:00:00", "09:47:00" }) {
        platform::Clock::set(testsupport::at(Today, time));
        Timer1_Timer(loop);
    }
    File_Exit_Click(host);
    ASSERT_TRUE(host.closed);

    // Emptied between the two starts, so that the text checked below can come from the second
    // start alone.
    report.open();
    report.clear();
    report.close();
    // The exit above left its request set, and the second Form_Load would stop at once because of
    // it.
    ExitRequested = 0;
    host = FakeHost();
    platform::Clock::set(testsupport::at("2026-03-17", "08:00:00"));
    Form_Load(host, QString());
    const QString page = report.text();
    EXPECT_TRUE(page.contains(QLatin1String("Abgelaufen seit dem letzten Start (")));
    // The missed entry is listed under its own day, 14 March, and not under the day of the new
    // start.
    EXPECT_TRUE(page.contains(QLatin1String("<span id=\"new_2026-03-14\">")));
    EXPECT_TRUE(page.contains(QLatin1String("Verpasst (Alarm 10:00)")));
    EXPECT_FALSE(page.contains(QLatin1String("Gesehen")));
    // Puts the clock back on the day that the constants above describe, for the tests that follow.
    platform::Clock::set(testsupport::at(Today, "09:30:00"));
}

TEST(DayText, DayOfYearQuarterAndIsoWeek)
{
    struct Case
    {
        int y, m, d;
        const char *text;
    };
    // Expected values from python3's date.timetuple().tm_yday and isocalendar().
    const Case cases[] = {
        { 2024, 5, 2, "123. Tag - 2. Quartal \r\n18. Woche" },
        { 2024, 12, 30, "365. Tag - 4. Quartal \r\n1. Woche" },
        { 2021, 1, 3, "3. Tag - 1. Quartal \r\n53. Woche" },
    };
    // The 0.75 is 18:00. A time in the value must not round the date up to the next day.
    for (const Case &c : cases)
        EXPECT_EQ(dayText(platform::DateSerial(c.y, c.m, c.d) + 0.75), QLatin1String(c.text));
}

// --- Closing ---------------------------------------------------------------------------

class ClosingTest : public StartupTest
{
protected:
    // Runs a whole start first, so closing meets loaded settings and running timers. The calls of
    // the start are then cleared, and the stored date goes back to yesterday so that storing
    // today's date at the close can be seen.
    void SetUp() override
    {
        StartupTest::SetUp();
        Form_Load(host, QString());
        host.calls.clear();
        store({ { "LastLoadedDate", Yesterday } });
    }
};

TEST_F(ClosingTest, CloseBoxGoesToStandByOnlyWhenAskedAndNoEndWasRequested)
{
    struct Case
    {
        qint16 standByOnSystemClose;
        qint16 exitRequested;
        qint16 mode;
        bool standby;
    };
    // Stand-by needs three things together: the setting, no requested end and the close box as the
    // cause. Each of the other rows changes one of them.
    const Case cases[] = {
        { 1, 0, vbFormControlMenu, true },
        { 0, 0, vbFormControlMenu, false },
        { 1, -1, vbFormControlMenu, false },
        // The desktop's close (log-off) always ends the system.
        { 1, 0, vbAppWindows, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode * 100 + c.standByOnSystemClose * 10 + c.exitRequested);
        host = FakeHost();
        store({ { "LastLoadedDate", Yesterday } });
        // Set in memory, because the settings were read by the start in SetUp and a change in the
        // store would come too late.
        settings::SettingStandByOnSystemClose = c.standByOnSystemClose;
        ExitRequested = c.exitRequested;
        // Passed by reference. A value other than 0 afterwards means that the window is not to be
        // closed.
        qint16 cancel = 0;
        Form_QueryUnload(host, cancel, c.mode);
        EXPECT_EQ(cancel, c.standby ? 1 : 0);
        EXPECT_EQ(called("enterStandby"), c.standby);
        EXPECT_EQ(called("removeTrayIcon"), !c.standby);
        // Stored in every case, also when closing merely leads to stand-by.
        EXPECT_EQ(storedValue("LastLoadedDate"), QLatin1String(Today));
    }
}

TEST_F(ClosingTest, ExitWhileTheCountdownRunsAsksAndNoKeepsTheSystemRunning)
{
    // A running Timer3 is the countdown that the question is about.
    host.timers[MainTimer::Timer3] = true;
    dialogs.answers = { ui::Answer::No };
    File_Exit_Click(host);

    EXPECT_EQ(dialogs.texts(), QStringList { "Kurzzeitwecker läuft, trotzdem beenden?" });
    EXPECT_FALSE(host.closed);
    // The exit switches these timers off before the question can be answered. After a No they have
    // to run again, or reminders would stop in a program that goes on running.
    EXPECT_TRUE(host.timerRunning(MainTimer::Timer1));
    EXPECT_TRUE(host.timerRunning(MainTimer::Timer2));
    EXPECT_FALSE(host.timerRunning(MainTimer::TimerTaskbarIcon));
    EXPECT_TRUE(host.timerRunning(MainTimer::Timer3));
    EXPECT_EQ(ExitRequested, -1);

    // The end stays requested: the close box now ends the system instead of stand-by.
    settings::SettingStandByOnSystemClose = 1;
    // The close box asks again as the countdown still runs, and this time the answer lets it end.
    dialogs.answers = { ui::Answer::Yes };
    qint16 cancel = 0;
    Form_QueryUnload(host, cancel, vbFormControlMenu);
    EXPECT_EQ(cancel, 0);
    EXPECT_FALSE(called("enterStandby"));
    EXPECT_TRUE(called("removeTrayIcon"));
}

// The end of the session (a logout's termination signal) while the countdown runs: the
// question was asked, closed unanswered as No, and the program stayed. It ends as it does
// without the countdown, with the settings stored; the user's own exit still asks.
TEST_F(ClosingTest, TheEndOfTheSessionEndsWhileTheCountdownRunsWithoutAsking)
{
    host.timers[MainTimer::Timer3] = true;
    // Were the question asked after all, this answer would cancel the closing and the check of
    // cancel would fail.
    dialogs.defaultAnswer = ui::Answer::No;
    qint16 cancel = 0;
    Form_QueryUnload(host, cancel, vbAppWindows);
    EXPECT_EQ(cancel, 0);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_TRUE(called("removeTrayIcon"));
    EXPECT_EQ(storedValue("LastLoadedDate"), QLatin1String(Today));

    for (const qint16 mode : { vbFormControlMenu, vbFormCode }) {
        SCOPED_TRACE(mode);
        dialogs.clear();
        // With an end requested the close box does not turn to stand-by, so both ways reach the
        // question. It is answered with No again, and cancel becomes 1.
        ExitRequested = -1;
        cancel = 0;
        Form_QueryUnload(host, cancel, mode);
        EXPECT_EQ(cancel, 1);
        EXPECT_EQ(dialogs.texts(), QStringList { "Kurzzeitwecker läuft, trotzdem beenden?" });
    }
}

TEST_F(ClosingTest, ExitCommandStoresEverythingThenClosesOtherWindowsFirst)
{
    // Height comes first, then width, so 10000 is the width that is looked up below.
    host.geometry = { 7000, 10000, 150, 300 };
    File_Exit_Click(host);
    EXPECT_TRUE(host.closed);
    EXPECT_EQ(settings::SettingMainFormWidth, 10000);
    // The value in memory alone would be lost at the end, so the geometry has to reach the store
    // as well.
    EXPECT_EQ(storedValue("MainFormWidth"), QLatin1String("10000"));
    EXPECT_EQ(storedValue("LastLoadedDate"), QLatin1String(Today));
    // The timers stop first, so that none fires into windows that are being closed. The main
    // window goes after the other ones, and the tray icon comes last.
    const QStringList expected = { "Timer1 off", "Timer2 off", "TimerTaskbarIcon off",
        "closeOtherWindows", "closeMainWindow", "removeTrayIcon" };
    EXPECT_EQ(host.calls, expected);
}

TEST_F(ClosingTest, OkButtonEndsOrGoesToStandByByEndCorvessa)
{
    // The same button has two meanings, chosen by this setting alone. Stand-by leaves the window
    // open, while the other way is a real exit with its request set.
    settings::SettingEndCorvessa = false;
    button_unload_Click(host);
    EXPECT_TRUE(called("enterStandby"));
    EXPECT_FALSE(host.closed);

    host = FakeHost();
    settings::SettingEndCorvessa = true;
    button_unload_Click(host);
    EXPECT_TRUE(host.closed);
    EXPECT_EQ(ExitRequested, -1);
}

TEST_F(ClosingTest, StandByRedrawsTheLastCalendarViewForToday)
{
    // The last calendar view was the week, mode 2, but another view, mode 11, is on show. Stand-by
    // goes back to the calendar view and moves its date to today.
    CalendarDisplayMode = 2;
    DisplayMode = 11;
    DisplayDate = 0;
    File_StandBy_Click(host);
    EXPECT_EQ(DisplayMode, 2);
    // Compared exactly, with the time of day. This needs a clock that stands still between the
    // call and the check.
    EXPECT_EQ(DisplayDate, platform::Now());
    // The page is drawn before the window goes, so that it is up to date when the window comes
    // back.
    EXPECT_EQ(host.calls, (QStringList { "page week", "enterStandby", "Timer1 on" }));
}

TEST_F(ClosingTest, WindowGeometryIsTakenInTheNormalStateOnly)
{
    const struct
    {
        WindowState state;
        bool taken;
    } cases[] = { { WindowState::Normal, true }, { WindowState::Maximized, false },
        { WindowState::Minimized, false } };
    for (const auto &c : cases) {
        // A marker that no window in this test has as its height, so an unchanged 1 shows that
        // nothing was taken.
        settings::SettingMainFormHeight = 1;
        host.state = c.state;
        host.geometry = { 6000, 9000, 15, 30 };
        SaveWindowPosition(host);
        EXPECT_EQ(settings::SettingMainFormHeight, c.taken ? 6000 : 1);
    }
}

TEST_F(ClosingTest, ResizeOfAMinimisedWindow)
{
    host.state = WindowState::Minimized;
    // Without the setting, minimising is left to the desktop: no stand-by and no layout for a
    // window that cannot be seen.
    settings::SettingStandByOnMinimize = 0;
    Form_Resize(host);
    EXPECT_TRUE(host.calls.isEmpty());

    settings::SettingStandByOnMinimize = 1;
    Form_Resize(host);
    // The state goes back to normal on the way into stand-by, so that the window does not come
    // back minimised later.
    EXPECT_EQ(host.state, WindowState::Normal);
    EXPECT_TRUE(called("enterStandby"));
    EXPECT_FALSE(called("layout"));

    // The window that stand-by itself minimised is left alone.
    host.calls.clear();
    // The step before has already led to stand-by. Without this rule a resize event caused by
    // stand-by would start it a second time.
    host.state = WindowState::Minimized;
    Form_Resize(host);
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(ClosingTest, ResizeStoresTheWindowStateAndSavesOnlyAFullLayout)
{
    host.state = WindowState::Maximized;
    Form_Resize(host);
    EXPECT_TRUE(settings::SettingMainFormMaximized);
    // The state is written at once during the resize and does not wait for the exit.
    EXPECT_EQ(storedValue("MainFormMaximized"), QLatin1String("1"));

    host.state = WindowState::Normal;
    // The state of the window is still taken over at this height, but the layout is not carried
    // through to its end.
    host.layout.SH = 300; // too low for the browser
    settings::SettingTreeviewWidth = 1234;
    Form_Resize(host);
    EXPECT_FALSE(settings::SettingMainFormMaximized);
    // The width changed in memory must not have reached the store, as saving belongs to a
    // completed layout.
    EXPECT_NE(storedValue("TreeviewWidth"), QLatin1String("1234"));
}

} // namespace
