/*
 * Checks how the diary file is read, written, created and shortened, using sample files that are
 * plain, protected or damaged. On the usual path a sample is copied into a fresh folder,
 * ReadDiaryFile fills the global DiaryRecords, Write_diaryXMLData writes them back, and the bytes
 * are compared. Slot 0 of DiaryRecords holds no entry, so upperBound is the number of entries. The
 * encryption flag, the password and the block on the file are global as well and outlive a test,
 * so the fixture resets them before and after. A damaged or refused diary is blocked, and a
 * blocked one must not be saved over.
 */
#include "brokenfilecase.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/oledate.h"
#include "platform/safefile.h"
#include "records/appstate.h"
#include "records/calendarrecord.h"
#include "records/diaryfile.h"
#include "records/passwordprompt.h"
#include "records/protection.h"
#include "testsupport.h"

#include <QDir>
#include <deque>
#include <gtest/gtest.h>

using records::DiaryRecord;
using records::DiaryRecords;

namespace {

// The password of tests/data/diary/protected.cvt, which make_protected_diary.py enciphered
// with an independent Blowfish.
const QString FixturePassword = QStringLiteral("Wintergarten");

// Stands in for the user: messages are collected in dialogs, and password prompts take their
// replies from answers.
class DiaryFile : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = testsupport::freshFolder(QStringLiteral("diaryfile"));
        records::DiaryEncrypted = records::False;
        records::DiaryPassword.clear();
        records::clearDiaryFileBlock();
        records::PasswordCaption.clear();
        // The handler captures this, so TearDown must remove it before the fixture is destroyed.
        records::setPasswordPromptHandler([this](const QString &caption) {
            captions.append(caption);
            std::optional<QString> answer;
            // An exhausted script answers like "Abbrechen", so an unexpected prompt ends the read
            // and still leaves a caption behind to be noticed.
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
            return answer;
        });
        // Leftovers of an earlier diary: upperBound starts at 2 and entry 1 has a title. A failed
        // read has to clear them, a successful one has to replace them.
        DiaryRecords = QList<DiaryRecord>(3);
        DiaryRecords[1].Title = QStringLiteral("alt");
    }
    void TearDown() override
    {
        // The switch is global. TearDown runs even after a failed ASSERT, so no later test
        // inherits failing writes.
        platform::setFailingWritesForTest(false);
        records::setPasswordPromptHandler({});
        records::clearDiaryFileBlock();
        records::DiaryEncrypted = records::False;
        records::DiaryPassword.clear();
    }

    // Works on a copy because the tests overwrite the file. CurrentDiaryFile is set as well, since
    // DeleteDiaryRecord is given an index but no path.
    QString copyFixture(const QString &fixture, const QString &name = QStringLiteral("t.cvt"))
    {
        const QString path = QDir(folder).filePath(name);
        testsupport::writeBytes(path, testsupport::readBytes(testsupport::dataPath(fixture)));
        records::CurrentDiaryFile = path;
        return path;
    }

    ui::ScopedScriptedDialogs dialogs;
    QString folder;
    std::deque<std::optional<QString>> answers; // nullopt = "Abbrechen"
    // Gets one caption per prompt shown, so its size is also the number of prompts.
    QStringList captions;
};

TEST_F(DiaryFile, PlainDiaryReadsAndWritesBackByteForByte)
{
    const QString path = copyFixture(QStringLiteral("diary/plain.cvt"));
    // Set beforehand so that the check after the read can see it being cleared.
    records::DiaryTreeFilled = true;
    records::ReadDiaryFile(path);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join('|').toStdString();
    EXPECT_FALSE(records::DiaryTreeFilled);
    EXPECT_TRUE(records::DiaryLoaded);
    EXPECT_EQ(records::DiaryEncrypted, records::False);
    // ASSERT rather than EXPECT, because the lines below index entries 1 to 3 and would run past a
    // shorter list.
    ASSERT_EQ(records::upperBound(DiaryRecords), 3);
    EXPECT_EQ(DiaryRecords[1].EntryDate, platform::DateSerial(2024, 12, 24));
    EXPECT_EQ(DiaryRecords[1].LastUpdate, platform::DateSerial(2024, 12, 26));
    EXPECT_EQ(DiaryRecords[1].Title, QStringLiteral("Weihnachten"));
    // A text over several lines is read whole.
    EXPECT_EQ(DiaryRecords[1].RTFText,
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\r\n"
                       "\\f0 Heiligabend bei Oma. Es gab Kartoffelsalat und "
                       "W\\'fcrstchen.\\par\r\n}"));
    EXPECT_TRUE(DiaryRecords[2].Title.isEmpty());
    EXPECT_EQ(DiaryRecords[3].Title, QStringLiteral("Frühling & Krokusse"));

    const QByteArray original = testsupport::readBytes(path);
    ASSERT_TRUE(records::Write_diaryXMLData(path, DiaryRecords));
    // Equal bytes also cover what the parsed fields do not show, such as the head, the line ends
    // and the indentation.
    EXPECT_EQ(testsupport::readBytes(path), original);
    EXPECT_EQ(testsupport::readBytes(path + ".bak"), original);
}

TEST_F(DiaryFile, ProtectedDiaryDeciphersAndEnciphersAsTheIndependentCipher)
{
    const QString path = copyFixture(QStringLiteral("diary/protected.cvt"));
    // One answer for one expected prompt; a second prompt would find the script empty and cancel
    // the read.
    answers = { FixturePassword };
    records::ReadDiaryFile(path);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(captions, QStringList { QStringLiteral("Corvessa Tagebuch Passwort") });
    EXPECT_EQ(records::DiaryEncrypted, records::True);
    EXPECT_EQ(records::DiaryPassword, FixturePassword);
    ASSERT_EQ(records::upperBound(DiaryRecords), 3);
    EXPECT_EQ(DiaryRecords[1].RTFText,
        QStringLiteral("{\\rtf1\\ansi\\deff0 Erster Schnee im Garten. Tee am Fenster.\\par }"));
    EXPECT_EQ(DiaryRecords[1].Title, QStringLiteral("Schnee"));
    // The same text, enciphered after different numbers of blanks, reads back equal.
    EXPECT_EQ(
        DiaryRecords[2].RTFText, QStringLiteral("{\\rtf1\\ansi\\deff0 Gleicher Text.\\par }"));
    EXPECT_EQ(DiaryRecords[3].RTFText, DiaryRecords[2].RTFText);
    EXPECT_TRUE(DiaryRecords[2].Title.isEmpty());
    EXPECT_EQ(DiaryRecords[3].Title, QStringLiteral("Grüße aus Köln"));

    const QByteArray original = testsupport::readBytes(path);
    ASSERT_TRUE(records::Write_diaryXMLData(path, DiaryRecords));
    // Since the blanks before a text are enciphered with it, equal bytes mean that the writer
    // arrives at the same number of blanks again. Random padding would fail here.
    EXPECT_EQ(testsupport::readBytes(path), original);

    // The password held already opens the diary again without a prompt.
    captions.clear();
    // The script is used up by now, so a prompt would not only be recorded but would also cancel
    // this read.
    records::ReadDiaryFile(path);
    EXPECT_TRUE(captions.isEmpty());
    EXPECT_EQ(records::upperBound(DiaryRecords), 3);
}

TEST_F(DiaryFile, RefusedPasswordLeavesTheDiaryUnreadAndUnwritable)
{
    const QString path = copyFixture(QStringLiteral("diary/protected.cvt"));
    const QByteArray original = testsupport::readBytes(path);
    // A held password that does not open this file. It must survive the refused read, because
    // neither the wrong reply nor the cancelled prompt may replace it.
    records::DiaryPassword = QStringLiteral("vorher");
    // A wrong password asks again; "Abbrechen" ends the reading.
    answers = { QStringLiteral("falsch"), std::nullopt };
    records::ReadDiaryFile(path);
    // One prompt for "falsch" and one for the cancellation; trying the held password first costs
    // no prompt.
    EXPECT_EQ(captions.size(), 2);
    EXPECT_FALSE(records::DiaryLoaded);
    EXPECT_EQ(records::DiaryPassword, QStringLiteral("vorher"));
    EXPECT_EQ(records::upperBound(DiaryRecords), 0);
    EXPECT_TRUE(records::diaryFileBlocked());

    // No save replaces the protected diary, not even with entries added.
    DiaryRecords.append(DiaryRecord());
    // A dated entry with text, so the refusal below cannot be put down to an empty list.
    DiaryRecords[1].EntryDate = platform::DateSerial(2025, 5, 1);
    DiaryRecords[1].RTFText = QStringLiteral("neu");
    EXPECT_FALSE(records::Write_diaryXMLData(path, DiaryRecords));
    // The single message comes from the refused save; the cancelled read has added none of its
    // own.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Datei speichern"));
    EXPECT_EQ(testsupport::readBytes(path), original);
    // No backup either: the save is refused before it touches the folder.
    EXPECT_FALSE(QFile::exists(path + ".bak"));

    // Opening it again with the right password lifts the block.
    answers = { FixturePassword };
    records::ReadDiaryFile(path);
    EXPECT_FALSE(records::diaryFileBlocked());
    EXPECT_EQ(records::upperBound(DiaryRecords), 3);
}

// The entries must come out in ascending date order, whatever their order in the file, and across
// the turn of the year.
TEST_F(DiaryFile, EntriesAreSortedByDateWhenRead)
{
    records::ReadDiaryFile(copyFixture(QStringLiteral("diary/unsorted.cvt")));
    ASSERT_EQ(records::upperBound(DiaryRecords), 3);
    EXPECT_EQ(DiaryRecords[1].EntryDate, platform::DateSerial(2024, 12, 24));
    EXPECT_EQ(DiaryRecords[2].EntryDate, platform::DateSerial(2025, 1, 1));
    EXPECT_EQ(DiaryRecords[3].EntryDate, platform::DateSerial(2025, 3, 8));
}

// The mark counts as protection in the head of the file, not in an entry's text. Mistaking it
// would ask for a password that the diary does not have.
TEST_F(DiaryFile, EncryptedMarkInsideAnEntryDoesNotProtectTheDiary)
{
    records::ReadDiaryFile(copyFixture(QStringLiteral("diary/encrypted-in-text.cvt")));
    EXPECT_TRUE(captions.isEmpty());
    EXPECT_EQ(records::DiaryEncrypted, records::False);
    ASSERT_EQ(records::upperBound(DiaryRecords), 1);
    EXPECT_TRUE(DiaryRecords[1].RTFText.contains(QLatin1String("<encrypted>")));
}

class BrokenDiaryFile : public DiaryFile, public testing::WithParamInterface<BrokenCase>
{
};

TEST_P(BrokenDiaryFile, ReportsAndKeepsTheFile)
{
    const BrokenCase &c = GetParam();
    const QString path = copyFixture(QString::fromUtf8(c.fixture));
    const QByteArray original = testsupport::readBytes(path);
    records::ReadDiaryFile(path);
    expectTheOneReport(dialogs, c);
    // An ASSERT that fails in a called function leaves just that function, so the test has to ask
    // for it and stop by itself.
    if (HasFatalFailure())
        return;
    EXPECT_EQ(records::upperBound(DiaryRecords), c.records);
    EXPECT_EQ(records::diaryFileBlocked(), c.blocked);
    // The save must succeed exactly when the file is not blocked, so the flag and the writer
    // cannot disagree unnoticed.
    EXPECT_EQ(records::Write_diaryXMLData(path, DiaryRecords), !c.blocked);
    // Without a block the save above has replaced the file, and its old bytes are no longer the
    // measure.
    if (c.blocked) {
        EXPECT_EQ(testsupport::readBytes(path), original);
    }
}

// The number in each case is the count of entries still read: the cut-off file breaks in its
// second entry and keeps 1. The last argument makes the case name the end of the test name, so
// names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenDiaryFile,
    testing::Values(BrokenCase { "CutOff", "diary/truncated.cvt", "Get_diaryXMLRecords",
                        "Der Eintrag Nr. 2 ist nicht mit </diary-record> abgeschlossen", 1, true },
        BrokenCase { "UnreadableDate", "diary/undated.cvt", "Get_diaryXMLData",
            "1 Tagebucheinträge haben kein lesbares Datum", 2, true },
        // A file of another kind stays as it is, and takes no entries: nothing says it will
        // be overwritten.
        BrokenCase { "NotesFile", "notes/notes.cvn", "Datei öffnen",
            "Datei bleibt unverändert; es können keine Tagebucheinträge eingegeben werden", 0,
            true }),
    [](const testing::TestParamInfo<BrokenCase> &info) { return std::string(info.param.name); });

TEST_F(DiaryFile, MissingFileIsReported)
{
    const QString path = QDir(folder).filePath("fehlt.cvt");
    // Starts as true so that the failed read is seen to reset it.
    records::DiaryLoaded = true;
    records::ReadDiaryFile(path);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text,
        QStringLiteral("Tagebuchdatei nicht gefunden: ") + path
            + QStringLiteral("\r\nBitte neue Datei anlegen oder\r\nrichtige Datei in "
                             "'Tools - Optionen' einstellen"));
    EXPECT_FALSE(records::DiaryLoaded);
    EXPECT_EQ(records::upperBound(DiaryRecords), 0);
    // Looking for a diary must not create one.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(DiaryFile, BodyThatDoesNotDecipherBlocksTheDiary)
{
    QByteArray bytes = testsupport::readBytes(testsupport::dataPath("diary/protected.cvt"));
    // The first enciphered text loses its last four characters, as a cut line would.
    const qsizetype end = bytes.indexOf("</RTFText>");
    // Four base64 characters carry at most three bytes, less than an 8-byte Blowfish block, so the
    // text that remains ends in a partial block. indexOf finds the first end tag, which makes the
    // damaged entry number 1.
    bytes.remove(end - 4, 4);
    const QString path = QDir(folder).filePath("kaputt.cvt");
    testsupport::writeBytes(path, bytes);
    answers = { FixturePassword };
    records::ReadDiaryFile(path);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Get_diaryXMLData"));
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("(Nr. 1)")));
    EXPECT_TRUE(dialogs.messages[0].text.contains(path));
    // The entry that does not decipher is left out; the others are read.
    EXPECT_EQ(records::upperBound(DiaryRecords), 2);
    EXPECT_TRUE(records::diaryFileBlocked());
    EXPECT_FALSE(records::Write_diaryXMLData(path, DiaryRecords));
    // Writing the two entries that were read would lose the third for good; the block keeps its
    // enciphered text in the file.
    EXPECT_EQ(testsupport::readBytes(path), bytes);
}

TEST_F(DiaryFile, EmptyAndNewDiaries)
{
    // A protected diary without entries: the frame with its check value.
    const QString path = copyFixture(QStringLiteral("diary/empty-protected.cvt"));
    answers = { FixturePassword };
    records::ReadDiaryFile(path);
    EXPECT_EQ(records::upperBound(DiaryRecords), 0);
    const QString fresh = QDir(folder).filePath("neu.cvt");
    // NewDiaryFile takes the encryption and password left by the read above. Equal bytes show that
    // the check value depends on the password and on nothing random.
    ASSERT_TRUE(records::NewDiaryFile(fresh));
    EXPECT_EQ(testsupport::readBytes(fresh), testsupport::readBytes(path));
    ASSERT_TRUE(records::Write_diaryXMLData(fresh, DiaryRecords));
    EXPECT_EQ(testsupport::readBytes(fresh), testsupport::readBytes(path));

    // With encryption off, the same path is written again, this time as a plain frame without a
    // check value.
    records::DiaryEncrypted = records::False;
    ASSERT_TRUE(records::NewDiaryFile(fresh));
    // The length counts the whole file, its own line included: 23 + 49 + 71 bytes for the three
    // head lines and 29 for the rest give 172. The fixed ten digits keep the size the same
    // whatever number is filled in.
    EXPECT_EQ(testsupport::readBytes(fresh),
        QByteArray("<?xml version=\"1.0\"?>\r\n<!DOCTYPE corvessa SYSTEM "
                   "\"corvessa-diary.dtd\">\r\n<!-- encoding=\"windows-1252\" "
                   "length=\"0000000172\" crc32=\"ea4c5c36\" -->\r\n"
                   "\r\n<corvessa>\r\n\r\n</corvessa>\r\n"));
}

TEST_F(DiaryFile, TagsInsidePlainTextsDoNotCutEntries)
{
    const QString path = QDir(folder).filePath("tags.cvt");
    // Slot 0 and two entries.
    DiaryRecords = QList<DiaryRecord>(3);
    DiaryRecords[1].EntryDate = platform::DateSerial(2025, 4, 1);
    DiaryRecords[1].RTFText = QStringLiteral("{\\rtf1 a </RTFText> b <title>c</title>}");
    // The outer blanks do not survive the round trip, while the tag inside the title does.
    DiaryRecords[1].Title = QStringLiteral("  <date>Titel  ");
    DiaryRecords[2].EntryDate = platform::DateSerial(2025, 4, 2);
    DiaryRecords[2].RTFText = QStringLiteral("{\\rtf1 <diary-record> zwei}");
    ASSERT_TRUE(records::Write_diaryXMLData(path, DiaryRecords));
    records::ReadDiaryFile(path);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join('|').toStdString();
    // A third entry here would mean that the <diary-record> inside a text was taken for a real
    // start.
    ASSERT_EQ(records::upperBound(DiaryRecords), 2);
    EXPECT_EQ(DiaryRecords[1].RTFText, QStringLiteral("{\\rtf1 a </RTFText> b <title>c</title>}"));
    EXPECT_EQ(DiaryRecords[1].Title, QStringLiteral("<date>Titel"));
    EXPECT_EQ(DiaryRecords[1].EntryDate, platform::DateSerial(2025, 4, 1));
    EXPECT_EQ(DiaryRecords[2].RTFText, QStringLiteral("{\\rtf1 <diary-record> zwei}"));
}

TEST_F(DiaryFile, DeleteDiaryRecord)
{
    const QString path = copyFixture(QStringLiteral("diary/plain.cvt"));
    records::ReadDiaryFile(path);

    // An index that names no entry changes nothing and writes nothing.
    for (const qint32 index : { 0, 4, -1 }) {
        records::DeleteDiaryRecord(index);
        EXPECT_EQ(records::upperBound(DiaryRecords), 3);
    }
    EXPECT_FALSE(QFile::exists(path + ".bak"));

    // A failed write keeps the entry.
    platform::setFailingWritesForTest(true);
    // The entry may leave the list only if the file could be written; otherwise memory and file
    // would differ.
    records::DeleteDiaryRecord(2);
    platform::setFailingWritesForTest(false);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Write_diaryXMLData"));
    EXPECT_EQ(records::upperBound(DiaryRecords), 3);

    records::DiaryTreeFilled = true;
    records::DeleteDiaryRecord(2);
    EXPECT_FALSE(records::DiaryTreeFilled);
    ASSERT_EQ(records::upperBound(DiaryRecords), 2);
    // The former third entry has moved up into the gap.
    EXPECT_EQ(DiaryRecords[2].EntryDate, platform::DateSerial(2025, 3, 8));
    // Read again to see that the deletion reached the file and not just the list.
    records::ReadDiaryFile(path);
    EXPECT_EQ(records::upperBound(DiaryRecords), 2);
}

TEST_F(DiaryFile, ShippedSampleReadsAndWritesBackUnchanged)
{
    const QString path = QDir(folder).filePath("tagebuch-beispiel.cvt");
    // The write below must not touch the shipped file, hence the copy. QFile::copy does not
    // overwrite, so it relies on the fresh folder.
    ASSERT_TRUE(QFile::copy(platform::programPath("tagebuch-beispiel.cvt"), path));
    records::ReadDiaryFile(path);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(records::DiaryEncrypted, records::False);
    ASSERT_EQ(records::upperBound(DiaryRecords), 4);
    const QByteArray original = testsupport::readBytes(path);
    ASSERT_TRUE(records::Write_diaryXMLData(path, DiaryRecords));
    EXPECT_EQ(testsupport::readBytes(path), original);
}

} // namespace
