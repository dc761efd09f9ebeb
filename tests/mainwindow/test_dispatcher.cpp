// The view dispatcher and the navigation history, over page writers that record what they
// were asked to draw and record themselves in the history as the real ones do.

#include "mainwindow/history.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/prompts.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/clock.h"
#include "records/appstate.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace mainwindow;

namespace {

// Floors the time of day away, so two moments of one day give the same text.
QString day(OleDate date)
{
    return platform::isoDate(std::floor(date));
}

// The writers log each request in drawn and pass it to the real AddHistoryEntry, so a test can
// compare what was asked for with what the history kept.
class ViewTest : public ::testing::Test
{
protected:
    // The history, the writer table and DisplayMode are globals that outlive a test, so they are
    // reset here. The writers are registered anew each time because they capture this fixture.
    void SetUp() override
    {
        clearHistory();
        pageWriters() = PageWriters();
        drawn.clear();
        refuseDiary = false;
        DisplayMode = 0;
        PageWriters &w = pageWriters();
        w.Show_Classic = [this] { page(1, "classic", platform::Now(), {}, "classic"); };
        w.Show_Week = [this](OleDate &d) { page(2, "week", d, {}, "week " + day(d)); };
        w.show_Month = [this](OleDate &d, bool &print) {
            page(3, "month", d, {}, "month " + day(d) + (print ? " print" : ""));
        };
        // The date asked for goes only into the log; the history gets the current time. A date of
        // 0 means that none was given.
        w.Show_List = [this](OleDate &d) {
            page(4, "list", platform::Now(), {}, d == 0 ? "list" : "list " + day(d));
        };
        w.Show_Year = [this](OleDate &d) { page(5, "year", d, {}, "year " + day(d)); };
        w.Show_Day = [this](OleDate &d) { page(6, "day", d, {}, "day " + day(d)); };
        w.Show_Month_Calendar
            = [this](OleDate &d) { page(24, "month-calendar", d, {}, "month-calendar " + day(d)); };
        // The sort column goes into the entry's text, so the list sorted differently counts as
        // another page.
        w.Show_Event_List = [this](qint16 &) {
            page(11, "eventlist", platform::Now(), QString::number(sortColumn), "eventlist");
        };
        w.Show_Todo_List = [this] { page(13, "todolist", platform::Now(), {}, "todolist"); };
        w.SearchText = [this] {
            page(99, "searchevents", platform::Now(), SearchString, "searchevents " + SearchString);
        };
        w.SearchDiary = [this] {
            page(16, "searchdiary", platform::Now(), SearchString, "searchdiary " + SearchString);
        };
        // A refusal returns before page(), so neither DisplayMode nor the history hears of the
        // request.
        w.Show_Diary = [this](OleDate &d) {
            if (refuseDiary) {
                drawn << "diary refused";
                return;
            }
            page(15, "diary", d, {}, "diary " + day(d));
        };
        // An entry has a single date, so the start goes there and the end travels as ISO text,
        // which a redraw has to read back.
        w.Show_Diary_From_To = [this](OleDate &from, OleDate &to) {
            page(18, "diaryfromto", from, day(to), "diaryfromto " + day(from) + " " + day(to));
        };
        // The note's number is kept in the entry's date field, so it comes back from a
        // floating-point value.
        w.Show_Notes
            = [this](qint32 &id) { page(20, "notes", id, {}, "notes " + QString::number(id)); };
        w.Show_Configurable_Address_List = [this](QString &kind) {
            AddressListType = kind;
            page(23, "configurableaddresslist", platform::Now(), {}, "addresses " + kind);
        };
        // The year is kept as its 1 January: 2030 is recorded as 2030-01-01, from which a redraw
        // gets the year back.
        w.Show_Holidays = [this] {
            page(99, "holidays", platform::DateSerial(YearInputValue, 1, 1), {},
                "holidays " + QString::number(YearInputValue));
        };
    }

    // What every page writer does: its mode, then its history entry, then its page.
    void page(qint16 mode, const char *key, OleDate date, const QString &text, const QString &what)
    {
        // AddHistoryEntry decides whether the page is new, so drawn can grow while the history
        // does not.
        DisplayMode = mode;
        AddHistoryEntry(QLatin1String(key), date, text);
        drawn << what;
    }

    // Starts at 1 because slot 0 of ViewHistory is a placeholder; HistoryIndex counts the same
    // way, with 1 as the oldest entry.
    QStringList keys() const
    {
        QStringList result;
        for (int i = 1; i < ViewHistory.size(); ++i)
            result << ViewHistory.at(i).Key;
        return result;
    }

    QStringList drawn;
    bool refuseDiary = false;
    int sortColumn = 0;
};

// The globals get values that differ from each other, so the logged text shows which one a mode
// read. With date 0 the week takes DisplayDate, while the diary takes DiaryDate; the list uses the
// date passed in and shows none for 0.
TEST_F(ViewTest, ShowViewDrawsThePageOfEachMode)
{
    DisplayDate = platform::DateSerial(2026, 5, 2);
    DiaryDate = platform::DateSerial(2025, 12, 24);
    DateRangeFrom = platform::DateSerial(2026, 1, 1);
    DateRangeTo = platform::DateSerial(2026, 1, 31);
    records::CurrentNoteId = 7;
    AddressListType = QStringLiteral("telefonlist");
    SearchString = QStringLiteral("Zahnarzt");
    const struct
    {
        qint16 mode;
        OleDate date;
        const char *page; // "" for nothing drawn
    } cases[] = {
        { 1, 0, "classic" },
        { 2, 0, "week 2026-05-02" },
        { 3, 0, "month 2026-05-02" },
        { 4, 0, "list" },
        { 4, platform::DateSerial(2026, 3, 20), "list 2026-03-20" },
        { 5, 0, "year 2026-05-02" },
        { 6, 0, "day 2026-05-02" },
        { 10, 0, "searchevents Zahnarzt" },
        { 11, 0, "eventlist" },
        { 13, 0, "todolist" },
        { 15, 0, "diary 2025-12-24" },
        { 16, 0, "searchdiary Zahnarzt" },
        { 18, 0, "diaryfromto 2026-01-01 2026-01-31" },
        { 20, 0, "notes 7" },
        { 21, 0, "" },
        { 22, 0, "" },
        { 23, 0, "addresses telefonlist" },
        { 24, 0, "month-calendar 2026-05-02" },
        { 7, 0, "classic" },
        { 9, 0, "classic" },
        { 99, 0, "classic" },
        { 0, 0, "classic" },
        { -3, 0, "classic" },
        { 25, 0, "classic" },
        // Writers that are not registered draw nothing: the page shown stays.
        { 12, 0, "" },
        { 14, 0, "" },
        { 17, 0, "" },
        { 19, 0, "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        drawn.clear();
        // Zeroed for each case, so the check below proves that this very call set the time, even
        // for the modes that draw nothing.
        LastDisplayTime = 0;
        qint16 mode = c.mode;
        OleDate date = c.date;
        ShowView(mode, date);
        EXPECT_EQ(drawn.join(QLatin1Char('|')), QLatin1String(c.page));
        EXPECT_EQ(LastDisplayTime, platform::Now());
    }
}

// Show_Classic is still registered here, so "classic" in the log would mean that the command had
// been bypassed.
TEST_F(ViewTest, TheStandardViewGoesThroughItsCommandOnceThereIsOne)
{
    pageWriters().Display_Standard_Click = [this] { drawn << "command"; };
    showView(1);
    EXPECT_EQ(drawn, QStringList { "command" });
}

TEST_F(ViewTest, ACalendarPageWithoutItsWriterDrawsTheStandardView)
{
    pageWriters().Show_List = nullptr;
    pageWriters().Show_Notes = nullptr;
    showView(4);
    EXPECT_EQ(drawn, QStringList { "classic" });
    // Other pages without a writer keep the page that is shown.
    drawn.clear();
    showView(20);
    EXPECT_TRUE(drawn.isEmpty());
}

// Nine calls leave seven entries. The second list and the day at may2 + 0.5 repeat the entry
// before them, since dates are compared by day; texts are compared exactly, so "a" and "A" are two
// searches.
TEST_F(ViewTest, HistoryRecordsEachNewPageOnce)
{
    const OleDate may2 = platform::DateSerial(2026, 5, 2);
    showView(4);
    showView(4); // the same page on the same day
    DisplayDate = may2;
    showView(6);
    DisplayDate = may2 + 0.5; // another time of the same day
    showView(6);
    DisplayDate = may2 + 1;
    showView(6);
    SearchString = QStringLiteral("a");
    showView(10);
    SearchString = QStringLiteral("A"); // letter case counts
    showView(10);
    showView(11);
    sortColumn = 3; // another sort column of the event list
    showView(11);
    EXPECT_EQ(keys(),
        (QStringList {
            "list", "day", "day", "searchevents", "searchevents", "eventlist", "eventlist" }));
    // With the placeholder in slot 0, the index of the newest entry equals the number of entries.
    EXPECT_EQ(HistoryIndex, 7);
    EXPECT_EQ(BackButtonImage, BackImage);
    EXPECT_EQ(ForwardButtonImage, ForwardUnavailableImage);
}

TEST_F(ViewTest, BackAndForwardOverAScriptedSequence)
{
    const OleDate d1 = platform::DateSerial(2026, 1, 10);
    const OleDate d2 = platform::DateSerial(2026, 2, 20);
    DisplayDate = d1;
    showView(2);
    DisplayDate = d2;
    showView(6);
    SearchString = QStringLiteral("Geburtstag");
    showView(10);
    YearInputValue = 2030;
    // Called through the writer itself, as mode 99, which this page sets, makes ShowView draw the
    // standard view.
    pageWriters().Show_Holidays();
    ASSERT_EQ(keys(), (QStringList { "week", "day", "searchevents", "holidays" }));

    // Each step is (action, page redrawn, index, back picture, forward picture).
    enum Step { Back, Forward };
    const struct
    {
        Step step;
        const char *page;
        int index;
        qint16 back, forward;
    } script[] = {
        { Back, "searchevents Geburtstag", 3, BackImage, ForwardImage },
        { Back, "day 2026-02-20", 2, BackImage, ForwardImage },
        { Back, "week 2026-01-10", 1, BackUnavailableImage, ForwardImage },
        { Back, "", 1, BackUnavailableImage, ForwardImage }, // unavailable: nothing
        { Forward, "day 2026-02-20", 2, BackImage, ForwardImage },
        { Forward, "searchevents Geburtstag", 3, BackImage, ForwardImage },
        { Forward, "holidays 2030", 4, BackImage, ForwardUnavailableImage },
        { Forward, "", 4, BackImage, ForwardUnavailableImage },
    };
    for (const auto &s : script) {
        SCOPED_TRACE(s.page);
        drawn.clear();
        // Both globals are spoiled before each step, so "Geburtstag" and 2030 can appear only if
        // the jump restored them from the entry.
        SearchString = QStringLiteral("anders");
        YearInputValue = 1999;
        if (s.step == Back)
            BackInHistory();
        else
            ForwardInHistory();
        EXPECT_EQ(drawn.join(QLatin1Char('|')), QLatin1String(s.page));
        EXPECT_EQ(HistoryIndex, s.index);
        EXPECT_EQ(BackButtonImage, s.back);
        EXPECT_EQ(ForwardButtonImage, s.forward);
        // The redraws also go through page() and AddHistoryEntry, which must add nothing while a
        // jump is under way.
        EXPECT_EQ(keys().size(), 4); // redraws record nothing
    }
}

// Two steps back lead from entry 3 to entry 1. The new page then replaces entries 2 and 3 and
// becomes entry 2, so a step forward finds nothing and the index stays.
TEST_F(ViewTest, ANewPageAfterStepsBackDropsTheForwardEntries)
{
    showView(4);
    showView(11);
    showView(13);
    BackInHistory();
    BackInHistory();
    showView(1);
    EXPECT_EQ(keys(), (QStringList { "list", "classic" }));
    EXPECT_EQ(ForwardButtonImage, ForwardUnavailableImage);
    ForwardInHistory();
    EXPECT_EQ(HistoryIndex, 2);
}

// The refusing writer never reaches AddHistoryEntry, so the navigation flag has to be cleared
// without its help. If it stayed set, the to-do list opened next would pass for a redraw and be
// missing from the history. The step back itself still counts: the index is at the diary, so the
// new page drops the list entry.
TEST_F(ViewTest, ARefusedRedrawDoesNotKeepTheNextPageOutOfTheHistory)
{
    DiaryDate = platform::DateSerial(2026, 3, 1);
    showView(15);
    showView(4);
    refuseDiary = true;
    BackInHistory();
    EXPECT_EQ(drawn.last(), QLatin1String("diary refused"));
    EXPECT_EQ(HistoryNavigating, 0);
    showView(13);
    EXPECT_EQ(keys(), (QStringList { "diary", "todolist" }));
}

// Entries are made by hand to show how each field is read: the text of "diaryfromto" as its end
// date, 41.6 rounded to note 42, an address list without text as "userlist". The list is redrawn
// without the date in its entry, and an unknown key draws nothing.
TEST_F(ViewTest, RedrawsTakeTheirArgumentsFromTheEntry)
{
    const struct
    {
        HistoryEntry entry;
        const char *page;
    } cases[] = {
        { { "diaryfromto", platform::DateSerial(2026, 1, 5), "2026-02-07" },
            "diaryfromto 2026-01-05 2026-02-07" },
        { { "notes", 41.6, "" }, "notes 42" },
        { { "configurableaddresslist", 0, "" }, "addresses userlist" },
        { { "list", platform::DateSerial(2026, 1, 5), "" }, "list" },
        { { "unknown", 0, "" }, "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        clearHistory();
        drawn.clear();
        // HistoryJump is called directly here, so the placeholder, the index and the navigation
        // flag are set by hand first.
        ViewHistory = { HistoryEntry(), c.entry };
        HistoryIndex = 1;
        HistoryNavigating = -1;
        HistoryJump();
        EXPECT_EQ(drawn.join(QLatin1Char('|')), QLatin1String(c.page));
    }
}

// Each pass shows another day, so each one makes an entry, five more than fit. The five oldest are
// dropped and the rest move down, which leaves 2020-01-06 in slot 1.
TEST_F(ViewTest, HistoryKeepsTheLatestThousandEntries)
{
    for (int i = 0; i < MaxHistoryEntries + 5; ++i) {
        DisplayDate = platform::DateSerial(2020, 1, 1) + i;
        showView(6);
    }
    EXPECT_EQ(ViewHistory.size(), MaxHistoryEntries + 1);
    EXPECT_EQ(HistoryIndex, MaxHistoryEntries);
    EXPECT_EQ(day(ViewHistory.at(1).Date), day(platform::DateSerial(2020, 1, 1) + 5));
    // One step fewer than there are entries leads from the newest to slot 1, where stepping back
    // becomes unavailable.
    for (int i = 0; i < MaxHistoryEntries - 1; ++i)
        BackInHistory();
    EXPECT_EQ(HistoryIndex, 1);
    EXPECT_EQ(BackButtonImage, BackUnavailableImage);
}

// The prompt hands its answer back through DateInputValue and DateInputCancelled. Week, month,
// diary and month calendar are redrawn at the date entered; the other modes tried here go to the
// day page.
TEST_F(ViewTest, GoToDateDrawsTheCurrentCalendarPageOrTheDay)
{
    ScopedScriptedPrompts prompts;
    const OleDate entered = platform::DateSerial(2026, 8, 15);
    prompts.onDate_input = [&] {
        DateInputValue = entered;
        DateInputCancelled = false;
    };
    const struct
    {
        qint16 mode;
        const char *page;
    } cases[] = {
        { 2, "week 2026-08-15" },
        { 3, "month 2026-08-15" },
        { 15, "diary 2026-08-15" },
        { 24, "month-calendar 2026-08-15" },
        { 1, "day 2026-08-15" },
        { 4, "day 2026-08-15" },
        { 99, "day 2026-08-15" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        drawn.clear();
        // Set for each case, since the page drawn in the case before left its own mode here.
        DisplayMode = c.mode;
        SearchDate();
        EXPECT_EQ(drawn.join(QLatin1Char('|')), QLatin1String(c.page));
    }

    // Cancelled: nothing changes.
    prompts.onDate_input = [] { DateInputCancelled = true; };
    drawn.clear();
    // An arbitrary value that shows whether a cancelled prompt still writes to DisplayDate.
    DisplayDate = 3;
    SearchDate();
    EXPECT_TRUE(drawn.isEmpty());
    EXPECT_EQ(DisplayDate, 3);
}

// A DateInputValue of 0 means that no date has been entered yet, and the prompt then opens with
// the current time. A value already there, such as 2 January 2026, is offered again unchanged.
TEST_F(ViewTest, GoToDatePresetsTodayOnlyTheFirstTime)
{
    ScopedScriptedPrompts prompts;
    // Starts at -1, which neither check expects, so a prompt that never opened would be noticed.
    OleDate shown = -1;
    prompts.onDate_input = [&] {
        shown = DateInputValue;
        DateInputCancelled = true;
    };
    DateInputValue = 0;
    SearchDate();
    EXPECT_EQ(shown, platform::Now());
    DateInputValue = platform::DateSerial(2026, 1, 2);
    SearchDate();
    EXPECT_EQ(shown, platform::DateSerial(2026, 1, 2));
}

} // namespace
