// The address export: delimited text read back by a strict RFC 4180 reader, and the GMX
// address book file line by line.

#include "exchange/addressexport.h"
#include "platform/cp1252.h"
#include "platform/messages.h"
#include "platform/safefile.h"
#include "settings/languagetables.h"
#include "settings/settings.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <optional>

using records::AddressRecord;

// Readable texts in failure reports.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// RFC 4180, strictly: fields separated by the separator, records by CR LF; a quoted field may
// hold separators, quotes (doubled) and line breaks; a quote anywhere else, a lone CR or LF
// outside quotes, or text after a closing quote is an error (nullopt).
std::optional<QList<QStringList>> readCsvStrictly(const QString &text, QChar separator)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // An empty text is no rows at all, not one row holding an empty field.
    if (n == 0)
        return rows;
    // Each pass reads one field and then what ends it: the end of the text, the separator or CR
    // LF. After a separator there is another pass even at the end of the text, so "a," gives two
    // fields, the second empty.
    while (true) {
        field.clear();
        if (i < n && text.at(i) == QLatin1Char('"')) {
            ++i;
            while (true) {
                if (i >= n)
                    return std::nullopt; // unterminated
                if (text.at(i) == QLatin1Char('"')) {
                    // Looking one character ahead tells a doubled quote from the closing one: in
                    // "a""b" the pair adds a single quote and reading goes on, giving a"b, and the
                    // last quote ends the field.
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    // Past the closing quote nothing is read here; the checks after the field
                    // decide. In "a"b the b is neither separator nor CR LF, so the whole text is
                    // refused.
                    ++i;
                    break;
                }
                field += text.at(i++);
            }
        } else {
            while (i < n && text.at(i) != separator && text.at(i) != QLatin1Char('\r')
                && text.at(i) != QLatin1Char('\n')) {
                if (text.at(i) == QLatin1Char('"'))
                    return std::nullopt;
                field += text.at(i++);
            }
        }
        row << field;
        if (i >= n) {
            rows << row;
            return rows;
        }
        if (text.at(i) == separator) {
            ++i;
            continue;
        }
        // At the end of the text mid() gives a shorter string instead of reading past it, so a
        // final lone CR compares unequal and is an error.
        if (text.mid(i, 2) != QLatin1String("\r\n"))
            return std::nullopt;
        i += 2;
        rows << row;
        row.clear();
        // A final CR LF closes the last record and opens no new one: "a" CR LF is one row. A
        // second CR LF after it would give a row with one empty field.
        if (i >= n)
            return rows;
    }
}

// Fills the global tables and the record list that the exporters read. The three addresses differ
// on purpose: a has all five numbers and text that needs escaping, b has no birthday and two
// numbers under other labels, c has a birthday in the year 100 and no number.
class AddressExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char *names[] = { "Nachname", "Vorname", "Titel", "Spitzname", "Geburtstag", "Firma",
            "Straße", "PLZ", "Ort", "Bundesland", "Land", "Benutzerfeld 1", "Benutzerfeld 2",
            "Benutzerfeld 3", "Benutzerfeld 4", "Kategorie", "Nummer 1 (Beschreibung)", "Nummer 1",
            "Nummer 2 (Beschreibung)", "Nummer 2", "Nummer 3 (Beschreibung)", "Nummer 3",
            "Nummer 4 (Beschreibung)", "Nummer 4", "Nummer 5 (Beschreibung)", "Nummer 5", "Notiz" };
        // Field numbers count from 1 and the array from 0. Field 7 is therefore names[6],
        // "Straße", which the header row shows at column 6.
        for (int i = 1; i <= 27; ++i)
            settings::AddressFieldNames[i] = QString::fromUtf8(names[i - 1]);
        // The position is the category's number in the GMX file: Familie is 1, Firma 2, and "Nicht
        // abgelegt" is written as 0. The first and the last entry are not expected in its category
        // list.
        settings::AddressCategories = { QStringLiteral("Nicht abgelegt"), QStringLiteral("Familie"),
            QStringLiteral("Firma"), QStringLiteral("Kategorien bearbeiten...") };

        AddressRecord a;
        a.LastName = QStringLiteral("Müller, \"Max\"");
        a.FirstName = QStringLiteral("Max");
        a.Birthday = platform::DateSerial(1970, 5, 17);
        a.Category = QStringLiteral("Familie");
        // Holds what each format must cope with: line break and semicolon for the delimited text,
        // line break and # for GMX, where # separates the fields. There both turn into a space,
        // while the <br/> stays.
        a.Note = QStringLiteral("Zeile 1\r\nZeile 2; mit Semikolon<br/>und #");
        a.Number[1] = QStringLiteral("069 1");
        a.Label[1] = QStringLiteral("Telefon");
        a.Number[2] = QStringLiteral("069 2");
        a.Label[2] = QStringLiteral("Privat");
        a.Number[3] = QStringLiteral("069 3");
        a.Label[3] = QStringLiteral("Fax");
        a.Number[4] = QStringLiteral("0171 4");
        a.Label[4] = QStringLiteral("Handy");
        a.Number[5] = QStringLiteral("http://x");
        a.Label[5] = QStringLiteral("HomePage");
        a.LastUpdate = platform::DateSerial(2024, 1, 2) + platform::TimeSerial(13, 4, 5);
        AddressRecord b;
        b.LastName = QStringLiteral("Ohne");
        b.Birthday = platform::NoDate;
        b.Category = QStringLiteral("Nicht abgelegt");
        b.Number[1] = QStringLiteral("1");
        // Neither "Mobil" nor " fax" with its leading blank is sorted like "Handy" and "Fax"
        // above: the GMX lines expect both numbers in the Phone column, and so on two record
        // lines.
        b.Label[1] = QStringLiteral("Mobil");
        b.Number[2] = QStringLiteral("2");
        b.Label[2] = QStringLiteral(" fax");
        AddressRecord c;
        c.LastName = QStringLiteral("Jahrlos");
        // The year 100 has to come out with four digits, as 0100-12-24.
        c.Birthday = platform::DateSerial(100, 12, 24);
        c.Category = QStringLiteral("Familie");
        // The default record fills index 0 and is not exported, so a list of four gives a count of
        // 3.
        records::AddressRecords = { AddressRecord {}, a, b, c };
    }
    void TearDown() override { records::AddressRecords = { AddressRecord {} }; }
};

QList<int> allFields()
{
    QList<int> fields;
    for (int i = 1; i <= 27; ++i)
        fields << i;
    return fields;
}

} // namespace

// Exports every field with each separator, reads the text back strictly and compares it field by
// field, so whatever the export quotes or doubles must be undone exactly by the reader.
TEST_F(AddressExportTest, DelimitedTextReadsBackExactly)
{
    for (const QChar separator : { QChar(u','), QChar(u'\t'), QChar(u';') }) {
        int count = 0;
        const QByteArray bytes = exchange::buildDelimitedText(
            records::AddressRecords, allFields(), separator, QStringLiteral("Alle"), &count);
        EXPECT_EQ(count, 3);
        // The byte order mark is three bytes long. Asserting it first makes sure that mid(3) below
        // cuts off the mark and not the start of the header.
        ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        const auto rows = readCsvStrictly(QString::fromUtf8(bytes.mid(3)), separator);
        ASSERT_TRUE(rows.has_value());
        // One header row and three addresses.
        ASSERT_EQ(rows->size(), 4);
        EXPECT_EQ(rows->at(0).size(), 27);
        EXPECT_EQ(rows->at(0).at(6), QStringLiteral("Straße"));
        for (int r = 1; r <= 3; ++r) {
            ASSERT_EQ(rows->at(r).size(), 27);
            for (int f = 1; f <= 27; ++f)
                EXPECT_EQ(rows->at(r).at(f - 1),
                    exchange::addressFieldText(records::AddressRecords.at(r), f));
        }
        // The loop above compares with the exporter's own addressFieldText, so a mistake made
        // there would show on both sides. These fixed values do not depend on it.
        EXPECT_EQ(rows->at(1).at(0), QStringLiteral("Müller, \"Max\""));
        EXPECT_EQ(rows->at(1).at(26), records::AddressRecords.at(1).Note);
        EXPECT_EQ(rows->at(1).at(4), QStringLiteral("1970-05-17"));
        EXPECT_EQ(rows->at(2).at(4), QString());
        EXPECT_EQ(rows->at(3).at(4), QStringLiteral("0100-12-24"));
    }
}

TEST_F(AddressExportTest, CategoryFilterIsExact)
{
    int count = 0;
    // Exports only last name (1) and category (16). The rows returned include the header, so they
    // are one more than the count.
    auto rowsFor = [&](const QString &filter) {
        const QByteArray bytes = exchange::buildDelimitedText(
            records::AddressRecords, { 1, 16 }, QLatin1Char(','), filter, &count);
        return readCsvStrictly(QString::fromUtf8(bytes.mid(3)), QLatin1Char(','));
    };
    EXPECT_EQ(rowsFor(QStringLiteral("Familie"))->size(), 3);
    EXPECT_EQ(count, 2);
    // Another case matches no address and leaves the header alone. The count still holds 2 from
    // the call before, so the 0 shows that it is set even when nothing is exported.
    EXPECT_EQ(rowsFor(QStringLiteral("familie"))->size(), 1);
    EXPECT_EQ(count, 0);
    // "Alle" lifts the filter: header and three addresses.
    EXPECT_EQ(rowsFor(QStringLiteral("Alle"))->size(), 4);
}

TEST_F(AddressExportTest, GmxAddressBookLines)
{
    int count = 0;
    const QByteArray bytes = exchange::buildGmxAddressBook(
        records::AddressRecords, settings::AddressCategories, QStringLiteral("Alle"), &count);
    EXPECT_EQ(count, 3);
    const QStringList lines = platform::fromCp1252(bytes).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(bytes.contains("M\xFCller")); // Windows-1252
    // Each of the three blocks ends with "####", and the empty last string comes from the CR LF
    // after the final one. Address 1 has two phone numbers, 069 1 and 069 2, and so takes records
    // 0 and 1; fax, mobile and homepage go on the first. Address 3 has no number and still gets
    // one record. 1899-12-30 is the zero of OLE dates, here for a LastUpdate that was never set.
    const QStringList expected {
        QStringLiteral("AB_ADDRESSES:"),
        QStringLiteral("Address_id,Nickname,Firstname,Lastname,Title,Birthday,Comments,"
                       "Change_date,Status,Address_link_id,Categories"),
        QStringLiteral("1##Max#Müller, \"Max\"##1970-05-17 00:00:00#Zeile 1 Zeile 2; mit "
                       "Semikolon<br/>und  #2024-01-02 13:04:05#1##1"),
        QStringLiteral("2###Ohne####1899-12-30 00:00:00#1##0"),
        QStringLiteral("3###Jahrlos##0100-12-24 00:00:00##1899-12-30 00:00:00#1##1"),
        QStringLiteral("####"),
        QStringLiteral("AB_ADDRESS_RECORDS:"),
        QStringLiteral("Address_id,Record_id,Street,Country,Zipcode,City,Phone,Fax,Mobile,"
                       "Mobile_type,Email,Homepage,Position,Comments,Record_type_id,Record_type,"
                       "Company,Department,Change_date,Preferred,Status"),
        QStringLiteral("1#0#####069 1#069 3#0171 4#0##http://x###0####2024-01-02 13:04:05#0#1"),
        QStringLiteral("1#1#####069 2###0#####1####2024-01-02 13:04:05#0#1"),
        QStringLiteral("2#0#####1###0#####0####1899-12-30 00:00:00#0#1"),
        QStringLiteral("2#1#####2###0#####1####1899-12-30 00:00:00#0#1"),
        QStringLiteral("3#0########0#####0####1899-12-30 00:00:00#0#1"),
        QStringLiteral("####"),
        QStringLiteral("AB_CATEGORIES:"),
        QStringLiteral("Category_id,Name,Icon_id"),
        QStringLiteral("1#Familie#0"),
        QStringLiteral("2#Firma#0"),
        QStringLiteral("####"),
        QString(),
    };
    // A fatal check, because the loop below indexes both lists by the length of the first.
    ASSERT_EQ(lines.size(), expected.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines.at(i), expected.at(i)) << "line " << i;

    // With a filter the Address_id is the running number of the export.
    const QByteArray filtered = exchange::buildGmxAddressBook(
        records::AddressRecords, settings::AddressCategories, QStringLiteral("Familie"), &count);
    EXPECT_EQ(count, 2);
    // Jahrlos is third in the list but second past the filter, since b drops out. Its id must be 2
    // in the address line and in the record line alike, or the two would no longer belong
    // together. The leading CR LF ties each match to the start of a line.
    EXPECT_TRUE(platform::fromCp1252(filtered).contains(QStringLiteral("\r\n2###Jahrlos")));
    EXPECT_TRUE(platform::fromCp1252(filtered).contains(QStringLiteral("\r\n2#0###")));
}

// Goes through the ways an export can end: refused for want of fields, done, cancelled at the
// overwrite question, and failed while writing. The last two must leave the existing file as it
// was.
TEST_F(AddressExportTest, ExportsAskReportAndNeverLeaveHalfAFile)
{
    ui::ScopedScriptedDialogs dialogs;
    const QString folder = testsupport::freshFolder(QStringLiteral("addressexport"));
    const QString path = folder + QStringLiteral("/a.csv");

    EXPECT_FALSE(exchange::ExportCSV(path, {}, QLatin1Char(','), QStringLiteral("Alle")));
    EXPECT_EQ(dialogs.texts(), QStringList { QStringLiteral("Keine Felder ausgewählt") });

    dialogs.clear();
    EXPECT_TRUE(exchange::ExportCSV(path, { 1, 2 }, QLatin1Char(','), QStringLiteral("Familie")));
    // The first number is what passed the filter, a and c, and the second is all addresses.
    EXPECT_EQ(dialogs.texts(), QStringList { QStringLiteral(" 2 von  3 Datensätze exportiert") });

    dialogs.clear();
    // Replaces the export just written by known bytes, so that any later change to the file shows.
    testsupport::writeBytes(path, "old");
    dialogs.answers.push_back(ui::Answer::Cancel);
    EXPECT_FALSE(exchange::ExportGMXA(path, QStringLiteral("Alle")));
    EXPECT_EQ(testsupport::readBytes(path), QByteArray("old"));
    EXPECT_TRUE(dialogs.messages.at(0).text.startsWith(
        QStringLiteral("Datei bereits vorhanden, Überschreiben? ")));

    dialogs.clear();
    // The switch is global and this fixture's TearDown does not reset it, so it is taken back
    // right after the two exports.
    platform::setFailingWritesForTest(true);
    EXPECT_FALSE(exchange::ExportCSV(path, { 1 }, QLatin1Char(','), QStringLiteral("Alle")));
    EXPECT_FALSE(exchange::ExportGMXA(path, QStringLiteral("Alle")));
    platform::setFailingWritesForTest(false);
    // The old bytes survive both failures, so the target must not be emptied before the new
    // content is written.
    EXPECT_EQ(testsupport::readBytes(path), QByteArray("old"));
    // Each says why, in the words of every failed write.
    EXPECT_EQ(dialogs.texts()
                  .filter(QStringLiteral("Datei konnte nicht gespeichert werden: ") + path
                      + QStringLiteral(" (Der Datenträger ist voll)"))
                  .size(),
        2);
    // A failed export must not report exported records as well.
    EXPECT_TRUE(dialogs.texts().filter(QStringLiteral("exportiert")).isEmpty());
}
