/*
 * Checks the event list, the to-do list and the calendar search by the HTML they write, against
 * golden pages and by single pieces of markup. The fixture fills the global calendar with five
 * records and sets the sort order, date forms and program folder; a test then calls a view and
 * reads the result from the main document through page(). Because that state is global, SetUp
 * builds it anew for each fixture test and TearDown clears the records and the search text. The
 * highlighting test works on plain strings and needs no fixture.
 */
#include "compute/dateformats.h"
#include "compute/displaytexts.h"
#include "diary/globalsearch.h"
#include "mainwindow/commands.h"
#include "mainwindow/history.h"
#include "mainwindow/prompts.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/folders.h"
#include "views/calendarcommands.h"
#include "views/eventlist.h"
#include "views/recordsearch.h"
#include "views/stylesheets.h"
#include "views/todolist.h"
#include "viewsupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace textsupport;
using namespace viewsupport;
using platform::OleDate;
using records::CalendarRecord;

namespace {

// Adds the id and category to what record() builds. The text is HTML already, the category plain
// text, so the same "&" is given as "&amp;" in one and bare in the other.
CalendarRecord item(qint32 id, const QString &kind, OleDate start, const QString &text,
    const QString &category = QStringLiteral("Termin"))
{
    CalendarRecord r = record(kind, start, text);
    r.Id = id;
    r.Category = category;
    return r;
}

// The counts in the tests rest on these five records: one entry, a birthday and three to-dos, of
// which one is ticked and one belongs to an additional file. A record added here changes the
// hidden rows, the hits of a blank search and the golden pages.
class Lists : public testing::Test
{
protected:
    void SetUp() override
    {
        exampleSettings();
        defaultCategories();
        dayDiffTexts();
        // The sorting is global and outlives a test, and MenuCommands changes it, so the row order
        // of the golden pages depends on this reset.
        views::EventListSortColumn = 0;
        views::EventListSortAscending = 0;
        views::TodoListSortColumn = 0;
        views::TodoListSortAscending = 0;
        QList<CalendarRecord> list;
        list << item(1, QStringLiteral("none"), at(2026, 3, 20, 9, 0),
            QStringLiteral("Bäcker &amp; Konditor"), QStringLiteral("Haus & <Hof>"));
        list << item(2, QStringLiteral("todo"), day(2026, 3, 1), QStringLiteral("Zaun streichen"));
        list.last().Priority = 3;
        list << item(3, QStringLiteral("todo"), day(2026, 3, 2), QStringLiteral("Steuer"));
        list.last().EndKind = QStringLiteral("date");
        list.last().EndDate = day(2026, 3, 12);
        // The only ticked record: its box is the one expected CHECKED, and its row the one left
        // visible when only ticked records are shown.
        list.last().Selected = records::True;
        // Id 0 with source index 4 gives the "edit_0_4_" that EventListRows looks for, and the
        // year 100 stands for a birthday whose year is not known.
        CalendarRecord birthday = item(0, QStringLiteral("yearly_exact"), day(100, 3, 16),
            QStringLiteral("Geburtstag Eva"), QStringLiteral("Geburtstag"));
        birthday.SourceIndex = 4;
        list << birthday;
        CalendarRecord other = item(
            -2, QStringLiteral("todo"), day(2026, 3, 5), QStringLiteral("Fremd&nbsp;Aufgabe"));
        other.SourceIndex = -2;
        list << other;
        records::CalendarRecords = calendar(list);
        compute::DateFormat = QStringLiteral("dd.MM.yyyy");
        compute::DayMonthFormat = QStringLiteral("dd.MM.");
        // The search reads the texts the last page built.
        compute::BuildDisplayTexts(records::CalendarRecords, 1, 5, platform::Now(), false);
        mainwindow::clearHistory();
        // The pages are written with the test data's program folder; TearDown sets the built-in
        // one again for the tests that follow.
        platform::setProgramFolder(testsupport::dataPath(QStringLiteral("views/program")));
    }
    void TearDown() override
    {
        platform::setProgramFolder(QStringLiteral(CORVESSA_PROGRAM_DIR));
        // One blank element stays, since the records count from 1.
        records::CalendarRecords = QList<CalendarRecord>(1);
        mainwindow::SearchString.clear();
        exampleSettings();
        defaultCategories();
    }
    // Gives whatever page was written last, so a test has to read it before it calls the next
    // view.
    static QString page() { return platform::mainDocument().text(); }

    // As a member it exists before SetUp runs and until TearDown is over, and it keeps the timer
    // and tooltip that a view sets.
    ScopedRecordingWindow m_window;
};

TEST_F(Lists, PagesAsGolden)
{
    // A variable and not a plain 0, because Show_Event_List takes it by reference and may write to
    // it.
    qint16 all = 0;
    views::Show_Event_List(all);
    expectGolden(page(), QStringLiteral("eventlist.html"));
    views::Show_Todo_List();
    expectGolden(page(), QStringLiteral("todolist.html"));
    mainwindow::SearchString = QStringLiteral("a");
    views::SearchText();
    expectGolden(page(), QStringLiteral("search.html"));
}

TEST_F(Lists, EventListRows)
{
    // -1 asks for the ticked records only. The view sets it back to 0, which the next line checks.
    qint16 onlyTicked = -1;
    views::Show_Event_List(onlyTicked);
    EXPECT_EQ(onlyTicked, 0);
    EXPECT_EQ(mainwindow::DisplayMode, 11);
    // The reminder loop runs on the list too.
    EXPECT_EQ(m_window.timer, 1);
    EXPECT_EQ(m_window.tooltip, views::RecordTooltip);
    const QString html = page();
    // All five rows are written; the four that are not ticked are merely hidden.
    EXPECT_EQ(html.count(QLatin1String("<tr class='hidden' >")), 4);
    // A birthday and a record of the second additional file: no box, their letters.
    EXPECT_EQ(html.count(QLatin1String("<td>&#160<input type='hidden'></td>")), 2);
    EXPECT_TRUE(html.contains(QLatin1String("<td><span>G</span></td>")));
    EXPECT_TRUE(html.contains(QLatin1String("<td><span>D2</span></td>")));
    // The id keeps the full date with its year, 0100-03-16, while the text the user sees is only
    // 16.03.
    EXPECT_TRUE(html.contains(QLatin1String("id='edit_0_4_0100-03-16' >16.03.</span>")));
    // Each box carries its record's id (the ticks are read by it), the ticked one CHECKED;
    // no box or cell carries a name, which nothing reads.
    EXPECT_TRUE(html.contains(QLatin1String("<input type=\"checkbox\" id=\"check_3\" CHECKED>")));
    EXPECT_TRUE(html.contains(QLatin1String("<input type=\"checkbox\" id=\"check_1\">")));
    EXPECT_FALSE(html.contains(QLatin1String("name=\"event_")));
    EXPECT_FALSE(html.contains(QLatin1String("name='event_")));
    // The category is plain text.
    EXPECT_TRUE(html.contains(QLatin1String(">Haus &amp; &lt;Hof&gt;</span>")));
}

TEST_F(Lists, TodoListRows)
{
    views::Show_Todo_List();
    const QString html = page();
    EXPECT_EQ(mainwindow::DisplayMode, 13);
    // Three of the five records are to-dos, the one of the additional file among them.
    EXPECT_EQ(html.count(QLatin1String("<tr><td>")), 3);
    // The additional file's to-do cannot be deleted here.
    EXPECT_EQ(html.count(QLatin1String("type=\"checkbox\"")), 2);
    EXPECT_TRUE(html.contains(QLatin1String("<td><span id=\"todo-ed_3_0\">")));
    // The end date of "Steuer", in the form set in SetUp.
    EXPECT_TRUE(html.contains(QLatin1String(">12.03.2026</span></td>")));
    EXPECT_TRUE(html.contains(QLatin1String(">&#160;</span></td>")));
    EXPECT_FALSE(html.contains(QLatin1String("Bäcker")));
}

// The search text is compared with what the reader sees, where a reference such as "&amp;" counts
// as one character, and the mark goes around the markup behind it. "s & h" therefore hits "s &amp;
// H" in "Haus &amp; Hof", whatever the case, and the original letters stay. A hit does not reach
// across a tag: "bc" is not found in "ab<br>cd".
TEST(Highlight, HitsBesideAndNeverInsideReferences)
{
    const QString mark = QStringLiteral("<span style=\"color:black; background-color:yellow;\">");
    const QString end = QStringLiteral("</span>");
    struct Case
    {
        const char *html;
        const char *search;
        QString expected;
    };
    const Case cases[] = {
        { "Haus &amp; Hof", "amp", QStringLiteral("Haus &amp; Hof") },
        { "a&nbsp;b", "nbsp", QStringLiteral("a&nbsp;b") },
        { "Haus &amp; Hof", "&", QStringLiteral("Haus ") + mark + "&amp;" + end + " Hof" },
        { "Haus &amp; Hof", "s & h", QStringLiteral("Hau") + mark + "s &amp; H" + end + "of" },
        { "a&nbsp;b", "b", QStringLiteral("a&nbsp;") + mark + "b" + end },
        { "x<b class='amp'>amp</b>", "amp",
            QStringLiteral("x<b class='amp'>") + mark + "amp" + end + "</b>" },
        { "&lt;b&gt;", "<b>", mark + QStringLiteral("&lt;b&gt;") + end },
        { "ab<br>cd", "bc", QStringLiteral("ab<br>cd") },
        { "Äpfel und äpfel", "äpfel",
            mark + QStringLiteral("Äpfel") + end + " und " + mark + "äpfel" + end },
        { "a.b*c", ".b*", QStringLiteral("a") + mark + ".b*" + end + "c" },
        { "&#39;x&#39;", "'x'", mark + QStringLiteral("&#39;x&#39;") + end },
    };
    for (const Case &c : cases)
        EXPECT_EQ(views::highlightVisible(QString::fromUtf8(c.html), QString::fromUtf8(c.search)),
            c.expected)
            << c.html << " / " << c.search;
}

TEST_F(Lists, SearchIsLiteralAndEscaped)
{
    struct Case
    {
        const char *search;
        int found;
    };
    // Blanks at the ends are dropped before searching, so three blanks find all five records.
    // "amp" finds nothing because "&amp;" is read as "&", ".*" because it is no pattern, and
    // "<hof>" although a category holds it.
    for (const Case &c : { Case { "&", 1 }, Case { "amp", 0 }, Case { " bäcker ", 1 },
             Case { "<hof>", 0 }, Case { ".*", 0 }, Case { "   ", 5 }, Case { "eva", 1 } }) {
        mainwindow::SearchString = QString::fromUtf8(c.search);
        views::SearchText();
        EXPECT_TRUE(page().contains(QStringLiteral("<h1>%1 Datensätze gefunden</h1>").arg(c.found)))
            << c.search;
        // The heading repeats the search text as typed, with its outer blanks, but escaped.
        EXPECT_TRUE(page().contains(QStringLiteral("<h1>Suchergebnis für '")
            + views::escapeHtml(QString::fromUtf8(c.search))
            + QStringLiteral("' im Kalender</h1>")))
            << c.search;
    }
    mainwindow::SearchString = QStringLiteral("<script>x</script>'");
    views::SearchText();
    EXPECT_FALSE(page().contains(QLatin1String("<script>")));
    EXPECT_EQ(
        mainwindow::ViewHistory[mainwindow::HistoryIndex].Key, QStringLiteral("searchevents"));
    // The history keeps the raw text; only the page gets the escaped one.
    EXPECT_EQ(mainwindow::ViewHistory[mainwindow::HistoryIndex].Text, mainwindow::SearchString);
}

// A birthday without a year is kept in the year 100, which no page may show: every page that
// shows a record's start writes day and month only, in the user's form.
TEST_F(Lists, YearlessStartShowsDayAndMonthOnEveryPage)
{
    struct Form
    {
        const char *date;
        const char *dayMonth;
        const char *shown;
    };
    const Form forms[]
        = { { "dd.MM.yyyy", "dd.MM.", "16.03." }, { "yyyy-MM-dd", "MM-dd", "03-16" } };
    struct Page
    {
        const char *name;
        std::function<void()> write;
    };
    const Page pages[] = {
        { "Ereignisliste",
            [] {
                qint16 all = 0;
                views::Show_Event_List(all);
            } },
        { "Suche im Kalender", [] { views::SearchText(); } },
        { "Globale Suche", [] { diary::SearchGlobal(); } },
    };
    // Takes only what stands between tags. Ids may hold the year 0100, as the event list's edit
    // ids do, and must not count here.
    static const QRegularExpression text(QStringLiteral(">([^<]+)<"));
    // Kept to be put back at the end; the checks below do not abort the test, so that point is
    // reached after a failure too.
    const QString dateFormat = compute::DateFormat;
    const QString dayMonthFormat = compute::DayMonthFormat;
    mainwindow::SearchString = QStringLiteral("Eva");
    for (const Form &form : forms) {
        compute::DateFormat = QString::fromLatin1(form.date);
        compute::DayMonthFormat = QString::fromLatin1(form.dayMonth);
        for (const Page &p : pages) {
            // Written again for each form, because the view reads the date form while it builds
            // the page.
            p.write();
            QStringList texts;
            for (const QRegularExpressionMatch &m : text.globalMatch(page()))
                texts << m.captured(1);
            // Compares whole texts, so the day and month must stand alone and not as part of a
            // longer date.
            EXPECT_TRUE(texts.contains(QString::fromLatin1(form.shown)))
                << p.name << " / " << form.date;
            for (const QString &t : texts)
                EXPECT_FALSE(t.contains(QLatin1String("0100")))
                    << p.name << ": " << t.toStdString();
        }
    }
    compute::DateFormat = dateFormat;
    compute::DayMonthFormat = dayMonthFormat;
}

TEST_F(Lists, MenuCommands)
{
    // The commands have to be registered before runCommand can find them by name.
    views::registerListCommands();
    mainwindow::runCommand(QStringLiteral("Edit_List"));
    EXPECT_EQ(mainwindow::DisplayMode, 11);
    // Any column but 0 would do: the command must open the list with its sorting reset.
    views::TodoListSortColumn = 2;
    mainwindow::runCommand(QStringLiteral("Edit_TodoList"));
    EXPECT_EQ(mainwindow::DisplayMode, 13);
    EXPECT_EQ(views::TodoListSortColumn, 0);

    // Answers the search form in place of the user for as long as it lives; onSearchForm plays
    // what is typed.
    mainwindow::ScopedScriptedPrompts prompts;
    // A mode that none of the pages here sets, so finding it unchanged shows that no page was
    // opened.
    mainwindow::DisplayMode = 1;
    mainwindow::SearchString.clear();
    prompts.onSearchForm = [] { mainwindow::SearchString.clear(); };
    mainwindow::runCommand(QStringLiteral("Edit_search"));
    EXPECT_EQ(mainwindow::DisplayMode, 1); // nothing to search: no page
    EXPECT_EQ(mainwindow::SearchFormCaption, QStringLiteral("Suchen in Ereignissen"));
    prompts.onSearchForm = [] { mainwindow::SearchString = QStringLiteral("Zaun"); };
    mainwindow::runCommand(QStringLiteral("Edit_search"));
    EXPECT_TRUE(page().contains(QStringLiteral("<h1>1 Datensätze gefunden</h1>")));
}

} // namespace
