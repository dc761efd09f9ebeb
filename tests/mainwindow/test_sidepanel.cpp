// The side column's logic: the moon picture and label, the clock's hands, the entries of a
// hovered day, the navigation calendar's clicks per page, the window keys, the fitting of the
// window to the screens, and the help and About pages.

#include "compute/astroresult.h"
#include "mainwindow/commands.h"
#include "mainwindow/helpabout.h"
#include "mainwindow/history.h"
#include "mainwindow/keys.h"
#include "mainwindow/neweventrecord.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/paging.h"
#include "mainwindow/sidepanel.h"
#include "mainwindow/viewdispatcher.h"
#include "mainwindow/windowgeometry.h"
#include "platform/folders.h"
#include "platform/htmldocument.h"
#include "platform/messages.h"
#include "records/appstate.h"
#include "records/calendarrecord.h"
#include "settings/languagetables.h"
#include "settings/settings.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using namespace mainwindow;
using platform::DateSerial;
using platform::OleDate;

namespace {

// --- Moon ----------------------------------------------------------------------------------

TEST(MoonPicture, NumberByAgeAtTheThresholds)
{
    // The ages come in pairs on both sides of a threshold: 0.36 still gives picture 1 and 0.3601
    // gives 2, 1.0803 gives 2 and 1.0804 gives 3. After picture 41 the numbers wrap, so 29.1705 is
    // picture 1 again and the new moon lies on both sides of age 0.
    const struct
    {
        double age;
        int number;
    } cases[] = {
        { 0.0, 1 },
        { 0.36, 1 },
        { 0.3601, 2 },
        { 1.0803, 2 },
        { 1.0804, 3 },
        { 14.7653, 22 },
        { 29.17, 41 },
        { 29.1705, 1 },
        { 29.5, 1 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(moonPictureNumber(c.age), c.number) << c.age;
}

TEST(MoonPicture, EveryShippedPictureOfBothSetsLoads)
{
    // Two sets of 41 pictures make 82 files, the same range of numbers that moonPictureNumber is
    // checked for above.
    for (int set : { 1, 2 })
        for (int number = 1; number <= 41; ++number) {
            const QString path = moonPicturePath(set, number);
            // The number is padded to two digits with a zero, so picture 3 of set 1 must end in
            // "/graphics/moon/set1/moon-03.gif".
            EXPECT_TRUE(path.endsWith(QStringLiteral("/graphics/moon/set%1/moon-%2.gif")
                                          .arg(set)
                                          .arg(number, 2, 10, QLatin1Char('0'))));
            // A QImage is null when the file does not exist and also when it cannot be decoded, so
            // this one check covers the path and the GIF support of the Qt installation.
            EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
        }
}

// The phase names are a global table that the tests overwrite. The fixture copies it before each
// test and puts it back afterwards, so that the order of the tests does not matter.
class MoonLabelTest : public ::testing::Test
{
protected:
    void SetUp() override { saved = settings::MoonPhaseNames; }
    void TearDown() override { settings::MoonPhaseNames = saved; }
    std::array<QString, 9> saved;
};

TEST_F(MoonLabelTest, FixedCaptionsByTheLanguageFilesNames)
{
    // Element 0 is a filler and the phases stand at 1 to 8, from new moon over full moon at 5 to
    // the last waning phase. The label is found by comparing a name with this table, so the texts
    // may come from a language file.
    settings::MoonPhaseNames
        = { "", "Neumond", "Zunehmende Sichel", "Erstes Viertel", "Zunehmender Mond", "Vollmond",
              "Abnehmender Mond", "Letztes Viertel", "Abnehmende Sichel" };
    // Runs parallel to the table above. The captions are fixed and fewer than the phases: the
    // names at 2 and 4 both become "zunehmender Mond", those at 6 and 8 both "abnehmender Mond".
    const char *expected[] = { "", "Neumond", "zunehmender Mond", "zun. Halbmond",
        "zunehmender Mond", "Vollmond", "abnehmender Mond", "abn. Halbmond", "abnehmender Mond" };
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(moonLabel(settings::MoonPhaseNames[size_t(i)]), QString::fromUtf8(expected[i]));
    // A name outside the table gives no label at all, which is different from an empty label.
    EXPECT_EQ(moonLabel(QStringLiteral("unbekannt")), std::nullopt);
}

TEST_F(MoonLabelTest, AnEmptyMoonphasesSectionNeverReadsAsNewMoon)
{
    // With nine empty names an empty phase name equals every element, so a plain search would stop
    // at the first one it compares. The result has to be nullopt for the empty name as well as for
    // a real one.
    settings::MoonPhaseNames.fill(QString());
    EXPECT_EQ(moonLabel(QString()), std::nullopt);
    EXPECT_EQ(moonLabel(QStringLiteral("Vollmond")), std::nullopt);
}

// Takes the window's place for SetMoon. Loads are kept as a list, because the test needs their
// number and order, while of the label the last text is enough.
struct MoonRecorder : MoonHost
{
    void loadMoonPicture(const QString &path) override { loads << path; }
    void setMoonLabel(const QString &text) override { label = text; }
    QStringList loads;
    QString label = QStringLiteral("Mond");
};

TEST_F(MoonLabelTest, ThePictureIsLoadedOnlyWhenItsNumberChanges)
{
    // Just the two names used below have to be real. The single letters keep the other places
    // distinct, so that the search cannot hit a wrong phase.
    settings::MoonPhaseNames = { "", "Neumond", "a", "b", "c", "Vollmond", "d", "e", "f" };
    settings::SettingMoonGraphics = 2;
    // Pictures are numbered from 1, so 0 matches none of them and the first SetMoon call has to
    // load.
    MoonPictureIndex = 0;
    MoonRecorder host;
    compute::AstroResult astro;
    // Ages 14.8 and 14.9 both lie above the threshold checked at 14.7653 and belong to picture 22.
    // Age 0.1 further down belongs to picture 1.
    astro.MoonAge = 14.8;
    astro.PhaseName = QStringLiteral("Vollmond");
    SetMoon(host, astro);
    astro.MoonAge = 14.9; // the same picture
    SetMoon(host, astro);
    astro.MoonAge = 0.1;
    astro.PhaseName = QStringLiteral("Neumond");
    SetMoon(host, astro);
    // Three calls give two loads: the second call finds its picture number unchanged. The set in
    // the path comes from SettingMoonGraphics, here 2.
    EXPECT_EQ(host.loads, (QStringList { moonPicturePath(2, 22), moonPicturePath(2, 1) }));
    EXPECT_EQ(host.label, QStringLiteral("Neumond"));
    settings::SettingMoonGraphics = 1;
}

// --- Clock ---------------------------------------------------------------------------------

TEST(ClockHands, HalfPastThreeAndFortyFiveSeconds)
{
    // Twelve o'clock is straight up from the centre; angles grow clockwise on the screen.
    const ClockHands hands = clockHands(15, 30, 45);
    // The centre is (50, 50), y grows downwards and the minute hand is 35 long, so 30 minutes end
    // at 50 + 35 = 85. The 45 seconds do not move this hand: 4.5 degrees more would shift x by
    // nearly 3, far beyond the tolerance.
    EXPECT_NEAR(hands.minute.x(), 50, 0.01); // six o'clock: straight down
    EXPECT_NEAR(hands.minute.y(), 85, 0.01);
    // 45 seconds are 270 degrees clockwise from twelve, so the hand of length 35 ends at 50 - 35 =
    // 15.
    EXPECT_NEAR(hands.second.x(), 15, 0.01); // nine o'clock: straight left
    EXPECT_NEAR(hands.second.y(), 50, 0.01);
    // Half past three: 15 degrees below three o'clock.
    EXPECT_NEAR(hands.hour.x(), 50 + 25 * 0.965926, 0.01);
    // Hour 15 counts as 3 on the dial, and 3.5 hours at 30 degrees each are 105 degrees from
    // twelve. The two factors are the cosine and the sine of the 15 degrees below the horizontal,
    // and 25 is the length of the hour hand.
    EXPECT_NEAR(hands.hour.y(), 50 + 25 * 0.258819, 0.01);
    // At zero hours the hour hand points straight up and ends at 50 - 25 = 25, the same place as
    // for twelve.
    const ClockHands noon = clockHands(0, 0, 0);
    EXPECT_NEAR(noon.hour.x(), 50, 0.01);
    EXPECT_NEAR(noon.hour.y(), 25, 0.01);
}

// --- Hover box -----------------------------------------------------------------------------

records::CalendarRecord entry(
    int id, OleDate day, int hour, int priority, const char *summary, const char *kind = "none")
{
    // Start and end are the same moment and DisplaySummary is left empty. The hover test relies on
    // that empty field to notice a write into the shared records.
    records::CalendarRecord r;
    r.Id = id;
    r.StartDate = day;
    r.StartTime = platform::TimeSerial(hour, 0, 0);
    r.EndDate = day;
    r.EndTime = r.StartTime;
    r.EndKind = QStringLiteral("none");
    r.RecurrenceKind = QLatin1String(kind);
    r.Summary = QLatin1String(summary);
    r.Text = r.Summary;
    r.Priority = priority;
    r.Uid = QStringLiteral("u%1").arg(id);
    return r;
}

TEST(HoverBox, EntriesOfTheDayInTheOrderOfTimePriorityAndText)
{
    const OleDate day = DateSerial(2026, 3, 20);
    // Element 0 is a placeholder and the records count from 1. Of the six entries three belong in
    // the box: number 4 is of kind "always", number 5 is a to-do and number 6 falls on the next
    // day.
    records::CalendarRecords = { records::CalendarRecord(),
        entry(1, day, 14, 0, "Zahnarzt <b>mit</b> Karte"), entry(2, day, 9, 2, "Bank"),
        entry(3, day, 9, 1, "Post"), entry(4, day, 8, 0, "Immer", "always"),
        entry(5, day, 8, 0, "Aufgabe", "todo"), entry(6, DateSerial(2026, 3, 21), 8, 0, "Morgen") };
    // A marker value, checked again after the call to show that dayEntries leaves the state of the
    // alarms alone.
    records::AlarmsCurrent = -1;
    // The fraction 0.7 is a time of day, 16:48. It must not matter: entries at 9:00 and 14:00 are
    // earlier than that and still belong to the day.
    const DayEntries entries = dayEntries(day + 0.7);
    EXPECT_EQ(entries.count, 3);
    // Both entries of 9:00 come before the one of 14:00, and between them priority 1 (Post) goes
    // before priority 2 (Bank), although Bank stands first in the list. The tags around "mit" are
    // removed and the date line is not part of the count.
    EXPECT_EQ(entries.text,
        QStringLiteral("Freitag, 20. März 2026\r\nPost\r\nBank\r\nZahnarzt mit Karte"));
    EXPECT_EQ(hoverBoxHeight(entries.count), 890);
    // The records the pages and the reminder loop work on are left as they were.
    EXPECT_EQ(records::CalendarRecords.at(1).Id, 1);
    // The sorting and the preparing of texts must work on something other than the shared list:
    // record 1 keeps its place although it comes last in the box, and its display text stays
    // empty.
    EXPECT_EQ(records::CalendarRecords.at(1).DisplaySummary, QString());
    EXPECT_EQ(records::AlarmsCurrent, -1);

    // The day after the last entry. The "always" record and the to-do started on an earlier day,
    // and they do not count here either.
    const DayEntries empty = dayEntries(DateSerial(2026, 3, 22));
    EXPECT_EQ(empty.count, 0);
    // Leaves the shared list with its placeholder alone, the state of an empty calendar, for the
    // tests that follow.
    records::CalendarRecords = { records::CalendarRecord() };
}

// --- Navigation calendar clicks ------------------------------------------------------------

struct NavigationRecorder : NavigationHost
{
    // Records what a click does to the window. The busy pointer is kept as a list of calls, so
    // that switching it on without switching it off again would show.
    bool navigationActive() const override { return active; }
    void selectCalendarDate(OleDate date) override { selected = date; }
    void setBusyPointer(bool busy) override { busyCalls << busy; }
    bool active = true;
    OleDate selected = 0;
    QList<bool> busyCalls;
};

class NavigationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starts from default writers, so that nothing another test has installed is left in the
        // table.
        pageWriters() = PageWriters();
        PageWriters &w = pageWriters();
        // Builds one writer for each page, which notes the page's name and the date it was given.
        // The pointer "what" is captured by value and points to a string literal, so it stays
        // valid after this call.
        const auto record = [this](const char *what) {
            return [this, what](OleDate &date) {
                drawn << QStringLiteral("%1 %2").arg(QLatin1String(what), platform::isoDate(date));
            };
        };
        w.Show_Week = record("week");
        w.Show_Year = record("year");
        w.Show_Day = record("day");
        w.Show_Month_Calendar = record("monthcalendar");
        w.Show_Diary = record("diary");
        // The month writer takes a second reference parameter and therefore does not fit the
        // helper above.
        w.show_Month = [this](OleDate &date, bool &) {
            drawn << QStringLiteral("month ") + platform::isoDate(date);
        };
        // The chooser gets no argument and reads NewEntryDate, so the click has to set that date
        // before it opens the chooser.
        setNewEntryChooser(
            [this] { drawn << QStringLiteral("chooser ") + platform::isoDate(NewEntryDate); });
    }
    void TearDown() override
    {
        // The writers and the chooser hold a pointer to this fixture and have to be removed before
        // it is destroyed, or a later click would write into a dead object.
        pageWriters() = PageWriters();
        setNewEntryChooser(nullptr);
    }
    QStringList drawn;
};

TEST_F(NavigationTest, LeftClickDrawsThePageOfTheModeForTheClickedDay)
{
    const OleDate day = DateSerial(2026, 4, 1); // a greyed day of the next month counts too
    // The modes 1, 4, 11 and 12 share the day page: a click in the calendar from such a view leads
    // to the clicked day.
    const struct
    {
        qint16 mode;
        const char *page;
    } cases[] = {
        { 2, "week" },
        { 3, "month" },
        { 5, "year" },
        { 24, "monthcalendar" },
        { 15, "diary" },
        { 1, "day" },
        { 11, "day" },
        { 12, "day" },
        { 4, "day" },
    };
    for (const auto &c : cases) {
        drawn.clear();
        DisplayMode = c.mode;
        // A new recorder for every mode, since the busy calls are compared as a whole list and
        // would otherwise add up.
        NavigationRecorder host;
        MonthView_MouseUp(host, 1, day);
        EXPECT_EQ(drawn, QStringList { QStringLiteral("%1 2026-04-01").arg(QLatin1String(c.page)) })
            << c.mode;
        EXPECT_EQ(host.selected, day);
        // The pointer is set busy once and released once for each click.
        EXPECT_EQ(host.busyCalls, (QList<bool> { true, false }));
    }
    EXPECT_EQ(DiaryDate, day);
}

TEST_F(NavigationTest, RightClickAsksForTheNewEntryOfTheDay)
{
    DisplayMode = 1;
    NavigationRecorder host;
    MonthView_MouseUp(host, 2, DateSerial(2026, 5, 9));
    // The list holds the chooser's entry alone, so the right button draws no page, unlike the left
    // one.
    EXPECT_EQ(drawn, QStringList { QStringLiteral("chooser 2026-05-09") });
}

TEST_F(NavigationTest, WithoutNavigationNeitherButtonDoesAnything)
{
    NavigationRecorder host;
    host.active = false;
    DisplayMode = 2;
    MonthView_MouseUp(host, 1, DateSerial(2026, 5, 9));
    MonthView_MouseUp(host, 2, DateSerial(2026, 5, 9));
    EXPECT_TRUE(drawn.isEmpty());
    // The recorder starts with date 0. It must still be there, so the click is dropped before the
    // calendar's selection changes.
    EXPECT_EQ(host.selected, 0);
}

// --- Keys ----------------------------------------------------------------------------------

TEST(WindowKeys, LettersRunTheirCommandsWithoutModifiersOnly)
{
    // The shift values are bits that add up, so 3 is 1 and 2 together. An empty command means that
    // the key does nothing. S is listed with several values, because with 2 it has a command of
    // its own, while N with 2 has none.
    const struct
    {
        int key;
        int shift;
        const char *command;
    } cases[] = {
        { 'A', 0, "AddressList" },
        { 'B', 0, "Diary_show_from_to" },
        { 'D', 0, "Diary_show" },
        { 'E', 0, "Edit_List" },
        { 'J', 0, "Display_year" },
        { 'L', 0, "Display_List" },
        { 'M', 0, "Display_Month" },
        { 'N', 0, "TelefonList" },
        { 'S', 0, "Display_Standard" },
        { 'T', 0, "Display_Day" },
        { 'W', 0, "Display_Week" },
        { 'S', 2, "tools_global_search" },
        { 'S', 1, "" },
        { 'S', 4, "" },
        { 'S', 3, "" },
        { 'N', 2, "" },
        { 'X', 0, "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(keyCommand(c.key, c.shift), QLatin1String(c.command)) << char(c.key) << c.shift;
}

TEST(WindowKeys, LeftArrowAndPlusPageForwardRightArrowAndMinusBack)
{
    const Qt::KeyboardModifiers none;
    // A step of 1 pages forward, -1 back and 0 not at all. The arrows run against the reading
    // direction: left is forward.
    EXPECT_EQ(pagingStep(keyCodeOf(Qt::Key_Left, none), 0), 1);
    EXPECT_EQ(pagingStep(keyCodeOf(Qt::Key_Plus, none), 0), 1);
    // Qt reports a key of the number pad with KeypadModifier. That flag must not count as a held
    // modifier, or the pad's plus would not page.
    EXPECT_EQ(
        pagingStep(keyCodeOf(Qt::Key_Plus, Qt::KeypadModifier), shiftStateOf(Qt::KeypadModifier)),
        1);
    EXPECT_EQ(pagingStep(keyCodeOf(Qt::Key_Right, none), 0), -1);
    EXPECT_EQ(pagingStep(keyCodeOf(Qt::Key_Minus, none), 0), -1);
    EXPECT_EQ(pagingStep(keyCodeOf(Qt::Key_Minus, Qt::KeypadModifier), 0), -1);
    // With Shift held the same arrow gives 0, so the step depends on the modifier state as well as
    // on the key.
    EXPECT_EQ(
        pagingStep(keyCodeOf(Qt::Key_Left, Qt::ShiftModifier), shiftStateOf(Qt::ShiftModifier)), 0);
    // Letters pass through as their capital character code, the form in which keyCommand is given
    // them above.
    EXPECT_EQ(keyCodeOf(Qt::Key_W, none), 'W');
}

// Takes over the recording page writers and their removal from NavigationTest.
class PagingTest : public NavigationTest
{
};

TEST_F(PagingTest, EachCalendarPageMovesByItsPeriod)
{
    // Each writer takes its date as the new DisplayDate, so repeated keys keep paging.
    pageWriters().Show_Week = [this](OleDate &d) {
        drawn << platform::isoDate(d);
        // The key handler starts from DisplayDate. Without this line every key press would begin
        // at 11 March again and the list would repeat 18 March.
        DisplayDate = d;
    };
    DisplayMode = 2;
    DisplayDate = DateSerial(2026, 3, 11);
    for (int i = 0; i < 3; ++i)
        Form_KeyDown(vbKeyAdd, 0);
    Form_KeyDown(vbKeySubtract, 0);
    // Three steps of seven days lead from 11 March to 1 April across the end of the month, and one
    // step back returns to 25 March.
    EXPECT_EQ(drawn, (QStringList { "2026-03-18", "2026-03-25", "2026-04-01", "2026-03-25" }));

    // Month and year steps land on the first of a month: 31 January goes to 1 February rather than
    // to a day that does not exist, and 19 July 2026 goes to 1 July 2027. The two months back from
    // 30 March pass no short month, they end at 1 February.
    const struct
    {
        qint16 mode;
        OleDate from;
        int key;
        const char *expected;
    } cases[] = {
        { 3, DateSerial(2026, 1, 31), vbKeyLeft, "month 2026-02-01" },
        { 3, DateSerial(2026, 1, 31), vbKeyRight, "month 2025-12-01" },
        { 5, DateSerial(2026, 7, 19), vbKeyOemPlus, "year 2027-07-01" },
        { 6, DateSerial(2026, 12, 31), vbKeyLeft, "day 2027-01-01" },
        { 24, DateSerial(2026, 3, 30), vbKeyOemMinus, "monthcalendar 2026-02-01" },
    };
    for (const auto &c : cases) {
        drawn.clear();
        DisplayMode = c.mode;
        DisplayDate = c.from;
        Form_KeyDown(c.key, 0);
        EXPECT_EQ(drawn, QStringList { QLatin1String(c.expected) }) << c.mode;
    }
    // These views have no period to page by, so the key draws nothing.
    for (qint16 mode : { 1, 4, 11, 12, 15 }) {
        drawn.clear();
        DisplayMode = mode;
        Form_KeyDown(vbKeyLeft, 0);
        EXPECT_TRUE(drawn.isEmpty()) << mode;
    }
}

// Paging keeps to the days the pages can show, 1 January 100 (a Friday) to 31 December 9999
// (a Friday): the period beyond an end is none, and the week that reaches over an end is
// the last one, shown at the end day. Paging went on to the year 10000 and from there, or
// from before the year 100, to 30 December 1899; the year before 100 was 1999.
TEST(Paging, StopsAtTheEndsOfTheDaysThePagesShow)
{
    using P = PagePeriod;
    // A week step that passes the end is cut to the end day if it still reaches a new week: 25
    // December 9999 plus 7 days would be 1 January 10000 and becomes 31 December. From 27 December
    // on the date is already in that last week, so there is no further step. Months and years go
    // to the first of a month, as in 13 months from 31 January 100 to 1 February 101.
    const struct
    {
        PagePeriod period;
        QDate from;
        int n;
        QDate expected; // invalid: no period there
    } cases[] = {
        { P::Day, QDate(9999, 12, 30), 1, QDate(9999, 12, 31) },
        { P::Day, QDate(9999, 12, 31), 1, QDate() },
        { P::Day, QDate(9999, 12, 31), -1, QDate(9999, 12, 30) },
        { P::Day, QDate(100, 1, 2), -1, QDate(100, 1, 1) },
        { P::Day, QDate(100, 1, 1), -1, QDate() },
        { P::Day, QDate(100, 1, 1), 1, QDate(100, 1, 2) },
        // The last week runs from Monday 27 December 9999 to Sunday 2 January 10000.
        { P::Week, QDate(9999, 12, 24), 1, QDate(9999, 12, 31) },
        { P::Week, QDate(9999, 12, 25), 1, QDate(9999, 12, 31) },
        { P::Week, QDate(9999, 12, 26), 1, QDate(9999, 12, 31) },
        { P::Week, QDate(9999, 12, 17), 2, QDate(9999, 12, 31) },
        { P::Week, QDate(9999, 12, 27), 1, QDate() },
        { P::Week, QDate(9999, 12, 31), 1, QDate() },
        { P::Week, QDate(9999, 12, 31), -1, QDate(9999, 12, 24) },
        // The first week runs from Monday 28 December 99 to Sunday 3 January 100.
        { P::Week, QDate(100, 1, 8), -1, QDate(100, 1, 1) },
        { P::Week, QDate(100, 1, 4), -1, QDate(100, 1, 1) },
        { P::Week, QDate(100, 1, 3), -1, QDate() },
        { P::Week, QDate(100, 1, 1), -1, QDate() },
        { P::Week, QDate(100, 1, 1), 1, QDate(100, 1, 8) },
        { P::Month, QDate(9999, 11, 30), 1, QDate(9999, 12, 1) },
        { P::Month, QDate(9999, 12, 1), 1, QDate() },
        { P::Month, QDate(9999, 12, 31), -1, QDate(9999, 11, 1) },
        { P::Month, QDate(100, 2, 28), -1, QDate(100, 1, 1) },
        { P::Month, QDate(100, 1, 31), -1, QDate() },
        { P::Month, QDate(100, 1, 31), 13, QDate(101, 2, 1) },
        { P::Year, QDate(9998, 7, 19), 1, QDate(9999, 7, 1) },
        { P::Year, QDate(9999, 1, 1), 1, QDate() },
        { P::Year, QDate(101, 3, 5), -1, QDate(100, 3, 1) },
        { P::Year, QDate(100, 12, 31), -1, QDate() },
        { P::Year, QDate(100, 12, 31), -100, QDate() },
    };
    for (const auto &c : cases) {
        const std::optional<OleDate> paged = pagedDate(c.period, platform::fromQDate(c.from), c.n);
        // A result without a value is turned into an invalid QDate. Two such dates compare equal,
        // so one table can hold both the reached days and the refused steps.
        EXPECT_EQ(paged ? platform::toQDate(*paged) : QDate(), c.expected)
            << int(c.period) << " from " << c.from.toString(Qt::ISODate).toStdString() << " by "
            << c.n;
    }
}

// --- Window geometry ------------------------------------------------------------------------

TEST(WindowGeometry, FittedIntoTheScreensAsTheyAreNow)
{
    const QRect primary(0, 0, 1280, 1024);
    const QRect right(1280, 0, 1920, 1080);
    // Left, top, right and bottom, in this order. The top is large because it holds the title bar.
    const QMargins frame(4, 28, 4, 4);
    // The rectangles are the window without its frame. With the second screen gone, x becomes 1280
    // - 4 - 800 = 476 while y stays 200. A window that is too large shrinks to the screen less the
    // frame: 1280 - 8 = 1272 by 1024 - 32 = 992.
    const struct
    {
        const char *what;
        QRect stored;
        QList<QRect> screens;
        QRect expected;
    } cases[] = {
        { "fits: exactly where it was", QRect(100, 80, 750, 549), { primary },
            QRect(100, 80, 750, 549) },
        { "on the second screen", QRect(1500, 200, 800, 600), { primary, right },
            QRect(1500, 200, 800, 600) },
        { "second screen removed", QRect(1500, 200, 800, 600), { primary },
            QRect(476, 200, 800, 600) },
        { "larger than the screen", QRect(0, 0, 2000, 1500), { primary }, QRect(4, 28, 1272, 992) },
        { "title bar above the screen", QRect(200, 5, 640, 480), { primary },
            QRect(200, 28, 640, 480) },
        { "left of every screen", QRect(-3000, 300, 640, 480), { primary, right },
            QRect(4, 300, 640, 480) },
        { "smaller screen after a scaling change", QRect(900, 700, 1000, 700),
            { QRect(0, 0, 960, 600) }, QRect(4, 28, 952, 568) },
    };
    for (const auto &c : cases) {
        const QRect fitted = fitWindowGeometry(c.stored, c.screens, frame);
        EXPECT_EQ(fitted, c.expected) << c.what;
        // The whole frame, the title bar with it, lies on one screen.
        const QRect outer = fitted.marginsAdded(frame);
        // One single screen has to contain the whole frame. A window spread over two neighbouring
        // screens would not pass.
        bool onScreen = false;
        for (const QRect &s : c.screens)
            onScreen = onScreen || s.contains(outer);
        EXPECT_TRUE(onScreen) << c.what;
    }
}

// --- Help and About ------------------------------------------------------------------------

TEST(Help, OpensTheShippedContentsPageOrSaysItCannot)
{
    // Collects the messages for this test instead of opening boxes that wait for a click.
    ui::ScopedScriptedDialogs dialogs;
    QList<QUrl> opened;
    setUrlOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    // Sets the path that Help_Content_Click opens, so it has to run first.
    setHelpFilePath();
    Help_Content_Click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().isLocalFile());
    EXPECT_TRUE(QFile::exists(opened.first().toLocalFile()));
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // An opener that returns false stands for a system that cannot show the page. This has to end
    // in a message, not in silence.
    setUrlOpener([](const QUrl &) { return false; });
    Help_Content_Click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.first().text.startsWith(
        QStringLiteral("Die Hilfe konnte nicht geöffnet werden: ")));
    // The first opener held references to local variables of this test. Clearing it makes sure
    // that no later test calls an opener from here.
    setUrlOpener(nullptr);
}

TEST(AboutPage, VersionAndFileDateWithoutLayoutOrHistory)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("about"));
    const QString program = folder + QStringLiteral("/corvessazt");
    // The content does not matter, the page takes the date of the version line from the file's
    // modification time.
    testsupport::writeBytes(program, "x");
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // QFile sets a file time just on an open file. Noon keeps the date away from a change of day.
    ASSERT_TRUE(file.setFileTime(
        QDateTime(QDate(2026, 2, 3), QTime(12, 0)), QFileDevice::FileModificationTime));
    file.close();

    settings::SettingHTMLFontSize = 10.5;
    // The quote, the brace and the angle bracket would end the CSS string or the style around it.
    // They are dropped and the letters kept, so 'Arialx' is expected. The space in the picture's
    // path below is kept and escaped with a backslash.
    settings::SettingHTMLFontName = QStringLiteral("Arial'}<x");
    settings::SettingHTMLBackgroundGraphic = QStringLiteral("/bilder/mein bild.gif");
    const QString page = aboutPageText(program);
    EXPECT_TRUE(page.contains(QStringLiteral(">Version 1.0.0 - 03.02.2026"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("font-family: 'Arialx',helvetica,arial,sans-serif; "
                                             "font-size: 10.5pt; background-image:url(/bilder/"
                                             "mein\\ bild.gif);")));
    EXPECT_TRUE(
        page.contains(platform::programFolder() + QStringLiteral("/graphics/Logo-CorvessaZT.png")));
    EXPECT_TRUE(
        QFile::exists(platform::programFolder() + QStringLiteral("/graphics/Logo-CorvessaZT.png")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("</div></body></html>\n")));
    // Without the program file the version cell is left out, the rest is written.
    const QString without = aboutPageText(folder + QStringLiteral("/fehlt"));
    EXPECT_FALSE(without.contains(QStringLiteral("Version")));
    EXPECT_TRUE(without.contains(QStringLiteral("</table>")));
    settings::SettingHTMLFontName = QStringLiteral("Arial");
    settings::SettingHTMLFontSize = 10;

    clearHistory();
    // Adds one view to the cleared history, so that the size is 2 before the About page is opened
    // and a further entry would show as 3.
    AddHistoryEntry(QStringLiteral("classic"), DateSerial(2026, 3, 14), QString());
    DisplayMode = 1;
    Help_About_Click();
    // The About page has a display mode of its own, but it does not enter the history: going back
    // leads to the view before it.
    EXPECT_EQ(DisplayMode, 99);
    EXPECT_EQ(ViewHistory.size(), 2); // element 0 and the standard view
    EXPECT_TRUE(platform::mainDocument().text().contains(QStringLiteral("Logo-CorvessaZT")));
    clearHistory();
}

} // namespace
