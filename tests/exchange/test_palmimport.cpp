/*
 * Builds Palm address files byte by byte in memory and checks their import at three levels.
 * readPalmFile turns the bytes into a PalmFile, convertPalmRecords turns that into address
 * records, and PalmImportForm is driven with files on disk up to the global address list.
 * PalmWriter and sample() supply the input, and the tests change single values of it to reach an
 * edge case. The dialog tests also look at the address list and the address file after a refused
 * or failed import, because both must then be unchanged.
 */
#include "exchange/palmimport.h"
#include "exchange/palmimport_ui.h"
#include "importtesting.h"
#include "platform/oledate.h"

#include "exchange/importwidgets_ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>

using namespace exchange;
using records::AddressRecord;
using records::AddressRecords;

namespace {

// Writes the Palm Desktop address book layout: little-endian numbers, length-prefixed texts.
class PalmWriter
{
public:
    PalmWriter &longValue(qint64 v)
    {
        // The conversion wraps modulo 2^32, so -1 is written as FF FF FF FF.
        const quint32 u = quint32(v);
        for (int i = 0; i < 4; ++i)
            bytes.append(char((u >> (8 * i)) & 0xFF));
        return *this;
    }
    PalmWriter &shortValue(int v)
    {
        bytes.append(char(v & 0xFF));
        bytes.append(char((v >> 8) & 0xFF));
        return *this;
    }
    // Up to 254 bytes the length is one byte. From 255 on, a marker byte 255 comes first and the
    // length follows in two bytes: 300 becomes FF 2C 01. A length of exactly 255 needs the long
    // form too, because its single byte would be the marker.
    PalmWriter &cstring(const QByteArray &text)
    {
        if (text.size() >= 255) {
            bytes.append(char(255));
            shortValue(int(text.size()));
        } else {
            bytes.append(char(text.size()));
        }
        bytes.append(text);
        return *this;
    }
    // A field value starts with its type as a four-byte number: 1 for integers here, 5 for texts,
    // 2 for the Boolean in record(). A text has a further zero number between type and content.
    PalmWriter &integerField(qint64 v) { return longValue(1).longValue(v); }
    PalmWriter &stringField(const QByteArray &text)
    {
        return longValue(5).longValue(0).cstring(text);
    }

    // The default of 30 fields is the number of values record() writes: 3 integers, 4 texts, 5
    // label and number pairs, 6 texts, the Boolean, the category, 4 custom texts and the primary
    // number. A change to record() must change this number as well.
    PalmWriter &header(const QList<QByteArray> &categories, int records, int fields = 30)
    {
        // The length is given because the first byte is zero and would end a C string at once.
        bytes.append("\x00\x01\x42\x44", 4);
        cstring("C:\\Palm\\address.dat");
        // The four custom field names share one text, each ended by a line break.
        cstring("Geburtstag\nBenutzer 2\nBenutzer 3\nBenutzer 4\n");
        longValue(0);
        longValue(categories.size());
        for (int i = 0; i < categories.size(); ++i)
            longValue(i + 1).longValue(i + 1).longValue(0).cstring(categories.at(i)).cstring("");
        for (int i = 0; i < 5; ++i)
            longValue(0);
        shortValue(fields);
        for (int i = 0; i < fields; ++i)
            shortValue(0);
        // The file stores the number of field values, not of records: 2 records of 30 fields give
        // 60. The reader has to divide to get its recordCount.
        longValue(qint64(records) * fields);
        return *this;
    }

    // Texts are raw bytes, so a test can hold characters that are not UTF-8. Category and primary
    // count from 1, with 0 for none: primary 3 means phones[2]. The first number of each phone
    // pair is the label id.
    struct Record
    {
        QByteArray last, first, title, company;
        std::array<std::pair<int, QByteArray>, 5> phones;
        QByteArray street, city, state, zip, country, note;
        qint64 category = 0;
        std::array<QByteArray, 4> custom;
        qint64 primary = 0;
    };
    // Nothing in the bytes marks where a record begins or ends, so the order of the values here is
    // the layout itself. Call it after header(), once for each record announced there.
    PalmWriter &record(const Record &r)
    {
        integerField(0).integerField(0).integerField(0);
        stringField(r.last).stringField(r.first).stringField(r.title).stringField(r.company);
        for (const auto &[label, number] : r.phones)
            integerField(label).stringField(number);
        stringField(r.street).stringField(r.city).stringField(r.state).stringField(r.zip);
        stringField(r.country).stringField(r.note);
        longValue(2).longValue(0); // the Boolean field
        integerField(r.category);
        for (const QByteArray &c : r.custom)
            stringField(c);
        integerField(r.primary);
        return *this;
    }

    QByteArray bytes;
};

PalmWriter::Record sample()
{
    PalmWriter::Record r;
    r.last = "M\xFCnster"; // Windows-1252
    r.first = "Johanna 'Jo'";
    r.company = "Nordlicht GmbH";
    // The first number is empty on purpose: with primary 0 the conversion has to pass over it and
    // choose number 2.
    r.phones = { { { 0, "" }, { 1, "0431 22 33" }, { 6, "Piep 7" }, { 9, "0170 44" },
        { 4, "jo@example.de" } } };
    // The literal is split because "e" is a hex digit and would otherwise be taken into the escape
    // \xDF.
    r.street = "Deichstra\xDF"
               "e 3";
    r.city = "Kiel";
    r.zip = "24103";
    r.country = "Deutschland";
    r.note = QByteArray(300, 'n'); // a length that needs the long form
    // Counts from 1 in the header's category list, so a conversion needs a header with at least
    // two categories.
    r.category = 2;
    r.custom = { "12.03.1979", "Segeln", "", "" };
    r.primary = 0;
    return r;
}

} // namespace

TEST(ReadPalmFile, ReadsHeaderAndRecords)
{
    PalmWriter w;
    w.header({ "Arbeit", "Freunde" }, 1).record(sample());
    PalmFile file;
    ASSERT_TRUE(readPalmFile(w.bytes, &file));
    EXPECT_EQ(file.header.recordCount, 1);
    // Entry 0 is empty in both lists, so the numbers stored in the file, which start at 1, can
    // serve as indexes directly.
    EXPECT_EQ(file.header.categories, QStringList({ "", "Arbeit", "Freunde" }));
    EXPECT_EQ(file.header.customFieldNames,
        QStringList({ "", "Geburtstag", "Benutzer 2", "Benutzer 3", "Benutzer 4" }));
    const PalmAddressRecord &r = file.records.at(0);
    EXPECT_EQ(r.lastName, QStringLiteral("Münster"));
    EXPECT_EQ(r.street, QStringLiteral("Deichstraße 3"));
    EXPECT_EQ(r.note.size(), 300);
    // The phones of the read record count from 1 too: phones[3] is the third pair of sample(), the
    // one with label 6.
    EXPECT_EQ(r.phones[3].labelId, 6);
}

TEST(ReadPalmFile, DamagedFilesAreRefusedWithoutLargeAllocations)
{
    PalmWriter good;
    // The sample's category 2 lies beyond this table of one, and the file still reads. Category
    // numbers are checked only by the conversion.
    good.header({ "Arbeit" }, 2).record(sample()).record(sample());
    PalmFile file;
    ASSERT_TRUE(readPalmFile(good.bytes, &file));

    // Every cut of the file is refused.
    for (qsizetype cut = 0; cut < good.bytes.size(); cut += 37)
        EXPECT_FALSE(readPalmFile(good.bytes.left(cut), &file)) << cut;

    PalmWriter otherLayout;
    // The header announces 29 fields, while record() still writes 30 values.
    otherLayout.header({}, 1, 29).record(sample());
    EXPECT_FALSE(readPalmFile(otherLayout.bytes, &file));

    // Counts that the bytes left cannot hold.
    PalmWriter absurdRecords;
    // 60000000 records of 30 fields give 1800000000, or 0x6B49D200. Its top byte is below 128, so
    // it is a valid number and only the missing data speaks against it.
    absurdRecords.header({}, 60000000);
    EXPECT_FALSE(readPalmFile(absurdRecords.bytes, &file));
    PalmWriter absurdCategories;
    // Written by hand because header() can only announce as many categories as it writes. Here the
    // largest positive 32-bit number is followed by nothing.
    absurdCategories.bytes.append("TAG!", 4);
    absurdCategories.cstring("").cstring("a\nb\nc\nd\n").longValue(0).longValue(0x7FFFFFFF);
    EXPECT_FALSE(readPalmFile(absurdCategories.bytes, &file));

    // A number whose top byte lies between 128 and 254 is no number of this format.
    PalmWriter negative;
    negative.header({}, 1);
    // Little-endian, so the last byte, 0x80 or 128, is the top one. A top byte of 255 is treated
    // differently, as the category of -1 in the conversion test shows.
    negative.bytes.append("\x01\x00\x00\x80", 4);
    EXPECT_FALSE(readPalmFile(negative.bytes, &file));
}

TEST(ConvertPalmRecords, FieldsLabelsPrimaryNumberBirthdayAndNickname)
{
    PalmWriter w;
    PalmWriter::Record noDate = sample();
    noDate.custom[0] = "kein Datum";
    noDate.primary = 3; // number 3 is set
    noDate.category = 0;
    PalmWriter::Record emptyPrimary = sample();
    emptyPrimary.phones[0] = { 0, "" };
    emptyPrimary.primary = 1; // number 1 empty: the first set one is number 2
    // A single quote mark encloses nothing, so the name must stay as it is and give no nickname.
    emptyPrimary.first = "Jo'";
    // FF FF FF FF reads as 0.
    emptyPrimary.category = -1;
    w.header({ "Arbeit", "Freunde" }, 3).record(sample()).record(noDate).record(emptyPrimary);
    PalmFile file;
    ASSERT_TRUE(readPalmFile(w.bytes, &file));
    QList<AddressRecord> out;
    records::FreeIds ids;
    ids.take(40); // the next ids are 41 on
    // The 1 picks the first custom field, custom[0] of the writer's record, as the source of the
    // birthday.
    ASSERT_TRUE(convertPalmRecords(file, 1, true, ids, &out));
    ASSERT_EQ(out.size(), 3);

    const AddressRecord &a = out.at(0);
    EXPECT_EQ(a.Id, 41);
    EXPECT_EQ(a.FirstName, QStringLiteral("Johanna"));
    EXPECT_EQ(a.Nickname, QStringLiteral("Jo"));
    EXPECT_EQ(a.Category, QStringLiteral("Freunde"));
    EXPECT_EQ(a.Label[2], QStringLiteral("Privat"));
    EXPECT_EQ(a.Label[3], QStringLiteral("Funkruf"));
    // The file's label id 9 yields no label text, but the number that belongs to it is kept.
    EXPECT_EQ(a.Label[4], QString());
    EXPECT_EQ(a.Number[4], QStringLiteral("0170 44"));
    EXPECT_EQ(a.PrimaryPhoneIndex, 2);
    // The day comes before the month: 12.03.1979 is 12 March.
    EXPECT_EQ(platform::toQDate(a.Birthday), QDate(1979, 3, 12));
    EXPECT_EQ(a.ShowBirthday, -1);
    // The text has moved into the birthday, so its custom field is emptied and the others keep
    // their places.
    EXPECT_TRUE(a.Custom[1].isEmpty());
    EXPECT_EQ(a.Custom[2], QStringLiteral("Segeln"));
    EXPECT_EQ(a.BirthdayShort, 1);

    // A custom field that holds no date keeps its text and gives no birthday.
    const AddressRecord &b = out.at(1);
    EXPECT_EQ(b.Custom[1], QStringLiteral("kein Datum"));
    EXPECT_EQ(b.Birthday, platform::NoDate);
    EXPECT_EQ(b.ShowBirthday, 0);
    EXPECT_EQ(b.PrimaryPhoneIndex, 3);
    EXPECT_TRUE(b.Category.isEmpty());

    const AddressRecord &c = out.at(2);
    EXPECT_EQ(c.PrimaryPhoneIndex, 2);
    EXPECT_EQ(c.FirstName, QStringLiteral("Jo'"));
    EXPECT_TRUE(c.Nickname.isEmpty());
    EXPECT_TRUE(c.Category.isEmpty());
    EXPECT_EQ(c.Id, 43);

    // A category number beyond the table stops the whole conversion.
    PalmWriter bad;
    PalmWriter::Record outside = sample();
    outside.category = 9;
    bad.header({ "Arbeit", "Freunde" }, 2).record(sample()).record(outside);
    ASSERT_TRUE(readPalmFile(bad.bytes, &file));
    // The list still holds the three records of the first conversion. Emptied here, it shows that
    // the good record in front of the bad one was not handed out either.
    out.clear();
    QString error;
    records::FreeIds fromOne;
    EXPECT_FALSE(convertPalmRecords(file, 0, false, fromOne, &out, &error));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("Eintrag 2")));
}

using PalmImportDialog = importtesting::ImportFixture;

TEST_F(PalmImportDialog, ImportsAllOrNothing)
{
    PalmWriter w;
    w.header({ "Arbeit", "Freunde" }, 2).record(sample()).record(sample());
    const QString path = file(QStringLiteral("adressen.dat"), w.bytes);
    PalmImportForm dialog;
    EXPECT_FALSE(dialog.importButton()->isEnabled());
    ASSERT_TRUE(dialog.readFile(path));
    EXPECT_EQ(dialog.numberOfEntries(), QStringLiteral("2"));
    // One empty entry and the four custom field names, so index 1 is "Geburtstag".
    EXPECT_EQ(dialog.birthdayField()->count(), 5);
    dialog.birthdayField()->setCurrentIndex(1);

    // A failed write changes nothing.
    const QByteArray before = testsupport::readBytes(records::CurrentAddressFile);
    // The switch is global. The check between the two calls is an EXPECT, because a failing ASSERT
    // would leave the test with writes still failing for later ones.
    platform::setFailingWritesForTest(true);
    EXPECT_FALSE(dialog.ButtonImport_Click());
    platform::setFailingWritesForTest(false);
    EXPECT_EQ(testsupport::readBytes(records::CurrentAddressFile), before);
    EXPECT_EQ(records::upperBound(AddressRecords), 0);

    dialogs.clear();
    ASSERT_TRUE(dialog.ButtonImport_Click()) << qPrintable(dialogs.texts().join(u'|'));
    EXPECT_EQ(dialogs.texts(), QStringList({ " 2 Datensätze importiert" }));
    // The list counts from 1: an upper bound of 0 means empty, and 2 means entries 1 and 2.
    ASSERT_EQ(records::upperBound(AddressRecords), 2);
    EXPECT_EQ(AddressRecords.at(2).LastName, QStringLiteral("Münster"));
    EXPECT_EQ(platform::toQDate(AddressRecords.at(2).Birthday), QDate(1979, 3, 12));
    // The failed attempt has used up no ids, so the second record gets 2.
    EXPECT_EQ(AddressRecords.at(2).Id, 2);

    // A damaged file is refused by name.
    const QString broken = file(QStringLiteral("kaputt.dat"), w.bytes.left(200));
    dialogs.clear();
    EXPECT_FALSE(dialog.readFile(broken));
    EXPECT_TRUE(dialogs.texts().constLast().startsWith(
        QStringLiteral("Datenformat der Datei wird nicht unterstützt")));
    EXPECT_TRUE(dialogs.texts().constLast().contains(broken));
}

namespace {

QPushButton *buttonWithText(QWidget &window, const QString &text)
{
    for (QPushButton *button : window.findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

// A file picked after another was read, and refused (a picture, an empty file, one that
// cannot be read), takes away what the dialog read before: the dialog names the new file, and
// "Importieren" imports nothing of the earlier one. Picked with the "..." button, imported
// with "Importieren", as the user does.
TEST_F(PalmImportDialog, ARefusedFileClearsWhatWasReadBefore)
{
    PalmWriter w;
    w.header({ "Arbeit", "Freunde" }, 2).record(sample()).record(sample());
    const QString palm = file(QStringLiteral("adressen.dat"), w.bytes);
    const QString picture = file(QStringLiteral("pic.png"), QByteArray("\x89PNG\r\n\x1a\n", 8));
    const QString empty = file(QStringLiteral("leer.dat"), QByteArray());
    // The content is a valid Palm file, so a refusal can only come from the missing read
    // permission.
    const QString locked = file(QStringLiteral("gesperrt.dat"), w.bytes);
    QString picked;
    // The lambda refers to picked, so assigning to it decides what the next click on "..."
    // returns.
    setFileChooser([&picked](const FileRequest &) { return std::optional<QString>(picked); });
    // Resets the chooser even when an ASSERT leaves the test early. It is declared after picked
    // and so destroyed before it, which keeps the chooser from outliving the variable it refers
    // to.
    const struct ChooserBack
    {
        ~ChooserBack() { setFileChooser({}); }
    } chooserBack;
    const QByteArray addressesBefore = testsupport::readBytes(records::CurrentAddressFile);

    PalmImportForm dialog;
    dialog.show();
    QPushButton *select = buttonWithText(dialog, QStringLiteral("..."));
    ASSERT_NE(select, nullptr);
    // The box has no name to search for, so it is recognised as the first read-only and still
    // empty one. This works only before a file is picked.
    QLineEdit *fileName = nullptr;
    for (QLineEdit *box : dialog.findChildren<QLineEdit *>()) {
        if (box->isReadOnly() && box->text().isEmpty() && !fileName)
            fileName = box;
    }
    ASSERT_NE(fileName, nullptr);
    for (const QString &refused : { picture, empty, locked }) {
        SCOPED_TRACE(refused.toStdString());
        // Filled only in the pass for the locked file and destroyed at the end of that pass.
        // holds() is asserted because the file would otherwise be read without an error.
        std::optional<testsupport::UnreadableFile> unreadable;
        if (refused == locked) {
            unreadable.emplace(locked);
            ASSERT_TRUE(unreadable->holds());
        }
        // Each pass first reads the good file again, so that there is something for the refused
        // one to clear.
        picked = palm;
        QTest::mouseClick(select, Qt::LeftButton);
        ASSERT_EQ(dialog.numberOfEntries(), QStringLiteral("2"));
        ASSERT_TRUE(dialog.importButton()->isEnabled());

        dialogs.clear();
        picked = refused;
        QTest::mouseClick(select, Qt::LeftButton);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text,
            refused == locked
                ? QStringLiteral("Die Datei ") + locked
                    + QStringLiteral(" konnte nicht gelesen werden: keine Berechtigung zum Lesen.")
                : QStringLiteral("Datenformat der Datei wird nicht unterstützt: ") + refused);
        EXPECT_EQ(fileName->text(), refused);
        EXPECT_EQ(dialog.numberOfEntries(), QString());
        EXPECT_EQ(dialog.birthdayField()->count(), 0);
        EXPECT_FALSE(dialog.importButton()->isEnabled());

        // Clicked anyway, and with Return: nothing is imported.
        dialogs.clear();
        QTest::mouseClick(dialog.importButton(), Qt::LeftButton);
        QTest::keyClick(&dialog, Qt::Key_Return);
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
        EXPECT_EQ(records::upperBound(AddressRecords), 0);
        EXPECT_EQ(testsupport::readBytes(records::CurrentAddressFile), addressesBefore);
    }

    // The Palm file picked again is imported, once, from that file.
    picked = palm;
    QTest::mouseClick(select, Qt::LeftButton);
    dialogs.clear();
    QTest::mouseClick(dialog.importButton(), Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList({ " 2 Datensätze importiert" }));
    // Two, not more: none of the earlier passes has left records behind.
    EXPECT_EQ(records::upperBound(AddressRecords), 2);
}
