#pragma once

// The text cipher of protected calendar and diary files: a text becomes one line of base64
// over its Blowfish-enciphered Windows-1252 bytes (padded, electronic codebook), and back.
// The key is the key phrase: the settings' prefix, the password and the suffix.

#include <QByteArray>
#include <QString>
#include <optional>

namespace records {

// The bytes of the last key phrase that was accepted; empty when none is in force.
extern QByteArray CipherKeyBytes;

// The most bytes a password may have so that its key phrase fits the cipher (44 with the
// built-in prefix and suffix).
int maxPasswordBytes();
// True when the password may be used as a key: at most maxPasswordBytes() bytes in
// Windows-1252 and no character outside it. Otherwise false, with the German message for
// the user in *message (when given).
bool checkPasswordText(const QString &password, QString *message = nullptr);

// Sets the cipher key for the password. A password that checkPasswordText refuses leaves
// no key in force (returns false): EncryptText and DecryptText then fail, so nothing is
// ever enciphered under a key left over from an earlier password.
bool SetCipherKey(const QString &password);
// True while a key set by SetCipherKey is in force.
bool cipherKeySet();

// The text enciphered under the current key as one base64 line; nullopt when no key is in
// force. Characters outside Windows-1252 are enciphered as numeric character references
// ("&#322;"), as everywhere in the data files.
std::optional<QString> EncryptText(const QString &text);
// The deciphered text; nullopt when no key is in force or the base64 text decodes to no
// bytes. A wrong key gives other characters and is not reported.
std::optional<QString> DecryptText(const QString &text);
// DecryptText on a text held as its Latin-1 bytes (the base64 line of a protected record
// keeps half the memory so).
std::optional<QString> DecryptLatin1Text(const QByteArray &text);

// For many records in a row without a buffer of their own each. Base64DecodeTo writes the
// bytes of Base64DecodeString(text) to out, which has room for text.size() / 4 * 3 + 3 bytes,
// and returns their count. DecryptBytesInPlace deciphers such bytes in place and gives the
// count of the Windows-1252 bytes of the text DecryptText gives, at the front; nullopt where
// DecryptText gives nullopt.
qsizetype Base64DecodeTo(QStringView text, char *out);
// EncryptText on the Windows-1252 bytes of a text, appending the base64 line's bytes to out;
// plain is padded and enciphered in place. False (nothing appended) when no key is in force.
bool EncryptBytesAppend(QByteArray &plain, QByteArray &out);
std::optional<qsizetype> DecryptBytesInPlace(char *bytes, qsizetype size);

// The pieces, on byte strings (one byte per character of the code page).
// Pads (1 to 8 bytes of the pad count) and enciphers block by block.
QByteArray BlowfishEncryptString(const QByteArray &plain);
// Deciphers every whole block; bytes after the last whole block become blanks; removes the
// padding that the last byte names (1 to 8).
QByteArray BlowfishDecryptString(const QByteArray &cipher);
// The Windows-1252 bytes of a text.
QByteArray StringToBytes(const QString &text);
// Standard base64 on one line.
QString Base64EncodeString(const QByteArray &bytes);
// The bytes a base64 text stands for; characters outside the alphabet are skipped wherever
// they stand, values after the last whole group of four are dropped, and decoding goes on
// after a padded group.
QByteArray Base64DecodeString(const QString &text);

} // namespace records
