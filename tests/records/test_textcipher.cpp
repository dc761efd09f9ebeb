// Expected base64 lines computed with python3-cryptography (Blowfish ECB over the
// Windows-1252 bytes of the text, padded with n bytes of value n, key "KX4" + password +
// "mirolanth").

#include "platform/cp1252.h"
#include "records/textcipher.h"

#include "settings/cipherkey.h"

#include <QString>
#include <gtest/gtest.h>

using namespace records;

namespace {

struct Enciphered
{
    const char *password;
    const char *text; // UTF-8
    const char *base64;
};

const Enciphered References[] = {
    { "geheim", "", "pSA5tnS8948=" },
    { "geheim", "a", "/o+kqXGsn6c=" },
    { "geheim", "12345678", "Kjm3LRHsEWSlIDm2dLz3jw==" },
    { "geheim", "Grüße aus Köln – 5 €", "1qhubdgnqgrZC9zcdw8ZZFvnSVhaq3NO" },
    { "geheim", " 4711\r\n    <start>2026-03-14</start>\r\n    <text>Zahnarzt</text>",
        "0n6FneHNtQ57jPbJD5Jx6O4JqyYa7f98x1sQE2h7JSJZkrH6xRbmGmqf8VsU/"
        "9RvvB0h1zy8HBhRzx7tpdJCyg==" },
    { "ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ", "x", "Ygwbf74iFsg=" },
};

class TextCipher : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(SetCipherKey(QStringLiteral("geheim"))); }
};

} // namespace

TEST_F(TextCipher, MatchesAnIndependentImplementation)
{
    for (const Enciphered &e : References) {
        const QString text = QString::fromUtf8(e.text);
        SCOPED_TRACE(e.text);
        ASSERT_TRUE(SetCipherKey(QString::fromUtf8(e.password)));
        EXPECT_EQ(EncryptText(text), QString::fromLatin1(e.base64));
        EXPECT_EQ(DecryptText(QString::fromLatin1(e.base64)), text);
    }
}

TEST_F(TextCipher, RoundTripsEveryLengthModuloEight)
{
    const QString source = QStringLiteral("Äpfel, Öl und Übermut: süße Grüße \x01\x02\x08 é€");
    for (int length = 0; length <= source.size(); ++length) {
        const QString text = source.left(length);
        SCOPED_TRACE(length);
        const std::optional<QString> line = EncryptText(text);
        ASSERT_TRUE(line);
        // Always padded: the enciphered bytes are the next multiple of 8 above the length.
        EXPECT_EQ(QByteArray::fromBase64(line->toLatin1()).size(), (length / 8 + 1) * 8);
        EXPECT_FALSE(line->contains(QLatin1Char('\n')));
        EXPECT_EQ(DecryptText(*line), text);
    }
}

TEST_F(TextCipher, TextsEndingInPadCodesComeBackWhole)
{
    for (int code = 1; code <= 8; ++code) {
        const QString text = QStringLiteral("Termin") + QChar(code) + QChar(code);
        EXPECT_EQ(DecryptText(*EncryptText(text)), text) << code;
    }
}

TEST_F(TextCipher, CharactersOutsideTheCodePageBecomeReferences)
{
    EXPECT_EQ(DecryptText(*EncryptText(QStringLiteral("Łódź"))), QStringLiteral("&#321;ód&#378;"));
}

TEST_F(TextCipher, BlocksAreEncipheredIndependently)
{
    const QString a = *EncryptText(QStringLiteral("Einkauf: Milch"));
    const QString b = *EncryptText(QStringLiteral("Einkauf: Brot und Käse"));
    EXPECT_EQ(a.left(10), b.left(10));
    EXPECT_NE(a.mid(10, 1), b.mid(10, 1));
}

TEST_F(TextCipher, DecipheringSkipsLineBreaksAndBlanks)
{
    EXPECT_EQ(DecryptText(QStringLiteral("\r\n Kjm3LRHs\r\nEWSlIDm2 dLz3jw==\r\n")),
        QStringLiteral("12345678"));
}

TEST_F(TextCipher, DamagedBase64)
{
    // Decodes to no bytes: fails.
    EXPECT_FALSE(DecryptText(QString()));
    EXPECT_FALSE(DecryptText(QStringLiteral("pSA")));
    EXPECT_FALSE(DecryptText(QStringLiteral("!!! ?? \r\n")));
    // 1 to 7 bytes are no whole block and stay blanks.
    EXPECT_EQ(DecryptText(QStringLiteral("AB==")), QStringLiteral(" "));
    EXPECT_EQ(DecryptText(QStringLiteral("pSA5tnS8")), QStringLiteral("      "));
    // A cut-off line: 16 characters give 12 bytes (the last two are dropped); the whole
    // block is deciphered, the rest stays blanks.
    EXPECT_EQ(DecryptText(QStringLiteral("Kjm3LRHsEWSlIDm2dL")), QStringLiteral("12345678    "));
}

TEST_F(TextCipher, WrongKeyGivesOtherCharactersWithoutReport)
{
    const QString line = *EncryptText(QStringLiteral("Geheimer Text"));
    ASSERT_TRUE(SetCipherKey(QStringLiteral("falsch")));
    const std::optional<QString> wrong = DecryptText(line);
    ASSERT_TRUE(wrong);
    EXPECT_NE(*wrong, QStringLiteral("Geheimer Text"));
}

TEST_F(TextCipher, RefusedPasswordLeavesNoKeyInForce)
{
    const QString tooLong(45, QLatin1Char('x'));
    const QString foreign = QStringLiteral("Łukasz");
    for (const QString &password : { tooLong, foreign }) {
        ASSERT_TRUE(SetCipherKey(QStringLiteral("geheim")));
        QString message;
        EXPECT_FALSE(checkPasswordText(password, &message));
        EXPECT_EQ(message,
            QStringLiteral("Das Passwort darf höchstens 44 Zeichen lang sein und nur Zeichen "
                           "des westeuropäischen Zeichensatzes enthalten."));
        EXPECT_FALSE(SetCipherKey(password));
        EXPECT_FALSE(cipherKeySet());
        EXPECT_TRUE(CipherKeyBytes.isEmpty());
        // Never under the key of the earlier password.
        EXPECT_FALSE(EncryptText(QStringLiteral("Text")));
        EXPECT_FALSE(DecryptText(QStringLiteral("pSA5tnS8948=")));
    }
    EXPECT_TRUE(checkPasswordText(QString(44, QChar(0x20AC)))); // "€" is one byte
    EXPECT_TRUE(SetCipherKey(QString(44, QChar(0x20AC))));
}

TEST_F(TextCipher, KeyPhraseComesFromTheSettings)
{
    const QString suffix = settings::SettingCipherKeySuffix;
    settings::SettingCipherKeySuffix.clear();
    EXPECT_EQ(maxPasswordBytes(), 53);
    // The same key phrase as "geheim" with the built-in suffix.
    ASSERT_TRUE(SetCipherKey(QStringLiteral("geheimmirolanth")));
    EXPECT_EQ(CipherKeyBytes, QByteArray("KX4geheimmirolanth"));
    EXPECT_EQ(EncryptText(QString()), QStringLiteral("pSA5tnS8948="));
    settings::SettingCipherKeySuffix = suffix;
}

// The byte forms used for many records in a row give what the text forms give: the
// independent references, every length modulo eight (each base64 tail) and the damaged
// lines; without a key they fail alike.
TEST_F(TextCipher, ByteFormsMatchTheTextForms)
{
    const auto encipherBytes = [](const QString &text) -> std::optional<QString> {
        QByteArray plain = StringToBytes(text);
        QByteArray out("kept");
        if (!EncryptBytesAppend(plain, out))
            return std::nullopt;
        EXPECT_TRUE(out.startsWith("kept"));
        return QString::fromLatin1(out.mid(4));
    };
    const auto decipherBytes = [](const QString &line) -> std::optional<QString> {
        QByteArray bytes(line.size() / 4 * 3 + 3, '\0');
        const qsizetype size = Base64DecodeTo(line, bytes.data());
        const std::optional<qsizetype> plain = DecryptBytesInPlace(bytes.data(), size);
        if (!plain)
            return std::nullopt;
        return platform::fromCp1252(bytes.left(*plain));
    };
    for (const Enciphered &e : References) {
        SCOPED_TRACE(e.text);
        ASSERT_TRUE(SetCipherKey(QString::fromUtf8(e.password)));
        EXPECT_EQ(encipherBytes(QString::fromUtf8(e.text)), QString::fromLatin1(e.base64));
        EXPECT_EQ(decipherBytes(QString::fromLatin1(e.base64)), QString::fromUtf8(e.text));
    }
    ASSERT_TRUE(SetCipherKey(QStringLiteral("geheim")));
    QString text;
    for (int length = 0; length < 40; ++length) {
        SCOPED_TRACE(length);
        const std::optional<QString> line = encipherBytes(text);
        EXPECT_EQ(line, EncryptText(text));
        ASSERT_TRUE(line);
        // The reference stays as written; the calendar's reading resolves it.
        EXPECT_EQ(decipherBytes(*line), DecryptText(*line));
        text += QChar(length % 3 == 0 ? 0x0142 : u'a' + length % 26); // "ł" is a reference
    }
    for (const char *damaged : { "", "pSA", "!!! ?? \r\n", "AB==", "pSA5tnS8", "Kjm3LRHsEWSlIDm2dL",
             "pSA5\r\ntnS8 948=" }) {
        SCOPED_TRACE(damaged);
        EXPECT_EQ(
            decipherBytes(QString::fromLatin1(damaged)), DecryptText(QString::fromLatin1(damaged)));
    }
    // Characters outside the alphabet are skipped at any place of the line, within a group
    // of four or between groups.
    const QString plainText = QStringLiteral("Zahnarzt um 14:30 in Köln");
    const QString whole = *EncryptText(plainText);
    for (qsizetype at = 0; at <= whole.size(); ++at) {
        for (const QString &inserted :
            { QStringLiteral(" "), QStringLiteral("\r\n"), QString(QChar(0x20AC)) }) {
            const QString line = whole.left(at) + inserted + whole.mid(at);
            EXPECT_EQ(decipherBytes(line), plainText) << at;
            EXPECT_EQ(DecryptText(line), plainText) << at;
        }
    }
    ASSERT_FALSE(SetCipherKey(QString(45, QLatin1Char('x'))));
    QByteArray plain("Text");
    QByteArray out;
    EXPECT_FALSE(EncryptBytesAppend(plain, out));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_FALSE(decipherBytes(QStringLiteral("pSA5tnS8948=")));
}
