/*
 * Checks the notes part of the program without a window: the tree in its groupings, the pages,
 * search and date range, deletion, and the storing of an edited note. The fixture creates an empty
 * notes file, then puts four notes into the global list in memory and registers a recording tree
 * in place of the real one. Tests call the diary functions directly and look at the list, the main
 * document, the recorded tree calls and the scripted dialog answers. List positions and tree order
 * differ on purpose of the checks, since the notes are not added in order of date.
 */
#include "diary/notes.h"
#include "diarytesting.h"
#include "mainwindow/prompts.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/htmldocument.h"
#include "platform/messages.h"
#include "records/appstate.h"
#include "records/calendarrecord.h"
#include "records/notesfile.h"
#include "settings/categories.h"
#include "settings/settings.h"
#include "testsupport.h"

#include <QDir>
#include <gtest/gtest.h>

using platform::DateSerial;
using platform::TimeSerial;
using records::NoteRecords;

namespace {

// Stands in for the tree widget. It keeps the last nodes, the last selected key and the number of
// menus opened, so that tests can read them; the other calls do nothing.
struct NotesTree : diary::TreeControl
{
    void fill(const QList<diary::TreeNode> &n) override { nodes = n; }
    void selectNode(const QString &key) override { selected = key; }
    void ensureVisible(const QString &) override { }
    void focusTree() override { }
    void popupDiaryMenu() override { }
    void popupNotesMenu() override { ++menus; }
    QList<diary::TreeNode> nodes;
    QString selected;
    int menus = 0;
};

// Sets up the same four notes for each test. By list index they are 1 = id 3, 2 = id 7, 3 = id 9
// and 4 = id 12; by date the order is 9, 7, 3, 12.
class Notes : public testing::Test
{
protected:
    void SetUp() override
    {
        const QString folder = testsupport::freshFolder(QStringLiteral("notes"));
        records::CurrentNotesFile = QDir(folder).filePath(QStringLiteral("n.cvn"));
        ASSERT_TRUE(records::NewNotesFile(records::CurrentNotesFile));
        records::clearNotesFileBlock();
        // Two categories are named "root" and "Year2024", which are also keys of nodes in the
        // month tree. The category tree has to keep them apart from those.
        settings::NoteCategories
            = { { QStringLiteral("Nicht abgelegt"), 0 }, { QStringLiteral("Rezepte"), 0 },
                  { QStringLiteral("root"), 0 }, { QStringLiteral("Year2024"), 0 } };
        // One placeholder at index 0, so the first added note gets index 1 and upperBound() equals
        // the number of notes.
        NoteRecords = QList<records::NoteRecord>(1);
        add(3, "Zwiebelkuchen", "{\\rtf1 Teig\\par}", "Rezepte",
            DateSerial(2024, 10, 2) + TimeSerial(9, 0, 0));
        // Neither title nor category: its label and letter have to come from the text, its place
        // from "Nicht abgelegt".
        add(7, "", "{\\rtf1   ohne Titel und mit langem Text, der abgeschnitten wird\\par}", "",
            DateSerial(2024, 1, 5) + TimeSerial(18, 30, 0));
        add(9, "Apfel <&>", "{\\rtf1 rot\\par}", "root",
            DateSerial(2023, 12, 31) + TimeSerial(23, 59, 0));
        add(12, "Birne", "{\\rtf1 gelb\\par}", "Year2024", DateSerial(2024, 10, 3));
        diary::setTreeControl(&tree);
        records::NotesTreeFilled = false;
        settings::SettingNotesTreeviewGrouping = QStringLiteral("month");
    }
    void TearDown() override
    {
        // The registered pointer leads to a member of the fixture, so it has to be taken back
        // before the fixture is destroyed.
        diary::setTreeControl(nullptr);
        diary::diaryDialogs() = {};
    }
    void add(qint32 id, const char *title, const char *rtf, const char *category, double date)
    {
        records::NoteRecord note;
        note.Id = id;
        note.Title = QString::fromUtf8(title);
        note.RTFText = QString::fromUtf8(rtf);
        note.Category = QString::fromUtf8(category);
        note.EntryDate = date;
        NoteRecords.append(note);
    }
    QStringList keys(const QList<diary::TreeNode> &nodes) const
    {
        // One string for each node, key<parent=text, so a whole tree can be compared as a list,
        // with order and parents included. The root has no parent and gives "root<=Notizen".
        QStringList out;
        for (const auto &n : nodes)
            out << n.key + "<" + n.parent + "=" + n.text;
        return out;
    }
    QString page() const { return platform::mainDocument().text(); }

    ui::ScopedScriptedDialogs dialogs;
    NotesTree tree;
};

} // namespace

TEST_F(Notes, TreeInItsThreeGroupings)
{
    // Notes are ordered by date, not by id, and year and month nodes appear just before their
    // first note. Id 12 has a date without a time and shows 00:00.
    EXPECT_EQ(keys(diary::notesTreeNodes(QStringLiteral("month"))),
        (QStringList { "root<=Notizen", "Year2023<root=2023", "YearMonth2023-12<Year2023=Dezember",
            "ID_9<YearMonth2023-12=31.12.2023 23:59", "Year2024<root=2024",
            "YearMonth2024-01<Year2024=Januar", "ID_7<YearMonth2024-01=05.01.2024 18:30",
            "YearMonth2024-10<Year2024=Oktober", "ID_3<YearMonth2024-10=02.10.2024 09:00",
            "ID_12<YearMonth2024-10=03.10.2024 00:00" }));
    // Categories named like other keys stay categories; a note without one is not lost.
    const QString sep = QString(QChar(0x1F));
    // Categories get the prefix "Cat_", and a letter node joins category and letter with the
    // control character 0x1F, so the letter "O" in two categories would give two keys. Note 7 has
    // its leading blanks dropped and shows the first 30 characters of its text.
    EXPECT_EQ(keys(diary::notesTreeNodes(QStringLiteral("category"))),
        (QStringList { "root<=Notizen", "Cat_Nicht abgelegt<root=Nicht abgelegt",
            "Char_Nicht abgelegt" + sep + "O<Cat_Nicht abgelegt=O",
            "ID_7<Char_Nicht abgelegt" + sep + "O=ohne Titel und mit langem Text",
            "Cat_Rezepte<root=Rezepte", "Char_Rezepte" + sep + "Z<Cat_Rezepte=Z",
            "ID_3<Char_Rezepte" + sep + "Z=Zwiebelkuchen", "Cat_root<root=root",
            "Char_root" + sep + "A<Cat_root=A", "ID_9<Char_root" + sep + "A=Apfel <&>",
            "Cat_Year2024<root=Year2024", "Char_Year2024" + sep + "B<Cat_Year2024=B",
            "ID_12<Char_Year2024" + sep + "B=Birne" }));
    EXPECT_EQ(keys(diary::notesTreeNodes(QStringLiteral("title"))),
        (QStringList { "root<=Notizen", "Char_A<root=A", "ID_9<Char_A=Apfel <&>", "Char_B<root=B",
            "ID_12<Char_B=Birne", "Char_O<root=O", "ID_7<Char_O=ohne Titel und mit langem Text",
            "Char_Z<root=Z", "ID_3<Char_Z=Zwiebelkuchen" }));

    // A click on the category "root" or "Year2024" shows no range.
    mainwindow::DisplayMode = 20;
    const QString before = page();
    diary::TreeView_MouseUp(QStringLiteral("Cat_root"), 1);
    diary::TreeView_MouseUp(QStringLiteral("Cat_Year2024"), 1);
    EXPECT_EQ(page(), before);
    diary::TreeView_MouseUp(QStringLiteral("ID_12"), 2);
    // Only the last click names a note and only it is made with 2, the value that opens the menu.
    // The count of 1 shows that the two clicks with 1 opened none.
    EXPECT_EQ(records::CurrentNoteId, 12);
    EXPECT_EQ(tree.menus, 1);
    EXPECT_TRUE(page().contains(QStringLiteral("id='notes_delete_12'")));
}

TEST_F(Notes, PageSearchAndRange)
{
    // Show_Notes() takes the id by reference and writes back the one it has shown: 999 goes in, 12
    // comes out.
    qint32 id = 999;
    diary::Show_Notes(id);
    EXPECT_EQ(id, NoteRecords.last().Id); // an unknown id shows the last note
    EXPECT_EQ(records::CurrentNoteId, id);
    EXPECT_EQ(tree.selected, QStringLiteral("ID_") + QString::number(id));
    id = 9;
    diary::Show_Notes(id);
    EXPECT_TRUE(page().contains(QStringLiteral("<div class='title'>Apfel &lt;&amp;&gt;</div>")));

    // The search ignores case, finds "Apfel <&>" by its "<" and shows the search word escaped in
    // the heading.
    mainwindow::SearchString = QStringLiteral("APFEL <");
    diary::SearchNotes();
    EXPECT_TRUE(page().contains(QStringLiteral("Suchergebnis für 'APFEL &lt;' in den Notizen")));
    EXPECT_TRUE(page().contains(QStringLiteral("<h1>1 Datensätze gefunden</h1>")));
    // "rot" stands in the text of note 9 and not in its title, so this hit comes from the RTF
    // side.
    mainwindow::SearchString = QStringLiteral("ROT");
    diary::SearchNotes();
    EXPECT_TRUE(page().contains(QStringLiteral("id='notes_edit_9_0' ")));

    platform::OleDate from = DateSerial(2024, 10, 3);
    platform::OleDate to = DateSerial(2023, 12, 31);
    // The earlier date goes first here: the range runs from 31.12.2023 to 3.10.2024. Both end days
    // count, as note 9 lies at 23:59 of the first and note 12 at 0:00 of the last.
    diary::Show_Notes_From_To(to, from);
    EXPECT_TRUE(page().contains(QStringLiteral("id='notes_edit_9'")));
    EXPECT_TRUE(page().contains(QStringLiteral("id='notes_edit_12'")));
    // With the later date first the range is empty; the two ends are not exchanged.
    diary::Show_Notes_From_To(from, to);
    EXPECT_TRUE(
        page().contains(QStringLiteral("Keine Einträge für den gewählten Zeitraum vorhanden")));
}

TEST_F(Notes, DeletingShowsTheNoteBefore)
{
    diary::notesTreeNodes(QStringLiteral("month")); // order: 9, 7, 3, 12
    mainwindow::DisplayMode = 20;
    dialogs.answers = { ui::Answer::Cancel };
    diary::deleteNoteFromPage(3);
    EXPECT_EQ(records::upperBound(NoteRecords), 4);
    dialogs.answers = { ui::Answer::Ok };
    diary::deleteNoteFromPage(3);
    EXPECT_EQ(records::upperBound(NoteRecords), 3);
    // By date the note before 3 is 7, though in the order of adding 3 was the first.
    EXPECT_EQ(records::CurrentNoteId, 7);
    dialogs.answers = { ui::Answer::Ok };
    records::CurrentNoteId = 9; // the first
    // Deletes the current note, here 9. Nothing stands before it, so the next one, 7, becomes
    // current.
    diary::NotesTree_delete_Click();
    EXPECT_EQ(records::CurrentNoteId, 7);
    diary::deleteNoteFromPage(4711); // no such note: nothing asked, nothing deleted
    EXPECT_EQ(records::upperBound(NoteRecords), 2);
    // Ids beyond 16 bits work.
    add(70000, "Groß", "{\\rtf1 x\\par}", "", DateSerial(2025, 1, 1));
    dialogs.answers = { ui::Answer::Ok };
    diary::deleteNoteFromPage(70000);
    EXPECT_EQ(records::upperBound(NoteRecords), 2);
}

TEST_F(Notes, EditorStoresNotes)
{
    // A changed date is asked first; "Abbrechen" there leaves the note as it was.
    diary::NoteEdit edit = diary::loadNoteEdit(3);
    ASSERT_FALSE(edit.isNew);
    // A copy, not a reference: the list entry changes below and is compared with these values.
    // Index 1 is note 3.
    const records::NoteRecord before = NoteRecords[1];
    int asked = 0;
    // Dates count in days, so + 1 moves the note to the next day and makes the function ask
    // through the callback. StayOpen tells the caller to keep the editor open.
    EXPECT_EQ(diary::storeNoteEdit(edit, QStringLiteral("{\\rtf1 neu}"), QStringLiteral("neu"),
                  QStringLiteral("Anders"), edit.date + 1, QStringLiteral("Rezepte"),
                  [&] {
                      ++asked;
                      return ui::Answer::Cancel;
                  }),
        diary::NoteStore::StayOpen);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(NoteRecords[1].Title, before.Title);
    EXPECT_EQ(NoteRecords[1].RTFText, before.RTFText);
    // "Nein": text and title taken, the date kept.
    records::NotesTreeFilled = true;
    EXPECT_EQ(diary::storeNoteEdit(edit, QStringLiteral("{\\rtf1 neu}"), QStringLiteral("neu"),
                  QStringLiteral("Anders"), edit.date + 1, QStringLiteral("Rezepte"),
                  [] { return ui::Answer::No; }),
        diary::NoteStore::Stored);
    EXPECT_EQ(NoteRecords[1].Title, QStringLiteral("Anders"));
    EXPECT_EQ(NoteRecords[1].EntryDate, before.EntryDate);
    // The flag was set to true just before, so false here comes from the store: the tree has to be
    // filled again.
    EXPECT_FALSE(records::NotesTreeFilled);

    // A new note keeps the id reserved at opening; an empty one is not created.
    records::CurrentNoteId = 0;
    edit = diary::loadNoteEdit(0);
    EXPECT_TRUE(edit.isNew);
    // The highest id in the list is 12, so the new note gets 13. It is not in the list yet.
    EXPECT_EQ(edit.id, 13);
    // Blanks alone and no title count as empty. The result is still Stored, but the list stays at
    // 4 notes. The date is unchanged, so no question is needed and the callback may be empty.
    EXPECT_EQ(diary::storeNoteEdit(edit, QString(), QStringLiteral("  "), QString(), edit.date,
                  QStringLiteral("Nicht abgelegt"), {}),
        diary::NoteStore::Stored);
    EXPECT_EQ(records::upperBound(NoteRecords), 4);
    diary::storeNoteEdit(edit, QStringLiteral("{\\rtf1 Idee\\par}"), QStringLiteral("Idee"),
        QString(), edit.date, QStringLiteral(" Ideen "), {});
    ASSERT_EQ(records::upperBound(NoteRecords), 5);
    EXPECT_EQ(records::CurrentNoteId, 13);
    // The note keeps the category as typed, while the category list takes it without the blanks at
    // its ends.
    EXPECT_EQ(NoteRecords.last().Category, QStringLiteral(" Ideen "));
    EXPECT_EQ(settings::NoteCategories.last().Name, QStringLiteral("Ideen"));
    // Read back from the file.
    QList<records::NoteRecord> again;
    records::ReadNotesFile(records::CurrentNotesFile, again);
    // SetUp() changed only the list in memory, so the five notes in the file, four old and one
    // new, were written by storing.
    EXPECT_EQ(records::upperBound(again), 5);
}
