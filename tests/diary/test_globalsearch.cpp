/*
 * Checks the search that runs over calendar, addresses, diary and notes in one go and writes its
 * result to the main document. The fixture fills the global record lists and the search word; each
 * test calls SearchGlobal() and reads the HTML back through page(). One test covers hits in the
 * four parts, the others a diary locked by lockDiary() and a diary that was not opened because its
 * password prompt was cancelled. Record lists, lock flag and password handler are globals that
 * outlive a test, so what a test changes there can reach the next one.
 */
#include "diary/diary.h"
#include "diary/globalsearch.h"
#include "diarytesting.h"
#include "mainwindow/prompts.h"
#include "platform/htmldocument.h"
#include "platform/messages.h"
#include "records/addressrecord.h"
#include "records/calendarrecord.h"
#include "records/diaryfile.h"
#include "records/notesfile.h"
#include "records/passwordprompt.h"
#include "records/protection.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using platform::DateSerial;

namespace {

struct GlobalSearch : testing::Test
{
    void SetUp() override
    {
        // Index 0 of the record lists is a placeholder: a list of size 2 holds one record, at
        // index 1.
        records::CalendarRecords = QList<records::CalendarRecord>(2);
        records::CalendarRecords[1].Id = 5;
        records::CalendarRecords[1].Summary = QStringLiteral("Zahnarzt <Kontrolle>");
        records::CalendarRecords[1].Text = QStringLiteral("Zahnarzt <Kontrolle>");
        records::CalendarRecords[1].RecurrenceKind = QStringLiteral("none");
        records::CalendarRecords[1].StartDate = DateSerial(2026, 3, 20);
        records::CalendarRecords[1].EndDate = DateSerial(2026, 3, 20);
        records::CalendarRecords[1].Category = QStringLiteral("<i>Arzt</i>");
        records::AddressRecords = QList<records::AddressRecord>(2);
        records::AddressRecords[1].LastName = QStringLiteral("Zahn & Söhne");
        records::AddressRecords[1].Birthday = 0.5;
        records::AddressRecords[1].Note = QStringLiteral("Praxis<br/><script>x</script>");
        records::DiaryRecords = QList<records::DiaryRecord>(2);
        records::DiaryRecords[1].EntryDate = DateSerial(2026, 3, 1);
        // Bold ends in the middle of the word, so "Zahnarzt" stands in one piece only in the plain
        // text, not in the RTF.
        records::DiaryRecords[1].RTFText = QStringLiteral("{\\rtf1 Beim \\b Zahn\\b0 arzt\\par}");
        records::NoteRecords = QList<records::NoteRecord>(3);
        records::NoteRecords[1].Id = 40000;
        records::NoteRecords[1].Title = QStringLiteral("Zahnseide <kaufen>");
        records::NoteRecords[1].RTFText = QStringLiteral("{\\rtf1 \\b Drogerie\\b0\\par}");
        records::NoteRecords[2].Id = 41;
        records::NoteRecords[2].RTFText = QStringLiteral("{\\rtf1 nichts\\par}");
        // Fields such as "Zahnseide <kaufen>" begin with the word, with a capital and no blank
        // before it, and still have to be hits.
        mainwindow::SearchString = QStringLiteral(" zahn");
    }
    void TearDown() override
    {
        diary::DiaryLocked = false;
        records::setPasswordPromptHandler({});
    }
    QString page() const { return platform::mainDocument().text(); }
    ui::ScopedScriptedDialogs dialogs;
};

} // namespace

TEST_F(GlobalSearch, FourSectionsWithEscapedHits)
{
    diary::SearchGlobal();
    const QString html = page();
    const QStringList order { "' im Kalender</h1>", "<h1>1 Einträge im Kalender gefunden</h1>",
        "' in Adressen</h1>", "<h1>1 Einträge im Adressbuch gefunden</h1>", "' im Tagebuch</h1>",
        "<h1>1 Einträge im Tagebuch gefunden</h1>", "' in den Notizen</h1>",
        "<h1>1 Einträge in den Notizen gefunden</h1>" };
    qsizetype at = 0;
    for (const QString &part : order) {
        // Each part is looked for from the place of the last one, so the order is checked too. A
        // missing part gives -1 and fails, while max() keeps the last good place for the parts
        // after it.
        const qsizetype found = html.indexOf(part, at);
        EXPECT_GE(found, at) << part.toStdString();
        at = std::max(at, found);
    }
    EXPECT_EQ(html.count(QStringLiteral("<hr>")), 4);
    EXPECT_TRUE(html.contains(QStringLiteral("<td>&lt;i&gt;Arzt&lt;/i&gt;</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("id='edit_5_0' ")));
    EXPECT_TRUE(html.contains(QStringLiteral("<span id='address_1'>")));
    EXPECT_FALSE(html.contains(QStringLiteral("<script>")));
    EXPECT_TRUE(html.contains(QStringLiteral("id='diary_ed_1_0' ")));
    // 40000 is above the signed 16-bit range, so this also shows that the id reaches the page
    // unshortened.
    EXPECT_TRUE(html.contains(QStringLiteral("id='notes_edit_40000_0' ")));
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;kaufen&gt;")));
    EXPECT_FALSE(html.contains(QStringLiteral("nichts")));
}

TEST_F(GlobalSearch, LockedDiaryShowsNothing)
{
    records::DiaryPassword = QStringLiteral("geheim");
    diary::lockDiary();
    records::setPasswordPromptHandler(
        [](const QString &) { return std::optional<QString>("falsch"); });
    diary::SearchGlobal();
    // contains() heeds case and the search word is written small, so an echo of the word itself
    // would not count. The hits have to be missing, those in the calendar, addresses and notes
    // included.
    EXPECT_FALSE(page().contains(QStringLiteral("Zahn")));
    EXPECT_TRUE(page().contains(QStringLiteral("<h3>Falsches Tagebuchpasswort</h3>")));
}

// A diary whose password prompt was cancelled when it was opened is not searched: the page
// says so instead of finding nothing, and the other parts are searched all the same.
TEST_F(GlobalSearch, DiaryLeftLockedAtItsOpeningIsSaidNotSearched)
{
    const QString path = testsupport::freshFolder(QStringLiteral("globalsearch"))
        + QStringLiteral("/tagebuch.cvt");
    // The diary is opened from a copy in a fresh folder, which leaves the shared test data out of
    // reach of any write.
    testsupport::writeBytes(
        path, testsupport::readBytes(testsupport::dataPath("diary/protected.cvt")));
    std::optional<QString> answer; // "Abbrechen"
    // The handler holds answer by reference, so a value given to answer later is what the same
    // handler returns at the next prompt.
    records::setPasswordPromptHandler([&answer](const QString &) { return answer; });
    records::clearDiaryFileBlock();
    records::ReadDiaryFile(path);
    ASSERT_FALSE(records::DiaryLoaded);
    // "Schnee" stands in an entry of the diary, and nowhere else.
    mainwindow::SearchString = QStringLiteral("Schnee");
    diary::SearchGlobal();
    const QString html = page();
    EXPECT_TRUE(html.contains(QStringLiteral("' im Tagebuch</h1>\n<h1>Das Tagebuch ist gesperrt "
                                             "und wurde nicht durchsucht.</h1>\n<hr>")));
    EXPECT_FALSE(html.contains(QStringLiteral("Einträge im Tagebuch gefunden")));
    EXPECT_TRUE(html.contains(QStringLiteral("<h1>0 Einträge im Kalender gefunden</h1>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<h1>0 Einträge in den Notizen gefunden</h1>")));

    // Opened with its password, the diary is searched again.
    answer = QStringLiteral("Wintergarten");
    records::ReadDiaryFile(path);
    ASSERT_TRUE(records::DiaryLoaded);
    diary::SearchGlobal();
    EXPECT_TRUE(page().contains(QStringLiteral("<h1>1 Einträge im Tagebuch gefunden</h1>")));
    EXPECT_FALSE(page().contains(QStringLiteral("gesperrt")));
    // TearDown() does not reset the file block, the password or the encryption flag, so the test
    // does it here.
    records::clearDiaryFileBlock();
    records::DiaryPassword.clear();
    records::DiaryEncrypted = records::False;
}
