// The Outlook contacts import, contacts export and calendar walk, driven by the in-memory
// Outlook; and the program's own path on Linux, where there is no Outlook.

#include "compute/dateformats.h"
#include "exchange/outlook.h"
#include "exchange/outlookfake.h"
#include "platform/messages.h"
#include "platform/safefile.h"
#include "records/addressfile.h"
#include "records/appstate.h"
#include "records/calendarrecord.h"
#include "settings/languagetables.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using exchange::FakeOutlookData;
using exchange::FakeOutlookItem;
using records::AddressRecord;

// Lets gtest print a QString as quoted text when a comparison fails. It stands outside the unnamed
// namespace because gtest finds it through the namespace of its argument, and QString lives in the
// global one.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Builds a contact from names and values. A property not listed is absent from the item, which
// differs from one listed with an empty text; the tests use both.
FakeOutlookItem contact(std::initializer_list<std::pair<const char *, QVariant>> properties)
{
    FakeOutlookItem item;
    for (const auto &[name, value] : properties)
        item.properties.insert(QString::fromLatin1(name), value);
    return item;
}

// Runs the Outlook code against copies of the sample address book and calendar and an Outlook held
// in memory. A test fills the contacts or appointments, calls an import or export, and then looks
// at the messages, the records after the old upper bound, or the contacts saved in the fake.
class OutlookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString folder = testsupport::freshFolder(QStringLiteral("outlook"));
        records::CurrentAddressFile = folder + QStringLiteral("/adressen.cva");
        records::CurrentCalendarFile = folder + QStringLiteral("/kalender.cvk");
        QFile::copy(QStringLiteral(CORVESSA_PROGRAM_DIR "/adressen-beispiel.cva"),
            records::CurrentAddressFile);
        QFile::copy(QStringLiteral(CORVESSA_PROGRAM_DIR "/kalender-beispiel.cvk"),
            records::CurrentCalendarFile);
        // QFile::copy() takes over the permissions of its source. If the samples are read-only,
        // the copies would be too, and the imports could not write them.
        QFile::setPermissions(records::CurrentAddressFile, QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(records::CurrentCalendarFile, QFile::ReadOwner | QFile::WriteOwner);
        records::ReadAddressFile(records::CurrentAddressFile);
        before = records::upperBound(records::AddressRecords);
        // The results of the copying are not looked at above, so a missing sample shows here as an
        // empty address book.
        ASSERT_GT(before, 0);
        // Each run gets a new FakeOutlook working on the same data, so what it saves and how many
        // calls it counts can be read from the fixture afterwards.
        exchange::setOutlookFactory(
            [this] { return std::make_unique<exchange::FakeOutlook>(outlook); });
    }
    // The factory points to this fixture, so it must not stay in place after the test.
    void TearDown() override { exchange::setOutlookFactory({}); }

    // The records the last import appended.
    QList<AddressRecord> added() const { return records::AddressRecords.mid(before + 1); }

    // What the fake offers and what it records: items to read, contacts saved, the number of
    // calls, and the call at which it fails. With 0 no call fails.
    FakeOutlookData outlook;
    // Upper bound of the address records before the test. Element 0 is unused, so this is also
    // their number, and the first new record stands at before + 1.
    int before = 0;
    ui::ScopedScriptedDialogs dialogs;
};

} // namespace

TEST_F(OutlookTest, ContactWithPrivateAndBusinessDataGivesTwoRecords)
{
    // Home address, home telephone and mobile make the private part; company, business telephone
    // and fax make the other. The e-mail addresses go to the private record, as the numbers below
    // show.
    outlook.contacts << contact({ { "FirstName", QStringLiteral("Erika") },
        { "MiddleName", QString() }, { "LastName", QStringLiteral("Muster") },
        { "HomeAddress", QStringLiteral("Hauptstr. 1, 12345 Stadt") },
        { "HomeAddressStreet", QStringLiteral("Hauptstr. 1") },
        { "HomeAddressPostalCode", QStringLiteral("12345") },
        { "HomeAddressCity", QStringLiteral("Stadt") },
        { "HomeTelephoneNumber", QStringLiteral("0301") },
        { "MobileTelephoneNumber", QStringLiteral("0172") },
        { "Email1Address", QStringLiteral("a@x.de") },
        { "Email2Address", QStringLiteral("b@x.de") },
        { "CompanyName", QStringLiteral("Firma GmbH") },
        { "BusinessTelephoneNumber", QStringLiteral("0302") },
        { "BusinessFaxNumber", QStringLiteral("0303") },
        { "Birthday", QDateTime(QDate(1970, 5, 17), QTime(0, 0)) } });

    ASSERT_TRUE(exchange::ImportAddressesFromOutlook());
    // The message counts contacts, not records: one contact is reported although it gives two
    // records.
    EXPECT_EQ(
        dialogs.texts(), QStringList { QStringLiteral(" 1 Datensätze aus Outlook importiert") });
    EXPECT_EQ(dialogs.messages.last().icon, ui::Icon::Information);

    // Written and read back: the records are in the file.
    const QList<AddressRecord> records = added();
    ASSERT_EQ(records.size(), 2);
    const AddressRecord &home = records[0];
    EXPECT_EQ(home.Category, QStringLiteral("Privat"));
    EXPECT_EQ(home.FirstName, QStringLiteral("Erika"));
    EXPECT_EQ(home.Street, QStringLiteral("Hauptstr. 1"));
    EXPECT_EQ(home.City, QStringLiteral("Stadt"));
    // The slots count from 1 and are filled without gaps: home telephone, mobile, then the two
    // e-mail addresses. Each label stands at the index of its number.
    EXPECT_EQ((QStringList { home.Number[1], home.Number[2], home.Number[3], home.Number[4] }),
        (QStringList { "0301", "0172", "a@x.de", "b@x.de" }));
    EXPECT_EQ((QStringList { home.Label[1], home.Label[2], home.Label[3], home.Label[4] }),
        (QStringList { "Privat", "Handy", "E-mail", "E-mail" }));
    EXPECT_EQ(home.Birthday, platform::DateSerial(1970, 5, 17));
    EXPECT_NE(home.ShowBirthday, 0);
    const AddressRecord &work = records[1];
    EXPECT_EQ(work.Category, QStringLiteral("Firma"));
    EXPECT_EQ(work.Company, QStringLiteral("Firma GmbH"));
    EXPECT_EQ(work.LastName, QStringLiteral("Muster"));
    // The contact has no business address, and the private one is not carried over, though the
    // last name is.
    EXPECT_TRUE(work.Street.isEmpty());
    EXPECT_EQ(work.Number[1], QStringLiteral("0302"));
    EXPECT_EQ(work.Label[2], QStringLiteral("Fax"));
    // Each part gets an Id of its own, in the order the parts are added.
    EXPECT_GT(work.Id, home.Id);
    EXPECT_FALSE(home.Uid.isEmpty());
}

TEST_F(OutlookTest, NumbersBeyondFiveGoToTheNote)
{
    // Nine entries for five slots: the five telephone and fax numbers fill them, so the three
    // e-mail addresses and the web page are left for the note.
    outlook.contacts << contact({ { "LastName", QStringLiteral("Voll") },
        { "PrimaryTelephoneNumber", QStringLiteral("1") },
        { "HomeTelephoneNumber", QStringLiteral("2") },
        { "Home2TelephoneNumber", QStringLiteral("3") }, { "HomeFaxNumber", QStringLiteral("4") },
        { "MobileTelephoneNumber", QStringLiteral("5") }, { "Email1Address", QStringLiteral("e1") },
        { "Email2Address", QStringLiteral("e2") }, { "Email3Address", QStringLiteral("e3") },
        { "WebPage", QStringLiteral("w") } });
    // Only business data: its numbers follow the e-mail addresses in the first record.
    outlook.contacts << contact(
        { { "LastName", QStringLiteral("Geschäft") }, { "Email1Address", QStringLiteral("m1") },
            { "Email2Address", QStringLiteral("m2") }, { "Email3Address", QStringLiteral("m3") },
            { "WebPage", QStringLiteral("u") }, { "BusinessTelephoneNumber", QStringLiteral("b1") },
            { "BusinessFaxNumber", QStringLiteral("b2") } });
    // Added last, and neither counted nor turned into a record: three items in the folder, two in
    // the message and two added.
    FakeOutlookItem list;
    list.itemClass = 69; // a distribution list
    outlook.contacts << list;

    ASSERT_TRUE(exchange::ImportAddressesFromOutlook());
    EXPECT_EQ(
        dialogs.texts(), QStringList { QStringLiteral(" 2 Datensätze aus Outlook importiert") });
    const QList<AddressRecord> records = added();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].Number[1], QStringLiteral("1"));
    EXPECT_EQ(records[0].Label[1], QStringLiteral("Telefon"));
    EXPECT_EQ(records[0].Number[5], QStringLiteral("5"));
    // Each entry that found no slot is appended as a line break, its label and its value. The
    // break comes first even when the note was empty.
    EXPECT_EQ(
        records[0].Note, QStringLiteral("<br>E-mail: e1<br>E-mail: e2<br>E-mail: e3<br>URL: w"));
    EXPECT_EQ(records[0].Category, QStringLiteral("Privat"));
    EXPECT_EQ(records[1].Category, QStringLiteral("Firma"));
    // The three e-mail addresses and the web page take slots 1 to 4, the business telephone gets
    // the fifth, and the fax, one too many, goes to the note.
    EXPECT_EQ(records[1].Number[5], QStringLiteral("b1"));
    EXPECT_EQ(records[1].Note, QStringLiteral("<br>Fax: b2"));
}

TEST_F(OutlookTest, ThreePartsGiveThreeRecordsAndLaterBirthdaysNone)
{
    // A home telephone, a company and an other address are enough for one record each. The first
    // name is empty here, so the middle name alone has to give it, without a blank in front.
    outlook.contacts << contact({ { "FirstName", QString() }, { "MiddleName", QStringLiteral("M") },
        { "HomeTelephoneNumber", QStringLiteral("1") }, { "CompanyName", QStringLiteral("C") },
        { "OtherAddress", QStringLiteral("x") }, { "OtherAddressCity", QStringLiteral("Ort") },
        { "OtherFaxNumber", QStringLiteral("9") },
        { "Birthday", QDateTime(QDate(2099, 1, 1), QTime(0, 0)) } });
    // An address made of blanks only counts as none, so this contact has neither private nor
    // business data, just an e-mail address.
    outlook.contacts << contact({ { "LastName", QStringLiteral("Nur Mail") },
        { "HomeAddress", QStringLiteral("   ") }, { "Email1Address", QStringLiteral("m") } });
    ASSERT_TRUE(exchange::ImportAddressesFromOutlook());
    const QList<AddressRecord> records = added();
    // Three records from the first contact and one from the second.
    ASSERT_EQ(records.size(), 4);
    EXPECT_EQ(records[0].FirstName, QStringLiteral("M"));
    EXPECT_EQ(records[0].Category, QStringLiteral("Privat"));
    EXPECT_EQ(records[1].Category, QStringLiteral("Firma"));
    EXPECT_EQ(records[2].Category, QStringLiteral("Sonstiges"));
    EXPECT_EQ(records[2].Company, QStringLiteral("C")); // copied from the business record
    EXPECT_EQ(records[2].City, QStringLiteral("Ort"));
    EXPECT_EQ(records[2].Label[1], QStringLiteral("Andere"));
    EXPECT_LT(records[0].Id, records[1].Id);
    EXPECT_LT(records[1].Id, records[2].Id);
    // A birthday in the future is dropped, but the flag for showing it is still set; the two do
    // not go together here.
    EXPECT_EQ(records[0].Birthday, platform::NoDate);
    EXPECT_NE(records[0].ShowBirthday, 0);
    // No private data, an empty category: the address file's reader files it.
    EXPECT_EQ(records[3].Category, QStringLiteral("Nicht abgelegt"));
    EXPECT_EQ(records[3].Number[1], QStringLiteral("m"));
}

TEST_F(OutlookTest, AFailingImportAddsNothing)
{
    for (int i = 0; i < 3; ++i)
        outlook.contacts << contact({ { "LastName", QStringLiteral("X%1").arg(i) } });
    // Read before the first attempt; both failures below are measured against it.
    const QByteArray file = testsupport::readBytes(records::CurrentAddressFile);
    // The failure comes after a contact has been read in full, so what was already collected has
    // to be thrown away as well.
    outlook.failAtCall = 40; // inside the second or third contact
    EXPECT_FALSE(exchange::ImportAddressesFromOutlook());
    EXPECT_EQ(dialogs.texts(), QStringList { QStringLiteral("Fehler beim Outlook Import") });
    EXPECT_EQ(records::upperBound(records::AddressRecords), before);
    EXPECT_EQ(testsupport::readBytes(records::CurrentAddressFile), file);

    // A file that cannot be written: memory and file stay as they were, no success.
    outlook.failAtCall = 0;
    // Without this the text of the first failure would still be in the list.
    dialogs.clear();
    // The switch acts on the whole program, so it is set back straight after the call. The check
    // in between is an EXPECT, since an ASSERT would leave the test with writes still failing.
    platform::setFailingWritesForTest(true);
    EXPECT_FALSE(exchange::ImportAddressesFromOutlook());
    platform::setFailingWritesForTest(false);
    EXPECT_EQ(records::upperBound(records::AddressRecords), before);
    EXPECT_EQ(testsupport::readBytes(records::CurrentAddressFile), file);
    // No text with this word may appear: a count of imported contacts would claim a success that
    // never reached the file.
    EXPECT_TRUE(dialogs.texts().filter(QStringLiteral("importiert")).isEmpty());
    EXPECT_TRUE(dialogs.texts().contains(QStringLiteral("Fehler beim Import")));
}

TEST_F(OutlookTest, ExportWritesTheOlderFormatsTexts)
{
    // The export hands the birthday over as text in this format, so the expected 17.05.1970
    // depends on it being set here.
    compute::DateFormat = QStringLiteral("dd.MM.yyyy");
    settings::AddressGroupNames[2] = QStringLiteral("Freunde");
    AddressRecord a;
    a.FirstName = QStringLiteral("Max");
    a.LastName = QStringLiteral("Muster");
    a.Birthday = platform::DateSerial(1970, 5, 17);
    a.Group = 2;
    a.PrivateStreet = QStringLiteral("Weg 1");
    a.PrivateTown = QStringLiteral("Stadt");
    a.BusinessTelephone = QStringLiteral("0301");
    a.Note = QStringLiteral("Notiz");
    AddressRecord b;
    b.LastName = QStringLiteral("Neu");
    b.Birthday = platform::NoDate;
    b.Group = 25; // beyond the group names
    // Replaces the sample records. The empty record at 0 fills the unused place, so two are
    // exported, not three.
    records::AddressRecords = { AddressRecord {}, a, b };

    ASSERT_TRUE(exchange::ExportAddressesToOutlook());
    EXPECT_EQ(
        dialogs.texts(), QStringList { QStringLiteral(" 2 Datensätze nach Outlook exportiert") });
    ASSERT_EQ(outlook.saved.size(), 2);
    const auto &first = outlook.saved[0];
    EXPECT_EQ(first.value(QStringLiteral("Birthday")).toString(), QStringLiteral("17.05.1970"));
    EXPECT_EQ(first.value(QStringLiteral("Categories")).toString(), QStringLiteral("Freunde"));
    EXPECT_EQ(first.value(QStringLiteral("FullName")).toString(), QStringLiteral("Max Muster"));
    EXPECT_EQ(first.value(QStringLiteral("HomeAddressStreet")).toString(), QStringLiteral("Weg 1"));
    EXPECT_EQ(
        first.value(QStringLiteral("BusinessTelephoneNumber")).toString(), QStringLiteral("0301"));
    // 1 for the record with a private address, 2 for the one without.
    EXPECT_EQ(first.value(QStringLiteral("SelectedMailingAddress")).toInt(), 1);
    EXPECT_EQ(first.value(QStringLiteral("User1")).toString(),
        QStringLiteral("Von Corvessa ZT am 2026-03-14 exportiert"));
    EXPECT_EQ(first.value(QStringLiteral("body")).toString(), QStringLiteral("Notiz"));
    const auto &second = outlook.saved[1];
    // Asks whether the property is there at all: without a birthday, or with a group that has no
    // name, it must not be set, not even to an empty text.
    EXPECT_FALSE(second.contains(QStringLiteral("Birthday")));
    EXPECT_FALSE(second.contains(QStringLiteral("Categories")));
    EXPECT_EQ(second.value(QStringLiteral("SelectedMailingAddress")).toInt(), 2);

    // A failure stops the export; the contacts saved before stay saved.
    dialogs.clear();
    outlook.saved.clear();
    // The calls of the first export are still counted, so without this the fake would be past the
    // failing call before the second export begins.
    outlook.calls = 0;
    outlook.failAtCall = 40;
    EXPECT_FALSE(exchange::ExportAddressesToOutlook());
    EXPECT_EQ(dialogs.texts(), QStringList { QStringLiteral("Fehler im OutlookExport") });
    // The 40th call falls after the first contact is saved and before the second is.
    EXPECT_EQ(outlook.saved.size(), 1);

    // An empty address book: nothing created, nothing said.
    dialogs.clear();
    outlook.failAtCall = 0;
    outlook.saved.clear();
    // Only the unused element is left, which is what an address book without records looks like in
    // memory.
    records::AddressRecords = { AddressRecord {} };
    EXPECT_TRUE(exchange::ExportAddressesToOutlook());
    EXPECT_TRUE(outlook.saved.isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(OutlookTest, CalendarWalkStoresNothing)
{
    FakeOutlookItem appointment;
    appointment.itemClass = 26;
    appointment.recurring = true;
    // The same appointment twice, each recurring, so that the walk also has to read a recurrence
    // pattern for each item.
    outlook.calendar << appointment << appointment;
    const auto calendar = records::CalendarRecords.size();
    ASSERT_TRUE(exchange::ImportFromOutlook());
    // The count stays at 0 with two appointments in the folder, as nothing is taken over.
    EXPECT_EQ(
        dialogs.texts(), QStringList { QStringLiteral(" 0 Datensätze aus Outlook importiert") });
    EXPECT_EQ(records::CalendarRecords.size(), calendar);
    // The checks above would also pass if the walk never looked at the calendar; the number of
    // calls shows that it did.
    EXPECT_GT(outlook.calls, 10); // every item and its pattern were read
}

TEST_F(OutlookTest, WithoutOutlookEveryRunSaysSo)
{
    // Takes away the factory set by SetUp(), so the calls below run without the fake.
    exchange::setOutlookFactory({});
    EXPECT_FALSE(exchange::checkOutlookAvailable());
    EXPECT_FALSE(exchange::ImportAddressesFromOutlook());
    EXPECT_FALSE(exchange::ExportAddressesToOutlook());
    EXPECT_FALSE(exchange::ImportFromOutlook());
    // One message for each of the four calls, in their order. The check for Outlook has a text of
    // its own, and the two imports share theirs.
    EXPECT_EQ(dialogs.texts(),
        (QStringList { QStringLiteral("Kein Outlook gefunden!"),
            QStringLiteral("Fehler beim Outlook Import"), QStringLiteral("Fehler im OutlookExport"),
            QStringLiteral("Fehler beim Outlook Import") }));
    EXPECT_EQ(dialogs.messages.at(0).icon, ui::Icon::Critical);
    // The import that could not start must not have touched the records.
    EXPECT_EQ(records::upperBound(records::AddressRecords), before);
}
