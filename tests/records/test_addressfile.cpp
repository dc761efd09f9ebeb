/*
 * Reads address files into the global AddressRecords and writes them back, then compares the
 * records in memory, the bytes on disk and the messages shown. A test puts a file into a fresh
 * folder, mostly with copyFixture, calls ReadAddressFile on it, checks the list, and then saves or
 * deletes through Write_addressXMLData or DeleteSelectedAddresses. The list, the settings, the
 * block against writing and the test hooks are process-wide, so SetUp brings them to a known state
 * before each test and TearDown takes back those that would disturb the next one. Records start at
 * index 1, so the upper bound of the list is the number of records.
 */
#include "brokenfilecase.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/oledate.h"
#include "platform/safefile.h"
#include "records/addressfile.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/calendarrecord.h"
#include "records/datafilesupport.h"
#include "records/diaryfile.h"
#include "records/hooks.h"
#include "records/notesfile.h"
#include "records/protection.h"
#include "records/scanner.h"
#include "settings/languagetables.h"
#include "settings/settings.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <functional>
#include <gtest/gtest.h>

#include <unistd.h>

using records::AddressRecord;
using records::AddressRecords;

namespace {

// The numbers of the code page mark as Python's zlib.crc32 gives them for these bytes.
const QByteArray EmptyAddressFile
    = "<?xml version=\"1.0\"?>\r\n"
      "<!DOCTYPE corvessa SYSTEM \"corvessa-address2.dtd\">\r\n"
      "<!-- encoding=\"windows-1252\" length=\"0000000175\" crc32=\"05ec4eb9\" -->\r\n"
      "\r\n<corvessa>\r\n\r\n</corvessa>\r\n";

// Shared ground of the tests: a folder of its own, an empty calendar beside the address file,
// scripted dialogs and a counter for the birthday hook. Tests that change further global state,
// such as the write gate or the notes block, must take it back themselves.
class AddressFile : public testing::Test
{
protected:
    // The order matters in two places: the folder must exist before the calendar is made in it,
    // and CurrentCalendarFile must be set before it is passed to NewCalendarFile.
    void SetUp() override
    {
        folder = testsupport::freshFolder(QStringLiteral("addressfile"));
        // The reader adds the categories it finds to this list, before the last entry. The first
        // entry is also the category that a record without one is expected to get.
        settings::AddressCategories
            = { QStringLiteral("Nicht abgelegt"), QStringLiteral("Kategorien bearbeiten...") };
        settings::SettingChangeDefaultFilenameOnOpen = QStringLiteral("false");
        settings::AddressGroupNames = {};
        records::clearAddressFileBlock();
        records::setAddressChainCalendarReload({});
        // The hook captures the fixture, which is gone after the test, so TearDown has to replace
        // it. The counter shows whether and how often a delete reached the rebuilding of the
        // birthday entries.
        records::setAddBirthdayEventsHook([this] { ++birthdayRuns; });
        // DeleteSelectedAddresses reads the calendar again after a save, so a readable one must be
        // there. It has no records, which lets a test recognise that the reading took place.
        records::CurrentCalendarFile = QDir(folder).filePath("k.cvk");
        records::clearCalendarProtection();
        records::NewCalendarFile(records::CurrentCalendarFile);
        // What an earlier file left must never show in the next one.
        AddressRecords = QList<AddressRecord>(4);
        // With four slots the upper bound is 3. A reader that failed without clearing the list
        // would leave three records, where the cases with a foreign or missing file expect 0.
        AddressRecords[1].LastName = QStringLiteral("alt");
    }
    void TearDown() override
    {
        // Switched off here as well, so that a test that ends early cannot leave the following
        // ones without working writes.
        platform::setFailingWritesForTest(false);
        records::clearAddressFileBlock();
        records::setAddBirthdayEventsHook({});
    }

    // A copy of a fixture in the test folder; the open address file.
    QString copyFixture(const QString &fixture, const QString &name = QStringLiteral("a.cva"))
    {
        // A second call with the same name writes over the first copy, so a test that needs
        // several files at once must pass different names.
        const QString path = QDir(folder).filePath(name);
        // The bytes are written anew because QFile::copy would carry over the rights of the
        // fixture and would refuse a target that exists.
        testsupport::writeBytes(path, testsupport::readBytes(testsupport::dataPath(fixture)));
        // DeleteSelectedAddresses takes no path and works on the current file, so this must name
        // the copy before a test deletes anything.
        records::CurrentAddressFile = path;
        return path;
    }

    // Takes the messages in place of windows and keeps them in order. Tests clear it between
    // steps, so that a count of 1 refers to the last step alone.
    ui::ScopedScriptedDialogs dialogs;
    QString folder;
    int birthdayRuns = 0;
};

// Guards against silent changes to a user's file: what is read from the current format and saved
// unchanged must give the same bytes, including the code page mark with its length and checksum.
TEST_F(AddressFile, CurrentFormatReadsAndWritesBackByteForByte)
{
    const QString path = copyFixture(QStringLiteral("address/current.cva"));
    records::ReadAddressFile(path);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join('|').toStdString();
    // Slot 0 is not a record: three records make a list of size 4 with upper bound 3.
    ASSERT_EQ(records::upperBound(AddressRecords), 3);
    EXPECT_EQ(records::AddressRecordCount, 3);
    EXPECT_FALSE(records::addressFileBlocked());

    const AddressRecord &j = AddressRecords[1];
    EXPECT_EQ(j.Uid, QStringLiteral("3f2a9c4be81d47a0b6c5d2e1f0a98765"));
    EXPECT_EQ(j.Id, 1);
    EXPECT_EQ(j.Birthday, platform::DateSerial(1968, 7, 21));
    // True is held as -1 in memory, not as 1. The writer also accepts 1, as
    // WriterFollowsTheElementRules shows, but a read gives -1.
    EXPECT_EQ(j.ShowBirthday, -1);
    EXPECT_EQ(j.BirthdayColor, QStringLiteral("#aa3300"));
    EXPECT_EQ(j.BirthdayDaysBefore, 5);
    EXPECT_EQ(j.BirthdayLong, 2);
    EXPECT_EQ(j.BirthdayShort, 3);
    EXPECT_EQ(j.ImagePath, QStringLiteral("bilder/jürgen.jpg"));
    EXPECT_EQ(j.LastUpdate, platform::DateSerial(2024, 11, 2) + platform::TimeSerial(18, 5, 0));
    EXPECT_EQ(j.LastName, QStringLiteral("Weiß"));
    EXPECT_EQ(j.Company, QStringLiteral("Weiß & Söhne"));
    // An empty label must stay an empty string and keep its place, since labels and numbers belong
    // together by index.
    EXPECT_EQ(j.Label[3], QString());
    EXPECT_EQ(j.Number[4], QStringLiteral("juergen@example.org"));
    EXPECT_EQ(j.Street, QStringLiteral("Domstraße 12"));
    // The reference in the file stands for a character outside the code page.
    EXPECT_EQ(j.Note, QStringLiteral("Erste Zeile<br/>zweite Zeile mit ł und €"));
    EXPECT_EQ(j.Custom[1], QStringLiteral("Schuhgröße 43"));
    EXPECT_EQ(j.Custom[4], QStringLiteral("Gärtner"));
    EXPECT_EQ(j.PrimaryPhoneIndex, 2);
    // A birthday without a year keeps the year 100.
    EXPECT_EQ(platform::Year(AddressRecords[2].Birthday), 100);
    EXPECT_EQ(platform::Month(AddressRecords[2].Birthday), 3);
    EXPECT_EQ(platform::Day(AddressRecords[2].Birthday), 9);
    EXPECT_EQ(AddressRecords[3].Id, 3);
    // A record without a birthday holds NoDate, which is different from a birthday without a year:
    // that one is a real date in the year 100.
    EXPECT_EQ(AddressRecords[3].Birthday, platform::NoDate);

    // Taken before the save, since the path holds the newly written text afterwards.
    const QByteArray original = testsupport::readBytes(path);
    ASSERT_TRUE(records::Write_addressXMLData(path, AddressRecords, 0));
    EXPECT_EQ(testsupport::readBytes(path), original);
    // The backup holds the file as it was before the save. It equals the original for that reason,
    // and the file itself because nothing was changed.
    EXPECT_EQ(testsupport::readBytes(path + ".bak"), original);
}

// Values that a damaged or hand-edited file may hold are corrected during the read without losing
// a record: all five must come through, in file order, each with a usable id and uid.
TEST_F(AddressFile, ReaderCorrectsIdsUidsAndValues)
{
    records::ReadAddressFile(copyFixture(QStringLiteral("address/corrections.cva")));
    ASSERT_EQ(records::upperBound(AddressRecords), 5);
    // One row for each record of the fixture, in file order. The values are those after the
    // correction, not those in the file.
    struct Expected
    {
        const char *lastName;
        qint32 id;
        const char *uid; // nullptr: a new one
        qint16 showBirthday;
        const char *category;
        qint16 primary;
        qint16 daysBefore;
        qint16 birthdayLong;
    };
    // Repeated and missing ids, and ids below 1, get new ids above every id of the file, so
    // the 8 of the last record stays; a uid that is not 32 characters long is replaced.
    const Expected expected[] = {
        { "Erste", 7, nullptr, 0, "Nicht abgelegt", 1, 0, 0 },
        { "Zweite", 9, nullptr, 0, "Nicht abgelegt", 3, 0, 0 },
        { "Ohne Id", 10, "abcdefghijklmnopqrstuvwxyz012345", 0, "Nicht abgelegt", 1, 0, 0 },
        { "Null", 11, nullptr, 0, "Nicht abgelegt", 1, 2, 0 },
        { "Acht", 8, nullptr, 0, "Nicht abgelegt", 1, 0, 0 },
    };
    // A size of 5 after the loop shows that all uids differ, so the reader did not give the same
    // new one to two records.
    QSet<QString> uids;
    for (int i = 1; i <= 5; ++i) {
        // The table starts at 0 and the records at 1, so record 1 is compared with row 0.
        const Expected &e = expected[i - 1];
        const AddressRecord &r = AddressRecords[i];
        SCOPED_TRACE(e.lastName);
        EXPECT_EQ(r.LastName, QString::fromUtf8(e.lastName));
        // The highest id that stays is 8, so the three records in need of a new one get 9, 10 and
        // 11 in file order, while the 7 and the 8 remain. Counting on from the last id seen would
        // hand out the 8 before its owner is reached.
        EXPECT_EQ(r.Id, e.id);
        // A new uid cannot be predicted, so for those rows only the length and the difference from
        // the others are checked. A valid uid must be kept exactly.
        if (e.uid) {
            EXPECT_EQ(r.Uid, QString::fromUtf8(e.uid));
        }
        EXPECT_EQ(r.Uid.size(), 32);
        uids.insert(r.Uid);
        EXPECT_EQ(r.ShowBirthday, e.showBirthday);
        // A birthday that is no date, or an impossible one, means no birthday.
        EXPECT_EQ(r.Birthday, platform::NoDate);
        EXPECT_EQ(r.Category, QString::fromUtf8(e.category));
        EXPECT_EQ(r.PrimaryPhoneIndex, e.primary);
        EXPECT_EQ(r.BirthdayDaysBefore, e.daysBefore);
        EXPECT_EQ(r.BirthdayLong, e.birthdayLong);
        // 0 means that no time of change is known. The writer puts the time of the save in its
        // place in the file.
        EXPECT_EQ(r.LastUpdate, 0);
    }
    EXPECT_EQ(uids.size(), 5);
}

// Follows a conversion through its steps: the older text is copied under a dated name, the records
// are turned into the current form, the file is rewritten and the categories are extended. A
// second read then shows that the result is a normal current file.
TEST_F(AddressFile, OlderFormatIsCopiedConvertedAndRewritten)
{
    // The older format stores a group number, which the conversion looks up here, so the names
    // must be set before the read: 2 becomes Familie and 3 becomes Geschäftlich.
    settings::AddressGroupNames[2] = QStringLiteral("Familie");
    settings::AddressGroupNames[3] = QStringLiteral("Geschäftlich");
    const QString path
        = copyFixture(QStringLiteral("address/older.cva"), QStringLiteral("alt.cva"));
    // Must be read before ReadAddressFile, which replaces the file. Afterwards only the dated copy
    // still has these bytes.
    const QByteArray original = testsupport::readBytes(path);
    records::ReadAddressFile(path);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join('|').toStdString();
    EXPECT_FALSE(records::AddressFileConverted);

    // The dated copy holds the older text (the clock stands at 2026-03-14 09:30).
    EXPECT_EQ(testsupport::readBytes(QDir(folder).filePath("alt-20260314-0930.old")), original);

    ASSERT_EQ(records::upperBound(AddressRecords), 4);
    // This reference and those below point into the global list. They are used only before the
    // second read, which fills the list anew and would leave them dangling.
    const AddressRecord &greta = AddressRecords[1];
    EXPECT_EQ(greta.Id, 4);
    EXPECT_EQ(greta.Category, QStringLiteral("Familie"));
    EXPECT_EQ(greta.Label[1], QStringLiteral("Privat"));
    EXPECT_EQ(greta.Number[1], QStringLiteral("030 4445566"));
    EXPECT_EQ(greta.Label[2], QStringLiteral("Handy"));
    EXPECT_EQ(greta.Number[5], QStringLiteral("greta@example.de"));
    EXPECT_EQ(greta.Label[5], QStringLiteral("E-mail"));
    EXPECT_EQ(greta.Street, QStringLiteral("Lindenallee 3"));
    EXPECT_EQ(greta.City, QStringLiteral("Berlin"));
    EXPECT_EQ(greta.ZipCode, QStringLiteral("10115"));
    EXPECT_EQ(greta.PrimaryPhoneIndex, 1);

    const AddressRecord &bakery = AddressRecords[2];
    EXPECT_EQ(bakery.Category, QStringLiteral("Geschäftlich")); // group 3.9 counts as 3
    EXPECT_EQ(bakery.Label[1], QStringLiteral("Büro"));
    EXPECT_EQ(bakery.Number[3], QStringLiteral("089 112233"));
    EXPECT_EQ(bakery.City, QStringLiteral("München"));
    EXPECT_EQ(bakery.PrimaryPhoneIndex, 3);

    const AddressRecord &other = AddressRecords[3];
    EXPECT_EQ(other.Category, QStringLiteral("Sonstige")); // group 25 names no group
    EXPECT_EQ(other.Number[2], QStringLiteral("0160 1"));
    EXPECT_EQ(other.PrimaryPhoneIndex, 2);

    // The business address of the first record became a record of its own.
    const AddressRecord &office = AddressRecords[4];
    EXPECT_EQ(office.LastName, QStringLiteral("Hoffmann"));
    // Comes from the split and not from a group: neither of the two names set above is Firma.
    EXPECT_EQ(office.Category, QStringLiteral("Firma"));
    EXPECT_EQ(office.Id, 7);
    EXPECT_EQ(office.Label[1], QStringLiteral("Büro"));
    EXPECT_EQ(office.Number[1], QStringLiteral("030 9990000"));
    EXPECT_EQ(office.Number[4], QStringLiteral("www.example.de"));
    EXPECT_EQ(office.Street, QStringLiteral("Friedrichstraße 100"));
    EXPECT_EQ(office.ZipCode, QStringLiteral("10117"));
    // Both halves of a split record keep the personal data, so the birthday stands in each of
    // them.
    EXPECT_EQ(office.Birthday, greta.Birthday);
    EXPECT_EQ(office.ShowBirthday, -1);
    EXPECT_EQ(office.Note, QStringLiteral("kennt man vom Chor"));
    EXPECT_EQ(office.PrimaryPhoneIndex, 1);
    EXPECT_EQ(office.Uid.size(), 32); // given by the rewrite

    const QString rewritten = QString::fromLatin1(testsupport::readBytes(path));
    EXPECT_TRUE(rewritten.contains(QLatin1String(records::AddressDoctype)));
    EXPECT_FALSE(rewritten.contains(QLatin1String("corvessa-address.dtd")));
    EXPECT_FALSE(rewritten.contains(QLatin1String("<private")));
    EXPECT_FALSE(rewritten.contains(QLatin1String("<group>")));
    // Three records of the older file and the one split off make four, and the rewrite has to give
    // each of them a uid.
    EXPECT_EQ(rewritten.count(QLatin1String("<address-record>")), 4);
    EXPECT_EQ(rewritten.count(QLatin1String("<uid>")), 4);
    EXPECT_EQ(rewritten.count(QLatin1String("<label5>")), 4);
    // The new categories joined the list before its last entry, sorted.
    EXPECT_EQ(settings::AddressCategories,
        QStringList({ "Nicht abgelegt", "Familie", "Firma", "Geschäftlich", "Sonstige",
            "Kategorien bearbeiten..." }));

    // Read again, the file needs no conversion and gives the same records.
    const QList<AddressRecord> first = AddressRecords;
    // Run on the rewritten file, while the list from the conversion is kept in a copy for
    // comparison.
    records::ReadAddressFile(path);
    EXPECT_EQ(QDir(folder).entryList({ "*.old" }).size(), 1);
    ASSERT_EQ(AddressRecords.size(), first.size());
    for (int i = 1; i <= 4; ++i) {
        // Equal uids show that the ones given by the rewrite were stored in the file. If they
        // lived in memory only, this read would have to make new ones.
        EXPECT_EQ(AddressRecords[i].Uid, first[i].Uid);
        EXPECT_EQ(AddressRecords[i].Id, first[i].Id);
        EXPECT_EQ(AddressRecords[i].Number, first[i].Number);
    }
}

// The dated copy is the only way back from a conversion, so the file must not be rewritten when
// the copy cannot be made. The reader reports this once and blocks the file.
TEST_F(AddressFile, OlderFormatStaysUnconvertedWhenItsCopyFails)
{
    const QString path = copyFixture(QStringLiteral("address/older.cva"));
    const QByteArray original = testsupport::readBytes(path);
    platform::setFailingWritesForTest(true);
    records::ReadAddressFile(path);
    // Writes work again from here on, so the refusal of the save below comes from the block and
    // not from this switch.
    platform::setFailingWritesForTest(false);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Get_XML_Text"));
    // Without the block the save below would put the current format over an older file that has no
    // copy.
    EXPECT_TRUE(records::addressFileBlocked());
    EXPECT_EQ(testsupport::readBytes(path), original);
    EXPECT_TRUE(QDir(folder).entryList({ "*.old" }).isEmpty());
    // Nor can a later save replace the older file.
    EXPECT_FALSE(records::Write_addressXMLData(path, AddressRecords, 0));
    EXPECT_EQ(testsupport::readBytes(path), original);
}

// An older file that cannot take the current format (write-protected, or refused where the
// program writes its files) is read as it is: no dated copy is left beside it, the file stays
// as it was and takes no save, and the user is told once, not again at the next opening or
// start. Once it can be written, it is converted with its copy.
TEST_F(AddressFile, OlderFormatThatCannotBeRewrittenIsReadAsItIsAndSaidOnce)
{
    // Each way can set and lift its obstacle through the same function and names the reason that
    // must appear in the message. Lifting it twice does no harm, and the loop below relies on
    // that.
    const struct
    {
        const char *name;
        std::function<void(const QString &path, bool protect)> protect;
        QString reason;
    } ways[] = {
        { "write-protected",
            [](const QString &path, bool protect) {
                // The owner keeps the right to read, since the file must still be read whole. Only
                // the rewriting is to fail.
                QFile::setPermissions(
                    path, protect ? QFile::ReadOwner : QFile::ReadOwner | QFile::WriteOwner);
            },
            QStringLiteral("Die Datei ist schreibgeschützt") },
        { "refused where the program writes",
            [](const QString &path, bool protect) {
                // The gate objects to this one path only, so it would not stop a dated copy or a
                // backup beside the file. That neither is found below is therefore the work of the
                // reader. An empty gate takes the objection away.
                platform::setProgramWriteGate(protect
                        ? platform::ProgramWriteGate([path](const QString &written) {
                              return written == path ? QStringLiteral("Kein Zugriff") : QString();
                          })
                        : platform::ProgramWriteGate());
            },
            QStringLiteral("Kein Zugriff") },
    };
    // Gives each way a file name of its own, because the message comes only once for a file:
    // reusing the path could silence the first opening of the second way. It counts only the ways
    // that run, so the first of those always uses geschuetzt1.cva.
    int n = 0;
    for (const auto &way : ways) {
        // The system's administrator writes where the file's rights say no.
        if (way.reason.contains(QStringLiteral("schreibgeschützt")) && ::geteuid() == 0)
            continue;
        SCOPED_TRACE(way.name);
        const QString path = copyFixture(
            QStringLiteral("address/older.cva"), QStringLiteral("geschuetzt%1.cva").arg(++n));
        const QByteArray original = testsupport::readBytes(path);
        way.protect(path, true);
        // An ASSERT leaves the test at once. Without this guard the write gate would then stay set
        // for the tests that follow.
        const auto unprotect = qScopeGuard([&] { way.protect(path, false); });
        // The first opening must bring the message and the next two must stay silent. The state of
        // records, file and block must be the same each time.
        for (int opening = 1; opening <= 3; ++opening) {
            SCOPED_TRACE(opening);
            // Cleared for each opening, otherwise the message of the first one would be counted
            // again in the second.
            dialogs.clear();
            records::ReadAddressFile(path);
            if (opening == 1) {
                ASSERT_EQ(dialogs.messages.size(), 1);
                EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Get_XML_Text"));
                EXPECT_TRUE(
                    dialogs.messages[0].text.contains(QStringLiteral("Die Adressdatei ") + path
                        + QStringLiteral(" hat das ältere Format und konnte nicht umgewandelt "
                                         "werden (")
                        + way.reason + u')'))
                    << dialogs.messages[0].text.toStdString();
            } else {
                EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join('|').toStdString();
            }
            // Read as it is: the records of the older format, the file untouched.
            ASSERT_EQ(records::upperBound(AddressRecords), 4);
            // The split business address is there, so the conversion took place in memory although
            // the file could not follow.
            EXPECT_EQ(AddressRecords[4].Category, QStringLiteral("Firma"));
            EXPECT_EQ(testsupport::readBytes(path), original);
            EXPECT_EQ(QDir(folder).entryList({ "*.old" }), QStringList());
            EXPECT_FALSE(QFile::exists(path + QStringLiteral(".bak")));
            // The block must be set at the silent openings too. Otherwise a later save could
            // replace the older file without the user having been told in that round.
            EXPECT_TRUE(records::addressFileBlocked());
        }
        // The save says why it is refused: the file was read whole, but cannot be converted.
        dialogs.clear();
        // Tried while the obstacle is still in place. The refusal must bring its own message even
        // though the openings have become silent.
        EXPECT_FALSE(records::Write_addressXMLData(path, AddressRecords, 0));
        EXPECT_EQ(testsupport::readBytes(path), original);
        ASSERT_EQ(dialogs.messages.size(), 1);
        const QString refusal = dialogs.messages[0].text;
        EXPECT_TRUE(refusal.startsWith(QStringLiteral("Die Adressdatei ") + path
            + QStringLiteral(" hat das ältere Format und konnte beim Öffnen nicht umgewandelt "
                             "werden (")
            + way.reason + QStringLiteral("). Sie wurde vollständig gelesen")))
            << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(QStringLiteral("Speichern unter"))) << refusal.toStdString();
        // That wording fits a damaged file, where a save would lose records. Here nothing was lost
        // in reading, and the user must not be led to think so.
        EXPECT_FALSE(refusal.contains(QStringLiteral("nicht vollständig gelesen")))
            << refusal.toStdString();

        // Writable again: converted at the next opening, with its copy.
        way.protect(path, false);
        // Removes the refusal message of the save, so that the successful conversion is seen to
        // bring none.
        dialogs.clear();
        records::ReadAddressFile(path);
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join('|').toStdString();
        EXPECT_EQ(QDir(folder).entryList({ "*.old" }).size(), 1);
        EXPECT_TRUE(testsupport::readBytes(path).contains(records::AddressDoctype));
        // A conversion that succeeds lifts the block by itself, without a call to
        // clearAddressFileBlock.
        EXPECT_FALSE(records::addressFileBlocked());
        // The next way looks for dated copies in the whole folder and expects none, so those of
        // this round have to go.
        for (const QString &old : QDir(folder).entryList({ "*.old" }))
            QFile::remove(QDir(folder).filePath(old));
    }
}

// Runs the checks below once for each damaged or foreign file, with the same SetUp and TearDown as
// the plain tests.
class BrokenAddressFile : public AddressFile, public testing::WithParamInterface<BrokenCase>
{
};

// Three things must hold for each case: one message, only whole records in the list, and a file
// that stays as it is. The save that follows shows the purpose of the block: the remaining records
// must not replace a file that holds more.
TEST_P(BrokenAddressFile, ReportsKeepsTheFileAndReadsNoPhantoms)
{
    const BrokenCase &c = GetParam();
    const QString path = copyFixture(QString::fromUtf8(c.fixture));
    const QByteArray original = testsupport::readBytes(path);
    records::ReadAddressFile(path);
    expectTheOneReport(dialogs, c);
    // The ASSERT inside expectTheOneReport leaves only that helper, so the failure has to be asked
    // for here before the checks continue.
    if (HasFatalFailure())
        return;
    ASSERT_EQ(records::upperBound(AddressRecords), c.records);
    // An entry with neither a last name nor a company would be a phantom made from the broken
    // part. In the cases with 0 records the loop does not run.
    for (int i = 1; i <= c.records; ++i)
        EXPECT_FALSE(AddressRecords[i].LastName.isEmpty() && AddressRecords[i].Company.isEmpty());
    EXPECT_EQ(records::addressFileBlocked(), c.blocked);
    EXPECT_EQ(testsupport::readBytes(path), original);

    dialogs.clear();
    // Goes to the very path that was read. It succeeds only for the empty file, where there is
    // nothing to lose.
    const bool written = records::Write_addressXMLData(path, AddressRecords, 0);
    EXPECT_EQ(written, !c.blocked);
    if (c.blocked) {
        EXPECT_EQ(testsupport::readBytes(path), original);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].text.contains(path));
        // Saving under another name is allowed.
        EXPECT_TRUE(records::Write_addressXMLData(path + ".neu", AddressRecords, 0));
    }
}

// The number of records is what remains without the broken entry: with entry 2 unclosed one is
// left, and one is also left when entry 1 is the broken one. The case names become parts of test
// names, so they must differ from each other and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenAddressFile,
    testing::Values(
        BrokenCase { "CutOffInLastRecord", "address/truncated.cva", "Get_addressXMLRecords",
            "Der Eintrag Nr. 2 ist nicht mit </address-record> abgeschlossen", 1, true },
        BrokenCase { "RecordWithoutEndInTheMiddle", "address/broken-middle.cva",
            "Get_addressXMLRecords",
            "Der Eintrag Nr. 1 ist nicht mit </address-record> abgeschlossen", 1, true },
        BrokenCase { "CutOffBetweenRecords", "address/cut-between.cva", "Get_addressXMLRecords",
            "Die Datei ist unvollständig: ihr Ende </corvessa> fehlt", 1, true },
        // A file of another kind stays as it is; an empty one may become the address file.
        BrokenCase { "DiaryFile", "diary/plain.cvt", "Datei öffnen",
            "Keine gültige Corvessa ZT Adressen Datei: ", 0, true },
        BrokenCase { "EmptyFile", "filekind/empty.txt", "Datei öffnen",
            "Datei wird bei Eingabe von Adressen überschrieben!", 0, false }),
    [](const testing::TestParamInfo<BrokenCase> &info) { return std::string(info.param.name); });

// A text typed into a record is the user's, whatever it holds: an address book whose
// address is named like the notes file's DOCTYPE (as an earlier version stored it), and a
// calendar whose DOCTYPE stands in single quotes, are read as what their heads declare, and
// every other reader refuses them and writes nothing over them.
TEST_F(AddressFile, EachReaderTakesTheKindTheHeadDeclaresWhateverTheRecordsHold)
{
    // Stored below as it is, without escaping, so the complete DOCTYPE of the notes file stands
    // inside a last name. A search through the whole text would find two kinds.
    const QString typed = QStringLiteral("<!DOCTYPE corvessa SYSTEM \"corvessa-notes.dtd\">");
    const QString path = QDir(folder).filePath("adressen.cva");
    const QByteArray addressBook
        = "<?xml version=\"1.0\"?>\r\n<!DOCTYPE corvessa SYSTEM \"corvessa-address2.dtd\">\r\n"
          "\r\n<corvessa>\r\n\r\n  <address-record>\r\n    <id>1</id>\r\n    <lastname>"
        + typed.toLatin1() + "</lastname>\r\n  </address-record>\r\n\r\n</corvessa>\r\n";
    testsupport::writeBytes(path, addressBook);
    records::CurrentAddressFile = path;
    records::ReadAddressFile(path);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join('|').toStdString();
    ASSERT_EQ(records::upperBound(AddressRecords), 1);
    EXPECT_EQ(AddressRecords[1].LastName, typed);

    // The notes block is global and not part of the fixture. It is cleared before the read for a
    // known start, and again after the refused save so that it does not reach other tests.
    records::clearNotesFileBlock();
    records::ReadNotesFile(path, records::NoteRecords);
    EXPECT_EQ(dialogs.texts(),
        QStringList { records::otherKindReadText(QStringLiteral("Notizen"), path) });
    EXPECT_EQ(records::upperBound(records::NoteRecords), 0);
    EXPECT_FALSE(records::Write_notesXMLData(path, records::NoteRecords));
    records::clearNotesFileBlock();
    dialogs.clear();
    records::ReadDiaryFile(path);
    EXPECT_FALSE(records::DiaryLoaded);
    // Compared after the notes reader, the refused notes save and the diary reader, so one check
    // covers all three.
    EXPECT_EQ(testsupport::readBytes(path), addressBook);

    // The counterpart for the head: a DOCTYPE in single quotes is valid XML and must be recognised
    // too. The calendar must also remain writable, since a wrong kind would block it.
    const QString calendar = QDir(folder).filePath("einfach.cvk");
    testsupport::writeBytes(calendar,
        "<?xml version='1.0'?>\r\n<!DOCTYPE corvessa SYSTEM 'corvessa.dtd'>\r\n\r\n<corvessa>"
        "\r\n\r\n  <record>\r\n    <id value=\"7\" />\r\n    <start>\r\n      <date year=\"2026\" "
        "month=\"3\" day=\"1\" />\r\n    </start>\r\n    <end>\r\n      <date year=\"2026\" "
        "month=\"3\" day=\"1\" />\r\n      <none />\r\n    </end>\r\n    <summary>\r\n      "
        "Zahnarzt\r\n    </summary>\r\n  </record>\r\n\r\n</corvessa>\r\n");
    dialogs.clear();
    records::calendarFileChosen();
    records::ReadCalendarFile(calendar);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join('|').toStdString();
    ASSERT_EQ(records::upperBound(records::CalendarRecords), 1);
    EXPECT_EQ(records::CalendarRecords.at(1).Summary, QStringLiteral("Zahnarzt"));
    EXPECT_TRUE(records::calendarWritable(calendar));
}

// A missing file is no error that blocks: the reader says so, creates the empty frame at that path
// and leaves no records, although SetUp had put three slots into the list.
TEST_F(AddressFile, MissingFileIsCreatedEmpty)
{
    const QString path = QDir(folder).filePath("neu.cva");
    records::ReadAddressFile(path);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text,
        QStringLiteral("Adressdatei nicht gefunden: ") + path
            + QStringLiteral("\r\nDatei wird neu angelegt."));
    EXPECT_EQ(testsupport::readBytes(path), EmptyAddressFile);
    EXPECT_EQ(records::upperBound(AddressRecords), 0);
}

// Each odd value set below meets one rule of the writer, and the text is searched for its result.
// Reading the file again then shows which values change on the way through the disk.
TEST_F(AddressFile, WriterFollowsTheElementRules)
{
    const QString path = QDir(folder).filePath("w.cva");
    // An empty store writes the frame only, as a new file does.
    AddressRecords = QList<AddressRecord>(1);
    // The 5 contradicts the empty list on purpose: the list alone decides what is written.
    ASSERT_TRUE(records::Write_addressXMLData(path, AddressRecords, 5));
    EXPECT_EQ(testsupport::readBytes(path), EmptyAddressFile);

    AddressRecords = QList<AddressRecord>(3);
    AddressRecord &r = AddressRecords[1];
    r.Id = 12;
    r.Birthday = platform::NoDate;
    // This colour and the negative number of days below are left out of the file altogether,
    // unlike an empty name or label, which keeps its element.
    r.BirthdayColor = QStringLiteral("#000000");
    r.ShowBirthday = 1;
    r.BirthdayDaysBefore = -2;
    r.LastName = QStringLiteral("   ");
    r.FirstName = QStringLiteral("  Anna ");
    r.Note = QStringLiteral("Zeile mit </note> und <address-record> darin<br/>");
    // The 0.75 is a time of day, 18:00. A birthday is written as a date alone, so nothing of it
    // reaches the file.
    AddressRecords[2].Birthday = platform::DateSerial(1980, 1, 2) + 0.75;
    // The 59 seconds show that the time is cut and not rounded: 08:09:59 is written as 08:09 and
    // comes back as 08:09:00.
    AddressRecords[2].LastUpdate
        = platform::DateSerial(2021, 6, 7) + platform::TimeSerial(8, 9, 59);
    ASSERT_TRUE(records::Write_addressXMLData(path, AddressRecords, 0));
    const QString text = QString::fromLatin1(testsupport::readBytes(path));
    EXPECT_EQ(text.count(QLatin1String("<address-record>")), 2); // the count is not looked at
    // A record without a uid gets one and keeps it.
    EXPECT_EQ(AddressRecords[1].Uid.size(), 32);
    EXPECT_TRUE(text.contains(QStringLiteral("    <uid>") + AddressRecords[1].Uid));
    EXPECT_TRUE(text.contains(QLatin1String("    <showbirthday>true</showbirthday>\r\n")));
    EXPECT_FALSE(text.contains(QLatin1String("<birthdaycolor>")));
    EXPECT_FALSE(text.contains(QLatin1String("<birthdaydaysbefore>")));
    EXPECT_TRUE(text.contains(QLatin1String("    <lastname></lastname>\r\n")));
    EXPECT_TRUE(text.contains(QLatin1String("    <firstname>Anna</firstname>\r\n")));
    // Labels are written even when empty, while an empty number leaves no element, as the next
    // check shows.
    EXPECT_TRUE(text.contains(QLatin1String("    <label3></label3>\r\n")));
    EXPECT_FALSE(text.contains(QLatin1String("<number")));
    // LastUpdate 0 is written as the time of the save; the record keeps 0.
    EXPECT_TRUE(text.contains(QLatin1String("    <lastupdate>2026-03-14 09:30</lastupdate>")));
    EXPECT_EQ(AddressRecords[1].LastUpdate, 0);
    EXPECT_TRUE(text.contains(QLatin1String("    <birthday>1980-01-02</birthday>")));
    EXPECT_TRUE(text.contains(QLatin1String("    <lastupdate>2021-06-07 08:09</lastupdate>")));

    // Tags inside a text do not cut the records short.
    records::ReadAddressFile(path);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join('|').toStdString();
    ASSERT_EQ(records::upperBound(AddressRecords), 2);
    EXPECT_EQ(AddressRecords[1].Note,
        QStringLiteral("Zeile mit </note> und <address-record> darin<br/>"));
    // Set to 1 above, written as true and read back as -1.
    EXPECT_EQ(AddressRecords[1].ShowBirthday, -1);
    // The category was left empty before the save. The reader fills in the default.
    EXPECT_EQ(AddressRecords[1].Category, QStringLiteral("Nicht abgelegt"));
    EXPECT_EQ(AddressRecords[2].LastUpdate,
        platform::DateSerial(2021, 6, 7) + platform::TimeSerial(8, 9, 0));
}

// A delete whose save fails must have no effect at all: the file, the list, the uids and the
// birthday entries stay as they were, so that memory and disk still agree.
TEST_F(AddressFile, FailedWriteKeepsFileAndRecords)
{
    const QString path = copyFixture(QStringLiteral("address/current.cva"));
    const QByteArray original = testsupport::readBytes(path);
    records::ReadAddressFile(path);
    // The writer gives a uid to a record that lacks one. Clearing it here shows that a failed save
    // does not leave such a uid in memory, where it would match nothing on disk.
    AddressRecords[2].Uid.clear();
    AddressRecords[1].Selected = -1;
    platform::setFailingWritesForTest(true);
    records::DeleteSelectedAddresses();
    platform::setFailingWritesForTest(false);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(
        QStringLiteral("Datei konnte nicht gespeichert werden: ")));
    EXPECT_EQ(testsupport::readBytes(path), original);
    EXPECT_EQ(records::upperBound(AddressRecords), 3);
    EXPECT_TRUE(AddressRecords[2].Uid.isEmpty());
    // The rebuilding of the birthday entries belongs to the steps after a successful save and must
    // not run here.
    EXPECT_EQ(birthdayRuns, 0);
}

// Follows a delete to its end: the remaining records are saved, the address file and the calendar
// are read again, and the birthday entries are rebuilt once.
TEST_F(AddressFile, DeleteSelectedAddressesSavesAndReloads)
{
    const QString path = copyFixture(QStringLiteral("address/current.cva"));
    records::ReadAddressFile(path);
    AddressRecords[2].Selected = -1;
    // Two made-up entries that are not in the calendar file. They vanish only if the file is
    // really read again, which makes the upper bound of 0 below meaningful.
    records::CalendarRecords = QList<records::CalendarRecord>(3);
    records::DeleteSelectedAddresses();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join('|').toStdString();
    // The chain read the (empty) calendar again and rebuilt the birthday entries once.
    EXPECT_EQ(records::upperBound(records::CalendarRecords), 0);
    EXPECT_EQ(birthdayRuns, 1);
    ASSERT_EQ(records::upperBound(AddressRecords), 2);
    EXPECT_EQ(AddressRecords[1].Id, 1);
    // The ids are not renumbered after a delete: the former third record moves to slot 2 and keeps
    // its 3.
    EXPECT_EQ(AddressRecords[2].Id, 3);
    EXPECT_EQ(AddressRecords[1].Selected, 0);
    EXPECT_EQ(QString::fromLatin1(testsupport::readBytes(path)).count("<address-record>"), 2);

    // Deleting every address leaves the frame.
    AddressRecords[1].Selected = -1;
    AddressRecords[2].Selected = -1;
    // The result must be the bytes of a new file, with the mark's length and checksum counted for
    // the empty frame.
    records::DeleteSelectedAddresses();
    EXPECT_EQ(records::upperBound(AddressRecords), 0);
    EXPECT_EQ(testsupport::readBytes(path), EmptyAddressFile);
}

// The setting is a text and is compared exactly, so True with a capital letter counts as off.
TEST_F(AddressFile, NewFileBecomesTheDefaultOnlyForExactlyTrue)
{
    const struct
    {
        const char *setting;
        bool becomesDefault;
    } cases[] = { { "true", true }, { "True", false }, { "false", false } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        settings::SettingChangeDefaultFilenameOnOpen = QString::fromLatin1(c.setting);
        // Set again in each round, because the first case replaces it with its own path and the
        // later ones would otherwise start from that.
        settings::SettingDefaultAddressFilename = QStringLiteral("vorher.cva");
        const QString path = QDir(folder).filePath(QStringLiteral("neu-%1.cva").arg(c.setting));
        ASSERT_TRUE(records::NewAddressFile(path));
        EXPECT_EQ(testsupport::readBytes(path), EmptyAddressFile);
        EXPECT_EQ(settings::SettingDefaultAddressFilename,
            c.becomesDefault ? path : QStringLiteral("vorher.cva"));
    }
}

// Keeps the shipped sample in the exact form that the writer produces, so that a user's first save
// of it changes nothing but what was edited.
TEST_F(AddressFile, ShippedSampleReadsAndWritesBackUnchanged)
{
    const QString path = QDir(folder).filePath("adressen-beispiel.cva");
    // Works on a copy, since the save below writes to the path. QFile::copy returns false if the
    // target exists, and the fresh folder rules that out.
    ASSERT_TRUE(QFile::copy(platform::programPath("adressen-beispiel.cva"), path));
    records::ReadAddressFile(path);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join('|').toStdString();
    ASSERT_EQ(records::upperBound(AddressRecords), 5);
    EXPECT_EQ(platform::Year(AddressRecords[3].Birthday), 100);
    const QByteArray original = testsupport::readBytes(path);
    ASSERT_TRUE(records::Write_addressXMLData(path, AddressRecords, 5));
    EXPECT_EQ(testsupport::readBytes(path), original);
}

} // namespace
