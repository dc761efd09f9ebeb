/*
 * Exercises the diary from end to end through its public calls: opening an enciphered file,
 * editing, searching, tree clicks, locking, exporting and deleting. The code under test keeps its
 * state in namespace-level variables such as DiaryRecords, DiaryPassword and DiaryLocked, so a
 * shared fixture sets these before a test and clears most of them afterwards. User input is
 * scripted in advance as queued passwords, dialog answers and callbacks. Results are then read
 * from the HTML text of the main document, from a recording tree, and from the bytes or records of
 * the file on disk. Tests that need no file fill DiaryRecords by hand, with slot 0 left unused and
 * entries in date order from index 1.
 */
#include "diary/diary.h"
#include "diarytesting.h"
#include "mainwindow/history.h"
#include "mainwindow/prompts.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/folders.h"
#include "platform/htmldocument.h"
#include "platform/messages.h"
#include "platform/safefile.h"
#include "records/appstate.h"
#include "records/diaryfile.h"
#include "records/passwordprompt.h"
#include "records/protection.h"
#include "settings/settings.h"
#include "testsupport.h"

#include "mainwindow/commands.h"
#include <QDir>
#include <deque>

#include <gtest/gtest.h>

using platform::DateSerial;
using platform::OleDate;
using records::DiaryRecords;

namespace {

// The password of tests/data/diary/protected.cvt (three entries: 3 January, 14 and 15
// February 2025), enciphered by an independent Blowfish.
const QString FixturePassword = QStringLiteral("Wintergarten");

// Stands in for the tree view and keeps what the diary code last asked of it. Nodes and selection
// are overwritten by a later call, while visible keys and the menu count add up over the whole
// test.
struct RecordingTree : diary::TreeControl
{
    void fill(const QList<diary::TreeNode> &n) override { nodes = n; }
    void selectNode(const QString &key) override { selected = key; }
    void ensureVisible(const QString &key) override { visible << key; }
    void focusTree() override { }
    void popupDiaryMenu() override { ++menus; }
    QList<diary::TreeNode> nodes;
    QString selected;
    QStringList visible;
    int menus = 0;
};

// The fixture owns the tree and the prompt answers, but the diary code reaches both through global
// hooks. TearDown therefore has to unhook them before the members are destroyed.
class Diary : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = testsupport::freshFolder(QStringLiteral("diary"));
        records::DiaryEncrypted = records::False;
        records::DiaryPassword.clear();
        records::clearDiaryFileBlock();
        // An empty queue yields nullopt, the same as a cancelled prompt, so a test that queues too
        // few answers ends as a cancellation and does not wait for input. The captions are kept so
        // a test can check which prompt was shown.
        records::setPasswordPromptHandler([this](const QString &caption) {
            captions.append(caption);
            std::optional<QString> answer;
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
            return answer;
        });
        diary::setTreeControl(&tree);
        diary::DiaryLocked = false;
        records::DiaryTreeFilled = false;
        settings::SettingShowCalendarAfterDiaryEdit = 0;
        // LockDiaryIfForced takes no argument, so the test for the locked diary depends on this
        // setting being on.
        settings::SettingForceDiaryPassword = 1;
    }
    void TearDown() override
    {
        // A failed ASSERT leaves the test body at once and skips its own reset, so failing writes
        // are switched off here again. Otherwise the following tests could not store anything.
        platform::setFailingWritesForTest(false);
        records::setPasswordPromptHandler({});
        diary::setTreeControl(nullptr);
        // The callbacks capture locals of the finished test by reference, so none may stay behind
        // for the next one.
        diary::diaryDialogs() = {};
        diary::DiaryLocked = false;
        records::clearDiaryFileBlock();
        records::DiaryEncrypted = records::False;
        records::DiaryPassword.clear();
    }

    // Works on a copy in the test's own folder, because the tests go on to rewrite the file and
    // the shared data must keep its three entries.
    QString openProtectedDiary()
    {
        const QString path = QDir(folder).filePath(QStringLiteral("tagebuch.cvt"));
        testsupport::writeBytes(
            path, testsupport::readBytes(testsupport::dataPath("diary/protected.cvt")));
        // Storing, deleting and changing the password are called without a path, so the current
        // file has to be named here as well as passed to the read.
        records::CurrentDiaryFile = path;
        answers = { FixturePassword };
        records::ReadDiaryFile(path);
        return path;
    }

    // What a fresh reader finds in the file with the password.
    QList<records::DiaryRecord> readBack(const QString &path, const QString &password)
    {
        // Reading replaces DiaryRecords, so the caller's list is put back at the end.
        // DiaryPassword and DiaryLoaded are not restored: after a refused password the diary
        // counts as not loaded.
        const QList<records::DiaryRecord> kept = DiaryRecords;
        records::DiaryPassword.clear();
        // The nullopt after the password ends a repeated prompt, so a wrong password leads to a
        // cancelled read.
        answers = { password, std::nullopt };
        records::clearDiaryFileBlock();
        records::ReadDiaryFile(path);
        // A read that did not load gives an empty list without even slot 0, which differs from a
        // loaded diary that has no entries.
        QList<records::DiaryRecord> found
            = records::DiaryLoaded ? DiaryRecords : QList<records::DiaryRecord>();
        DiaryRecords = kept;
        return found;
    }

    // The whole HTML text of the main document, which the tests search for fragments to learn what
    // the user would see.
    QString page() const { return platform::mainDocument().text(); }

    ui::ScopedScriptedDialogs dialogs;
    mainwindow::ScopedScriptedPrompts prompts;
    RecordingTree tree;
    QString folder;
    std::deque<std::optional<QString>> answers; // nullopt = "Abbrechen"
    QStringList captions;
};

} // namespace

// The whole life of a protected diary: open, write, change, new password, read back.
TEST_F(Diary, ProtectedDiaryKeptWithANewPassword)
{
    const QString path = openProtectedDiary();
    ASSERT_TRUE(records::DiaryLoaded);
    // The upper bound is the last index. With slot 0 unused, 3 means three entries at 1 to 3, held
    // in a list of four.
    ASSERT_EQ(records::upperBound(DiaryRecords), 3);

    // A new entry on 10 February, then the entry of 3 January changed.
    diary::DiaryEdit edit = diary::loadDiaryEdit(DateSerial(2025, 2, 10));
    EXPECT_TRUE(edit.isNew);
    ASSERT_TRUE(diary::storeDiaryEdit(edit, QStringLiteral("{\\rtf1 Neu \\b fett\\b0\\par}"),
        QStringLiteral("Neu fett"), QStringLiteral("Eintrag")));
    edit = diary::loadDiaryEdit(DateSerial(2025, 1, 3));
    EXPECT_FALSE(edit.isNew);
    EXPECT_EQ(edit.title, QStringLiteral("Schnee"));
    ASSERT_TRUE(diary::storeDiaryEdit(edit, QStringLiteral("{\\rtf1 Anders\\par}"),
        QStringLiteral("Anders"), QStringLiteral("Schnee 2")));
    ASSERT_EQ(records::upperBound(DiaryRecords), 4);
    // 10 February falls between 3 January at index 1 and 14 February, which was at index 2 and
    // moves to 3.
    EXPECT_EQ(DiaryRecords[2].Title, QStringLiteral("Eintrag")); // sorted in by its date

    // The password change: the dialog answers with the new password.
    diary::diaryDialogs().PasswordChange = [] {
        // The command hands the current password to the dialog in EnteredPassword, and the dialog
        // returns the new one in the same variable. PasswordCancelled must be set to False as well
        // for the change to be accepted.
        EXPECT_EQ(records::EnteredPassword, FixturePassword);
        records::EnteredPassword = QStringLiteral("Sommerhaus");
        records::PasswordCancelled = records::False;
    };
    diary::diary_change_password_Click();
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Passwort wurde geändert"));

    // The records in memory prove nothing about the file, so the check goes through a new read
    // that has to decipher it with the new password.
    const auto withNew = readBack(path, QStringLiteral("Sommerhaus"));
    ASSERT_EQ(records::upperBound(withNew), 4);
    EXPECT_EQ(withNew[1].Title, QStringLiteral("Schnee 2"));
    EXPECT_EQ(withNew[1].RTFText, QStringLiteral("{\\rtf1 Anders\\par}"));
    EXPECT_EQ(withNew[2].RTFText, QStringLiteral("{\\rtf1 Neu \\b fett\\b0\\par}"));
    EXPECT_TRUE(readBack(path, FixturePassword).isEmpty()); // the old one opens nothing
}

// The dialog delivers a valid new password, but the write fails. The password in memory and the
// file must then still match, or the next store would use a password the user was told had not
// been set.
TEST_F(Diary, FailedPasswordChangeKeepsTheOldPassword)
{
    const QString path = openProtectedDiary();
    const QByteArray before = testsupport::readBytes(path);
    diary::diaryDialogs().PasswordChange = [] {
        records::EnteredPassword = QStringLiteral("Sommerhaus");
        records::PasswordCancelled = records::False;
    };
    platform::setFailingWritesForTest(true);
    diary::diary_change_password_Click();
    // Switched off straight after the command, so that the failure covers the password change
    // alone.
    platform::setFailingWritesForTest(false);
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Passwort wurde nicht geändert"));
    EXPECT_EQ(records::DiaryPassword, FixturePassword);
    EXPECT_EQ(testsupport::readBytes(path), before);
    EXPECT_EQ(records::upperBound(readBack(path, FixturePassword)), 3);

    // Cancelled: nothing written either.
    diary::diaryDialogs().PasswordChange = [] { records::PasswordCancelled = records::True; };
    // Writes work again at this point, so unchanged bytes are due to the cancellation and not to a
    // failing write.
    diary::diary_change_password_Click();
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Passwort wurde nicht geändert"));
    EXPECT_EQ(testsupport::readBytes(path), before);
}

// Locked, the password is not in memory; a wrong answer shows nothing of the diary.
// A diary whose password prompt was cancelled is set and unchanged, only not read: a new entry
// says so and how to open it, not that there is no diary at all.
TEST_F(Diary, ADiaryLeftUnreadByACancelledPasswordSaysSoForANewEntry)
{
    const QString path = QDir(folder).filePath(QStringLiteral("tagebuch.cvt"));
    const QByteArray bytes = testsupport::readBytes(testsupport::dataPath("diary/protected.cvt"));
    testsupport::writeBytes(path, bytes);
    records::CurrentDiaryFile = path;
    answers = { std::nullopt };
    records::ReadDiaryFile(path);
    ASSERT_FALSE(records::DiaryLoaded);
    // Messages from the read are dropped, so the count of one below covers only what
    // diaryOpenForEntry says.
    dialogs.messages.clear();
    EXPECT_FALSE(diary::diaryOpenForEntry());
    ASSERT_EQ(dialogs.texts().size(), 1);
    const QString said = dialogs.texts().constFirst();
    EXPECT_TRUE(said.contains(path)) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Passworteingabe abgebrochen"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("Kein Tagebuch geöffnet"))) << said.toStdString();
    // Asking for a new entry must not create or overwrite anything while the existing diary is
    // unread.
    EXPECT_EQ(testsupport::readBytes(path), bytes);
}

// Covers locking, refused prompts and unlocking in one run. The entry is put on screen first,
// since locking has to remove text already shown as well as the password.
TEST_F(Diary, LockedDiaryAsksAndShowsNothingWithoutThePassword)
{
    openProtectedDiary();
    OleDate shown = DateSerial(2025, 1, 3);
    diary::Show_Diary(shown);
    ASSERT_TRUE(page().contains(QStringLiteral("Schnee")));
    diary::LockDiaryIfForced();
    diary::LockDiaryIfForced(); // a second stand-by
    EXPECT_TRUE(diary::DiaryLocked);
    EXPECT_TRUE(records::DiaryPassword.isEmpty());
    // The page left on screen is gone, and its clicks ask first.
    EXPECT_FALSE(page().contains(QStringLiteral("Schnee")));
    int edits = 0;
    diary::diaryDialogs().DiaryNoteInput = [&] { ++edits; };
    answers = { QStringLiteral("falsch") };
    // The only queued answer is wrong and a further prompt would count as cancelled, so the editor
    // callback must not run.
    diary::editDiaryEntryAt(1);
    EXPECT_EQ(edits, 0);

    // A wrong password is answered with its page; a cancelled prompt leaves the page as it
    // was.
    for (const std::optional<QString> &refused :
        { std::optional<QString>(QStringLiteral("falsch")), std::optional<QString>() }) {
        // The page is filled with a known text first. Only then can a cancelled prompt, which
        // leaves it alone, be told from a wrong password, which replaces it.
        platform::HtmlDocument &document = platform::mainDocument();
        document.open();
        document.clear();
        document.writeln(u"<p>vorher</p>");
        document.close();
        const QString before = page();
        answers = { refused };
        mainwindow::SearchString = QStringLiteral("Schnee");
        diary::SearchDiary();
        EXPECT_EQ(page(),
            refused ? QStringLiteral("<html><head>\n<title></title>\n</head><body>\n<h3>Falsches "
                                     "Tagebuchpasswort</h3>\n</body></html>\n")
                    : before);
        OleDate day = DateSerial(2025, 1, 3);
        // Each call gets its own refusal, because the prompt handler removes an answer from the
        // queue when it hands it out.
        answers = { refused };
        diary::Show_Diary(day);
        EXPECT_FALSE(page().contains(QStringLiteral("Schnee")));
        EXPECT_TRUE(diary::DiaryLocked);
    }
    EXPECT_EQ(captions.last(), QStringLiteral("Corvessa Tagebuch Passwort"));

    answers = { FixturePassword };
    // SearchString still holds the word from the loop, so unlocking runs that search at once and
    // finds the single matching entry.
    diary::SearchDiary();
    EXPECT_FALSE(diary::DiaryLocked);
    EXPECT_EQ(records::DiaryPassword, FixturePassword);
    EXPECT_TRUE(page().contains(QStringLiteral("<h1>1 Datensätze gefunden</h1>")));
}

// The hit in entry 1 is split by formatting: a blank that ends an RTF control word is not text, so
// "Sonnen\b blu\b0 me" reads "Sonnenblume". The search word " BLUME" matches it only if case and
// the leading blank are ignored. Entry 2 matches by its title alone, and entry 3 not at all.
TEST_F(Diary, SearchFindsTextInsideFormattedEntries)
{
    records::DiaryLoaded = true;
    DiaryRecords = QList<records::DiaryRecord>(4);
    DiaryRecords[1].EntryDate = DateSerial(2024, 5, 1);
    DiaryRecords[1].RTFText
        = QStringLiteral("{\\rtf1\\pard Sonnen\\b blu\\b0 me \\'fcber <x>\\par}");
    DiaryRecords[2].EntryDate = DateSerial(2024, 5, 2);
    DiaryRecords[2].RTFText = QStringLiteral("{\\rtf1\\pard nichts\\par}");
    DiaryRecords[2].Title = QStringLiteral("Blumen & mehr");
    DiaryRecords[3].EntryDate = DateSerial(2024, 6, 2);
    DiaryRecords[3].RTFText = QStringLiteral("{\\rtf1\\pard anderes\\par}");
    mainwindow::SearchString = QStringLiteral(" BLUME");
    diary::SearchDiary();
    const QString html = page();
    EXPECT_TRUE(html.contains(QStringLiteral("<h1>2 Datensätze gefunden</h1>")));
    EXPECT_TRUE(html.contains(QStringLiteral("id='diary_ed_1_0' ")));
    // Characters with a meaning in HTML must come out escaped, whether they stem from the entry
    // text or, as with the ampersand, from a title.
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;x&gt;")));
    EXPECT_TRUE(html.contains(QStringLiteral("&amp; mehr")));
    EXPECT_FALSE(html.contains(QStringLiteral("anderes")));
    // Both hits are brought into view in the tree, in date order; the entry without a hit is not.
    EXPECT_EQ(tree.visible, (QStringList { "Date2024-05-01", "Date2024-05-02" }));
    EXPECT_EQ(mainwindow::DisplayMode, 16);
}

TEST_F(Diary, TreeOfTheDiaryAndItsClicks)
{
    records::DiaryLoaded = true;
    DiaryRecords = QList<records::DiaryRecord>(4);
    DiaryRecords[1].EntryDate = DateSerial(2024, 1, 2);
    DiaryRecords[2].EntryDate = DateSerial(2024, 3, 5);
    DiaryRecords[3].EntryDate = DateSerial(2024, 12, 31);
    DiaryRecords[3].Title = QStringLiteral("Silvester <3");
    const QList<diary::TreeNode> nodes = diary::diaryTreeNodes();
    QStringList keys;
    // Packs a node into one string, key, "<", parent, and a "+" if it is to be made visible, so
    // that order, nesting and flag are compared together.
    for (const auto &n : nodes)
        keys << n.key + "<" + n.parent + (n.makeVisible ? "+" : "");
    // A parent comes before its children, which a tree filled from top to bottom relies on. Months
    // without entries get no node: January is followed by March. Only the month nodes carry the
    // flag.
    EXPECT_EQ(keys,
        (QStringList { "root<", "Year2024<root", "YearMonth2024-01<Year2024+",
            "Date2024-01-02<YearMonth2024-01", "YearMonth2024-03<Year2024+",
            "Date2024-03-05<YearMonth2024-03", "YearMonth2024-12<Year2024+",
            "Date2024-12-31<YearMonth2024-12" }));
    EXPECT_EQ(nodes[0].text, QStringLiteral("Tagebuch"));

    mainwindow::DisplayMode = 15;
    // A month key is turned into a range from its first to its last day, here 1 to 31 December.
    // The mode was preset to 15, so the 18 expected next must come from this click.
    diary::TreeView_MouseUp(QStringLiteral("YearMonth2024-12"), 1);
    EXPECT_EQ(mainwindow::DisplayMode, 18);
    EXPECT_TRUE(page().contains(QStringLiteral("vom 01.12.2024 bis 31.12.2024")));
    EXPECT_TRUE(page().contains(QStringLiteral(" - Silvester &lt;3</div>")));
    // Entry 2 is dated 5 March and lies outside the December range.
    EXPECT_FALSE(page().contains(QStringLiteral("diary_ed_2")));

    diary::TreeView_MouseUp(QStringLiteral("Year2024"), 1);
    EXPECT_TRUE(page().contains(QStringLiteral("vom 01.01.2024 bis 31.12.2024")));

    // A right click on a day shows it and opens the menu on that entry.
    diary::TreeView_MouseUp(QStringLiteral("Date2024-03-05"), 2);
    EXPECT_EQ(mainwindow::DisplayMode, 15);
    EXPECT_EQ(tree.selected, QStringLiteral("Date2024-03-05"));
    EXPECT_EQ(tree.menus, 1);
    EXPECT_EQ(diary::CurrentDiaryEntry, 2);

    // A double click opens the editor on the day.
    int edits = 0;
    diary::diaryDialogs().DiaryNoteInput = [&] { ++edits; };
    // A double click arrives as this call followed by a mouse release that carries the key. The
    // day expected is that of the release, 2 January, and not 5 March, which was selected before.
    // A further release without a double click must not open the editor again.
    diary::TreeView_DblClick();
    diary::TreeView_MouseUp(QStringLiteral("Date2024-01-02"), 1);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(mainwindow::DiaryDate, DateSerial(2024, 1, 2));
    diary::TreeView_MouseUp(QStringLiteral("Date2024-01-02"), 1);
    EXPECT_EQ(edits, 1);

    // Keys that are no dates do nothing.
    const QString before = page();
    // Neither key names a real date: one has a letter in the year and a month 13, the other a 30
    // February.
    diary::TreeView_MouseUp(QStringLiteral("YearMonth20x4-13"), 1);
    diary::TreeView_MouseUp(QStringLiteral("Date2024-02-30"), 1);
    EXPECT_EQ(page(), before);
}

TEST_F(Diary, EntryPageShowsTheEntryOfTheDay)
{
    records::DiaryLoaded = true;
    DiaryRecords = QList<records::DiaryRecord>(3);
    DiaryRecords[1].EntryDate = DateSerial(2024, 1, 2);
    DiaryRecords[1].RTFText = QStringLiteral("{\\rtf1\\pard erster mailto:a@b.de<br>\\par}");
    DiaryRecords[2].EntryDate = DateSerial(2024, 3, 5);
    DiaryRecords[2].RTFText = QStringLiteral("{\\rtf1\\pard zweiter\\par}");
    // A day without an entry shows the next later one, and past the end the last one. So 1
    // February 2024 leads to the entry of 5 March, and 1 January 2025 falls back to it. The added
    // 0.75 is a time of day, 18:00, and must not stop the match with 2 January.
    const struct
    {
        OleDate asked;
        const char *shown;
    } cases[] = {
        { DateSerial(2023, 1, 1), "erster" },
        { DateSerial(2024, 1, 2) + 0.75, "erster" },
        { DateSerial(2024, 2, 1), "zweiter" },
        { DateSerial(2025, 1, 1), "zweiter" },
    };
    for (const auto &c : cases) {
        OleDate day = c.asked;
        diary::Show_Diary(day);
        EXPECT_TRUE(page().contains(QString::fromLatin1(c.shown))) << c.shown;
        // The date asked for stays as it was, even where the page shows an entry of another day.
        EXPECT_EQ(day, c.asked);
    }
    OleDate first = DateSerial(2024, 1, 1);
    diary::Show_Diary(first);
    EXPECT_TRUE(page().contains(
        QStringLiteral("<a href='mailto:a@b.de' id='mailto:a@b.de'>a@b.de</a> <br>")));
    EXPECT_TRUE(page().contains(QStringLiteral("id='diary_del_1'")));
    // The tree follows the entry shown, 2 January, and not the day asked for, 1 January.
    EXPECT_EQ(tree.selected, QStringLiteral("Date2024-01-02"));

    // Only the unused slot 0 is left, which is how a loaded diary without entries looks.
    DiaryRecords = QList<records::DiaryRecord>(1);
    diary::Show_Diary(first);
    EXPECT_TRUE(page().contains(QStringLiteral("<h3>Kein Eintrag im Tagebuch vorhanden</h3>")));
}

// The pictures of the page are named as URLs, also from a folder with blanks, "#" or quotes.
TEST_F(Diary, PicturesFromAnOddProgramFolder)
{
    records::DiaryLoaded = true;
    DiaryRecords = QList<records::DiaryRecord>(2);
    DiaryRecords[1].EntryDate = DateSerial(2024, 1, 2);
    DiaryRecords[1].RTFText = QStringLiteral("{\\rtf1\\pard erster\\par}");
    // The program folder is global and TearDown does not reset it, so it is put back as soon as
    // the page has been built.
    platform::setProgramFolder(QStringLiteral("/opt/a b'c#d"));
    OleDate first = DateSerial(2024, 1, 2);
    diary::Show_Diary(first);
    platform::setProgramFolder(QStringLiteral(CORVESSA_PROGRAM_DIR));
    // The blank becomes %20, and "#" becomes %23 because it would otherwise start a fragment and
    // cut the path short. The quote becomes &#39; because the src attribute is itself enclosed in
    // single quotes.
    EXPECT_TRUE(
        page().contains(QStringLiteral("src='file:///opt/a%20b&#39;c%23d/graphics/diary/neu.gif'")))
        << page().toStdString();
}

// The HTML export of the diary exports the range page only when the range was confirmed.
TEST_F(Diary, HtmlExportFollowsAConfirmedRange)
{
    records::DiaryLoaded = true;
    DiaryRecords = QList<records::DiaryRecord>(2);
    DiaryRecords[1].EntryDate = DateSerial(2024, 1, 2);
    DiaryRecords[1].RTFText = QStringLiteral("{\\rtf1\\pard erster\\par}");
    int exports = 0;
    mainwindow::registerCommand(QStringLiteral("File_Export_HTML"), [&exports] { ++exports; });
    for (const bool confirm : { false, true }) {
        // The range is filled in on both rounds and only DialogCancelled differs, so the dates
        // alone must not start an export.
        diary::diaryDialogs().Diary_Date_Dialog = [confirm] {
            EXPECT_EQ(diary::DateRangeCaption, QStringLiteral("Tagebuch nach HTML exportieren"));
            mainwindow::DateRangeFrom = DateSerial(2024, 1, 1);
            mainwindow::DateRangeTo = DateSerial(2024, 12, 31);
            diary::DialogCancelled = !confirm;
        };
        diary::export_diary_html_Click();
    }
    // The registered command refers to the local counter, so it is removed before the test
    // returns.
    mainwindow::registerCommand(QStringLiteral("File_Export_HTML"), nullptr);
    EXPECT_EQ(exports, 1);
    EXPECT_TRUE(page().contains(QStringLiteral("erster")));
}

// A deletion acts only on the entry the page showed, and then shows the one after it.
TEST_F(Diary, DeletingFromThePage)
{
    const QString path = openProtectedDiary();
    // 14 February is entry 2 of the protected diary, so the page offers deletion for position 2
    // only.
    OleDate day = DateSerial(2025, 2, 14);
    diary::Show_Diary(day);
    ASSERT_TRUE(page().contains(QStringLiteral("id='diary_del_2'")));

    // Cancel deletes nothing; a position the page did not show deletes nothing.
    dialogs.answers = { ui::Answer::Cancel };
    // Position 3 exists but is not on the page, and 99 lies past the end of the list.
    diary::deleteDiaryEntryAt(2);
    diary::deleteDiaryEntryAt(3);
    diary::deleteDiaryEntryAt(99);
    EXPECT_EQ(records::upperBound(DiaryRecords), 3);

    dialogs.answers = { ui::Answer::Ok };
    diary::deleteDiaryEntryAt(2);
    ASSERT_EQ(records::upperBound(DiaryRecords), 2);
    // The entry that followed the deleted one is shown.
    EXPECT_TRUE(page().contains(QString::fromUtf8("<div class='title'>Grüße aus Köln</div>")));
    // The entry of 15 February moves up from 3 to 2, and the new page names it by its new
    // position.
    EXPECT_TRUE(page().contains(QStringLiteral("id='diary_del_2'")));
    EXPECT_EQ(records::upperBound(readBack(path, FixturePassword)), 2);

    // The page is stale once the diary changed under it: the same position no longer acts.
    DiaryRecords.insert(1, DiaryRecords[1]);
    // Position 2 now holds the entry of 3 January, while the page still shows that of 15 February
    // under this number. The answer is Ok, so an unchanged count of 3 means that the call itself
    // refused and no prompt was declined.
    DiaryRecords[1].EntryDate = DateSerial(2020, 1, 1);
    dialogs.answers = { ui::Answer::Ok };
    diary::deleteDiaryEntryAt(2);
    EXPECT_EQ(records::upperBound(DiaryRecords), 3);
}

// A bare address becomes a link whose id repeats its target. An existing link gains an id only if
// it has none, and a tag that is never closed passes unchanged. The expected texts include the
// padding the conversion adds: eight blanks in front and one at the end.
TEST_F(Diary, ConvertMailHTTP)
{
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {
        { "schreib an mailto:x@y.de bitte",
            "        schreib an  <a href='mailto:x@y.de' id='mailto:x@y.de'>x@y.de</a>  bitte " },
        { "<a href='mailto:x@y.de'>x</a>",
            "        <a href='mailto:x@y.de' id='mailto:x@y.de'>x</a> " },
        { "<a href=\"http://a.de\" id='k'>a</a>", "        <a href=\"http://a.de\" id='k'>a</a> " },
        { "<a href='http://a.de'", "        <a href='http://a.de' " },
    };
    for (const auto &c : cases) {
        QString text = QString::fromLatin1(c.in);
        EXPECT_EQ(diary::ConvertMailHTTP(text), QString::fromLatin1(c.out)) << c.in;
        // The argument is rewritten in place and matches the returned text, so a caller that still
        // needs the original must keep a copy.
        EXPECT_EQ(text, QString::fromLatin1(c.out));
    }
}

TEST_F(Diary, NewEntriesFromTheEditor)
{
    records::DiaryLoaded = true;
    records::CurrentDiaryFile = QDir(folder).filePath(QStringLiteral("leer.cvt"));
    ASSERT_TRUE(records::NewDiaryFile(records::CurrentDiaryFile));
    DiaryRecords = QList<records::DiaryRecord>(1);
    // Set by hand to see which store invalidates the tree: one that adds nothing leaves it True,
    // one that appends an entry sets it to False.
    records::DiaryTreeFilled = true;
    // The same edit is stored twice. The first store appends nothing, so the second still adds 1
    // July as a new entry.
    diary::DiaryEdit edit = diary::loadDiaryEdit(DateSerial(2024, 7, 1));
    // Blanks only: nothing appended, the file still written.
    EXPECT_TRUE(diary::storeDiaryEdit(
        edit, QStringLiteral("{\\rtf1 }"), QStringLiteral("  "), QStringLiteral(" ")));
    EXPECT_EQ(records::upperBound(DiaryRecords), 0);
    EXPECT_TRUE(records::DiaryTreeFilled);
    // Line breaks only count as text.
    EXPECT_TRUE(diary::storeDiaryEdit(
        edit, QStringLiteral("{\\rtf1\\par\\par}"), QStringLiteral("\n"), QString()));
    EXPECT_EQ(records::upperBound(DiaryRecords), 1);
    EXPECT_FALSE(records::DiaryTreeFilled);
    // A ten-megabyte entry is stored and read back whole.
    QString big = QStringLiteral("{\\rtf1\\pard ");
    while (big.size() < 10 * 1024 * 1024)
        big += QStringLiteral("Viel Text \\'e4\\'f6\\'fc.\\par\r\n");
    big += u'}';
    edit = diary::loadDiaryEdit(DateSerial(2024, 7, 2));
    EXPECT_TRUE(diary::storeDiaryEdit(edit, big, QStringLiteral("Viel"), QString()));
    // Replaces the records in memory with those of the file, so the comparison below covers the
    // written text and not the string just passed in.
    records::ReadDiaryFile(records::CurrentDiaryFile);
    ASSERT_EQ(records::upperBound(DiaryRecords), 2);
    EXPECT_EQ(DiaryRecords[2].RTFText, big);
    // A write that fails leaves the diary in memory as it was, edited or new entry alike.
    platform::setFailingWritesForTest(true);
    // 1 July already has an entry and 3 July has none, so the two failing stores cover a change
    // and an insertion. Afterwards the count must still be 2 and entry 1 must hold its old text.
    edit = diary::loadDiaryEdit(DateSerial(2024, 7, 1));
    EXPECT_FALSE(diary::storeDiaryEdit(
        edit, QStringLiteral("{\\rtf1 anders\\par}"), QStringLiteral("anders"), QString()));
    edit = diary::loadDiaryEdit(DateSerial(2024, 7, 3));
    EXPECT_FALSE(diary::storeDiaryEdit(
        edit, QStringLiteral("{\\rtf1 neu\\par}"), QStringLiteral("neu"), QString()));
    platform::setFailingWritesForTest(false);
    ASSERT_EQ(records::upperBound(DiaryRecords), 2);
    EXPECT_EQ(DiaryRecords[1].RTFText, QStringLiteral("{\\rtf1\\par\\par}"));
}
