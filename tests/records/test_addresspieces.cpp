// An address file as the program writes it is read in pieces and parsed from its bytes; what
// comes out must be what the reading of the whole text and the parse of its bodies as text
// give, for large files, for damaged and hand-made ones, and for files that other programs
// and earlier versions wrote.

#include "platform/messages.h"
#include "platform/oledate.h"
#include "platform/safefile.h"
#include "records/addressfile.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/calendarrecord.h"
#include "records/hooks.h"
#include "settings/languagetables.h"
#include "settings/settings.h"
#include "testsupport.h"

#include <QDir>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using records::AddressRecord;
using records::AddressRecords;

namespace {

QString numberText(double value)
{
    return QString::number(value, 'g', 17);
}

// Every field of a record, the run-time ones included, in one text; a uid made at the read
// (random, not in the file) as "neu".
QString fieldsOf(const AddressRecord &r, const QByteArray &file)
{
    const QString uid
        = r.Uid.isEmpty() || file.contains(r.Uid.toLatin1()) ? r.Uid : QStringLiteral("neu");
    QStringList f { uid, r.FirstName, r.LastName, r.Title, r.Company, r.Street, r.City, r.State,
        r.ZipCode, r.Country, r.Note, r.Category, QString::number(r.PrimaryPhoneIndex), r.Nickname,
        QString::number(r.Id), r.RawXML, numberText(r.Birthday), QString::number(r.ShowBirthday),
        r.SortKey.toString(), QString::number(r.Selected), numberText(r.LastUpdate),
        QString::number(r.Group), QString::number(r.BirthdayDaysBefore), r.BirthdayColor,
        QString::number(r.BirthdayLong), QString::number(r.BirthdayShort), r.ImagePath,
        QString::number(r.ListRow), r.BusinessCell, r.BusinessCountry, r.BusinessEmail,
        r.BusinessFax, r.BusinessStreet, r.BusinessTelephone, r.BusinessTown, r.BusinessUrl,
        r.BusinessZip, r.PrivateCell, r.PrivateCountry, r.PrivateEmail, r.PrivateFax,
        r.PrivateTelephone, r.PrivateTown, r.PrivateUrl, r.PrivateZip, r.PrivateStreet };
    for (int k = 0; k <= 4; ++k)
        f.append(r.Custom[size_t(k)]);
    for (int k = 0; k <= 5; ++k)
        f << r.Number[size_t(k)] << r.Label[size_t(k)];
    return f.join(QLatin1Char('|'));
}

struct Outcome
{
    QStringList records;
    QStringList messages;
    QStringList categories;
    int count = 0;
    bool blocked = false;
    bool inPieces = false;
};

class AddressPieces : public testing::Test
{
protected:
    void SetUp() override
    {
        records::clearAddressFileBlock();
        records::setAddressChainCalendarReload({});
        records::setAddBirthdayEventsHook({});
        settings::SettingChangeDefaultFilenameOnOpen = QStringLiteral("false");
        settings::AddressGroupNames = {};
        settings::AddressGroupNames[1] = QStringLiteral("Familie");
        folder = testsupport::freshFolder(QStringLiteral("address-pieces"));
    }
    void TearDown() override
    {
        records::setAddressPieceReadingForTest(true);
        records::clearAddressFileBlock();
    }

    Outcome readWith(const QString &path, bool pieces)
    {
        records::setAddressPieceReadingForTest(pieces);
        settings::AddressCategories
            = { QStringLiteral("Nicht abgelegt"), QStringLiteral("Kategorien bearbeiten...") };
        // What an earlier file left must never show in the next one.
        AddressRecords = QList<AddressRecord>(3);
        AddressRecords[2].LastName = QStringLiteral("alt");
        dialogs.clear();
        const QByteArray bytes = testsupport::readBytes(path);
        records::ReadAddressFile(path);
        Outcome outcome;
        for (const AddressRecord &r : std::as_const(AddressRecords))
            outcome.records.append(fieldsOf(r, bytes));
        for (const ui::Message &m : dialogs.messages)
            outcome.messages.append(m.title + QLatin1Char(':') + m.text);
        outcome.categories = settings::AddressCategories;
        outcome.count = records::AddressRecordCount;
        outcome.blocked = records::addressFileBlocked();
        outcome.inPieces = records::addressFileReadInPieces();
        return outcome;
    }

    // Both ways give the same records, messages and state; whether the file could be read in
    // pieces at all is the caller's expectation.
    void expectSameBothWays(const QString &path, bool piecesExpected = true)
    {
        const QByteArray bytes = testsupport::readBytes(path);
        const Outcome whole = readWith(path, false);
        testsupport::writeBytes(path, bytes);
        const Outcome pieces = readWith(path, true);
        EXPECT_EQ(pieces.inPieces, piecesExpected);
        EXPECT_FALSE(whole.inPieces);
        ASSERT_EQ(pieces.records.size(), whole.records.size());
        for (qsizetype i = 0; i < whole.records.size(); ++i)
            EXPECT_EQ(pieces.records.at(i).toStdString(), whole.records.at(i).toStdString()) << i;
        EXPECT_EQ(pieces.messages, whole.messages);
        EXPECT_EQ(pieces.categories, whole.categories);
        EXPECT_EQ(pieces.count, whole.count);
        EXPECT_EQ(pieces.blocked, whole.blocked);
        // A file converted by the whole reading was rewritten: the next test starts afresh.
        testsupport::writeBytes(path, bytes);
    }

    QString fileOf(const QByteArray &records, const QByteArray &name = "a.cva")
    {
        const QString path = QDir(folder).filePath(QString::fromLatin1(name));
        testsupport::writeBytes(path,
            "<?xml version=\"1.0\"?>\r\n<!DOCTYPE corvessa SYSTEM \"corvessa-address2.dtd\">\r\n"
            "\r\n<corvessa>\r\n\r\n"
                + records + "</corvessa>\r\n");
        records::CurrentAddressFile = path;
        return path;
    }

    ui::ScopedScriptedDialogs dialogs;
    QString folder;
};

QByteArray record(const QByteArray &lines)
{
    return "  <address-record>\r\n" + lines + "  </address-record>\r\n\r\n";
}

// Addresses with texts that hold what the cutting and the parse look for, characters
// outside the code page, blanks, empty and huge fields.
QList<AddressRecord> largeBook(int count)
{
    QList<AddressRecord> list(1);
    for (int i = 1; i <= count; ++i) {
        AddressRecord a;
        a.Id = i % 97 == 0 ? 5 : i; // repeated ids get new ones
        a.Uid = i % 13 == 0 ? QString() : records::newDigestUid(QString::number(i));
        a.FirstName = i % 3 ? QStringLiteral("Jürgen ł") : QStringLiteral("  Anna  ");
        a.LastName = QStringLiteral("Müller-%1 </lastname> <uid>x</uid>").arg(i);
        a.Title = i % 5 == 0 ? QStringLiteral("Dr.") : QString();
        a.Company = i % 4 == 0 ? QStringLiteral("Weiß & Söhne &#38; &lt;uid> €") : QString();
        a.Nickname = i % 7 == 0 ? QStringLiteral("  ") : QString();
        a.Street = QStringLiteral("Domstraße %1").arg(i);
        a.ZipCode = QStringLiteral("50667");
        a.City = i % 2 ? QStringLiteral("Köln") : QStringLiteral("Łódź");
        a.State = i % 11 == 0 ? QStringLiteral("NRW") : QString();
        a.Country = QStringLiteral("Deutschland");
        a.Note = QStringLiteral("<address-record></address-record>  <note>Zeile<br/>zwei "
                                "&amp; \u2013 \U0001F600 ")
            + QString(i % 40, QLatin1Char('x'));
        if (i == 17)
            a.Note += QString(300000, QLatin1Char('y'));
        a.Category = i % 6 == 0 ? QStringLiteral("  ") : QStringLiteral("Freunde");
        a.Label[1] = QStringLiteral("Privat");
        a.Number[1] = QStringLiteral("0221 %1").arg(i);
        a.Label[5] = QStringLiteral("E-mail");
        a.Number[5] = QStringLiteral("p%1@example.org").arg(i);
        a.Custom[2] = i % 9 == 0 ? QStringLiteral("Schuhgröße 43 \x85") : QString();
        a.PrimaryPhoneIndex = qint16(i % 6);
        a.Birthday = i % 8 == 0
            ? platform::NoDate
            : platform::DateSerial(i % 10 == 0 ? 100 : 1950 + i % 50, 1 + i % 12, 1 + i % 28);
        a.ShowBirthday = i % 2 ? -1 : 0;
        a.BirthdayColor = i % 3 == 0 ? QStringLiteral("#aa3300") : QString();
        a.BirthdayDaysBefore = qint16(i % 5);
        a.BirthdayLong = qint16(i % 3);
        a.BirthdayShort = qint16(i % 4);
        a.ImagePath = i % 10 == 0 ? QStringLiteral("bilder/jürgen.jpg") : QString();
        a.LastUpdate
            = i % 4 == 0 ? 0 : platform::DateSerial(2024, 5, 6) + platform::TimeSerial(7, 8, 0);
        list.append(a);
    }
    return list;
}

} // namespace

TEST_F(AddressPieces, LargeWrittenBookReadsAlikeBothWays)
{
    const QString path = QDir(folder).filePath(QStringLiteral("gross.cva"));
    records::CurrentAddressFile = path;
    QList<AddressRecord> book = largeBook(3000);
    ASSERT_TRUE(records::Write_addressXMLData(path, book, 0));
    // Several pieces of 256 KiB, so that records and lines are cut at their boundaries.
    ASSERT_GT(testsupport::readBytes(path).size(), 3 << 20);
    expectSameBothWays(path);

    // What was read is written to the same bytes (once the ids and uids the first read gave
    // are in the file).
    readWith(path, true);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join('|').toStdString();
    ASSERT_TRUE(records::Write_addressXMLData(path, AddressRecords, 0));
    const QByteArray first = testsupport::readBytes(path);
    readWith(path, true);
    EXPECT_FALSE(platform::changedSinceRead(path));
    ASSERT_TRUE(records::Write_addressXMLData(path, AddressRecords, 0));
    EXPECT_EQ(testsupport::readBytes(path) == first, true);
}

TEST_F(AddressPieces, HandMadeBodiesReadAlikeBothWays)
{
    // Each record's tags alone on their lines, so that the file is read in pieces, and its
    // body as other programs, earlier versions or a damaged disk leave it.
    const QByteArray bodies[] = {
        "    <uid>0123456789abcdef0123456789abcdef</uid>\r\n    <id>7</id>\r\n",
        "    <id>7</id>\r\n    <lastname>zweite Sieben</lastname>\r\n",
        "    <id>0</id>\r\n    <uid>kurz</uid>\r\n",
        "    <id>-3</id>\r\n    <uid>0123456789abcdef0123456789abcdefX</uid>\r\n",
        "    <id>3.5</id>\r\n    <birthdaydaysbefore>2.5</birthdaydaysbefore>\r\n",
        "    <id>&H10</id>\r\n    <birthdaylong>99999</birthdaylong>\r\n",
        "    <id> 12 </id>\r\n    <birthdayshort>-7</birthdayshort>\r\n",
        "    <birthday>2024-5-6</birthday>\r\n    <lastupdate>6.5.2024 07:08</lastupdate>\r\n",
        "    <birthday>2024-02-30</birthday>\r\n    <lastupdate>2024-05-06 7:08</lastupdate>\r\n",
        "    <birthday>0100-12-06</birthday>\r\n    <lastupdate>2024-05-06 24:00</lastupdate>\r\n",
        "    <birthday>0099-12-06</birthday>\r\n    <lastupdate>2024-05-06 "
        "07:08:09</lastupdate>\r\n",
        "    <birthday>2024-13-01</birthday>\r\n    <lastupdate>2024-05-06 07:60</lastupdate>\r\n",
        "    <birthday>2024-02-29 </birthday>\r\n    <lastupdate>  2023-02-28 "
        "23:59</lastupdate>\r\n",
        "    <birthday>20240229</birthday>\r\n    <lastupdate>2024-05-06  07:08</lastupdate>\r\n",
        "    <birthday>abcd-ef-gh</birthday>\r\n    <lastupdate>2024-05-06T07:08</lastupdate>\r\n",
        "    <showbirthday>True</showbirthday>\r\n    <note>Notiz <uid>nicht die "
        "uid</uid></note>\r\n",
        "    <note>Notiz mit </note> in der Mitte</note>\r\n",
        "    <note>Notiz ohne Ende\r\n    <city>K\xf6ln</city>\r\n    </note>\r\n",
        "    <note>\xfc"
        "ber zwei\r\nZeilen</note>\r\n",
        "    <lastname></lastname>\r\n    <firstname>   </firstname>\r\n",
        "    <lastname>A &#38; B &#322; &#65; &#xYZ; &#0; &#99999999; &lt;uid> "
        "&lt;b></lastname>\r\n",
        "    <lastname>Zeichen \x80\x81\x8d\x9f\xa0\xff</lastname>\r\n",
        "    <company>erste</company>\r\n    <company>zweite</company>\r\n",
        "    <label1>Privat</label1>\r\n    <number1>1</number1>\r\n    <label9>x</label9>\r\n",
        "\t<city>\tTab\t</city>\r\n<state>ohne Einzug</state><country>auf einer "
        "Zeile</country>\r\n",
        "    <category></category>\r\n    <group>3</group>\r\n",
        "    <group>25</group>\r\n    <privatestreet>Weg 1</privatestreet>\r\n",
        "    <group>1.7</group>\r\n    <privatetown>Bonn</privatetown>\r\n"
        "    <businessstreet>Allee 2</businessstreet>\r\n    "
        "<businesstown>K\xf6ln</businesstown>\r\n",
        "    <businessemail>a@b.de</businessemail>\r\n    "
        "<primaryphoneindex>0</primaryphoneindex>\r\n",
        "    <primaryphoneindex>4</primaryphoneindex>\r\n    <number4>x</number4>\r\n",
        "    <uid>0123456789abcdef0123456789abcdef</uid>\r\n",
        "<<<<<< <uid> <> </uid>> <id>1<id>2</id></id>\r\n",
        "    <note>ohne jedes Ende",
        "",
        "    <lastname>nur LF</lastname>\n    <city>Bonn</city>\n",
        "    <lastname>nur CR</lastname>\r    <city>Bonn</city>\r",
        "    <imagepath>C:\\Bilder\\ich.jpg</imagepath>\r\n    "
        "<birthdaycolor>#000000</birthdaycolor>\r\n",
        "    <custom1>a</custom1>\r\n    <custom4>d</custom4>\r\n    <custom5>e</custom5>\r\n",
        // The record tags inside texts, where they are text.
        "    <note>a </address-record> b <address-record> c</note>\r\n",
        "    <note>address-record> /address-record> <address-record</note>\r\n",
        "</address-record>x\r\n    <city>danach</city>\r\n",
        "    <lastname>x</lastname>\r\n \t </address-record> \t \r\n    <city>zu</city>\r\n",
    };
    QByteArray all;
    for (const QByteArray &body : bodies)
        all += record(body);
    // Each byte above 0x7F alone in a text: where Windows-1252 and Latin-1 differ and where
    // they agree.
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        all += record("    <lastname>A" + QByteArray(1, char(byte)) + "</lastname>\r\n");
    expectSameBothWays(fileOf(all));
}

TEST_F(AddressPieces, RandomBodiesReadAlikeBothWays)
{
    // Bodies put together from fragments of elements, tags, references and line ends.
    const QByteArray fragments[] = { "    <", "</", ">", "\r\n", "\n", " ", "uid", "id", "note",
        "lastname", "birthday", "lastupdate", "category", "number1", "label1", "group",
        "privatestreet", "businesstown", "primaryphoneindex", "2024-05-06", " 07:08", "7", "-1",
        "0123456789abcdef0123456789abcdef", "&#322;", "&#38;", "&lt;", "&", "\xfc", "\x85", "x",
        "<br/>", "</note>", "<note>", "<uid>", "</uid>" };
    QRandomGenerator random(20261214);
    for (int round = 0; round < 4; ++round) {
        QByteArray all;
        for (int r = 0; r < 300; ++r) {
            QByteArray body;
            const int parts = random.bounded(60);
            for (int k = 0; k < parts; ++k)
                body += fragments[random.bounded(int(std::size(fragments)))];
            all += record(body + "\r\n");
        }
        expectSameBothWays(fileOf(all));
    }
}

TEST_F(AddressPieces, DamagedFilesReadAlikeBothWays)
{
    const QByteArray good = record("    <id>1</id>\r\n    <lastname>eins</lastname>\r\n");
    const QByteArray open = "  <address-record>\r\n    <id>2</id>\r\n";
    // A record without its end in the middle and at the end, and no end of the file.
    expectSameBothWays(fileOf(good + open + good + open));
    const QString path = QDir(folder).filePath(QStringLiteral("ohne-ende.cva"));
    testsupport::writeBytes(path,
        "<?xml version=\"1.0\"?>\r\n<!DOCTYPE corvessa SYSTEM \"corvessa-address2.dtd\">\r\n"
        "<corvessa>\r\n"
            + good + good);
    records::CurrentAddressFile = path;
    expectSameBothWays(path);
}

TEST_F(AddressPieces, FilesOfOtherLayoutsAreReadWhole)
{
    const QByteArray good = record("    <id>1</id>\r\n    <lastname>eins</lastname>\r\n");
    // Record tags not alone on their lines.
    expectSameBothWays(fileOf("  <address-record><id>1</id></address-record>\r\n" + good), false);
    // Saved as UTF-8 by a text editor, with and without its mark.
    expectSameBothWays(fileOf(record("    <lastname>M\xc3\xbcller</lastname>\r\n")), false);
    const QString marked = fileOf(good);
    testsupport::writeBytes(marked, "\xef\xbb\xbf" + testsupport::readBytes(marked));
    expectSameBothWays(marked, false);
    // A record's text that names the older format is the user's text: the file is one of the
    // current format whichever way it is read, and nothing converts it.
    expectSameBothWays(fileOf(record("    <note><!DOCTYPE corvessa SYSTEM "
                                     "\"corvessa-address.dtd\"></note>\r\n")));
    // No address file at all.
    const QString other = QDir(folder).filePath(QStringLiteral("kalender.cva"));
    testsupport::writeBytes(other, "<?xml version=\"1.0\"?>\r\n<corvessa>\r\n" + good);
    records::CurrentAddressFile = other;
    expectSameBothWays(other, false);
}

TEST_F(AddressPieces, ShippedSampleReadsAlikeBothWays)
{
    const QString path = QDir(folder).filePath(QStringLiteral("adressen-beispiel.cva"));
    testsupport::writeBytes(path,
        testsupport::readBytes(
            QDir(QStringLiteral(CORVESSA_PROGRAM_DIR)).filePath("adressen-beispiel.cva")));
    records::CurrentAddressFile = path;
    expectSameBothWays(path);
}
