/*
 * Draws the calendar pages from a small known set of records and checks the HTML they leave in the
 * shared main document, against golden files or by looking for single fragments. A test sets
 * global settings, records or the clock, calls a writer of the views namespace, and reads the
 * result back through page() or body(). What the writers report besides the page, such as mode,
 * date, history and tooltip, is read from the mainwindow globals and from the recording window. As
 * nearly all of this state is global, the fixture sets it up before each test and puts it back
 * afterwards. The last tests reach the same writers through menu commands and the year prompt.
 */
#include "mainwindow/commands.h"
#include "mainwindow/history.h"
#include "mainwindow/prompts.h"
#include "mainwindow/prompts_ui.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "records/holidayrecord.h"
#include "views/calendarcommands.h"
#include "views/dayview.h"
#include "views/listview.h"
#include "views/monthcalendar.h"
#include "views/monthlist.h"
#include "views/specialdaypages.h"
#include "views/stylesheets.h"
#include "views/weekview.h"
#include "views/yearview.h"
#include "viewsupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace textsupport;
using namespace viewsupport;
using platform::OleDate;
using records::CalendarRecord;

namespace {

// The end is stored twice, in full in EndDate and as a bare time of day in EndTime, so both fields
// agree however the entry is read. A start and end at midnight, as day() gives them, make an entry
// without a time.
CalendarRecord entry(qint32 id, const QString &kind, OleDate start, OleDate end,
    const QString &text, const QString &category = QStringLiteral("Termin"))
{
    CalendarRecord r = record(kind, start, text);
    r.Id = id;
    r.Category = category;
    r.EndDate = end;
    r.EndTime = platform::TimePartOnly(end);
    return r;
}

// Holds day and month without a year, so the same record turns up in whichever year a page shows:
// Neujahr is expected in 2026 as well as in 2028.
records::HolidayRecord holiday(const QString &text, int dayOfMonth, int month)
{
    records::HolidayRecord h;
    h.Text = text;
    h.Kind = QStringLiteral("date");
    h.Day = qint16(dayOfMonth);
    h.Month = qint16(month);
    return h;
}

// A small calendar around the test clock, Saturday 14 March 2026, 9:30.
QList<CalendarRecord> exampleCalendar()
{
    QList<CalendarRecord> list;
    // Overlaps with the call from 11:00 to 11:30 below, which makes the day view set two entries
    // side by side.
    CalendarRecord dentist = entry(1, QStringLiteral("none"), at(2026, 3, 14, 10, 0),
        at(2026, 3, 14, 12, 0), QStringLiteral("Zahnarzt"));
    dentist.Color = QStringLiteral("#FF0000");
    list << dentist;
    list << entry(2, QStringLiteral("none"), at(2026, 3, 14, 11, 0), at(2026, 3, 14, 11, 30),
        QStringLiteral("Anruf"));
    // Starts in 1980 and returns each 16 March, so it also marks that day in the year view of
    // 2024.
    list << entry(3, QStringLiteral("yearly_exact"), day(1980, 3, 16), day(1980, 3, 16),
        QStringLiteral("Geburtstag Anna"), QStringLiteral("Geburtstag"));
    list << entry(
        4, QStringLiteral("todo"), day(2026, 3, 1), day(2026, 3, 1), QStringLiteral("Steuer"));
    list << entry(5, QStringLiteral("always"), day(2026, 1, 1), day(2026, 1, 1),
        QStringLiteral("Wasser trinken"), QStringLiteral("Sonstiges"));
    // Crosses midnight, so it has to show on the pages of both 14 and 15 March.
    list << entry(6, QStringLiteral("overnight"), at(2026, 3, 14, 22, 0), at(2026, 3, 15, 6, 0),
        QStringLiteral("Nachtzug"));
    list << entry(7, QStringLiteral("weekly"), at(2026, 3, 2, 18, 0), at(2026, 3, 2, 19, 0),
        QStringLiteral("Chor"));
    // Set on the element in the list, because the record was copied there when it was appended.
    list.last().Weekdays[1] = records::True;
    return list;
}

// Tests change the globals freely and rely on TearDown() to undo it. A test that changes a global
// not covered there has to restore it itself, as the year prompt test does with YearInputValue.
class CalendarPages : public testing::Test
{
protected:
    void SetUp() override
    {
        exampleSettings();
        defaultCategories();
        dayDiffTexts();
        // The general example settings come first and these values after them. Several expected
        // counts depend on them: 3 days before and 7 after today make a list of 3 + 1 + 7 = 11
        // rows.
        settings::SettingDayStart = 8;
        settings::SettingDayEnd = 18;
        settings::SettingListViewBefore = 3;
        settings::SettingListViewAfter = 7;
        records::CalendarRecords = calendar(exampleCalendar());
        // The placeholder at index 0 puts Valentine's Day at 1, the two holidays of 14 March at 2
        // and 3 and Neujahr at 4. The order is not that of the calendar, so a page has to sort,
        // and the angle brackets show whether a name is escaped.
        records::HolidayRecords = QList<records::HolidayRecord>(1);
        records::HolidayRecords << holiday(QStringLiteral("Valentine's Day"), 14, 2)
                                << holiday(QStringLiteral("Tag der <Probe>"), 14, 3)
                                << holiday(QStringLiteral("Pi-Tag"), 14, 3)
                                << holiday(QStringLiteral("Neujahr"), 1, 1);
        records::HolidayFileTitle = QStringLiteral("Test & Co");
        // An empty history lets a test take the entry at HistoryIndex as the one its own page
        // added.
        mainwindow::clearHistory();
        platform::setProgramFolder(testsupport::dataPath(QStringLiteral("views/program")));
        // Comes after the settings and the program folder. A test that changes colours later has
        // to build the sheets again, as PagesAsGolden does.
        views::BuildStyleSheets();
    }
    void TearDown() override
    {
        // Some tests move the clock; the expected texts of the others count on 14 March 2026.
        platform::Clock::set(QDateTime(QDate(2026, 3, 14), QTime(9, 30, 0)));
        platform::setProgramFolder(QStringLiteral(CORVESSA_PROGRAM_DIR));
        records::CalendarRecords = QList<CalendarRecord>(1);
        records::HolidayRecords = QList<records::HolidayRecord>(1);
        records::HolidayFileTitle.clear();
        exampleSettings();
        defaultCategories();
    }
    static QString page() { return platform::mainDocument().text(); }
    // Cuts off the head, so that class names in the style sheet are not counted as cells of the
    // page. If the marker is missing, mid() gets -1 and returns the whole page.
    static QString body()
    {
        const QString text = page();
        return text.mid(text.indexOf(QLatin1String("</head><body>")));
    }

    // Being a member, it exists before SetUp() and until after TearDown(), so it also receives
    // what the writers report in between.
    ScopedRecordingWindow m_window;
};

TEST_F(CalendarPages, PagesAsGolden)
{
    // The three lists are parallel: entry 0 is an empty filler, and entry 1 gives 18 March 2026 a
    // back colour of its own.
    settings::SpecialDaysBackColors = { 0, 0x41F3C7 };
    settings::SpecialDaysTextColors = { 0, 0 };
    settings::SpecialDaysStrings = { QString(), QStringLiteral("20260318|") };
    // Repeated because the fixture built the sheets before these colours were set.
    views::BuildStyleSheets();

    // The writers take the date by reference, so they need a variable and cannot be given the
    // result of day() directly.
    OleDate date = day(2026, 3, 14);
    views::Show_List(date);
    expectGolden(page(), QStringLiteral("list.html"));
    views::Show_Week(date);
    expectGolden(page(), QStringLiteral("week.html"));
    views::Show_Month_Calendar(date);
    expectGolden(page(), QStringLiteral("monthcalendar.html"));
    views::Show_Day(date);
    expectGolden(page(), QStringLiteral("day.html"));
    views::Show_Year(date);
    expectGolden(page(), QStringLiteral("year.html"));
    // The two lists below take no date; they read their year from this global.
    mainwindow::YearInputValue = 2026;
    views::Show_Holidays();
    expectGolden(page(), QStringLiteral("holidays.html"));
    views::Show_Sundays();
    expectGolden(page(), QStringLiteral("sundays.html"));
}

// Checks what a writer leaves behind besides its HTML: the display modes, the history entry, the
// shown date, the navigation calendar, the timer and the tooltip.
TEST_F(CalendarPages, FrameOfEachWriter)
{
    struct Case
    {
        std::function<void(OleDate &)> draw;
        qint16 mode;
        const char *history;
        const char *tooltip;
        bool navigation;
    };
    const Case cases[] = {
        { views::Show_List, 4, "list", "event", true },
        { views::Show_Week, 2, "week", "event", true },
        { views::Show_Month_Calendar, 24, "month-calendar", "", true },
        { views::Show_Day, 6, "day", "event", true },
        { views::Show_Year, 5, "year", "", false },
    };
    for (const Case &c : cases) {
        // Values no page would set by itself, so that the checks can tell a report from silence:
        // the year page has to leave the navigation calendar at 1 January 2000.
        m_window.navigation = day(2000, 1, 1);
        m_window.timer = -1;
        OleDate date = day(2026, 5, 20);
        c.draw(date);
        EXPECT_EQ(mainwindow::DisplayMode, c.mode) << c.history;
        EXPECT_EQ(mainwindow::CalendarDisplayMode, c.mode);
        EXPECT_EQ(m_window.timer, 1);
        EXPECT_EQ(
            mainwindow::ViewHistory[mainwindow::HistoryIndex].Key, QString::fromLatin1(c.history));
        // The list, mode 4, is built around today and reports the current time instead of the 20
        // May it was given. The other pages report the date passed in.
        const OleDate expected = c.mode == 4 ? platform::Now() : date;
        EXPECT_EQ(mainwindow::DisplayDate, expected) << c.history;
        EXPECT_EQ(m_window.navigation, c.navigation ? expected : day(2000, 1, 1)) << c.history;
        // The word "event" in the table stands for views::EventTooltip; an empty one means that
        // the page sets no tooltip text.
        EXPECT_EQ(m_window.tooltip,
            QString::fromLatin1(c.tooltip) == QLatin1String("event") ? views::EventTooltip
                                                                     : QString());
        EXPECT_TRUE(page().endsWith(QLatin1String("</body></html>\n"))) << c.history;
    }

    mainwindow::YearInputValue = 2025;
    // The holiday list is not a calendar page: it sets DisplayMode to 99 but must leave the last
    // calendar mode, here 2, as it was. Its history entry is dated 1 January of the chosen year.
    mainwindow::CalendarDisplayMode = 2;
    views::Show_Holidays();
    EXPECT_EQ(mainwindow::DisplayMode, 99);
    EXPECT_EQ(mainwindow::CalendarDisplayMode, 2);
    EXPECT_EQ(mainwindow::ViewHistory[mainwindow::HistoryIndex].Date, day(2025, 1, 1));
    EXPECT_FALSE(page().contains(u'\n'));
}

// ISO 8601 weeks and week-years around New Year (dates checked against the ISO calendar).
TEST_F(CalendarPages, WeekTitleUsesIsoWeekAndWeekYear)
{
    struct Case
    {
        OleDate date;
        const char *title;
    };
    // An ISO week belongs to the year of its Thursday. 31 December 2020 is a Thursday, so Sunday 3
    // January 2021 is still in week 53 of 2020. Monday 30 December 2024 has its Thursday on 2
    // January 2025 and so opens week 1 of 2025.
    const Case cases[] = {
        { day(2024, 2, 5), "6. Woche  2024" },
        { day(2024, 2, 11), "6. Woche  2024" },
        { day(2020, 12, 31), "53. Woche  2020" },
        { day(2021, 1, 3), "53. Woche  2020" },
        { day(2021, 1, 4), "1. Woche  2021" },
        { day(2024, 12, 30), "1. Woche  2025" },
        { day(2003, 12, 29), "1. Woche  2004" },
        { day(2019, 12, 30), "1. Woche  2020" },
        { day(2026, 12, 31), "53. Woche  2026" },
        { day(2027, 1, 1), "53. Woche  2026" },
        { day(2027, 1, 3), "53. Woche  2026" },
        { day(2027, 1, 4), "1. Woche  2027" },
    };
    for (const Case &c : cases) {
        // A copy, because the table is const and the writer wants a reference it may change.
        OleDate date = c.date;
        views::Show_Week(date);
        EXPECT_TRUE(body().contains(QStringLiteral("<div class='title'>&nbsp;&nbsp;")
            + QString::fromLatin1(c.title) + QStringLiteral("&nbsp;&nbsp;</div>")))
            << platform::isoDate(c.date).toStdString();
    }
}

// The week runs from Monday 29 December 2025 to Sunday 4 January 2026, so the holidays have to be
// looked up in the year of each day, not in that of the date passed in.
TEST_F(CalendarPages, WeekMarksNewYearWithTheNewYearsHolidays)
{
    OleDate date = day(2025, 12, 31);
    views::Show_Week(date);
    // Monday's and Thursday's ids are ISO dates too; 1 January is a holiday of 2026.
    EXPECT_TRUE(
        body().contains(QLatin1String("<span id=\"new_2025-12-29\">Montag, 29. Dezember</span>")));
    EXPECT_TRUE(body().contains(
        QLatin1String("<span id=\"new_2026-01-01\">Donnerstag, 01. Januar - Neujahr</span>")));
    // A holiday on a working day, here a Thursday, is given the class of a weekend day.
    EXPECT_TRUE(body().contains(QLatin1String("<td class=\"weekendday\">\n<span "
                                              "id=\"new_2026-01-01\">")));
    // A day without entries; no today in this week.
    EXPECT_TRUE(body().contains(QLatin1String("-data\"><br><br>\n</td>")));
    // The clock stands at 14 March 2026, outside this week.
    EXPECT_FALSE(body().contains(QLatin1String("selectedday")));
}

TEST_F(CalendarPages, YearViewWeekRowsAndHighlight)
{
    OleDate date = day(2021, 6, 1);
    views::Show_Year(date);
    // January 2021 starts in the week of Monday 28 December 2020, week 53.
    EXPECT_TRUE(body().contains(
        QLatin1String("<td class='week' title='Woche: 53' id='jump_to_week_2020-12-28'>53</td>")));
    EXPECT_EQ(body().count(QLatin1String("<td class='month' ")), 12);
    // Twelve months with six week rows each, 12 * 6 = 72, however many rows a month needs.
    EXPECT_EQ(body().count(QLatin1String("id='jump_to_week_")), 72);

    // Today Thursday 2 January 2025, in week 1 of 2025 whose Monday is 30 December 2024.
    platform::Clock::set(QDateTime(QDate(2025, 1, 2), QTime(12, 0)));
    date = day(2025, 3, 1);
    views::Show_Year(date);
    // The week number alone would match two rows of this page, as both 30 December 2024 and 29
    // December 2025 open a week 1. The week-year has to be compared as well.
    EXPECT_EQ(body().count(QLatin1String("week-selected")), 1);
    EXPECT_TRUE(body().contains(
        QLatin1String("<td class='week-selected' title='Woche: 1' id='jump_to_week_2024-12-30'>")));
    // December 2025's last row, Monday 29 December, is week 1 of 2026: not this week.
    EXPECT_TRUE(body().contains(
        QLatin1String("<td class='week' title='Woche: 1' id='jump_to_week_2025-12-29'>")));
    EXPECT_TRUE(
        body().contains(QLatin1String("<td class='selectedday' id='jump_to_day_2025-01-02'>")));
    date = day(2024, 3, 1);
    views::Show_Year(date);
    // The page of 2024 does not contain today, but its last December row is the week of 30
    // December that today belongs to. So the week is marked, and neither a day nor a month is.
    EXPECT_EQ(body().count(QLatin1String("week-selected")), 1);
    EXPECT_TRUE(body().contains(
        QLatin1String("<td class='week-selected' title='Woche: 1' id='jump_to_week_2024-12-30'>")));
    EXPECT_FALSE(body().contains(QLatin1String("selectedday")));
    EXPECT_FALSE(body().contains(QLatin1String("month-selected")));

    // A leap year has its 29 February; a day with entries is bold.
    platform::Clock::set(QDateTime(QDate(2026, 3, 14), QTime(9, 30, 0)));
    date = day(2024, 1, 1);
    views::Show_Year(date);
    // 29 February has no entry and stays plain, while 16 March is bold through the yearly birthday
    // that began in 1980.
    EXPECT_TRUE(body().contains(QLatin1String("id='jump_to_day_2024-02-29'>\n 29\n</td>")));
    EXPECT_TRUE(body().contains(QLatin1String(
        "id='jump_to_day_2024-03-16'>\n<b id='jump_to_day_2024-03-16'> 16</b>\n</td>")));
}

TEST_F(CalendarPages, MonthCalendarGrid)
{
    // February 2027 begins on a Monday and has 28 days: five rows, the fifth in March.
    OleDate date = day(2027, 2, 10);
    views::Show_Month_Calendar(date);
    // Five rows of seven text cells make 35. February fills 28 of them, which leaves 1 to 7 March
    // for the other month.
    EXPECT_EQ(body().count(QLatin1String("<td class='text' ")), 35);
    EXPECT_EQ(body().count(QLatin1String("class='othermonth'")), 7);
    EXPECT_TRUE(body().contains(QLatin1String("<td class='weekday' id='new_2027-02-01' >1</td>")));
    // The holiday's title is escaped.
    EXPECT_TRUE(body().contains(QLatin1String(
        "<td class='holiday' id='new_2027-02-14'  title='Valentine&#39;s Day' >14</td>")));

    // March 2026 begins on a Sunday: six leading days, six rows; today is selected, the text
    // cells carry the plain entries as their tooltip.
    date = day(2026, 3, 1);
    views::Show_Month_Calendar(date);
    // 23 to 28 February, the 31 days of March and 1 to 5 April make 6 + 31 + 5 = 42 cells.
    EXPECT_EQ(body().count(QLatin1String("<td class='text' ")), 42);
    EXPECT_TRUE(body().contains(QLatin1String("id='new_2026-02-23' >23</td>")));
    // Of two holidays the later in the dated table gives the title, escaped.
    EXPECT_TRUE(body().contains(QLatin1String("<td class='holiday' id='new_2026-03-14'  "
                                              "title='Tag der &lt;Probe&gt;' >14</td>")));
    EXPECT_TRUE(body().contains(QLatin1String("<td class='text' ><br></td>")));

    // December 2027 reaches into January 2028, whose 1st is dated with its own year.
    date = day(2027, 12, 1);
    // The last row runs from Monday 27 December to Sunday 2 January, so the holiday has to be
    // found in the following year.
    views::Show_Month_Calendar(date);
    EXPECT_TRUE(body().contains(
        QLatin1String("<td class='othermonth' id='new_2028-01-01'  title='Neujahr' >1</td>")));
}

// The pages that lay days out by weeks reach into the years 99 and 10000 at the two ends of
// the date range. Such a day is an empty cell: no date, no id to click, no entry, while the
// table keeps its rows and columns.
TEST_F(CalendarPages, DaysOutsideTheDateRangeAreEmptyCells)
{
    // Lets the day page run to its "24:00" row. On 31 December 9999 that row would name a day of
    // the year 10000, so it must come without an id.
    settings::SettingDayEnd = 24;
    // One entry begins on the first day of the range and one ends on the last evening, so both
    // ends have something to draw next to the empty cells.
    records::CalendarRecords = calendar({ entry(8, QStringLiteral("daily"), at(100, 1, 1, 8, 0),
                                              at(100, 1, 1, 9, 0), QStringLiteral("Täglich")),
        entry(9, QStringLiteral("none"), at(9999, 12, 31, 22, 0), at(9999, 12, 31, 23, 59),
            QStringLiteral("Silvester")) });
    bool printed = false;
    // 31 December 9999 is a Friday: its week has five days, and the two outside give two empty
    // cells each, 4 in all. 1 January 100 is a Friday too, which leaves three days and 4 * 2 = 8
    // empty cells, one of them spanning three rows. The month calendars add up to 35 days: 33 + 2
    // for December 9999, with 29 and 30 November among the 33, and 31 + 4 for January 100.
    const struct
    {
        const char *name;
        std::function<void(OleDate &)> show;
        OleDate date;
        const char *firstDay, *lastDay; // the first and last day with an id of its own
        // Number of different days with an id. 0 skips this check, as on the day page, where the
        // ids also carry a time.
        int dayIds;
        QStringList cells; // each cell that stands in a day's place, with its count
        // Parallel to cells: counts[k] is how often cells[k] must occur.
        QList<int> counts;
        const char *gone; // a text of the days outside that the page no longer shows, if any
    } cases[] = {
        { "week 9999", views::Show_Week, day(9999, 12, 31), "9999-12-27", "9999-12-31", 5,
            { "<td style=\"width: 50%;\"></td>" }, { 4 }, "Januar" },
        { "week 100", views::Show_Week, day(100, 1, 1), "0100-01-01", "0100-01-03", 3,
            { "<td style=\"width: 50%;\"></td>",
                "<td style=\"width: 50%;\" rowspan=\"3\" colspan=\"1\"></td>" },
            { 7, 1 }, "Dezember" },
        { "month calendar 9999", views::Show_Month_Calendar, day(9999, 12, 10), "9999-11-29",
            "9999-12-31", 33, { "<td></td>", "<td class='text'></td>" }, { 2, 2 }, nullptr },
        { "month calendar 100", views::Show_Month_Calendar, day(100, 1, 10), "0100-01-01",
            "0100-01-31", 31, { "<td></td>", "<td class='text'></td>" }, { 4, 4 }, nullptr },
        { "month list 9999", [&](OleDate &d) { views::show_Month(d, printed); }, day(9999, 12, 31),
            "9999-12-01", "9999-12-31", 31, {}, {}, "Jan" },
        { "year 9999", views::Show_Year, day(9999, 6, 1), "9999-01-01", "9999-12-31", 365,
            { "<td class='week'><br></td>" }, { 1 }, "Woche: 1' id='jump_to_week_1" },
        { "year 100", views::Show_Year, day(100, 6, 1), "0100-01-01", "0100-12-31", 365, {}, {},
            "jump_to_week_0099" },
        { "day 31.12.9999", views::Show_Day, day(9999, 12, 31), "9999-12-31", "9999-12-31", 0,
            { "<td class='time'><span>24:00</span></td>" }, { 1 }, "new_1" },
    };
    // Finds a date in an id of whatever kind. The year may have more than four digits, so that
    // 10000 is caught as a whole and fails the range check.
    static const QRegularExpression anyDate(
        QStringLiteral("id=['\"][^'\"]*?([0-9]{4,})-([0-9]{2})-([0-9]{2})"));
    // Accepts an id that ends right after the date, so ids with a time or those of weeks and
    // entries are not taken for days.
    static const QRegularExpression dayId(
        QStringLiteral("id=['\"](?:new|jump_to_day)_([0-9-]+)['\"]"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OleDate date = c.date;
        c.show(date);
        const QString shown = body();
        for (const QRegularExpressionMatch &m : anyDate.globalMatch(shown)) {
            const int year = m.captured(1).toInt();
            EXPECT_TRUE(year >= 100 && year <= 9999) << m.captured(0).toStdString();
        }
        // A day can carry its id twice, as in the year view, where both the cell and the bold
        // number have it. Each day is counted once.
        QStringList days;
        for (const QRegularExpressionMatch &m : dayId.globalMatch(shown)) {
            if (!days.contains(m.captured(1)))
                days << m.captured(1);
        }
        // Years are padded to four digits, so the order of the texts is the order of the dates.
        days.sort();
        if (c.dayIds > 0) {
            EXPECT_EQ(days.size(), c.dayIds) << days.join(u' ').toStdString();
            // value() gives an empty string when no day was found, so the check fails instead of
            // reading past the list.
            EXPECT_EQ(days.value(0), QLatin1String(c.firstDay));
            EXPECT_EQ(days.value(days.size() - 1), QLatin1String(c.lastDay));
        }
        for (int k = 0; k < c.cells.size(); ++k)
            EXPECT_EQ(shown.count(c.cells.at(k)), c.counts.at(k)) << c.cells.at(k).toStdString();
        if (c.gone) {
            EXPECT_FALSE(shown.contains(QLatin1String(c.gone)));
        }
        EXPECT_TRUE(page().endsWith(QLatin1String("</body></html>\n")));
    }
    // The grids keep their shape: eight rows in the week, five weeks of seven days in the
    // month, six rows with a week cell in every month of the year.
    OleDate date = day(9999, 12, 31);
    views::Show_Week(date);
    EXPECT_EQ(body().count(QLatin1String("<tr>")), 8 + 1);
    date = day(100, 1, 1);
    views::Show_Month_Calendar(date);
    EXPECT_EQ(body().count(QLatin1String("<td class='text'")), 35);
    date = day(9999, 1, 1);
    views::Show_Year(date);
    // Of the 12 * 6 = 72 week rows one is left without a number: the sixth of December 9999 would
    // begin on 3 January 10000.
    EXPECT_EQ(body().count(QLatin1String("<td class='week' title=")), 71);
    EXPECT_EQ(body().count(QLatin1String("<td class='week'><br></td>")), 1);
    EXPECT_TRUE(body().contains(
        QLatin1String("<td class='week' title='Woche: 52' id='jump_to_week_9999-12-27'>52</td>")));
    date = day(100, 1, 1);
    views::Show_Year(date);
    // The first week of the year 100 begins in the year 99: it opens on 1 January 100.
    EXPECT_TRUE(body().contains(
        QLatin1String("<td class='week' title='Woche: 53' id='jump_to_week_0100-01-01'>53</td>")));
}

TEST_F(CalendarPages, ListViewRowsAndScrolling)
{
    // Notes the ids the document is asked to scroll to. It lives on the stack while the document
    // outlives the test, so the observer has to be taken off again at the end.
    struct Recorder : platform::HtmlDocument::Observer
    {
        void documentClosed(const platform::HtmlDocument &) override { }
        void scrollIntoView(const QString &id) override { scrolled << id; }
        QStringList scrolled;
    } recorder;
    platform::mainDocument().setObserver(&recorder);
    OleDate date = day(2026, 3, 16);
    views::Show_List(date);
    // 11 to 21 March: the rows lie around today, the 14th, and not around the 16th that was passed
    // in.
    EXPECT_EQ(body().count(QLatin1String("<tr>\n<td class=")), 11);
    // Today is the fourth row and selected.
    const int today
        = body().indexOf(QLatin1String("<td class=\"selectedday\"><span id=\"new_2026-03-14\">"));
    EXPECT_GT(today, body().indexOf(QLatin1String("id=\"new_2026-03-13\"")));
    EXPECT_GT(today, 0);
    // The date passed in decides which row is scrolled to.
    EXPECT_EQ(recorder.scrolled, QStringList { QStringLiteral("new_2026-03-16") });

    settings::SettingListViewBefore = 0;
    settings::SettingListViewAfter = 0;
    date = day(2026, 4, 1);
    views::Show_List(date);
    EXPECT_EQ(body().count(QLatin1String("<tr>\n<td class=")), 1);
    // With 0 days before and after, today is the only row. 1 April is not in the list, so no
    // second scroll request is made and the count stays at 1.
    EXPECT_EQ(recorder.scrolled.size(), 1);
    platform::mainDocument().setObserver(nullptr);
}

// Near the ends of the date range the list stops at the first and the last day the pages
// can show, however many days before and after it is set to.
TEST_F(CalendarPages, ListViewStaysInsideTheDateRange)
{
    // Worked through: from 29 December 9999, 3 days back is the 26th, and the 7 days after are cut
    // at the 31st, which leaves 6 rows. From 2 January 100, the days before are cut at the 1st,
    // and 7 days on is the 9th, which makes 9 rows. The times close to midnight must not add or
    // drop a day.
    const struct
    {
        QDateTime clock;
        double before, after;
        const char *first, *last;
        int rows;
    } cases[] = {
        { QDateTime(QDate(9999, 12, 29), QTime(23, 59, 0)), 3, 7, "9999-12-26", "9999-12-31", 6 },
        { QDateTime(QDate(9999, 12, 31), QTime(12, 0, 0)), 0, 3660, "9999-12-31", "9999-12-31", 1 },
        { QDateTime(QDate(100, 1, 2), QTime(0, 0, 0)), 3, 7, "0100-01-01", "0100-01-09", 9 },
        { QDateTime(QDate(100, 1, 1), QTime(8, 0, 0)), 3660, 0, "0100-01-01", "0100-01-01", 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        platform::Clock::set(c.clock);
        settings::SettingListViewBefore = c.before;
        settings::SettingListViewAfter = c.after;
        // The rows follow the clock, so the date handed over does not matter here.
        OleDate none = 0;
        views::Show_List(none);
        const QString shown = body();
        static const QRegularExpression rowDay(QStringLiteral("<span id=\"new_([0-9-]+)\">"));
        QStringList days;
        for (const QRegularExpressionMatch &m : rowDay.globalMatch(shown))
            days << m.captured(1);
        // Has to stop the test on a wrong count, because first() and last() must not be called on
        // an empty list.
        ASSERT_EQ(days.size(), c.rows) << days.join(u' ').toStdString();
        EXPECT_EQ(days.first(), QLatin1String(c.first));
        EXPECT_EQ(days.last(), QLatin1String(c.last));
        EXPECT_EQ(shown.count(QLatin1String("<tr>\n<td class=")), c.rows);
        EXPECT_TRUE(page().endsWith(QLatin1String("</body></html>\n")));
    }
}

TEST_F(CalendarPages, DayViewOvernightAndLastHour)
{
    OleDate date = day(2026, 3, 14);
    views::Show_Day(date);
    // The day is set to 8 to 18 o'clock, but the night train from 22:00 stretches the page to
    // midnight. On the next day it makes the page begin at 00:00.
    const QString start = body();
    // 22:00 to 23:59 on its first day, then the last row "24:00" names the next day.
    EXPECT_TRUE(start.contains(
        QLatin1String("<td class='time'><span id='new_2026-03-14 22:00'>22:00</span></td>")));
    EXPECT_TRUE(start.contains(QLatin1String(
        "<td class='time'><span id='new_2026-03-15 00:00'>24:00</span></td>\n<td><br></td>")));
    // 10:00-12:00 and 11:00-11:30 stand side by side.
    EXPECT_TRUE(start.contains(QLatin1String("<td  class='column1' rowspan='3'><br></td>")));
    // Looks in page(), as the rule for the column stands in the head, which body() cuts off.
    EXPECT_TRUE(
        page().contains(QLatin1String("td.column2 { width: 0.1em; background-color: #990000; }")));
    EXPECT_TRUE(start.contains(QLatin1String("<div class='always' style='color:#000000;' "
                                             "id='edit_5_0_2026-03-14' >Wasser trinken</div>")));
    // Of two holidays on the day only the first of the dated table shows.
    EXPECT_TRUE(start.contains(QLatin1String("Pi-Tag</div></th>")));
    EXPECT_FALSE(start.contains(QLatin1String("Probe")));

    date = day(2026, 3, 15);
    views::Show_Day(date);
    const QString next = body();
    EXPECT_TRUE(next.contains(QLatin1String(
        "<td class='time'><span id='new_2026-03-15 00:00'>00:00</span></td>\n<td><font "
        "color='#000000'><span id='edit_6_0_2026-03-15' >Nachtzug</span></font></td>")));
    EXPECT_TRUE(next.contains(QLatin1String("<span id='new_2026-03-15 06:00'>06:00</span>")));
    // The day after: not shown any more.
    date = day(2026, 3, 16);
    views::Show_Day(date);
    EXPECT_FALSE(body().contains(QLatin1String("Nachtzug")));
    // The birthday has no time of day and so stands in the block for such entries, not in the rows
    // of hours.
    EXPECT_TRUE(body().contains(QLatin1String("<div class='notime-header'>Ereignisse:</div>")));
    EXPECT_TRUE(body().contains(QLatin1String("Geburtstag Anna")));
}

TEST_F(CalendarPages, HolidayAndSundayPages)
{
    mainwindow::YearInputValue = 2025;
    // A size with a fraction must reach the page with a decimal point. The heading is two points
    // larger than the table: 10.5 + 2 = 12.5.
    settings::SettingHTMLFontSize = 10.5;
    views::Show_Holidays();
    EXPECT_TRUE(page().contains(QLatin1String("style=\"font-size:12.5pt; font-family:'Verdana'")));
    EXPECT_TRUE(page().contains(QLatin1String("<table style=\"font-size:10.5pt;")));
    EXPECT_TRUE(page().contains(QLatin1String("<b><u>Feiertage - Test &amp; Co -  2025</b></u>")));
    // Date order, not file order; both holidays of 14 March.
    EXPECT_LT(page().indexOf(QLatin1String("Neujahr")), page().indexOf(QLatin1String("Valentine")));
    EXPECT_TRUE(page().contains(
        QStringLiteral("<tr><td>Freitag, 14. März: </td><td>Tag der &lt;Probe&gt;</td></tr>")));
    EXPECT_TRUE(
        page().contains(QStringLiteral("<tr><td>Freitag, 14. März: </td><td>Pi-Tag</td></tr>")));

    // Uses the year 2025 set above, since drawing the holiday list leaves it in place.
    views::Show_Sundays();
    EXPECT_TRUE(page().contains(QLatin1String("<b><u>Kirchliche Sonntage  2025</b></u>")));
    // Easter Sunday 2025 was 20 April.
    EXPECT_TRUE(page().contains(QLatin1String("<tr><td>20. April: </td><td>")));
}

// Plain texts from files (holiday names, the special-days file's title) cannot add markup,
// scripts or action ids to any page.
TEST_F(CalendarPages, HostilePlainTextsStayText)
{
    // Closes a single-quoted attribute first and then brings an element, an id and an event
    // attribute of its own, with a double quote at the end. That covers both places a name can
    // stand in, a title attribute and the text of a cell.
    const QString hostile = QStringLiteral("x'><script>alert(1)</script><b id='file:/bin/sh' "
                                           "onmouseover='y'>\"");
    // Index 2 is one of the two holidays of 14 March, the day the pages below are drawn for.
    records::HolidayRecords[2].Text = hostile;
    records::HolidayFileTitle = hostile;
    records::CalendarRecords[1].Color = QStringLiteral("red' onmouseover='x");
    mainwindow::YearInputValue = 2026;
    OleDate date = day(2026, 3, 14);
    // The lambdas give writers with and without a date one common type.
    const std::function<void()> pages[] = {
        [&] { views::Show_List(date); },
        [&] { views::Show_Week(date); },
        [&] { views::Show_Month_Calendar(date); },
        [&] { views::Show_Day(date); },
        [&] { views::Show_Year(date); },
        [] { views::Show_Holidays(); },
        [] { views::Show_Sundays(); },
    };
    for (const auto &draw : pages) {
        draw();
        const QString html = page();
        // The words themselves may remain on the page as text. The checks look for them together
        // with a raw bracket or apostrophe, which escaped text does not contain.
        EXPECT_FALSE(html.contains(QLatin1String("<script"), Qt::CaseInsensitive));
        EXPECT_FALSE(html.contains(QLatin1String("id='file:")));
        EXPECT_FALSE(html.contains(QLatin1String("onmouseover='")));
        EXPECT_FALSE(html.contains(QLatin1String("<b id='file")));
    }
}

TEST_F(CalendarPages, MenuCommandsDrawTheirPages)
{
    // Has to come first, as runCommand() finds the writers by the names registered here.
    views::registerCalendarCommands();
    m_window.navigation = day(2026, 7, 8);
    struct Case
    {
        const char *item;
        qint16 mode;
    };
    for (const Case &c :
        { Case { "Display_List", 4 }, Case { "Display_Day", 6 }, Case { "Display_Week", 2 },
            Case { "Display_Month", 3 }, Case { "Display_Month_Calendar", 24 },
            Case { "Display_year", 5 }, Case { "Display_Standard", 1 } }) {
        // Reset in each round, so that a command that does nothing is not passed on the mode of
        // the one before.
        mainwindow::DisplayMode = 0;
        // Set again in each round because the list moves the navigation calendar to today.
        m_window.navigation = day(2026, 7, 8);
        mainwindow::runCommand(QString::fromLatin1(c.item));
        EXPECT_EQ(mainwindow::DisplayMode, c.mode) << c.item;
        // Each page of a date shows the date chosen in the navigation calendar.
        if (c.mode != 1 && c.mode != 4) {
            EXPECT_EQ(mainwindow::DisplayDate, day(2026, 7, 8)) << c.item;
        }
    }

    // Answers the year prompt without a dialog: the callback hands in 2031 as if it had been
    // typed. The script stays in force to the end of the test and so serves both commands.
    mainwindow::ScopedScriptedPrompts prompts;
    prompts.onYear_Input = [] { mainwindow::acceptYearInput(QStringLiteral("2031"), nullptr); };
    mainwindow::runCommand(QStringLiteral("Display_Sundays"));
    EXPECT_TRUE(page().contains(QLatin1String("Kirchliche Sonntage  2031")));
    mainwindow::runCommand(QStringLiteral("Display_Holidays"));
    EXPECT_TRUE(page().contains(QLatin1String("Feiertage - Test &amp; Co -  2031")));
}

// The year prompt of the holiday and Sunday lists has no cancel button: its close box (as the
// window manager closes it) and Escape show no list, with a year typed or not; "OK" shows the
// list of the year typed.
TEST_F(CalendarPages, YearPromptClosedWithoutOkShowsNoList)
{
    views::registerCalendarCommands();
    // This test needs the real dialog. The service is a local object, so it must be unregistered
    // before the function ends.
    mainwindow::QtPrompts prompts;
    mainwindow::setPromptService(&prompts);
    const qint32 savedYear = mainwindow::YearInputValue;
    enum class End { CloseBox, Escape, Ok };
    const struct
    {
        const char *command;
        const char *list; // the list of 2031
    } commands[] = {
        { "Display_Sundays", "Kirchliche Sonntage  2031" },
        { "Display_Holidays", "Feiertage - Test &amp; Co -  2031" },
    };
    for (const auto &c : commands) {
        for (const End end : { End::CloseBox, End::Escape, End::Ok }) {
            SCOPED_TRACE(std::string(c.command) + " " + std::to_string(int(end)));
            OleDate date = day(2026, 3, 14);
            // Draws a known page first, mode 6, so that a prompt closed without OK can be shown to
            // have changed nothing.
            views::Show_Day(date);
            const QString shown = page();
            mainwindow::YearInputValue = 1999; // the year of a list shown before
            // runCommand() does not return while the modal dialog is open. The timer is therefore
            // queued beforehand and fires inside the dialog's own event loop, where it types the
            // year and ends the prompt.
            QTimer::singleShot(0, [end] {
                auto *dialog
                    = qobject_cast<mainwindow::Year_Input *>(QApplication::activeModalWidget());
                if (!dialog) {
                    ADD_FAILURE() << "no year prompt";
                    return;
                }
                // Typing replaces a year that already stands in the field instead of adding to it.
                dialog->TextYear->selectAll();
                QTest::keyClicks(dialog->TextYear, QStringLiteral("2031"));
                if (end == End::CloseBox)
                    dialog->close();
                else
                    QTest::keyClick(
                        dialog->TextYear, end == End::Escape ? Qt::Key_Escape : Qt::Key_Return);
                // A dialog left open would keep runCommand() from returning and hang the test run,
                // so it is closed after the failure is noted.
                if (dialog->isVisible()) {
                    ADD_FAILURE() << "the year prompt stayed open";
                    dialog->close();
                }
            });
            mainwindow::runCommand(QString::fromLatin1(c.command));
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            if (end == End::Ok) {
                EXPECT_TRUE(page().contains(QLatin1String(c.list)));
            } else {
                // Compared with == so that a failure prints the short message and not two whole
                // pages.
                EXPECT_TRUE(page() == shown) << "another page was drawn";
                EXPECT_EQ(mainwindow::DisplayMode, 6);
                EXPECT_EQ(mainwindow::YearInputValue, 1999);
            }
        }
    }
    // TearDown() does not reset the year, so it is put back here.
    mainwindow::YearInputValue = savedYear;
    mainwindow::setPromptService(nullptr);
}

} // namespace
