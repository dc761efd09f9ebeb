/*
 * Checks how delimited text becomes rows, from bytes on disk to single fields. A table of cases
 * runs through one parameterized test for the splitting, and plain tests take the failures, the
 * encoding, the choice of delimiter and whole files. A failure shows as an error text or a
 * cancelled flag, together with empty rows.
 */
#include "exchange/csvreader.h"

#include "testsupport.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace exchange;

namespace {

// The text is UTF-8. The name becomes part of the test's name, so it has to be unique and made of
// letters, digits or underscores.
struct SplitCase
{
    const char *name;
    const char *text;
    char delimiter;
    QList<QStringList> rows;
};

// The plain tests below share this suite name without using the fixture. That works because the
// table's tests are registered under the prefix "Cases/"; one suite may not mix fixtures.
class ParseDelimited : public ::testing::TestWithParam<SplitCase>
{
};

// The examples of RFC 4180, section 2, and what spreadsheets write around them.
const SplitCase splitCases[] = {
    { "crlf", "aaa,bbb,ccc\r\nzzz,yyy,xxx\r\n", ',',
        { { "aaa", "bbb", "ccc" }, { "zzz", "yyy", "xxx" } } },
    { "noFinalBreak", "aaa,bbb,ccc\r\nzzz,yyy,xxx", ',',
        { { "aaa", "bbb", "ccc" }, { "zzz", "yyy", "xxx" } } },
    { "quoted", "\"aaa\",\"bbb\",\"ccc\"\r\n", ',', { { "aaa", "bbb", "ccc" } } },
    { "quotedBreak", "\"aaa\",\"b\r\nbb\",\"ccc\"\r\nzzz,yyy,xxx", ',',
        { { "aaa", "b\r\nbb", "ccc" }, { "zzz", "yyy", "xxx" } } },
    { "doubledQuote", "\"aaa\",\"b\"\"bb\",\"ccc\"", ',', { { "aaa", "b\"bb", "ccc" } } },
    { "delimiterInQuotes", "\"Weiß, Jürgen\";Köln", ';', { { "Weiß, Jürgen", "Köln" } } },
    { "emptyFields", "a,,c,\nd", ',', { { "a", "", "c", "" }, { "d" } } },
    { "blankLineInside", "a\n\nb\n", ',', { { "a" }, { "" }, { "b" } } },
    { "tabs", "Name\tOrt\nMüller\tBonn\n", '\t', { { "Name", "Ort" }, { "Müller", "Bonn" } } },
    { "lfOnly", "x;y\n1;2\n", ';', { { "x", "y" }, { "1", "2" } } },
};

} // namespace

TEST_P(ParseDelimited, SplitsAsTheStandardSays)
{
    const SplitCase &c = GetParam();
    const CsvParse parse = parseDelimited(QString::fromUtf8(c.text), QLatin1Char(c.delimiter), 100);
    EXPECT_TRUE(parse.error.isEmpty()) << qPrintable(parse.error);
    EXPECT_EQ(parse.rows, c.rows);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseDelimited, ::testing::ValuesIn(splitCases),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ParseDelimited, QuoteLeftOpenIsAnErrorAndGivesNoRows)
{
    // The quote opens in the second record and takes in the rest of the text. The complete first
    // record "a,b" is dropped too.
    const CsvParse parse = parseDelimited(QStringLiteral("a,b\n\"c,d\n"), QLatin1Char(','), 100);
    EXPECT_TRUE(parse.rows.isEmpty());
    EXPECT_TRUE(parse.error.contains(QStringLiteral("Datensatz 2"))) << qPrintable(parse.error);
}

TEST(ParseDelimited, TooManyRecordsAndCancelGiveNoRows)
{
    const CsvParse many = parseDelimited(QStringLiteral("1\n2\n3\n4\n"), QLatin1Char(','), 3);
    EXPECT_TRUE(many.rows.isEmpty());
    EXPECT_FALSE(many.error.isEmpty());

    // Two records stay under the limit of 10, so the callback's false is what ends the parse.
    const CsvParse cancelled = parseDelimited(
        QStringLiteral("1\n2\n"), QLatin1Char(','), 10, [](qint64, qint64) { return false; });
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_TRUE(cancelled.rows.isEmpty());
}

TEST(DecodeImportBytes, TellsUtf8FromWindows1252ByTheBytes)
{
    TextEncoding encoding {};
    EXPECT_EQ(decodeImportBytes("M\xC3\xBCller", &encoding), QStringLiteral("Müller"));
    EXPECT_EQ(encoding, TextEncoding::Utf8);
    // The byte order mark is gone from the result. The literal is split because "e" is a hex digit
    // and would be taken into the escape before it.
    EXPECT_EQ(decodeImportBytes("\xEF\xBB\xBFStra\xC3\x9F"
                                "e",
                  &encoding),
        QStringLiteral("Straße"));
    EXPECT_EQ(encoding, TextEncoding::Utf8Bom);
    // 0xFC alone is no UTF-8; in Windows-1252 it is ü, 0x80 the euro sign.
    EXPECT_EQ(decodeImportBytes("M\xFCller \x80", &encoding), QStringLiteral("Müller €"));
    EXPECT_EQ(encoding, TextEncoding::Windows1252);
    // An overlong form and an encoded surrogate are no UTF-8 either.
    decodeImportBytes("\xC0\xAF", &encoding);
    // C0 AF would spell "/" (0x2F) in two bytes where one is enough.
    EXPECT_EQ(encoding, TextEncoding::Windows1252);
    decodeImportBytes("\xED\xA0\x80", &encoding);
    EXPECT_EQ(encoding, TextEncoding::Windows1252);
    // A multi-byte sequence cut off at the end.
    decodeImportBytes("abc\xC3", &encoding);
    EXPECT_EQ(encoding, TextEncoding::Windows1252);
    // Well-formed UTF-8 that reads as no text is Windows-1252: "Spaß…", "Gruß“", "Ú¢".
    EXPECT_EQ(decodeImportBytes("Viel Spa\xDF\x85;Gru\xDF\x93;Text \xDA\xA2", &encoding),
        QStringLiteral("Viel Spaß…;Gruß“;Text Ú¢"));
    // Read as UTF-8, DF 85 would be U+07C5 and DA A2 would be U+06A2, from the N'Ko and Arabic
    // blocks.
    EXPECT_EQ(encoding, TextEncoding::Windows1252);
    // "Ä" or "É" and a sign are German in Windows-1252 ("SPą" and "ĖZ" in UTF-8) ...
    EXPECT_EQ(decodeImportBytes("SP\xC4\x85;\xC4\x96Z;CAF\xC9\x85", &encoding),
        QStringLiteral("SPÄ…;Ä–Z;CAFÉ…"));
    EXPECT_EQ(encoding, TextEncoding::Windows1252);
    // ... the same bytes in a Polish word are UTF-8.
    EXPECT_EQ(decodeImportBytes("s\xC4\x85;r\xC4\x99ka", &encoding), QStringLiteral("są;ręka"));
    // C4 85 is "Ä…" after "SP" above and "ą" after "s" here, so the pair alone can't decide; its
    // surroundings have to.
    EXPECT_EQ(encoding, TextEncoding::Utf8);
}

TEST(DetectDelimiter, CountsOutsideQuotesInTheFirstRecord)
{
    EXPECT_EQ(detectDelimiter(QStringLiteral("Name;Vorname;\"Straße, Nr\"\n")), QLatin1Char(';'));
    EXPECT_EQ(detectDelimiter(QStringLiteral("\"a;b;c\",d\n")), QLatin1Char(','));
    // Six semicolons in the second record don't outweigh two tabs in the first.
    EXPECT_EQ(detectDelimiter(QStringLiteral("a\tb\tc\n;;;;;;")), QLatin1Char('\t'));
    EXPECT_EQ(detectDelimiter(QStringLiteral("Name\n")), QLatin1Char(','));
}

TEST(ReadDelimitedFile, RefusesBinaryAndOversizedFilesNamingThem)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("csvreader"));
    const QString binary = folder + QStringLiteral("/bild.csv");
    // The length is given because the data holds zero bytes; without it the array would end after
    // four bytes.
    testsupport::writeBytes(binary, QByteArray("PK\x03\x04\0\0data", 10));
    const CsvFile read = readDelimitedFile(binary, 100);
    EXPECT_TRUE(read.rows.isEmpty());
    EXPECT_TRUE(read.error.contains(binary));

    // A sparse file over the limit is refused before anything is read.
    const QString big = folder + QStringLiteral("/gross.csv");
    {
        // The inner block closes the file before it is read. Resizing sets the length without
        // writing data, here one byte over the limit.
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(MaxImportFileSize + 1));
    }
    const CsvFile tooBig = readDelimitedFile(big, 100);
    EXPECT_TRUE(tooBig.rows.isEmpty());
    EXPECT_TRUE(tooBig.error.contains(big));
    EXPECT_TRUE(tooBig.error.contains(QStringLiteral("zu groß")));
}
