/*
 * Checks the standard view, its to-do block and the month list by letting the view code write into
 * the shared main document and then reading the HTML back. The fixture loads a small calendar,
 * categories and holidays into program-wide globals, so its teardown has to put them back for the
 * tests that follow. A recording window and a scroll recorder stand in for the user interface and
 * show what a view did besides writing the page. Some tests compare whole pages with golden files,
 * others look for single pieces of markup, and a test that changes a setting must show the view
 * again before it reads the page.
 */
#include "mainwindow/history.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/folders.h"
#include "records/holidayrecord.h"
#include "views/inserts.h"
#include "views/monthlist.h"
#include "views/standardview.h"
#include "views/stylesheets.h"
#include "viewsupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace textsupport;
using namespace viewsupport;
using records::CalendarRecord;

namespace {

// Keeps the scroll requests of the main document in the order they arrive. The list is not cleared
// between two pages of one test, so later checks look at its last item.
class ScrollRecorder : public platform::HtmlDocument::Observer
{
public:
    void documentClosed(const platform::HtmlDocument &) override { }
    void scrollIntoView(const QString &id) override { scrolled << id; }
    QStringList scrolled;
};

CalendarRecord entry(qint32 id, const QString &kind, platform::OleDate start, const QString &text,
    const QString &category, int daysBefore = 0)
{
    CalendarRecord r = record(kind, start, text);
    r.Id = id;
    r.Category = category;
    r.DaysBefore = daysBefore;
    return r;
}

// The example calendar; the test clock stands at Saturday 14 March 2026, 9:30.
QList<CalendarRecord> exampleCalendar()
{
    QList<CalendarRecord> list;
    CalendarRecord dentist = entry(1, QStringLiteral("none"), at(2026, 3, 14, 10, 0),
        QStringLiteral("Zahnarzt"), QStringLiteral("Nicht abgelegt"));
    dentist.Color = QStringLiteral("#FF0000");
    dentist.AddTime = records::True;
    list << dentist;
    // The yearly date falls on 16 March 2026. With 3 lead days it shows from 13 March, so it is on
    // the page of the 14th.
    list << entry(2, QStringLiteral("yearly_exact"), at(1980, 3, 16, 0, 0),
        QStringLiteral("Geburtstag Anna"), QStringLiteral("Geburtstag"), 3);
    CalendarRecord tax = entry(3, QStringLiteral("todo"), at(2026, 3, 1, 0, 0),
        QStringLiteral("Steuer"), QStringLiteral("Termin"));
    list << tax;
    list << entry(4, QStringLiteral("always"), at(2026, 1, 1, 0, 0),
        QStringLiteral("Wasser trinken"), QStringLiteral("Sonstiges"));
    // Ten lead days before 20 March reach back to 10 March, so the entry is already due on the
    // 14th. The lower-case category has to be matched to "Termin".
    list << entry(5, QStringLiteral("none"), at(2026, 3, 20, 18, 0), QStringLiteral("Elternabend"),
        QStringLiteral("termin"), 10);
    // Date and lead days would both put this entry on the page; the category that no list entry
    // matches is what keeps it off.
    list << entry(6, QStringLiteral("none"), at(2026, 3, 14, 8, 0), QStringLiteral("Nirgends"),
        QStringLiteral("Unbekannt"), 5);
    // Starts four hours after the dentist entry but has the higher priority, so a view that sorted
    // by time alone would put the two in the wrong order.
    CalendarRecord urgent = entry(7, QStringLiteral("none"), at(2026, 3, 14, 14, 0),
        QStringLiteral("Wichtig"), QStringLiteral("NICHT ABGELEGT"));
    urgent.Priority = 5;
    list << urgent;
    // One lead day before 15 March is the 14th itself, the edge at which a coming entry begins to
    // show.
    list << entry(8, QStringLiteral("none"), at(2026, 3, 15, 9, 0), QStringLiteral("Rasen mähen"),
        QStringLiteral("Haus & Garten (alt)"), 1);
    return list;
}

class Pages : public testing::Test
{
protected:
    void SetUp() override
    {
        exampleSettings();
        defaultCategories();
        dayDiffTexts();
        settings::CategoryEntry garden;
        garden.Name = QStringLiteral("Haus & Garten (alt)");
        settings::EventCategories << garden;
        settings::EventCategories[2].AddCategory = 1; // Termin
        records::CalendarRecords = calendar(exampleCalendar());
        // The list starts with one default record at index 0, so the two holidays appended below
        // land at indexes 1 and 2.
        records::HolidayRecords = QList<records::HolidayRecord>(1);
        records::HolidayRecord probe;
        probe.Text = QStringLiteral("Tag der <Probe>");
        probe.Kind = QStringLiteral("date");
        probe.Day = 14;
        probe.Month = 3;
        records::HolidayRecords << probe;
        // The copy keeps the kind and the month, so changing the day to 19 makes this holiday 19
        // March.
        records::HolidayRecord other = probe;
        other.Text = QStringLiteral("Frühlingsfest");
        other.Day = 19;
        records::HolidayRecords << other;
        // An empty history lets a test expect its first view at index 1.
        mainwindow::clearHistory();
        platform::setProgramFolder(testsupport::dataPath(QStringLiteral("views/program")));
        views::BuildStyleSheets();
        platform::mainDocument().setObserver(&m_scrolls);
    }
    void TearDown() override
    {
        // The observer is a member of the fixture, while the document outlives it. Without this
        // call the document would keep a pointer to a destroyed object.
        platform::mainDocument().setObserver(nullptr);
        platform::setProgramFolder(QStringLiteral(CORVESSA_PROGRAM_DIR));
        records::CalendarRecords = QList<CalendarRecord>(1);
        records::HolidayRecords = QList<records::HolidayRecord>(1);
        // Tests write to the global settings and the setup appends a category, so both helpers run
        // again here.
        exampleSettings();
        defaultCategories();
    }
    static QString page() { return platform::mainDocument().text(); }
    // The page without its style element, which the style tests cover.
    static QString body()
    {
        // The result begins with the marker itself. If the marker is missing, indexOf gives -1 and
        // mid returns the whole page.
        const QString text = page();
        return text.mid(text.indexOf(QLatin1String("</head><body>")));
    }

    ScopedRecordingWindow m_window;
    ScrollRecorder m_scrolls;
};

TEST_F(Pages, StandardViewAsGolden)
{
    settings::CSSClassicText = QStringLiteral("  div.headline { color: #1a4f8b; }  ");
    views::Show_Classic();
    expectGolden(page(), QStringLiteral("classic.html"));
}

TEST_F(Pages, StandardViewFrame)
{
    // Starts from the month list's mode, so that the 1 expected below must come from the call.
    mainwindow::DisplayMode = 3;
    views::Show_Classic();
    EXPECT_EQ(mainwindow::DisplayMode, 1);
    EXPECT_EQ(mainwindow::CalendarDisplayMode, 1);
    EXPECT_EQ(m_window.resizes, 1);
    EXPECT_EQ(m_window.timer, 1);
    // Show_Classic leaves the tooltip alone; the click handler tested further down is what sets it
    // and switches the busy state on and off.
    EXPECT_EQ(m_window.tooltip, QStringLiteral("(kept)"));
    EXPECT_EQ(m_window.navigation, platform::Now());
    // Stops the test here if the entry is missing, because the next line reads index 1.
    ASSERT_EQ(mainwindow::HistoryIndex, 1);
    EXPECT_EQ(mainwindow::ViewHistory[1].Key, QStringLiteral("classic"));
    // The navigation calendar's month: 31 marks; the 14th and the 16th have entries.
    ASSERT_EQ(m_window.bolds.size(), 31);
    // The marks are counted from 0, so index 13 is the 14th. The mark on the 16th comes from the
    // yearly entry that began in 1980.
    EXPECT_EQ(m_window.bolds[13], qMakePair(day(2026, 3, 14), true));
    EXPECT_EQ(m_window.bolds[15], qMakePair(day(2026, 3, 16), true));
    EXPECT_EQ(m_window.bolds[16], qMakePair(day(2026, 3, 17), false));
    EXPECT_TRUE(m_window.busyCalls.isEmpty());

    m_window.tooltip.clear();
    views::Display_Standard_Click();
    EXPECT_EQ(m_window.tooltip, views::EventTooltip);
    EXPECT_EQ(m_window.busyCalls, QList<bool>({ true, false }));
}

TEST_F(Pages, StandardViewSelection)
{
    views::Show_Classic();
    const QString html = body();
    // Higher priority first; then the time of day.
    EXPECT_LT(html.indexOf(QLatin1String("Wichtig")), html.indexOf(QLatin1String("Zahnarzt")));
    EXPECT_TRUE(html.contains(QLatin1String("class='day2' ")));
    EXPECT_TRUE(html.contains(QLatin1String("class='day' ")));
    // A category in other letters stands under its category; an unknown one nowhere.
    EXPECT_GT(html.indexOf(QLatin1String("Elternabend")),
        html.indexOf(QLatin1String("<div class='category_Termin'>Termin</div>")));
    EXPECT_FALSE(html.contains(QLatin1String("Nirgends")));
    // The escaped category name in its heading, its class name with "_".
    EXPECT_TRUE(html.contains(
        QLatin1String("<div class='category_Haus___Garten__alt_'>Haus &amp; Garten (alt)</div>")));
    // Looks at the whole page because body() cuts off the style rules. Each blank, "&" and bracket
    // becomes its own "_": " & " gives three, " (" gives two and ")" gives one.
    EXPECT_TRUE(page().contains(QLatin1String("div.category_Haus___Garten__alt_ {")));
    // Today's to-do with its category name, counted nowhere else.
    EXPECT_TRUE(html.contains(QLatin1String("<div class='todo-header'>Aufgaben<br></div>")));
    // The id holds the record's Id 3 and the day of the test clock, not the to-do's start on 1
    // March.
    EXPECT_TRUE(html.contains(QLatin1String("<div style=color:#000000; class='todo'  "
                                            "id='todo-ed_3_0_2026-03-14' >Termin: Steuer</div>")));
    EXPECT_EQ(html.count(QLatin1String("Steuer")), 1);

    // No lead days: only today's entries.
    settings::SettingGlobalDaysBefore = 0;
    views::Show_Classic();
    // These two entries have 3 and 10 lead days of their own; the global 0 overrules both.
    EXPECT_FALSE(body().contains(QLatin1String("Geburtstag Anna")));
    EXPECT_FALSE(body().contains(QLatin1String("Elternabend")));
    EXPECT_TRUE(body().contains(QLatin1String("Zahnarzt")));

    settings::SettingDisplayHolidays = 0;
    views::Show_Classic();
    EXPECT_FALSE(body().contains(QLatin1String("Probe")));
}

TEST_F(Pages, StandardViewShowsAtMost200Entries)
{
    QList<CalendarRecord> many;
    // Entries 1 to 150 fill the first category and 151 to 250 go to "Termin". The limit runs
    // across categories: 150 and the next 50 make 200, so E200 is the last one shown.
    for (int i = 1; i <= 250; ++i) {
        many << entry(i, QStringLiteral("none"), at(2026, 3, 14, 12, 0),
            QStringLiteral("E%1").arg(i, 3, 10, QLatin1Char('0')),
            i <= 150 ? QStringLiteral("Nicht abgelegt") : QStringLiteral("Termin"));
    }
    // Its category comes after the limit is used up, so not even the category's heading may
    // appear.
    many << entry(300, QStringLiteral("none"), at(2026, 3, 14, 12, 0), QStringLiteral("Spät"),
        QStringLiteral("Sonstiges"));
    records::CalendarRecords = calendar(many);
    views::Show_Classic();
    const QString html = body();
    EXPECT_EQ(html.count(QLatin1String("id='edit_")), 200);
    EXPECT_TRUE(html.contains(QLatin1String("E200")));
    EXPECT_FALSE(html.contains(QLatin1String("E201")));
    EXPECT_FALSE(html.contains(QLatin1String("category_Sonstiges'")));
    EXPECT_TRUE(html.contains(QLatin1String(
        "<font color=red>mehr als 200 Ereignisse werden nicht angezeigt</font>\n</body></html>")));
}

TEST_F(Pages, TodoFinishedToday)
{
    CalendarRecord done = entry(9, QStringLiteral("todo"), at(2026, 3, 1, 0, 0),
        QStringLiteral("Erledigt"), QStringLiteral("Nicht abgelegt"));
    done.EndKind = QStringLiteral("date");
    // The end date is the test clock's day, which makes the to-do finished today and still listed.
    done.EndDate = day(2026, 3, 14);
    records::CalendarRecords = calendar({ done });
    views::Show_Classic();
    EXPECT_TRUE(body().contains(QLatin1String("class='todo-finished'")));
    // A date of 0 is passed by reference and comes back as the current time.
    platform::OleDate today = 0;
    // InsertToDos writes only a fragment, so the test opens and closes the document around it. The
    // exact comparison below needs a page that holds nothing else.
    platform::mainDocument().open();
    views::InsertToDos(today);
    EXPECT_EQ(today, platform::Now());
    platform::mainDocument().close();
    EXPECT_EQ(page(),
        QStringLiteral("<div class='todo-header'>Aufgaben:</div>\n<div style='color:#000000;' "
                       "class='todo-finished' id='todo-ed_9_0_2026-03-14' >Erledigt</div>\n"));
}

TEST_F(Pages, MonthListAsGolden)
{
    // The three lists are read by the same index, with index 0 left blank. Group 1 names 18 and 14
    // March 2026 as year, month and day, each closed by "|".
    settings::SpecialDaysBackColors = { 0, 0x41F3C7 };
    settings::SpecialDaysTextColors = { 0, 0 };
    settings::SpecialDaysStrings = { QString(), QStringLiteral("20260318|20260314|") };
    // The setup built the style sheets before these colours were set, so they have to be built
    // again.
    views::BuildStyleSheets();
    settings::CSSMonthText = QStringLiteral("td.weekday { border: 0; }\r\n");
    platform::OleDate date = day(2026, 3, 10);
    bool print = false;
    views::show_Month(date, print);
    expectGolden(page(), QStringLiteral("month.html"));
    EXPECT_EQ(m_scrolls.scrolled, QStringList({ QStringLiteral("new_2026-03-10") }));

    print = true;
    views::show_Month(date, print);
    expectGolden(page(), QStringLiteral("month-print.html"));
}

TEST_F(Pages, MonthListFrameAndRows)
{
    platform::OleDate date = day(2024, 2, 1);
    bool print = false;
    views::show_Month(date, print);
    EXPECT_EQ(mainwindow::DisplayMode, 3);
    EXPECT_EQ(mainwindow::CalendarDisplayMode, 3);
    EXPECT_EQ(mainwindow::DisplayDate, date);
    EXPECT_EQ(m_window.navigation, date);
    EXPECT_EQ(m_window.tooltip, views::EventTooltip);
    EXPECT_EQ(m_window.timer, 1);
    EXPECT_EQ(m_window.busyCalls, QList<bool>({ true, false }));
    EXPECT_EQ(mainwindow::ViewHistory.last().Key, QStringLiteral("month"));
    // February 2024 is in a leap year, so the list needs 29 rows, one for each day.
    EXPECT_EQ(page().count(QLatin1String("<tr>\n<td class=")), 29);
    // The 1st leaves the page at its top.
    EXPECT_TRUE(m_scrolls.scrolled.isEmpty());
    EXPECT_TRUE(page().contains(QLatin1String("<td class=\"weekday-data\"><br></td>")));

    date = day(2026, 4, 30);
    views::show_Month(date, print);
    EXPECT_EQ(page().count(QLatin1String("<tr>\n<td class=")), 30);
    // Only the last request counts here, since the recorder keeps those of earlier pages too.
    EXPECT_EQ(m_scrolls.scrolled.last(), QStringLiteral("new_2026-04-30"));
    // The to-dos due today also on another month.
    EXPECT_TRUE(page().contains(QLatin1String("id='todo-ed_3_0_2026-03-14' ")));

    settings::SettingDisplayHolidays = 0;
    settings::SettingDisableTooltips = true;
    // This marker shows that the view does not touch the tooltip when tooltips are disabled.
    m_window.tooltip = QStringLiteral("(kept)");
    date = day(2026, 3, 1);
    views::show_Month(date, print);
    EXPECT_FALSE(page().contains(QLatin1String("Frühlingsfest")));
    // With holidays switched off the row for the 19th stays, but the name of the day's holiday is
    // gone.
    EXPECT_TRUE(page().contains(QLatin1String(
        "<td class=\"weekday\"><span id=\"new_2026-03-19\">Do, 19. Mrz</span></td>")));
    EXPECT_EQ(m_window.tooltip, QStringLiteral("(kept)"));
}

} // namespace
