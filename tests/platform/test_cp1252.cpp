/*
 * Checks the conversion between Windows-1252 bytes and UTF-16 text in both directions. The decoder
 * is measured against a fixed table taken from iconv; the round trip and the reverse lookup then
 * use the decoder's own output as their reference, so a wrong decoder can fail them too. The
 * parameterised cases cover text whose characters have no byte: toCp1252 writes a decimal
 * character reference, toCp1252Lossy a question mark, and fitsCp1252 answers false. The tests
 * share only constants and can run in any order.
 */
#include "platform/cp1252.h"

#include <array>
#include <gtest/gtest.h>

namespace {

// What iconv -f CP1252 -t UTF-8 gives for each byte; 0 where iconv refuses the byte
// (0x81, 0x8D, 0x8F, 0x90 and 0x9D), which maps to the control character of its number.
constexpr std::array<char16_t, 256> kIconvTable = {
    0x0000,
    0x0001,
    0x0002,
    0x0003,
    0x0004,
    0x0005,
    0x0006,
    0x0007,
    0x0008,
    0x0009,
    0x000A,
    0x000B,
    0x000C,
    0x000D,
    0x000E,
    0x000F,
    0x0010,
    0x0011,
    0x0012,
    0x0013,
    0x0014,
    0x0015,
    0x0016,
    0x0017,
    0x0018,
    0x0019,
    0x001A,
    0x001B,
    0x001C,
    0x001D,
    0x001E,
    0x001F,
    0x0020,
    0x0021,
    0x0022,
    0x0023,
    0x0024,
    0x0025,
    0x0026,
    0x0027,
    0x0028,
    0x0029,
    0x002A,
    0x002B,
    0x002C,
    0x002D,
    0x002E,
    0x002F,
    0x0030,
    0x0031,
    0x0032,
    0x0033,
    0x0034,
    0x0035,
    0x0036,
    0x0037,
    0x0038,
    0x0039,
    0x003A,
    0x003B,
    0x003C,
    0x003D,
    0x003E,
    0x003F,
    0x0040,
    0x0041,
    0x0042,
    0x0043,
    0x0044,
    0x0045,
    0x0046,
    0x0047,
    0x0048,
    0x0049,
    0x004A,
    0x004B,
    0x004C,
    0x004D,
    0x004E,
    0x004F,
    0x0050,
    0x0051,
    0x0052,
    0x0053,
    0x0054,
    0x0055,
    0x0056,
    0x0057,
    0x0058,
    0x0059,
    0x005A,
    0x005B,
    0x005C,
    0x005D,
    0x005E,
    0x005F,
    0x0060,
    0x0061,
    0x0062,
    0x0063,
    0x0064,
    0x0065,
    0x0066,
    0x0067,
    0x0068,
    0x0069,
    0x006A,
    0x006B,
    0x006C,
    0x006D,
    0x006E,
    0x006F,
    0x0070,
    0x0071,
    0x0072,
    0x0073,
    0x0074,
    0x0075,
    0x0076,
    0x0077,
    0x0078,
    0x0079,
    0x007A,
    0x007B,
    0x007C,
    0x007D,
    0x007E,
    0x007F,
    0x20AC,
    0x0000,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x0000,
    0x017D,
    0x0000,
    0x0000,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x0000,
    0x017E,
    0x0178,
    0x00A0,
    0x00A1,
    0x00A2,
    0x00A3,
    0x00A4,
    0x00A5,
    0x00A6,
    0x00A7,
    0x00A8,
    0x00A9,
    0x00AA,
    0x00AB,
    0x00AC,
    0x00AD,
    0x00AE,
    0x00AF,
    0x00B0,
    0x00B1,
    0x00B2,
    0x00B3,
    0x00B4,
    0x00B5,
    0x00B6,
    0x00B7,
    0x00B8,
    0x00B9,
    0x00BA,
    0x00BB,
    0x00BC,
    0x00BD,
    0x00BE,
    0x00BF,
    0x00C0,
    0x00C1,
    0x00C2,
    0x00C3,
    0x00C4,
    0x00C5,
    0x00C6,
    0x00C7,
    0x00C8,
    0x00C9,
    0x00CA,
    0x00CB,
    0x00CC,
    0x00CD,
    0x00CE,
    0x00CF,
    0x00D0,
    0x00D1,
    0x00D2,
    0x00D3,
    0x00D4,
    0x00D5,
    0x00D6,
    0x00D7,
    0x00D8,
    0x00D9,
    0x00DA,
    0x00DB,
    0x00DC,
    0x00DD,
    0x00DE,
    0x00DF,
    0x00E0,
    0x00E1,
    0x00E2,
    0x00E3,
    0x00E4,
    0x00E5,
    0x00E6,
    0x00E7,
    0x00E8,
    0x00E9,
    0x00EA,
    0x00EB,
    0x00EC,
    0x00ED,
    0x00EE,
    0x00EF,
    0x00F0,
    0x00F1,
    0x00F2,
    0x00F3,
    0x00F4,
    0x00F5,
    0x00F6,
    0x00F7,
    0x00F8,
    0x00F9,
    0x00FA,
    0x00FB,
    0x00FC,
    0x00FD,
    0x00FE,
    0x00FF,
};

// The byte at index b has the value b, so a position in the decoded text is also the number of the
// byte it came from.
QByteArray allBytes()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return bytes;
}

TEST(Cp1252, EveryByteDecodesAsIconvAndUndefinedBytesKeepTheirNumber)
{
    const QString text = platform::fromCp1252(allBytes());
    // One byte must give one UTF-16 unit; the loop below indexes by byte number and would read
    // past the end of a shorter text.
    ASSERT_EQ(text.size(), 256);
    for (int b = 0; b < 256; ++b) {
        // A 0 in the table means "refused by iconv" except at byte 0, where it is the real value.
        // Byte 0x80 expects the table's U+20AC, byte 0x81 has 0 there and expects U+0081.
        const char16_t expected = kIconvTable[b] != 0 || b == 0 ? kIconvTable[b] : char16_t(b);
        EXPECT_EQ(text.at(b).unicode(), expected) << "byte " << b;
    }
}

// Includes the five bytes iconv refuses: 0x81 becomes U+0081 and must come back as 0x81, not as a
// reference or a question mark.
TEST(Cp1252, EveryByteRoundTrips)
{
    const QString text = platform::fromCp1252(allBytes());
    EXPECT_EQ(platform::toCp1252(text), allBytes());
    EXPECT_EQ(platform::toCp1252Lossy(text), allBytes());
    EXPECT_TRUE(platform::fitsCp1252(text));
}

// Every UTF-16 unit has a byte exactly when the decoding table holds it, and it is that byte.
TEST(Cp1252, ReverseLookupAgreesWithTableForTheWholeBasicPlane)
{
    std::array<int, 0x10000> byteOf;
    // -1 marks a unit no byte decodes to. 0 cannot serve, as it is the byte of U+0000.
    byteOf.fill(-1);
    for (int b = 0; b < 256; ++b)
        byteOf[platform::fromCp1252(QByteArray(1, char(b))).at(0).unicode()] = b;
    for (int u = 0; u < 0x10000; ++u) {
        char byte = 0;
        const bool has = platform::cp1252Byte(QChar(char16_t(u)), &byte);
        // ASSERT ends the test at the first wrong unit; EXPECT could report up to 65536 of them.
        ASSERT_EQ(has, byteOf[u] >= 0) << "U+" << std::hex << u;
        if (has) {
            // Without uchar, a platform with signed char would compare 0x80 as -128 against 128.
            ASSERT_EQ(uchar(byte), byteOf[u]) << "U+" << std::hex << u;
        }
    }
}

struct EncodeCase
{
    // Becomes the suffix of the test's name, so it may hold only letters and digits, and no two
    // cases may share it.
    const char *name;
    QString text;
    QByteArray withReferences;
    QByteArray lossy;
};

class Cp1252Encode : public testing::TestWithParam<EncodeCase>
{
};

TEST_P(Cp1252Encode, WritesReferencesOrQuestionMarks)
{
    const EncodeCase &c = GetParam();
    EXPECT_EQ(platform::toCp1252(c.text), c.withReferences);
    EXPECT_EQ(platform::toCp1252Lossy(c.text), c.lossy);
    // A character without a byte makes the two results differ ("&#322;" against "?"), so equal
    // results mean that the whole text fits. Empty text gives two empty results and fits.
    EXPECT_EQ(platform::fitsCp1252(c.text), c.withReferences == c.lossy);
}

// 10000 characters, half of them without a byte. With references the result grows to 35000 bytes,
// seven for each "a&#322;", well beyond one byte per character; the lossy result stays at 10000.
const QString kManyMissing = QString::fromUtf8("ał").repeated(5000);

// The numbers are decimal code points: "Ł" is U+0141, hence 321. A surrogate pair counts as one
// character, giving one reference or one question mark, while a lone surrogate is written as
// 65533, the replacement character U+FFFD. The literals are split after \xf3 because the "d" that
// follows would be read as another hex digit of the escape.
INSTANTIATE_TEST_SUITE_P(Cases, Cp1252Encode,
    testing::Values(EncodeCase { "Empty", QString(), QByteArray(), QByteArray() },
        // Bytes as iconv -f UTF-8 -t CP1252 writes them.
        EncodeCase { "GermanSentence", QString::fromUtf8("Grüße aus Köln – „Zitat“ € 5 · ½ ÿ Ÿ"),
            QByteArray::fromHex("4772fcdf6520617573204bf66c6e209620845a6974617493208020"
                                "3520b720bd20ff209f"),
            QByteArray::fromHex("4772fcdf6520617573204bf66c6e209620845a6974617493208020"
                                "3520b720bd20ff209f") },
        EncodeCase { "OutsideCharacter", QString::fromUtf8("Łódź"),
            QByteArray("&#321;\xf3"
                       "d&#378;"),
            QByteArray("?\xf3"
                       "d?") },
        EncodeCase { "PairIsOneReference", QString::fromUtf8("a😀b"), QByteArray("a&#128512;b"),
            QByteArray("a?b") },
        EncodeCase { "LoneSurrogate", QString(QChar(char16_t(0xD800))) + QLatin1Char('x'),
            QByteArray("&#65533;x"), QByteArray("?x") },
        EncodeCase { "ReferenceAtEnd", QString::fromUtf8("x€→"), QByteArray("x\x80&#8594;"),
            QByteArray("x\x80?") },
        EncodeCase { "ManyReferences", kManyMissing, QByteArray("a&#322;").repeated(5000),
            QByteArray("a?").repeated(5000) }),
    [](const testing::TestParamInfo<EncodeCase> &info) { return std::string(info.param.name); });

TEST(Cp1252, CharacterWithoutByte)
{
    char byte = 'x';
    EXPECT_FALSE(platform::cp1252Byte(QChar(u'ł'), &byte));
    // A failed lookup leaves the caller's byte as it was.
    EXPECT_EQ(byte, 'x');
    EXPECT_TRUE(platform::cp1252Byte(QChar(u'€'), &byte));
    EXPECT_EQ(uchar(byte), 0x80);
}

} // namespace
