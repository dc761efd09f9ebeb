// Expected values computed with OpenSSL's Blowfish (BF_set_key / BF_ecb_encrypt) and
// python3-cryptography.

#include "records/blowfish.h"

#include <QByteArray>
#include <gtest/gtest.h>

using namespace records;

namespace {

QByteArray hex(const char *digits)
{
    // fromHex skips characters that are not hex digits, so a typo in a table gives other or fewer
    // bytes instead of an error.
    return QByteArray::fromHex(digits);
}

// Works under the schedule left by the last successful BlowfishKeyInit, so a test must set its key
// first. The block must hold at least 8 bytes, as nothing here checks the length.
QByteArray encryptBlock(const QByteArray &plain)
{
    QByteArray block = plain;
    // The non-const data() detaches the copy, so enciphering in place leaves the caller's bytes
    // alone.
    BlowfishEncryptBlock(reinterpret_cast<quint8 *>(block.data()));
    return block;
}

QByteArray decryptBlock(const QByteArray &cipher)
{
    QByteArray block = cipher;
    BlowfishDecryptBlock(reinterpret_cast<quint8 *>(block.data()));
    return block;
}

// Hex digits in upper case, since results are compared as toHex().toUpper() text.
struct Vector
{
    const char *key;
    const char *plain;
    const char *cipher;
};

const Vector EightByteKeys[] = {
    { "0000000000000000", "0000000000000000", "4EF997456198DD78" },
    { "FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A" },
    { "3000000000000000", "1000000000000001", "7D856F9A613063F2" },
    { "1111111111111111", "1111111111111111", "2466DD878B963C9D" },
    { "0123456789ABCDEF", "1111111111111111", "61F9C3802281B096" },
    { "FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D" },
    { "7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B" },
    { "0101010101010101", "0123456789ABCDEF", "FA34EC4847B268B2" },
    { "1F1F1F1F0E0E0E0E", "0123456789ABCDEF", "A790795108EA3CAE" },
    { "E0FEE0FEF1FEF1FE", "0123456789ABCDEF", "C39E072D9FAC631D" },
};

// The first n bytes of this key enciphering FEDCBA9876543210.
const char *const LongKey = "F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677"
                            "808182838485868788898A8B8C8D8E8F909192939495969798999A9B9C9D9E9F";

// Pairs a count of leading LongKey bytes with the expected cipher block; length may not exceed the
// 56 bytes LongKey holds.
struct KeyLength
{
    int length;
    const char *cipher;
};

// clang-format off
const KeyLength KeyLengths[] = {
    { 1, "F9AD597C49DB005E" },  { 2, "E91D21C1D961A6D6" },  { 3, "E9C2B70A1BC65CF3" },
    { 4, "BE1E639408640F05" },  { 5, "B39E44481BDB1E6E" },  { 7, "8BB77032F960629D" },
    { 8, "E87A244E2CC85E82" },  { 9, "15750E7A4F4EC577" },  { 12, "9409DA87A90F6BF2" },
    { 13, "884F80625060B8B4" }, { 16, "93142887EE3BE15C" }, { 24, "05044B62FA52D080" },
    { 44, "50573BF5CCBB6AB7" }, { 55, "D3AEBEF6C89D73A3" }, { 56, "253FE0E7DBFD7199" },
};
// clang-format on

} // namespace

TEST(Blowfish, PublishedVectorsEncipherAndDecipher)
{
    for (const Vector &v : EightByteKeys) {
        SCOPED_TRACE(v.key);
        // A failed key setup ends the test here, because the blocks below would otherwise run
        // under the preceding row's key.
        ASSERT_TRUE(BlowfishKeyInit(hex(v.key)));
        EXPECT_EQ(encryptBlock(hex(v.plain)).toHex().toUpper(), QByteArray(v.cipher));
        EXPECT_EQ(decryptBlock(hex(v.cipher)).toHex().toUpper(), QByteArray(v.plain));
    }
}

TEST(Blowfish, KeysOfOneTo56BytesAreUsedCyclically)
{
    const QByteArray key = hex(LongKey);
    for (const KeyLength &k : KeyLengths) {
        SCOPED_TRACE(k.length);
        // left() takes a prefix: length 1 gives the key F0, length 2 gives F0E1.
        ASSERT_TRUE(BlowfishKeyInit(key.left(k.length)));
        EXPECT_EQ(encryptBlock(hex("FEDCBA9876543210")).toHex().toUpper(), QByteArray(k.cipher));
    }
}

TEST(Blowfish, KeyOf57BytesIsRefusedAndKeepsThePreviousKey)
{
    const QByteArray key = hex(LongKey);
    ASSERT_TRUE(BlowfishKeyInit(key.left(56)));
    EXPECT_FALSE(BlowfishKeyInit(key.left(56) + "x"));
    EXPECT_FALSE(BlowfishKeyInit(QByteArray()));
    // This is the 56-byte row of KeyLengths, so neither the 57-byte key nor the empty one
    // disturbed the schedule.
    EXPECT_EQ(
        encryptBlock(hex("FEDCBA9876543210")).toHex().toUpper(), QByteArray("253FE0E7DBFD7199"));
}

TEST(Blowfish, EveryScheduleStartsFromTheInitialTables)
{
    ASSERT_TRUE(BlowfishKeyInit("erster Schluessel"));
    // "Tagebuch" is exactly 8 bytes, one block.
    const QByteArray first = encryptBlock("Tagebuch");
    ASSERT_TRUE(BlowfishKeyInit("zweiter"));
    EXPECT_NE(encryptBlock("Tagebuch"), first);
    // Returning to the first key after another one must restore the first result; a schedule built
    // on the tables left by "zweiter" would give different bytes.
    ASSERT_TRUE(BlowfishKeyInit("erster Schluessel"));
    EXPECT_EQ(encryptBlock("Tagebuch"), first);
}

TEST(Blowfish, DecipherUndoesEncipherForManyBlocks)
{
    ASSERT_TRUE(BlowfishKeyInit("KX4geheimmirolanth"));
    // The fixed seed makes every run use the same blocks, so a failure can be repeated.
    quint32 seed = 12345;
    for (int n = 0; n < 1000; ++n) {
        QByteArray block(8, '\0');
        for (char &byte : block) {
            // Unsigned arithmetic wraps modulo 2^32. The first step gives 3554416254, whose top
            // byte is 211; the top byte is used because the low bits of such a generator repeat
            // after short periods.
            seed = seed * 1103515245u + 12345u;
            byte = char(seed >> 24);
        }
        const QByteArray cipher = encryptBlock(block);
        // The round trip alone would also pass if both directions left the block unchanged.
        ASSERT_NE(cipher, block);
        ASSERT_EQ(decryptBlock(cipher), block);
    }
}

// Runs of blocks go four at a time with the rest one by one: every published vector placed
// at each position of runs of one to nine blocks gives the same bytes as alone.
TEST(Blowfish, RunsOfBlocksMatchThePublishedVectorsAtEveryPosition)
{
    for (const Vector &v : EightByteKeys) {
        SCOPED_TRACE(v.key);
        ASSERT_TRUE(BlowfishKeyInit(hex(v.key)));
        // With groups of four, 3 is all single blocks, 4 is one group, 7 is a group and three
        // singles, and 9 is two groups and one single.
        for (int count = 1; count <= 9; ++count) {
            QByteArray plain;
            QByteArray expected;
            for (int i = 0; i < count; ++i) {
                plain += hex(v.plain);
                expected += hex(v.cipher);
            }
            QByteArray run = plain;
            auto *bytes = reinterpret_cast<quint8 *>(run.data());
            // Source and destination are the same buffer here, while the decipher call below
            // writes to a separate one, so both ways of calling are covered.
            BlowfishEncryptBlocks(bytes, bytes, count);
            EXPECT_EQ(run, expected) << count;
            QByteArray back(run.size(), '\0');
            BlowfishDecryptBlocks(bytes, reinterpret_cast<quint8 *>(back.data()), count);
            EXPECT_EQ(back, plain) << count;
        }
    }
    // Different blocks side by side stay apart.
    ASSERT_TRUE(BlowfishKeyInit(hex("0123456789ABCDEF")));
    // Repeating one block cannot show blocks swapped within a group, so this run joins the ten
    // different plain texts under one key: two groups of four and two singles.
    QByteArray mixed;
    QByteArray alone;
    for (const Vector &v : EightByteKeys) {
        mixed += hex(v.plain);
        alone += encryptBlock(hex(v.plain));
    }
    auto *bytes = reinterpret_cast<quint8 *>(mixed.data());
    BlowfishEncryptBlocks(bytes, bytes, mixed.size() / 8);
    EXPECT_EQ(mixed, alone);
}
