/*
 * Clicks on navigation elements are fed to the click dispatcher by element id, and the tests
 * compare which page gets drawn for which date. The fixture swaps the page writers for lambdas
 * that append a line such as "day 2026-02-28" to a list, and the link opener for one that records
 * URLs, so no view or desktop program is needed. The display mode and date are globals, which the
 * click helper sets before it dispatches. Two URL builders are also called directly, without a
 * click.
 */
#include "../compute/textsupport.h"
#include "actions/clickdispatcher.h"
#include "actions/navigationactions.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/prompts.h"
#include "mainwindow/viewdispatcher.h"
#include "records/notesfile.h"
#include "testsupport.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace textsupport;
using platform::OleDate;

namespace {

class Navigation : public testing::Test
{
protected:
    void SetUp() override
    {
        // Writers and click actions are process-wide, so both are saved before anything is
        // replaced, and TearDown puts them back.
        m_savedWriters = mainwindow::pageWriters();
        m_savedActions = actions::clickActions();
        mainwindow::PageWriters &w = mainwindow::pageWriters();
        // Starts from a default-constructed set, so no writer installed earlier stays in place
        // beside the recording ones.
        w = mainwindow::PageWriters();
        // The print flag adds a "p" to the entry, so a month drawn for printing would not match
        // the plain expected text.
        w.show_Month = [this](OleDate &d, bool &print) {
            m_drawn << QStringLiteral("month ") + platform::isoDate(d) + (print ? "p" : "");
        };
        w.Show_Month_Calendar
            = [this](OleDate &d) { m_drawn << "calendar " + platform::isoDate(d); };
        w.Show_Year = [this](OleDate &d) { m_drawn << "year " + platform::isoDate(d); };
        w.Show_Day = [this](OleDate &d) { m_drawn << "day " + platform::isoDate(d); };
        w.Show_Week = [this](OleDate &d) { m_drawn << "week " + platform::isoDate(d); };
        w.Show_Notes = [this](qint32 &id) { m_drawn << QStringLiteral("note %1").arg(id); };
        w.Show_Notes_From_To = [this](OleDate &from, OleDate &to) {
            m_drawn << "notes " + platform::isoDate(from) + " " + platform::isoDate(to);
        };
        actions::registerNavigationActions();
        actions::setLinkOpener(
            [this](const QUrl &url) { m_opened << url.toString(QUrl::FullyEncoded); });
    }
    void TearDown() override
    {
        mainwindow::pageWriters() = m_savedWriters;
        actions::clickActions() = m_savedActions;
        // The recording opener and writers capture this fixture, so they must be gone before it is
        // destroyed.
        actions::setLinkOpener({});
        // One default record stays at index 0; real notes start at index 1.
        records::NoteRecords = QList<records::NoteRecord>(1);
        mainwindow::DisplayMode = 0;
    }
    // Returns only what this click drew. The opened links are not cleared here and add up over
    // several clicks until a test clears them.
    QStringList click(const QString &id, qint16 displayMode, OleDate displayDate)
    {
        m_drawn.clear();
        mainwindow::DisplayMode = displayMode;
        mainwindow::DisplayDate = displayDate;
        platform::PageEvent event;
        event.id = id;
        actions::mWbrDoc_onmouseup(event);
        return m_drawn;
    }

    mainwindow::PageWriters m_savedWriters;
    actions::ClickActions m_savedActions;
    QStringList m_drawn;
    QStringList m_opened;
};

// One click: the element id, the display mode and date before it, and the single entry it must
// draw.
struct NavCase
{
    const char *id;
    qint16 mode;
    OleDate shown;
    const char *drawn;
};

TEST_F(Navigation, PeriodButtonsAndYearCells)
{
    // Month and year steps land on the first of the month, so 31 March back gives 1 February and
    // 29 February 2024 back gives 1 February 2023. Day and week steps count days: 14 March plus 7
    // is 21 March. The jump ids carry their own date, which replaces the one shown.
    const NavCase cases[] = {
        { "prevmonth", 3, day(2026, 3, 31), "month 2026-02-01" },
        { "nextmonth", 3, day(2026, 1, 31), "month 2026-02-01" },
        { "nextmonth", 24, day(2026, 12, 5), "calendar 2027-01-01" },
        { "prevyear", 5, day(2024, 2, 29), "year 2023-02-01" },
        { "nextyear", 5, day(2024, 7, 9), "year 2025-07-01" },
        { "prevday", 6, day(2026, 3, 1), "day 2026-02-28" },
        { "nextweek", 2, day(2026, 3, 14), "week 2026-03-21" },
        { "jump_to_month_2026-05-01", 24, day(2026, 3, 1), "month 2026-05-01" },
        { "jump_to_day_2026-05-02", 5, day(2026, 3, 1), "day 2026-05-02" },
        { "jump_to_week_2026-05-04", 5, day(2026, 3, 1), "week 2026-05-04" },
        { "date_jump_2026-06-01", 1, day(2026, 3, 1), "day 2026-06-01" },
    };
    // Comparing whole lists also fails when a click draws twice or not at all.
    for (const NavCase &c : cases)
        EXPECT_EQ(click(QString::fromLatin1(c.id), c.mode, c.shown),
            QStringList { QString::fromLatin1(c.drawn) })
            << c.id;
}

TEST_F(Navigation, ChoosingADateAndGoingBack)
{
    mainwindow::ScopedScriptedPrompts prompts;
    prompts.onDate_input = [] {
        mainwindow::DateInputValue = day(2026, 7, 15);
        mainwindow::DateInputCancelled = false;
    };
    // The same button serves both month views; mode 24 draws the calendar and mode 3 the month
    // page, each with the chosen day unchanged.
    EXPECT_EQ(click(QStringLiteral("selmonth"), 24, day(2026, 3, 1)),
        QStringList { "calendar 2026-07-15" });
    EXPECT_EQ(
        click(QStringLiteral("selmonth"), 3, day(2026, 3, 1)), QStringList { "month 2026-07-15" });
    // A closed prompt draws the period shown again.
    prompts.onDate_input = {};
    EXPECT_EQ(
        click(QStringLiteral("selday"), 6, day(2026, 3, 9)), QStringList { "day 2026-03-09" });

    // Going back from mode 11 takes the view from this stored mode, here 3 for the month, and the
    // date from the current display date.
    mainwindow::CalendarDisplayMode = 3;
    EXPECT_EQ(
        click(QStringLiteral("back"), 11, day(2026, 4, 2)), QStringList { "month 2026-04-02" });
}

TEST_F(Navigation, NoteLinks)
{
    records::NoteRecords = QList<records::NoteRecord>(2);
    records::NoteRecords[1].Id = 41;
    records::NoteRecords[1].EntryDate = at(2026, 3, 1, 14, 5);
    EXPECT_EQ(
        click(QStringLiteral("notes_jump_2026-03-01_14:05"), 1, 0), QStringList { "note 41" });
    // The note moved to another minute: the notes of the link's day.
    EXPECT_EQ(click(QStringLiteral("notes_jump_2026-03-01_14:06"), 1, 0),
        QStringList { "notes 2026-03-01 2026-03-01" });
    // 30 February does not exist, so the link draws nothing, not even the notes of a day.
    EXPECT_TRUE(click(QStringLiteral("notes_jump_2026-02-30_14:05"), 1, 0).isEmpty());
}

TEST_F(Navigation, LinksGoToTheDesktopAndRedrawThePage)
{
    EXPECT_EQ(click(QStringLiteral("https://example.org/a?b=c"), 3, day(2026, 3, 5)),
        QStringList { "month 2026-03-05" });
    EXPECT_EQ(m_opened, QStringList { "https://example.org/a?b=c" });
    m_opened.clear();
    click(QStringLiteral("mailto:anna@example.org"), 3, day(2026, 3, 5));
    EXPECT_EQ(m_opened, QStringList { "mailto:anna@example.org" });

    const QString folder = testsupport::freshFolder(QStringLiteral("links"));
    const QString document = folder + QStringLiteral("/Brief.TXT");
    const QString program = folder + QStringLiteral("/run.sh");
    const QString entry = folder + QStringLiteral("/start.desktop");
    for (const QString &path : { document, program, entry })
        testsupport::writeBytes(path, "x");
    // The script gets the owner's execute bit, which sets it apart from the plain text file; the
    // desktop entry is told apart without one.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
    m_opened.clear();
    for (const QString &path : { document, program, entry, folder + QStringLiteral("/fehlt.txt") })
        click(QStringLiteral("file:") + path, 3, day(2026, 3, 5));
    // Four clicks were made, but only the text file was opened, its upper-case extension
    // notwithstanding. The script, the desktop entry and the missing file leave no entry.
    EXPECT_EQ(m_opened, QStringList { QUrl::fromLocalFile(document).toString() });
    EXPECT_TRUE(actions::webOrMailUrl(QStringLiteral("javascript:alert(1)")).isEmpty());
}

TEST_F(Navigation, BirthdayMailIsEncoded)
{
    // Both templates are already percent-encoded, while the first name is put in as plain text.
    // The result must hold "%20" and not "%2520", and the "ü" becomes its UTF-8 bytes, %C3%BC. The
    // surname does not appear because the template has no place for it.
    settings::SettingEmailSubject = QStringLiteral("Alles%20Gute%20zum%20Geburtstag");
    settings::SettingEmailText = QStringLiteral(
        "Hallo%20<vorname>%0D%0A%0D%0AAlles%20Gute%20zum%20Geburtstag%0D%0A%0D%0Awünscht");
    // Expected from Python's urllib.parse.quote with no safe characters.
    EXPECT_EQ(actions::birthdayMailUrl(QStringLiteral("anna@example.org"),
                  QStringLiteral("Anna Lena"), QStringLiteral("Groß"))
                  .toString(QUrl::FullyEncoded),
        QStringLiteral(
            "mailto:anna@example.org?subject=Alles%20Gute%20zum%20Geburtstag&body=Hallo%20Anna%"
            "20Lena%0D%0A%0D%0AAlles%20Gute%20zum%20Geburtstag%0D%0A%0D%0Aw%C3%BCnscht"));
    // A name cannot add a query part of its own.
    const QUrl url = actions::birthdayMailUrl(
        QStringLiteral("a@example.org"), QStringLiteral("X&bcc=evil@example.org"), QString());
    // Looks at the fully encoded form, where an ampersand belonging to the name is written as %26
    // and a bare one separates query parts.
    EXPECT_FALSE(url.toString(QUrl::FullyEncoded).contains(QLatin1String("&bcc=")));
}

} // namespace
