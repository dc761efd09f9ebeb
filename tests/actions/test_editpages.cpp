// The edit pages driven by clicks on their ids, as the page sends them: categories renamed,
// moved and deleted with their records and notes, address-list columns, special-day sets and
// the set dialog.

#include "actions/clickdispatcher.h"
#include "actions/colourdayset.h"
#include "actions/colourdayset_ui.h"
#include "actions/editpages.h"
#include "platform/messages.h"
#include "platform/textutils.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/calendarrecord.h"
#include "records/notesfile.h"
#include "settings/categories.h"
#include "settings/settings.h"
#include "testsupport.h"

#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace actions;
using records::CalendarRecord;
using records::CalendarRecords;
using settings::EventCategories;
using settings::NoteCategories;

namespace {

// EXPECT marks the test as failed on a text that is no date but lets the function go on and
// return. ASSERT could not be used, as it needs a function without a return value.
platform::OleDate isoDay(const char *text)
{
    platform::OleDate date = 0;
    EXPECT_TRUE(platform::parseIsoDate(QString::fromLatin1(text), &date));
    return date;
}

// Colour, icon and group get values that differ from those of the built-in category. A later check
// can thus tell a record that was reset from one that was left alone.
CalendarRecord recordIn(const char *category, const char *text)
{
    CalendarRecord r;
    r.RecurrenceKind = QStringLiteral("none");
    r.EndKind = QStringLiteral("none");
    r.StartDate = r.EndDate = isoDay("2026-03-20");
    r.Category = QString::fromUtf8(category);
    r.Text = r.Summary = QString::fromUtf8(text);
    r.Color = QStringLiteral("#123456");
    r.Icon = QStringLiteral("alt.png");
    r.Group = 2;
    return r;
}

settings::CategoryEntry category(const char *name)
{
    settings::CategoryEntry e;
    e.Name = QString::fromUtf8(name);
    return e;
}

// Works on real calendar and notes files in a fresh folder. Tests can therefore check both the
// lists in memory and what an action has written to disk.
class EditPages : public testing::Test
{
protected:
    void SetUp() override
    {
        m_savedActions = clickActions();
        clickActions() = ClickActions();
        // The table was emptied just before, so the actions it holds from here on are those of the
        // edit pages.
        registerEditPageActions();
        // The dialog hooks are shared too; resetting them keeps a stub set by one test from
        // answering in the next.
        editPageDialogs() = EditPageDialogs();

        const QString folder = testsupport::freshFolder(QStringLiteral("editpages"));
        records::CurrentCalendarFile = folder + QStringLiteral("/kalender.cvk");
        records::calendarFileChosen();
        ASSERT_TRUE(records::NewCalendarFile(records::CurrentCalendarFile));
        records::CurrentNotesFile = folder + QStringLiteral("/notizen.cvn");
        ASSERT_TRUE(records::NewNotesFile(records::CurrentNotesFile));
        records::ReadNotesFile(records::CurrentNotesFile, records::NoteRecords);

        // Index 0 is the built-in category, which cannot be renamed or moved. The numbers in the
        // element ids are indexes into this list, so change-category-text_1 means Arzt.
        EventCategories = { category("Nicht abgelegt"), category("Arzt"), category("Sport"),
            category("Urlaub") };
        // Index 0 is an empty placeholder. Records 1 and 4 spell their category "arzt" and "ARZT",
        // neither like the list's "Arzt", so actions that follow a category must ignore letter
        // case.
        CalendarRecords = { CalendarRecord(), recordIn("arzt", "Zahnarzt"),
            recordIn("Sport", "Laufen"), recordIn("Urlaub", "Meer"), recordIn("ARZT", "Augen") };
        // Counting starts at 1 to leave the placeholder untouched, and each record's Id equals its
        // index.
        for (int i = 1; i < CalendarRecords.size(); ++i) {
            CalendarRecords[i].Id = i;
            CalendarRecords[i].Uid = records::NewEventUid();
        }
        // The file has to hold the records before the first click, since the tests read the
        // results back from it.
        ASSERT_TRUE(write());
    }

    void TearDown() override { clickActions() = m_savedActions; }

    // The last argument is the index of the last record, not the size of the list: with the
    // placeholder and four records it is 4.
    static bool write()
    {
        return records::Write_XMLData(
            records::CurrentCalendarFile, CalendarRecords, records::upperBound(CalendarRecords));
    }

    // A click on the element, with the page's form elements as the page shows them.
    static void click(const QString &id, const QList<platform::FormElementState> &form = {})
    {
        platform::PageEvent event;
        event.id = id;
        event.button = 1;
        event.formElements = form;
        mWbrDoc_onmouseup(event);
    }

    static QList<CalendarRecord> fileRecords()
    {
        // Reading a file replaces the global list. The copy is put back afterwards, so looking at
        // the file does not disturb the state under test.
        const QList<CalendarRecord> memory = CalendarRecords;
        records::ReadCalendarFile(records::CurrentCalendarFile);
        QList<CalendarRecord> read = CalendarRecords;
        CalendarRecords = memory;
        return read;
    }

    static QStringList eventNames()
    {
        QStringList names;
        for (const settings::CategoryEntry &e : std::as_const(EventCategories))
            names << e.Name;
        return names;
    }

    // The document's current text, so after a click it shows the page as the action has drawn it
    // again.
    static QString page() { return platform::mainDocument().text(); }

    ui::ScopedScriptedDialogs dialogs;
    ClickActions m_savedActions;
};

} // namespace

TEST_F(EditPages, TheEventCategoryPageShowsEveryRowWithItsControls)
{
    // The name contains markup on purpose. The page must show it as text, so <, > and & are
    // expected in escaped form below.
    EventCategories[2].Name = QStringLiteral("<b>Sport & Spiel</b>");
    // The lowest byte is red in this colour format: 255 becomes #FF0000, not #0000FF.
    EventCategories[2].Color = 255;
    EventCategories[3].Icon = QStringLiteral("x'.png");
    // -1 stands for a ticked row. It is set before the menu command runs, to show that opening the
    // page resets it to 0.
    EventCategories[3].Selected = -1;
    Tool_edit_event_category_Click();
    const QString text = page();
    EXPECT_EQ(EventCategories.at(3).Selected, 0); // the menu command clears the ticks
    EXPECT_TRUE(text.contains(QStringLiteral("<div class='headline'>Kategorieverwaltung</div>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<td nowrap><span id='change-category-text_2' "
                                             "style='color:#FF0000'>&lt;b&gt;Sport &amp; "
                                             "Spiel&lt;/b&gt;</span></td>")));
    EXPECT_TRUE(text.contains(QStringLiteral("src='x&#39;.png'")));
    // The built-in row has no tick box and no colour control, but its display flag can still be
    // changed.
    EXPECT_FALSE(text.contains(QStringLiteral("check-category_0")));
    EXPECT_FALSE(text.contains(QStringLiteral("change-category-color_0")));
    EXPECT_TRUE(text.contains(QStringLiteral("change-category-display_0")));
    // Row 1 moves only down, the last row only up.
    EXPECT_TRUE(text.contains(QStringLiteral("id='shift-down_1'")));
    EXPECT_FALSE(text.contains(QStringLiteral("id='shift-up_1'")));
    EXPECT_TRUE(text.contains(QStringLiteral("id='shift-up_3'")));
    EXPECT_FALSE(text.contains(QStringLiteral("id='shift-down_3'")));
    // Four category rows and one further row.
    EXPECT_EQ(platform::mainDocument().text().count(QStringLiteral("<tr>")), 5);
}

TEST_F(EditPages, RenamingFollowsTheRecordsAndRefusesDuplicates)
{
    // Another letter case of its own name is accepted, and its records follow in any case.
    dialogs.inputs = { QStringLiteral("ARZT") };
    // The entry's own name must not count as a duplicate, or a change of letter case alone would
    // be refused. Record 1 is the real proof here, going from "arzt" to "ARZT"; record 4 was
    // spelled that way from the start.
    click(QStringLiteral("change-category-text_1"));
    EXPECT_EQ(EventCategories.at(1).Name, QStringLiteral("ARZT"));
    const QList<CalendarRecord> read = fileRecords();
    EXPECT_EQ(read.at(1).Category, QStringLiteral("ARZT"));
    EXPECT_EQ(read.at(4).Category, QStringLiteral("ARZT"));
    EXPECT_EQ(read.at(2).Category, QStringLiteral("Sport"));

    // Another entry's name, the built-in one included, in any case and spacing, is refused.
    dialogs.clear();
    // Each click uses up one input. The first two match other entries once spaces and case are
    // ignored and give a message each; the third is blank and is dropped silently, so two messages
    // are expected for three clicks.
    dialogs.inputs
        = { QStringLiteral(" nicht abgelegt "), QStringLiteral("sport"), QStringLiteral("   ") };
    click(QStringLiteral("change-category-text_3"));
    click(QStringLiteral("change-category-text_3"));
    click(QStringLiteral("change-category-text_3"));
    EXPECT_EQ(EventCategories.at(3).Name, QStringLiteral("Urlaub"));
    EXPECT_EQ(dialogs.texts(),
        (QStringList { QStringLiteral("Neue Bezeichnung bereits vorhanden"),
            QStringLiteral("Neue Bezeichnung bereits vorhanden") }));
    EXPECT_EQ(dialogs.prompts.at(0), QStringLiteral("Neue Bezeichnung für 'Urlaub' eingeben"));

    // Emptying the script also clears the recorded messages and prompts, so the checks below see
    // just the next click.
    dialogs.clear();
    click(QStringLiteral("change-category-text_0"));
    EXPECT_EQ(dialogs.texts(),
        QStringList {
            QStringLiteral("Text für Kategorie 'Nicht abgelegt' kann nicht geändert werden") });
    // The built-in entry is refused before a name is asked for.
    EXPECT_TRUE(dialogs.prompts.isEmpty());
}

TEST_F(EditPages, DeletingTickedCategoriesMovesExactlyTheirRecords)
{
    // A tick is sent as a click of its own and kept between events, so both rows are still ticked
    // when the action runs.
    click(QStringLiteral("check-category_1"));
    click(QStringLiteral("check-category_3"));
    EXPECT_TRUE(page().contains(QStringLiteral("id='check-category_3' CHECKED")));
    dialogs.answers = { ui::Answer::Yes };
    platform::FormElementState select;
    select.name = QStringLiteral("select_action");
    select.type = QStringLiteral("select-one");
    // Which action runs comes from the select element sent along with the click. Index 0 is
    // deletion, as the title of the question at the end confirms.
    select.selectedIndex = 0;
    click(QStringLiteral("category-execute-action"), { select });

    EXPECT_EQ(
        eventNames(), (QStringList { QStringLiteral("Nicht abgelegt"), QStringLiteral("Sport") }));
    const QList<CalendarRecord> read = fileRecords();
    ASSERT_EQ(records::upperBound(read), 4);
    // Records 1 and 4 were in Arzt and record 3 in Urlaub. They move to the built-in category and
    // lose group, colour and icon, as those came with the deleted category.
    for (int i : { 1, 3, 4 }) {
        EXPECT_EQ(read.at(i).Category, QStringLiteral("Nicht abgelegt")) << i;
        EXPECT_EQ(read.at(i).Group, 0) << i;
        EXPECT_EQ(read.at(i).Color, QStringLiteral("#000000")) << i;
        EXPECT_EQ(read.at(i).Icon, QString()) << i;
    }
    // Sport moves from index 2 to index 1 when Arzt goes. Its record must not be affected, because
    // records refer to a category by name and not by position.
    EXPECT_EQ(read.at(2).Category, QStringLiteral("Sport"));
    EXPECT_EQ(read.at(2).Color, QStringLiteral("#123456"));
    EXPECT_EQ(read.at(2).Group, 2);
    EXPECT_EQ(dialogs.messages.at(0).title, QStringLiteral("Kategorien löschen"));
}

TEST_F(EditPages, IconsColoursFlagsAndOrder)
{
    editPageDialogs().chooseIcon = [](const QString &) { return QStringLiteral("neu.png"); };
    // Green is the middle byte, so 0x00FF00 reads the same in either byte order and is stored in
    // the records as #00FF00.
    editPageDialogs().chooseColor = [](qint32) { return std::optional<qint32>(0x00FF00); };
    // The answers are used in the order of the clicks: No belongs to the icon, Yes to the colour.
    // Swapping the two clicks would swap the results.
    dialogs.answers = { ui::Answer::No, ui::Answer::Yes };
    click(QStringLiteral("change-category-icon_1")); // No: only the category changes
    click(QStringLiteral("change-category-color_1")); // Yes: its records follow
    EXPECT_EQ(EventCategories.at(1).Icon, QStringLiteral("neu.png"));
    EXPECT_EQ(EventCategories.at(1).Color, 0x00FF00);
    const QList<CalendarRecord> read = fileRecords();
    // After No the record keeps its old icon, although the category itself already has the new
    // one.
    EXPECT_EQ(read.at(1).Icon, QStringLiteral("alt.png"));
    EXPECT_EQ(read.at(1).Color, QStringLiteral("#00FF00"));
    EXPECT_EQ(read.at(4).Color, QStringLiteral("#00FF00"));
    EXPECT_EQ(read.at(2).Color, QStringLiteral("#123456"));

    // A cancelled colour asks nothing.
    dialogs.clear();
    // An empty optional stands for a cancelled dialog. The question about the records must then
    // not come up, as there is no new colour to pass on.
    editPageDialogs().chooseColor = [](qint32) { return std::nullopt; };
    click(QStringLiteral("change-category-color_2"));
    EXPECT_TRUE(dialogs.messages.isEmpty());

    click(QStringLiteral("change-category-display_0"));
    EXPECT_EQ(EventCategories.at(0).ShowEverywhere, 0);
    // Row 3 changes places with row 2, so Urlaub now stands before Sport.
    click(QStringLiteral("shift-up_3"));
    EXPECT_EQ(eventNames(),
        (QStringList { QStringLiteral("Nicht abgelegt"), QStringLiteral("Arzt"),
            QStringLiteral("Urlaub"), QStringLiteral("Sport") }));
    // The built-in entry never moves, and rows outside the list do nothing.
    click(QStringLiteral("shift-up_1"));
    // Row 3 is the last one, and row 9 lies past the end of the list.
    click(QStringLiteral("shift-down_3"));
    click(QStringLiteral("shift-down_9"));
    EXPECT_EQ(eventNames().at(0), QStringLiteral("Nicht abgelegt"));
    EXPECT_EQ(eventNames().at(3), QStringLiteral("Sport"));

    // The first name is trimmed and added at the end. The second differs from it only in case and
    // is refused, so five entries remain and not six.
    dialogs.inputs = { QStringLiteral("  Kino  "), QStringLiteral("kino") };
    click(QStringLiteral("category-new"));
    click(QStringLiteral("category-new"));
    EXPECT_EQ(eventNames().last(), QStringLiteral("Kino"));
    EXPECT_EQ(eventNames().size(), 5);
    EXPECT_TRUE(dialogs.texts().contains(QStringLiteral("Kategorie schon vorhanden")));
}

TEST_F(EditPages, NoteCategoriesMoveTheirNotesInTheFile)
{
    NoteCategories = { { QStringLiteral("Nicht abgelegt"), 0 }, { QStringLiteral("Privat"), 0 },
        { QStringLiteral("Arbeit"), 0 } };
    // Three entries hold the placeholder and two notes.
    records::NoteRecords = QList<records::NoteRecord>(3);
    for (int i : { 1, 2 }) {
        records::NoteRecords[i].Title = QStringLiteral("Notiz %1").arg(i);
        records::NoteRecords[i].EntryDate = isoDay("2026-03-01") + i;
        records::NoteRecords[i].Id = i;
        // The number is padded with zeros to 32 digits, so note 1 gets 31 zeros and a 1. This
        // keeps the two identifiers different and of equal length.
        records::NoteRecords[i].Uid = QStringLiteral("%1").arg(i, 32, 10, QLatin1Char('0'));
    }
    // Written in lower case, unlike the category "Privat", so the rename below has to find it
    // regardless of case.
    records::NoteRecords[1].Category = QStringLiteral("privat");
    records::NoteRecords[2].Category = QStringLiteral("Arbeit");
    ASSERT_TRUE(records::Write_notesXMLData(records::CurrentNotesFile, records::NoteRecords));

    dialogs.inputs = { QStringLiteral("Familie") };
    // Renaming row 1 takes the first note along to "Familie". Row 2 is then ticked and deleted,
    // which sends the second note to the built-in category.
    click(QStringLiteral("change-note-category-text_1"));
    click(QStringLiteral("check-note-category_2"));
    dialogs.answers = { ui::Answer::Yes };
    click(QStringLiteral("note-category-delete"));

    ASSERT_EQ(NoteCategories.size(), 2);
    EXPECT_EQ(NoteCategories.at(1).Name, QStringLiteral("Familie"));
    QList<records::NoteRecord> read;
    records::ReadNotesFile(records::CurrentNotesFile, read);
    ASSERT_EQ(records::upperBound(read), 2);
    QStringList categories { read.at(1).Category, read.at(2).Category };
    // Sorted before comparing, so the test does not depend on the order in which the notes come
    // back from the file.
    categories.sort();
    EXPECT_EQ(
        categories, (QStringList { QStringLiteral("Familie"), QStringLiteral("Nicht abgelegt") }));
    EXPECT_TRUE(page().contains(QStringLiteral("Kategorieverwaltung - Notizen")));
}

TEST_F(EditPages, AddressColumnTicksStayWithTheirRows)
{
    settings::AddressColumns = { QString(), QStringLiteral("Name"), QStringLiteral("Adresse"),
        QStringLiteral("Typ"), QStringLiteral("Email") };
    Tool_edit_address_columns_Click();
    // Row 2 is Adresse when it is ticked. After the shift Adresse stands in row 1 and Name in row
    // 2, and the tick is still on row 2: it belongs to the position and not to the column.
    click(QStringLiteral("check-address-column_2"));
    click(QStringLiteral("shift-column-up_2"));
    EXPECT_EQ(settings::AddressColumns.at(1), QStringLiteral("Adresse"));
    EXPECT_TRUE(page().contains(QStringLiteral("id='check-address-column_2' CHECKED")));

    // The tick left on row 2 has to go first, or Name would be deleted too. Rows 1 and 3 are now
    // Adresse and Typ. They are not neighbours, so the deletion must allow for rows moving up:
    // once row 1 is gone, Typ stands in row 2.
    click(QStringLiteral("check-address-column_2"));
    click(QStringLiteral("check-address-column_1"));
    click(QStringLiteral("check-address-column_3"));
    dialogs.answers = { ui::Answer::Yes };
    click(QStringLiteral("delete-address-column"));
    EXPECT_EQ(settings::AddressColumns,
        (QStringList { QString(), QStringLiteral("Name"), QStringLiteral("Email") }));
    // Ticks are kept by row, so any left over after the deletion would mark other columns.
    EXPECT_FALSE(page().contains(QStringLiteral("CHECKED")));

    editPageDialogs().chooseAddressColumn = [](const QString &preselect) -> std::optional<QString> {
        // A new column is asked for with nothing preselected and gets "Bild". A change passes the
        // present name, for which this stub answers as if the dialog had been cancelled.
        return preselect.isEmpty() ? QStringLiteral("Bild") : std::optional<QString>();
    };
    click(QStringLiteral("new-address-column"));
    click(QStringLiteral("change-address-column_1")); // cancelled: nothing changes
    EXPECT_EQ(settings::AddressColumns.last(), QStringLiteral("Bild"));
    EXPECT_EQ(settings::AddressColumns.at(1), QStringLiteral("Name"));
}

TEST_F(EditPages, SpecialDaySetsAreAddedColouredAndDeletedByTheirBoxes)
{
    // The three lists belong together: the same index in each describes one set, and index 0 is a
    // placeholder. Adding or deleting a set has to change all three, or colours and days would no
    // longer match.
    settings::SpecialDaysTextColors = { 0, 1, 2, 3 };
    settings::SpecialDaysBackColors = { 0, 11, 12, 13 };
    settings::SpecialDaysStrings = { QString(), QStringLiteral("20260101|"),
        QStringLiteral("20260202|"), QStringLiteral("20260303|") };
    click(QStringLiteral("SD-new-entry"));
    ASSERT_EQ(settings::SpecialDaysBackColors.size(), 5);
    EXPECT_EQ(
        platform::ColorToHTML(settings::SpecialDaysBackColors.at(4)), QStringLiteral("#C7F341"));
    // The sample cell takes its look from a class numbered like the set, so the page must also
    // carry a style rule for the new set 4.
    EXPECT_TRUE(page().contains(QStringLiteral("<td class='specialdays4'>Farbkombination 4</td>")));
    EXPECT_TRUE(page().contains(
        QStringLiteral("td.specialdays4 {color: #000000; background-color: #C7F341;")));

    editPageDialogs().chooseColor = [](qint32) { return std::nullopt; };
    // The colour choice is cancelled, so set 2 keeps its text colour.
    click(QStringLiteral("SD-change-textcolor_2"));
    EXPECT_EQ(settings::SpecialDaysTextColors.at(2), 2);

    // The boxes of sets 2 and 3 ticked, read by the ids they carry.
    QList<platform::FormElementState> boxes;
    for (int n = 1; n <= 4; ++n) {
        platform::FormElementState box;
        // Unlike the category rows, these ticks are not kept between clicks. They are read from
        // the form elements sent with the delete click, and the number at the end of the id names
        // the set.
        box.id = QStringLiteral("check-SD-category_%1").arg(n);
        box.type = QStringLiteral("checkbox");
        box.checked = n == 2 || n == 3;
        boxes << box;
    }
    dialogs.answers = { ui::Answer::Yes };
    click(QStringLiteral("SD-delete-entry"), boxes);
    // Sets 1 and 4 remain. Set 4 moves to index 2 with its empty day list and its text colour 0,
    // which shows that the lists were shortened in step.
    EXPECT_EQ(settings::SpecialDaysStrings,
        (QStringList { QString(), QStringLiteral("20260101|"), QString() }));
    EXPECT_EQ(settings::SpecialDaysTextColors, (QList<qint32> { 0, 1, 0 }));
}

TEST(SpecialDaySet, DaysTextsAreReadStrictly)
{
    bool malformed = false;
    // The stored days come out sorted and with dashes, whatever their order in the text.
    EXPECT_EQ(specialDayItems(QStringLiteral("20260305|20260101|"), &malformed),
        (QStringList { QStringLiteral("2026-01-01"), QStringLiteral("2026-03-05") }));
    EXPECT_FALSE(malformed);
    // Only 20260101 is a real day here. The rest are too short, not a number, in month 13 or on 30
    // February; they are left out and reported through the flag, while the good day is kept.
    EXPECT_EQ(specialDayItems(QStringLiteral("2026|x|20261301|20260230|20260101|2026"), &malformed),
        QStringList { QStringLiteral("2026-01-01") });
    EXPECT_TRUE(malformed);
    // An empty text is a set without days and not an error. The flag was true before this call, so
    // the check also proves that it is written anew each time.
    EXPECT_TRUE(specialDayItems(QString(), &malformed).isEmpty());
    EXPECT_FALSE(malformed);

    ui::ScopedScriptedDialogs dialogs;
    QStringList items { QStringLiteral("2026-12-31") };
    // Both ends count, so the range covers four days across the turn of the year. The 31st is
    // already in the list and must not appear twice, which leaves four items and not five.
    EXPECT_TRUE(addSpecialDayRange(items, isoDay("2026-12-30"), isoDay("2027-01-02")));
    EXPECT_EQ(specialDaysText(items), QStringLiteral("20261230|20261231|20270101|20270102|"));
    // A hundred years are refused at once.
    EXPECT_FALSE(addSpecialDayRange(items, isoDay("1950-01-01"), isoDay("2049-12-31")));
    EXPECT_EQ(items.size(), 4);
    EXPECT_EQ(dialogs.messages.size(), 1);
    // An end before the start adds nothing.
    EXPECT_TRUE(addSpecialDayRange(items, isoDay("2027-02-01"), isoDay("2027-01-01")));
    EXPECT_EQ(items.size(), 4);
}

TEST(SpecialDaySet, TheDialogStoresOnlyOnOk)
{
    ui::ScopedScriptedDialogs dialogs;
    settings::SpecialDaysStrings = { QString(), QStringLiteral("20260101|junk|") };
    {
        Add_Delete_SpecialDays dialog(1);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Farbkombination 1"));
        EXPECT_EQ(dialogs.messages.size(), 1); // the junk is reported
        // The hook takes the place of the date range dialog, so the Add button gets its two days
        // without waiting for a user.
        dialog.chooseRange = [] {
            return std::optional(std::make_pair(isoDay("2026-02-01"), isoDay("2026-02-02")));
        };
        dialog.ButtonAdd->click();
        // The added days sort behind 1 January, so row 0 is the day that was there from the start.
        // Deleting it leaves the two new ones.
        dialog.ListDays->item(0)->setSelected(true);
        dialog.ButtonDelete->click();
        EXPECT_EQ(dialog.ListDays->count(), 2);
        dialog.ButtonCancel->click();
    }
    // Cancel must leave the stored text exactly as it was, including the part that could not be
    // read. Neither opening the dialog nor editing its list may write to the settings.
    EXPECT_EQ(settings::SpecialDaysStrings.at(1), QStringLiteral("20260101|junk|"));
    {
        Add_Delete_SpecialDays dialog(1);
        dialog.chooseRange = [] {
            // Start and end are the same, which adds exactly one day.
            return std::optional(std::make_pair(isoDay("2025-12-31"), isoDay("2025-12-31")));
        };
        dialog.ButtonAdd->click();
        dialog.ButtonOK->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // OK writes the list and not the old text, so the unreadable part disappears and the new day
    // is sorted in before the existing one.
    EXPECT_EQ(settings::SpecialDaysStrings.at(1), QStringLiteral("20251231|20260101|"));
}
