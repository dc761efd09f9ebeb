#include "records/textcipher.h"

#include "platform/cp1252.h"
#include "records/blowfish.h"
#include "settings/cipherkey.h"

#include <algorithm>
#include <array>
#include <type_traits>

namespace records {

QByteArray CipherKeyBytes;

namespace {

constexpr int MaxKeyBytes = 56;

// Set only by a successful SetCipherKey, so the cipher never runs under a key that belongs
// to an earlier password.
bool keyInForce = false;

constexpr int Padding = 64;
constexpr int Skip = -1;

std::array<int, 256> makeDecodeTable()
{
    std::array<int, 256> table {};
    table.fill(Skip);
    const char *alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        table[quint8(alphabet[i])] = i;
    table['='] = Padding;
    return table;
}

} // namespace

int maxPasswordBytes()
{
    return MaxKeyBytes - int(StringToBytes(settings::SettingCipherKeyPrefix).size())
        - int(StringToBytes(settings::SettingCipherKeySuffix).size());
}

bool checkPasswordText(const QString &password, QString *message)
{
    const int limit = maxPasswordBytes();
    if (platform::fitsCp1252(password) && StringToBytes(password).size() <= limit)
        return true;
    if (message) {
        *message = QStringLiteral("Das Passwort darf höchstens %1 Zeichen lang sein und nur "
                                  "Zeichen des westeuropäischen Zeichensatzes enthalten.")
                       .arg(qMax(limit, 0));
    }
    return false;
}

bool SetCipherKey(const QString &password)
{
    keyInForce = false;
    CipherKeyBytes.clear();
    // Drops the previous key's tables too, so nothing of it stays in memory.
    InitBlowfishTables();
    if (!checkPasswordText(password))
        return false;
    const QByteArray phrase = StringToBytes(
        settings::SettingCipherKeyPrefix + password + settings::SettingCipherKeySuffix);
    if (!BlowfishKeyInit(phrase))
        return false;
    CipherKeyBytes = phrase;
    keyInForce = true;
    return true;
}

bool cipherKeySet()
{
    return keyInForce;
}

std::optional<QString> EncryptText(const QString &text)
{
    if (!keyInForce)
        return std::nullopt;
    return Base64EncodeString(BlowfishEncryptString(StringToBytes(text)));
}

namespace {

// Base64DecodeString on characters of any width.
template <typename Char> qsizetype base64DecodeTo(const Char *chars, qsizetype size, char *out)
{
    static const std::array<int, 256> table = makeDecodeTable();
    char *const begin = out;
    const auto valueOf = [](Char ch) {
        const auto c = std::make_unsigned_t<Char>(ch);
        return c < 256 ? table[c] : Skip;
    };
    int group[4];
    int filled = 0;
    for (qsizetype i = 0; i < size; ++i) {
        // Four plain values in a row at the start of a group, as nearly the whole line is:
        // taken at once. Anything else (a skipped character, a padding mark) goes the
        // careful way below, one character at a time.
        while (filled == 0 && i + 4 <= size) {
            const int v0 = valueOf(chars[i]), v1 = valueOf(chars[i + 1]),
                      v2 = valueOf(chars[i + 2]), v3 = valueOf(chars[i + 3]);
            if ((v0 | v1 | v2 | v3) & ~63)
                break;
            const quint32 bits
                = (quint32(v0) << 18) | (quint32(v1) << 12) | (quint32(v2) << 6) | quint32(v3);
            out[0] = char(bits >> 16);
            out[1] = char(bits >> 8);
            out[2] = char(bits);
            out += 3;
            i += 4;
        }
        if (i >= size)
            break;
        const auto c = std::make_unsigned_t<Char>(chars[i]);
        const int value = c < 256 ? table[c] : Skip;
        if (value == Skip)
            continue;
        group[filled++] = value;
        if (filled < 4)
            continue;
        filled = 0;
        // A padding mark standing where a value belongs counts as 0.
        const int v0 = group[0] & 63, v1 = group[1] & 63, v2 = group[2] & 63, v3 = group[3] & 63;
        *out++ = char((v0 << 2) | (v1 >> 4));
        if (group[2] == Padding)
            continue;
        *out++ = char(((v1 & 15) << 4) | (v2 >> 2));
        if (group[3] == Padding)
            continue;
        *out++ = char(((v2 & 3) << 6) | v3);
    }
    return out - begin;
}

template <typename Char> QByteArray base64Decode(const Char *chars, qsizetype size)
{
    // Written straight into a buffer of the largest size the text can give: every record
    // of a protected calendar comes through here.
    QByteArray result(size / 4 * 3 + 3, Qt::Uninitialized);
    result.truncate(base64DecodeTo(chars, size, result.data()));
    return result;
}

// BlowfishDecryptString in place: the size of the text left.
qsizetype decryptInPlace(char *bytes, qsizetype size)
{
    const qsizetype whole = size - size % 8;
    auto *data = reinterpret_cast<quint8 *>(bytes);
    BlowfishDecryptBlocks(data, data, whole / 8);
    std::fill(bytes + whole, bytes + size, ' ');
    if (size > 0) {
        const int last = quint8(bytes[size - 1]);
        if (last >= 1 && last <= 8)
            size -= last;
    }
    return size;
}

std::optional<QString> decryptBytes(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    return platform::fromCp1252(BlowfishDecryptString(bytes));
}

} // namespace

std::optional<QString> DecryptText(const QString &text)
{
    if (!keyInForce)
        return std::nullopt;
    return decryptBytes(Base64DecodeString(text));
}

std::optional<QString> DecryptLatin1Text(const QByteArray &text)
{
    if (!keyInForce)
        return std::nullopt;
    return decryptBytes(base64Decode(text.constData(), text.size()));
}

qsizetype Base64DecodeTo(QStringView text, char *out)
{
    return base64DecodeTo(text.utf16(), text.size(), out);
}

bool EncryptBytesAppend(QByteArray &plain, QByteArray &out)
{
    if (!keyInForce)
        return false;
    const int pad = 8 - int(plain.size() % 8);
    plain.append(pad, char(pad));
    auto *bytes = reinterpret_cast<quint8 *>(plain.data());
    const qsizetype size = plain.size();
    BlowfishEncryptBlocks(bytes, bytes, size / 8);
    // Standard base64 with padding, as QByteArray::toBase64 writes it; the size is always
    // a multiple of eight, so only the last group can be short.
    static const char alphabet[]
        = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const qsizetype at = out.size();
    out.resize(at + (size + 2) / 3 * 4);
    char *o = out.data() + at;
    qsizetype i = 0;
    for (; i + 3 <= size; i += 3) {
        const quint32 group
            = (quint32(bytes[i]) << 16) | (quint32(bytes[i + 1]) << 8) | bytes[i + 2];
        *o++ = alphabet[group >> 18];
        *o++ = alphabet[(group >> 12) & 63];
        *o++ = alphabet[(group >> 6) & 63];
        *o++ = alphabet[group & 63];
    }
    if (i < size) {
        const quint32 group
            = (quint32(bytes[i]) << 16) | (i + 1 < size ? quint32(bytes[i + 1]) << 8 : 0);
        *o++ = alphabet[group >> 18];
        *o++ = alphabet[(group >> 12) & 63];
        *o++ = i + 1 < size ? alphabet[(group >> 6) & 63] : '=';
        *o++ = '=';
    }
    return true;
}

std::optional<qsizetype> DecryptBytesInPlace(char *bytes, qsizetype size)
{
    if (!keyInForce || size <= 0)
        return std::nullopt;
    return std::max<qsizetype>(decryptInPlace(bytes, size), 0);
}

QByteArray BlowfishEncryptString(const QByteArray &plain)
{
    // Always padded, so that the last byte names the padding even when the text itself ends
    // in a byte of 1 to 8.
    const int pad = 8 - int(plain.size() % 8);
    QByteArray data = plain;
    data.append(pad, char(pad));
    auto *bytes = reinterpret_cast<quint8 *>(data.data());
    BlowfishEncryptBlocks(bytes, bytes, data.size() / 8);
    return data;
}

QByteArray BlowfishDecryptString(const QByteArray &cipher)
{
    QByteArray data = cipher;
    data.truncate(decryptInPlace(data.data(), data.size()));
    return data;
}

QByteArray StringToBytes(const QString &text)
{
    return platform::toCp1252(text);
}

QString Base64EncodeString(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

QByteArray Base64DecodeString(const QString &text)
{
    return base64Decode(reinterpret_cast<const char16_t *>(text.constData()), text.size());
}

} // namespace records
