#include "records/md5.h"

#include <gtest/gtest.h>

namespace {

struct DigestCase
{
    const char *utf8;
    const char *digest;
};

// RFC 1321's test suite, and texts whose Windows-1252 bytes differ from their UTF-8 bytes
// (digests from Python's hashlib over text.encode("cp1252")).
const DigestCase cases[] = {
    { "", "d41d8cd98f00b204e9800998ecf8427e" },
    { "a", "0cc175b9c0f1b6a831c399e269772661" },
    { "abc", "900150983cd24fb0d6963f7d28e17f72" },
    { "message digest", "f96b697d7cb7938d525a2f31aaf161d0" },
    { "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b" },
    { "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
      "d174ab98d277d9f5a5611c2c9f419d9f" },
    { "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
      "57edf4a22be3c955ac49da2e2107b67a" },
    { "Passwört", "b2c8cf1247914bc74476eb1c46aa07a9" },
    { "Grüße €", "19fbd7ba59b948c6d8b34e31e87b9956" },
};

TEST(MD5Hex, MatchesReferenceDigestsOverWindows1252Bytes)
{
    for (const DigestCase &c : cases)
        EXPECT_EQ(records::MD5Hex(QString::fromUtf8(c.utf8)), QLatin1String(c.digest)) << c.utf8;
}

} // namespace
