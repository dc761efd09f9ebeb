/*
 * Compares the checksum class with fixed zlib values, for short inputs and for lengths around
 * block boundaries, then checks that adding data in pieces gives the same value as adding it at
 * once.
 */
#include "platform/crc32.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace {

// The values zlib's crc32() gives (the first is the check value of the CRC catalogue).
TEST(Crc32, GivesTheValuesOfZlib)
{
    const struct
    {
        QByteArray bytes;
        quint32 crc;
    } cases[] = {
        { "123456789", 0xCBF43926u },
        { "", 0x00000000u },
        { "a", 0xE8B7BE43u },
        { "The quick brown fox jumps over the lazy dog", 0x414FA339u },
        { QByteArray(1000, '\0'), 0x060B1780u },
        { QByteArray(1000, '\xFF'), 0xE0533230u },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.left(20).toStdString());
        // add() accumulates, so a checksum object serves one case only.
        platform::Crc32 crc;
        crc.add(c.bytes);
        EXPECT_EQ(crc.value(), c.crc);
    }
}

// zlib's values for lengths on both sides of the blocks that a fast CRC-32 takes at a time.
TEST(Crc32, LongBytesGiveTheValuesOfZlib)
{
    QByteArray bytes;
    quint32 x = 1;
    for (int i = 0; i < 100000; ++i) {
        // The product wraps at 32 bits, which makes the bytes the same on all platforms; the first
        // is 0x41. Another seed or formula would invalidate the expected values below.
        x = x * 1103515245u + 12345u;
        bytes.append(char(x >> 24));
    }
    const struct
    {
        qsizetype size;
        quint32 crc;
    } cases[] = { { 63, 0x52103A66u }, { 64, 0x0B86A56Bu }, { 65, 0x706E185Au },
        { 80, 0xBE5AF8F2u }, { 100, 0x4725C9E3u }, { 1000, 0xA346F0DCu }, { 4097, 0x58E439E0u },
        { 100000, 0x6EC8E213u } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        platform::Crc32 crc;
        crc.add(bytes.first(c.size));
        EXPECT_EQ(crc.value(), c.crc);
    }
}

TEST(Crc32, PiecesOfAnySizeGiveTheValueOfTheWhole)
{
    QByteArray bytes(4099, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 131 + i / 7);
    platform::Crc32 whole;
    whole.add(bytes);
    for (const qsizetype piece : { 1, 3, 7, 8, 9, 63, 64, 65, 1000 }) {
        SCOPED_TRACE(piece);
        platform::Crc32 cut;
        // The last piece may be shorter: with 1000 the final one starts at 4000 and has 99 bytes.
        for (qsizetype at = 0; at < bytes.size(); at += piece)
            cut.add(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)));
        EXPECT_EQ(cut.value(), whole.value());
    }
}

} // namespace
