/*
 * Checks how a notes file is read into the global NoteRecords list, saved again and changed by
 * deletion, by comparing list entries, collected messages and raw file bytes. The notes sit at
 * index 1 and up, with slot 0 as a placeholder, so an upper bound of 3 means three notes. A read
 * that finds damage or a foreign file reports it and sets a block that makes later saves fail,
 * which keeps the file as it was. List, block, current note id and categories are program-wide
 * state, so the fixture resets what a test depends on before each run.
 */
#include "brokenfilecase.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/oledate.h"
#include "platform/safefile.h"
#include "records/appstate.h"
#include "records/calendarrecord.h"
#include "records/notesfile.h"
#include "settings/categories.h"
#include "testsupport.h"

#include <QDir>
#include <QSet>
#include <gtest/gtest.h>

using records::NoteRecord;
using records::NoteRecords;

namespace {

// Dates are serial day numbers with the time added as a fraction of a day, so the sum can be
// compared directly with the fields of a note.
platform::OleDate at(int year, int month, int day, int hour, int minute, int second = 0)
{
    return platform::DateSerial(year, month, day) + platform::TimeSerial(hour, minute, second);
}

class NotesFile : public testing::Test
{
protected:
    void SetUp() override
    {
        // The folder is fresh for each test, so a .bak or a written file found there comes from
        // the test itself.
        folder = testsupport::freshFolder(QStringLiteral("notesfile"));
        settings::NoteCategories
            = { settings::NoteCategoryEntry { QStringLiteral("Nicht abgelegt") } };
        // A block set by a broken file in an earlier test would otherwise make the saves of this
        // one fail.
        records::clearNotesFileBlock();
        // Notes of a file read before: nothing of them may survive the next read.
        NoteRecords = QList<NoteRecord>(6);
        for (int i = 0; i <= 5; ++i) {
            NoteRecords[i].Title = QStringLiteral("alt");
            NoteRecords[i].LastUpdate = 77;
            NoteRecords[i].Id = 500 + i;
        }
    }
    void TearDown() override
    {
        // Both settings live outside the fixture object and would carry over into the next test,
        // even when this one ended early at a failed assertion.
        platform::setFailingWritesForTest(false);
        records::clearNotesFileBlock();
    }

    // Tests work on a copy, so saves never touch the fixture in the data folder. The copy also
    // becomes CurrentNotesFile, which DeleteNoteRecord depends on because it is given an id but no
    // path.
    QString copyFixture(const QString &fixture, const QString &name = QStringLiteral("n.cvn"))
    {
        const QString path = QDir(folder).filePath(name);
        testsupport::writeBytes(path, testsupport::readBytes(testsupport::dataPath(fixture)));
        records::CurrentNotesFile = path;
        return path;
    }

    // Collects the messages the code under test shows, so a test can count them and compare title
    // and text.
    ui::ScopedScriptedDialogs dialogs;
    QString folder;
};

TEST_F(NotesFile, ReadsAndWritesBackByteForByte)
{
    const QString path = copyFixture(QStringLiteral("notes/notes.cvn"));
    records::ReadNotesFile(path, NoteRecords);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join('|').toStdString();
    // Fatal on purpose: with fewer notes the index accesses below would run past the end of the
    // list.
    ASSERT_EQ(records::upperBound(NoteRecords), 3);
    EXPECT_TRUE(NoteRecords[0].Title.isEmpty());
    const NoteRecord &first = NoteRecords[1];
    EXPECT_EQ(first.Id, 3);
    EXPECT_EQ(first.Uid, QStringLiteral("aaaabbbbccccddddeeeeffff00001111"));
    EXPECT_EQ(first.Title, QStringLiteral("Einkaufsliste"));
    EXPECT_EQ(first.Category, QStringLiteral("Haushalt"));
    EXPECT_EQ(first.EntryDate, at(2008, 1, 2, 9, 30));
    EXPECT_EQ(first.LastUpdate, at(2008, 1, 2, 9, 31));
    // The text comes through raw: the \'c4 escape is not decoded and the line break stays CR LF.
    // The byte comparison at the end relies on that.
    EXPECT_EQ(first.RTFText, QStringLiteral("{\\rtf1\\ansi Milch, Brot, \\'c4pfel\\par\r\n}"));
    EXPECT_EQ(first.SortKey.toDouble(), first.EntryDate);
    // This is a note's id, not its index: the list ends at index 3 while the current note has id
    // 4.
    EXPECT_EQ(records::CurrentNoteId, 4);

    // Every category but "Nicht abgelegt" joined the list.
    QStringList names;
    for (const auto &entry : settings::NoteCategories)
        names << entry.Name;
    EXPECT_EQ(names, QStringList({ "Nicht abgelegt", "Haushalt", "Bücher" }));

    const QByteArray original = testsupport::readBytes(path);
    ASSERT_TRUE(records::Write_notesXMLData(path, NoteRecords));
    EXPECT_EQ(testsupport::readBytes(path), original);
    // The backup holds what the file contained before the save. As the save changed nothing, file
    // and backup both equal the original.
    EXPECT_EQ(testsupport::readBytes(path + ".bak"), original);
}

// Order is ascending by entry date, so the newest note ends up last and its id becomes the current
// one.
TEST_F(NotesFile, NotesAreSortedByDateAndTheNewestIsCurrent)
{
    records::ReadNotesFile(copyFixture(QStringLiteral("notes/unsorted.cvn")), NoteRecords);
    ASSERT_EQ(records::upperBound(NoteRecords), 3);
    EXPECT_EQ(NoteRecords[1].EntryDate, at(2008, 1, 2, 9, 30));
    EXPECT_EQ(NoteRecords[2].EntryDate, at(2008, 3, 1, 0, 0));
    EXPECT_EQ(NoteRecords[3].EntryDate, at(2008, 5, 3, 10, 0));
    EXPECT_EQ(records::CurrentNoteId, 4);
}

TEST_F(NotesFile, IdsAndUidsAreCompletedAndNeverRepeat)
{
    records::ReadNotesFile(copyFixture(QStringLiteral("notes/ids.cvn")), NoteRecords);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join('|').toStdString();
    // The largest id is the greatest 32-bit id, so new ids take the smallest free ones; an
    // id that reads as 0 is none.
    const struct
    {
        const char *title;
        // The first note with id 12 keeps it and the second gets a new one. Going down the list,
        // the notes needing an id take 1, 2, 3 and 4. Counting on from 2147483647 would overflow
        // qint32.
        qint32 id;
    } expected[] = { { "leer", 1 }, { "zwoelf", 12 }, { "null", 2 }, { "zwoelf nochmal", 3 },
        { "ohne", 4 }, { "gross", 2147483647 } };
    ASSERT_EQ(records::upperBound(NoteRecords), 6);
    QSet<QString> uids;
    for (int i = 1; i <= 6; ++i) {
        SCOPED_TRACE(i);
        // The table starts at 0 and the notes at 1, hence the shift by one.
        EXPECT_EQ(NoteRecords[i].Title, QString::fromUtf8(expected[i - 1].title));
        EXPECT_EQ(NoteRecords[i].Id, expected[i - 1].id);
        EXPECT_EQ(NoteRecords[i].LastUpdate, 0); // nothing kept of the earlier notes
        EXPECT_EQ(NoteRecords[i].Uid.size(), 32);
        uids.insert(NoteRecords[i].Uid);
    }
    // A set drops duplicates, so six entries prove that the six uids differ.
    EXPECT_EQ(uids.size(), 6);
}

class BrokenNotesFile : public NotesFile, public testing::WithParamInterface<BrokenCase>
{
};

TEST_P(BrokenNotesFile, ReportsAndKeepsTheFile)
{
    const BrokenCase &c = GetParam();
    const QString path = copyFixture(QString::fromUtf8(c.fixture));
    const QByteArray original = testsupport::readBytes(path);
    records::ReadNotesFile(path, NoteRecords);
    expectTheOneReport(dialogs, c);
    // A fatal assertion inside the helper only leaves the helper, so the test has to stop itself
    // here.
    if (HasFatalFailure())
        return;
    EXPECT_EQ(records::upperBound(NoteRecords), c.records);
    for (int i = 1; i <= c.records; ++i)
        EXPECT_FALSE(NoteRecords[i].Title.isEmpty());
    EXPECT_EQ(records::notesFileBlocked(), c.blocked);
    // The save must succeed exactly when the read set no block. Only a blocked file is compared
    // afterwards, since a successful save has just replaced the other one.
    EXPECT_EQ(records::Write_notesXMLData(path, NoteRecords), !c.blocked);
    if (c.blocked) {
        EXPECT_EQ(testsupport::readBytes(path), original);
    }
}

// The last two values of a case are the number of notes still read and whether saving is blocked.
// In the cut-off file the complete first note is kept and the unclosed second one is reported,
// giving 1 and true. The case name becomes part of the test name, so it must consist of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenNotesFile,
    testing::Values(BrokenCase { "CutOff", "notes/truncated.cvn", "NewGetXMLRecords",
                        "Der Eintrag Nr. 2 ist nicht mit </notes-record> abgeschlossen", 1, true },
        // A file of another kind stays as it is; an empty one may become the notes file.
        BrokenCase { "DiaryFile", "diary/plain.cvt", "Datei öffnen",
            "Keine gültige Corvessa ZT Notizen Datei: ", 0, true },
        BrokenCase { "EmptyFile", "filekind/empty.txt", "Datei öffnen",
            "Datei wird bei Eingabe von Notizen überschrieben!", 0, false }),
    [](const testing::TestParamInfo<BrokenCase> &info) { return std::string(info.param.name); });

TEST_F(NotesFile, UnreadableDateKeepsTheFile)
{
    QByteArray bytes = testsupport::readBytes(testsupport::dataPath("notes/notes.cvn"));
    // Only the date of one note is spoiled; the structure of the file stays intact.
    bytes.replace("2008-03-01 00:00", "1. Maerz");
    const QString path = QDir(folder).filePath("datum.cvn");
    testsupport::writeBytes(path, bytes);
    records::ReadNotesFile(path, NoteRecords);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("NewGetXMLData"));
    // Unlike a cut-off record, a bad date does not cost the note: all three are loaded. Saving is
    // blocked all the same, because it would replace the date text that could not be read.
    EXPECT_EQ(records::upperBound(NoteRecords), 3);
    EXPECT_TRUE(records::notesFileBlocked());
    EXPECT_FALSE(records::Write_notesXMLData(path, NoteRecords));
    EXPECT_EQ(testsupport::readBytes(path), bytes);
}

TEST_F(NotesFile, MissingFileIsReported)
{
    const QString path = QDir(folder).filePath("fehlt.cvn");
    records::ReadNotesFile(path, NoteRecords);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text,
        QStringLiteral("Datei mit Notizen nicht gefunden: ") + path
            + QStringLiteral("\r\nBitte neue Datei anlegen oder\r\nrichtige Datei in "
                             "'Tools - Optionen' einstellen"));
    // The five old notes from SetUp are gone although nothing was read. No block is set, as there
    // is no file content to protect.
    EXPECT_EQ(records::upperBound(NoteRecords), 0);
    EXPECT_FALSE(records::notesFileBlocked());
}

TEST_F(NotesFile, WriterDropsSecondsAndBlanksAndNeutralisesTags)
{
    const QString path = QDir(folder).filePath("w.cvn");
    // One element is just the placeholder, so this saves a list without notes. The result must
    // match a newly created file byte for byte.
    NoteRecords = QList<NoteRecord>(1);
    ASSERT_TRUE(records::Write_notesXMLData(path, NoteRecords));
    const QString empty = QDir(folder).filePath("leer.cvn");
    ASSERT_TRUE(records::NewNotesFile(empty));
    EXPECT_EQ(testsupport::readBytes(path), testsupport::readBytes(empty));
    records::ReadNotesFile(empty, NoteRecords);
    EXPECT_EQ(records::upperBound(NoteRecords), 0);

    NoteRecords = QList<NoteRecord>(2);
    NoteRecord &note = NoteRecords[1];
    note.Id = 5;
    note.Uid = QStringLiteral(" 0123456789abcdef0123456789abcdef ");
    note.Title = QStringLiteral("  Titel mit <date> drin  ");
    note.Category = QStringLiteral("Sport");
    // Seconds are cut off, not rounded: 14:20:45 is written as 14:20, where rounding would give
    // 14:21.
    note.EntryDate = at(2008, 5, 3, 14, 20, 45);
    note.LastUpdate = at(2008, 5, 4, 8, 0, 1);
    // The text contains its own closing tag and a record tag. Written as they stand, they would
    // end the field early when the file is read back.
    note.RTFText = QStringLiteral("{\\rtf1 </RTFText> <notes-record>}");
    ASSERT_TRUE(records::Write_notesXMLData(path, NoteRecords));
    const QString text = QString::fromLatin1(testsupport::readBytes(path));
    EXPECT_TRUE(text.contains(QLatin1String("    <date>2008-05-03 14:20</date>\r\n")));
    // Only the opening bracket is escaped, which is enough to stop the text from reading as a tag.
    EXPECT_TRUE(text.contains(QLatin1String("    <title>Titel mit &lt;date> drin</title>\r\n")));

    records::ReadNotesFile(path, NoteRecords);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join('|').toStdString();
    ASSERT_EQ(records::upperBound(NoteRecords), 1);
    EXPECT_EQ(NoteRecords[1].EntryDate, at(2008, 5, 3, 14, 20));
    EXPECT_EQ(NoteRecords[1].Uid, QStringLiteral("0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(NoteRecords[1].RTFText, QStringLiteral("{\\rtf1 </RTFText> <notes-record>}"));
    EXPECT_EQ(NoteRecords[1].Title, QStringLiteral("Titel mit <date> drin"));
}

TEST_F(NotesFile, DeleteNoteRecord)
{
    const QString path = copyFixture(QStringLiteral("notes/notes.cvn"));
    records::ReadNotesFile(path, NoteRecords);

    // An id that no note has changes nothing and writes nothing.
    records::DeleteNoteRecord(42);
    EXPECT_EQ(records::upperBound(NoteRecords), 3);
    // A save over an existing file leaves a .bak, so its absence shows that none took place.
    EXPECT_FALSE(QFile::exists(path + ".bak"));

    // When the save fails, the note must stay in the list too, so that memory and file still
    // agree. The same deletion then succeeds once writing works again.
    platform::setFailingWritesForTest(true);
    records::DeleteNoteRecord(9);
    platform::setFailingWritesForTest(false);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Write_notesXMLData"));
    EXPECT_EQ(records::upperBound(NoteRecords), 3);

    // Set beforehand so that the deletion can be seen to clear it.
    records::NotesTreeFilled = true;
    records::DeleteNoteRecord(9);
    EXPECT_FALSE(records::NotesTreeFilled);
    ASSERT_EQ(records::upperBound(NoteRecords), 2);
    EXPECT_EQ(NoteRecords[1].Id, 3);
    EXPECT_EQ(NoteRecords[2].Id, 4);
    // Reading again shows that the deletion reached the file and not just the list.
    records::ReadNotesFile(path, NoteRecords);
    EXPECT_EQ(records::upperBound(NoteRecords), 2);

    // Deleting the last notes leaves a file without notes.
    records::DeleteNoteRecord(3);
    records::DeleteNoteRecord(4);
    EXPECT_EQ(records::upperBound(NoteRecords), 0);
    const QString empty = QDir(folder).filePath("leer.cvn");
    ASSERT_TRUE(records::NewNotesFile(empty));
    EXPECT_EQ(testsupport::readBytes(path), testsupport::readBytes(empty));
}

// Ids 3, 9 and 4 give 10, whatever their order; without a positive id the count starts at 1.
TEST(NewNoteId, IsOneAboveTheLargestPositiveId)
{
    const struct
    {
        QList<qint32> ids;
        qint32 expected;
    } cases[] = { { { 3, 9, 4 }, 10 }, { {}, 1 }, { { -5, 0 }, 1 } };
    for (const auto &c : cases) {
        // Starts each case with the placeholder alone, so the notes appended below begin at index
        // 1.
        NoteRecords = QList<NoteRecord>(1);
        for (const qint32 id : c.ids) {
            NoteRecords.append(NoteRecord());
            NoteRecords.last().Id = id;
        }
        EXPECT_EQ(records::NewNoteId(), c.expected);
    }
}

TEST_F(NotesFile, ShippedSampleReadsAndWritesBackUnchanged)
{
    const QString path = QDir(folder).filePath("notizen-beispiel.cvn");
    // QFile::copy does not overwrite, so this also needs the fresh folder. The copy keeps the save
    // below away from the sample itself.
    ASSERT_TRUE(QFile::copy(platform::programPath("notizen-beispiel.cvn"), path));
    records::ReadNotesFile(path, NoteRecords);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join('|').toStdString();
    ASSERT_EQ(records::upperBound(NoteRecords), 4);
    EXPECT_EQ(records::CurrentNoteId, 4);
    const QByteArray original = testsupport::readBytes(path);
    ASSERT_TRUE(records::Write_notesXMLData(path, NoteRecords));
    EXPECT_EQ(testsupport::readBytes(path), original);
}

} // namespace
