#include "platform/cp1252.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace platform {

namespace {

// Only 0x80..0x9F differ from Latin-1; the five undefined bytes keep their own number.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98
};

constexpr std::array<char16_t, 256> makeDecodeTable()
{
    std::array<char16_t, 256> table {};
    for (int b = 0; b < 256; ++b)
        table[b] = char16_t(b);
    for (int i = 0; i < 32; ++i)
        table[0x80 + i] = kHighControls[i];
    return table;
}

constexpr std::array<char16_t, 256> kDecode = makeDecodeTable();

// The byte of a UTF-16 unit, or -1 when the code page has none.
inline int byteOf(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    switch (u) {
    case 0x0081:
        return 0x81;
    case 0x008D:
        return 0x8D;
    case 0x008F:
        return 0x8F;
    case 0x0090:
        return 0x90;
    case 0x009D:
        return 0x9D;
    case 0x20AC:
        return 0x80;
    case 0x201A:
        return 0x82;
    case 0x0192:
        return 0x83;
    case 0x201E:
        return 0x84;
    case 0x2026:
        return 0x85;
    case 0x2020:
        return 0x86;
    case 0x2021:
        return 0x87;
    case 0x02C6:
        return 0x88;
    case 0x2030:
        return 0x89;
    case 0x0160:
        return 0x8A;
    case 0x2039:
        return 0x8B;
    case 0x0152:
        return 0x8C;
    case 0x017D:
        return 0x8E;
    case 0x2018:
        return 0x91;
    case 0x2019:
        return 0x92;
    case 0x201C:
        return 0x93;
    case 0x201D:
        return 0x94;
    case 0x2022:
        return 0x95;
    case 0x2013:
        return 0x96;
    case 0x2014:
        return 0x97;
    case 0x02DC:
        return 0x98;
    case 0x2122:
        return 0x99;
    case 0x0161:
        return 0x9A;
    case 0x203A:
        return 0x9B;
    case 0x0153:
        return 0x9C;
    case 0x017E:
        return 0x9E;
    case 0x0178:
        return 0x9F;
    default:
        return -1;
    }
}

constexpr qsizetype kLongestReference = 10; // "&#1114111;"

// Converts text; a character without a byte is written by writeMissing(codePoint, dst), which
// returns the end of what it wrote (at most kLongestReference bytes).
// Appends the text converted to out; a character without a byte is written by
// writeMissing(codePoint, dst), which returns the end of what it wrote (at most
// kLongestReference bytes).
template <typename WriteMissing>
void encodeInto(QByteArray &out, QStringView text, WriteMissing writeMissing)
{
    const qsizetype n = text.size();
    const char16_t *units = text.utf16();
    qsizetype used = out.size();
    if (out.capacity() < used + n)
        out.reserve(std::max(used + n, out.capacity() + out.capacity() / 2));
    out.resize(used + n);
    char *dst = out.data();
    qsizetype i = 0;
    for (;;) {
        // Runs of plain ASCII, the bulk of every file, go sixteen at a time, then through a
        // tight loop.
#ifdef __SSE2__
        const __m128i high = _mm_set1_epi16(short(0xFF80));
        while (i + 16 <= n) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i + 8));
            const __m128i outside = _mm_and_si128(_mm_or_si128(a, b), high);
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(outside, _mm_setzero_si128())) != 0xFFFF)
                break;
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + used), _mm_packus_epi16(a, b));
            used += 16;
            i += 16;
        }
#endif
        while (i < n && units[i] < 0x80)
            dst[used++] = char(units[i++]);
        if (i == n)
            break;
        const int b = byteOf(units[i]);
        if (b >= 0) {
            dst[used++] = char(b);
            ++i;
            continue;
        }
        char32_t codePoint = units[i];
        if (QChar::isHighSurrogate(units[i]) && i + 1 < n && QChar::isLowSurrogate(units[i + 1])) {
            codePoint = QChar::surrogateToUcs4(units[i], units[i + 1]);
            ++i;
        } else if (QChar::isSurrogate(units[i])) {
            // A lone half of a pair is no character at all.
            codePoint = 0xFFFD;
        }
        ++i;
        // Room for this reference and one byte for each unit still to come.
        const qsizetype needed = used + kLongestReference + (n - i);
        if (needed > out.size()) {
            out.resize(std::max(needed, out.size() + out.size() / 2));
            dst = out.data();
        }
        used = writeMissing(codePoint, dst + used) - dst;
    }
    out.truncate(used);
}

template <typename WriteMissing> QByteArray encode(const QString &text, WriteMissing writeMissing)
{
    QByteArray out;
    encodeInto(out, text, writeMissing);
    return out;
}

char *writeReference(char32_t codePoint, char *dst)
{
    *dst++ = '&';
    *dst++ = '#';
    dst = std::to_chars(dst, dst + kLongestReference - 3, std::uint32_t(codePoint)).ptr;
    *dst++ = ';';
    return dst;
}

} // namespace

QString fromCp1252(const QByteArray &bytes)
{
    QString text;
    appendFromCp1252(text, bytes.constData(), bytes.size());
    return text;
}

void appendFromCp1252(QString &text, const char *bytes, qsizetype size)
{
    const qsizetype used = text.size();
    if (text.capacity() < used + size)
        text.reserve(std::max(used + size, text.capacity() + text.capacity() / 2));
    text.resize(used + size);
    char16_t *dst = reinterpret_cast<char16_t *>(text.data()) + used;
    const uchar *src = reinterpret_cast<const uchar *>(bytes);
    qsizetype i = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time while they are plain ASCII, the bulk of every data file: they
    // widen to their characters unchanged.
    const __m128i zero = _mm_setzero_si128();
    while (i + 16 <= size) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
        if (_mm_movemask_epi8(chunk) != 0) {
            for (const qsizetype end = i + 16; i < end; ++i)
                dst[i] = kDecode[src[i]];
            continue;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), _mm_unpacklo_epi8(chunk, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i + 8), _mm_unpackhi_epi8(chunk, zero));
        i += 16;
    }
#endif
    for (; i < size; ++i)
        dst[i] = kDecode[src[i]];
}

QByteArray toCp1252(const QString &text)
{
    return encode(text, writeReference);
}

void appendCp1252(QByteArray &bytes, QStringView text)
{
    encodeInto(bytes, text, writeReference);
}

QByteArray toCp1252Lossy(const QString &text)
{
    return encode(text, [](char32_t, char *dst) {
        *dst++ = '?';
        return dst;
    });
}

bool fitsCp1252(const QString &text)
{
    for (const QChar c : text) {
        if (byteOf(c.unicode()) < 0)
            return false;
    }
    return true;
}

bool cp1252Byte(QChar c, char *byte)
{
    const int b = byteOf(c.unicode());
    if (b < 0)
        return false;
    if (byte)
        *byte = char(b);
    return true;
}

namespace {

bool isLatinLetter(char32_t c)
{
    if (c < 0x80)
        return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
    return QChar::isLetter(c) && QChar::script(c) == QChar::Script_Latin;
}

// The two-byte characters that Windows-1252 pairs of "Ô" to "ß" and a sign form: Cyrillic
// Supplement, Armenian, Hebrew, Arabic, Syriac, Thaana and N'Ko.
bool inFarTwoByteRange(char32_t c)
{
    return c >= 0x500 && c < 0x800;
}

// The character c, between previous and next (0 at the ends), speaks against the UTF-8
// reading of its text:
// - a C1 control, a rare letter of U+0240-U+024F or a phonetic letter (U+0250-U+02AF), a
//   character that is unassigned, for private use or a noncharacter: none of them stands in
//   a user's text, while "É" and a sign in Windows-1252 ("CAFÉ…") give those letters;
// - a combining accent (U+0300-U+036F) that follows no letter;
// - a character of U+0500-U+07FF that has none of that range beside it: a word of Hebrew
//   or Arabic has more than one, while "ß…", "ß“", "Ü…" or "Ú¢" in Windows-1252 give one
//   such character after a Latin letter or a blank;
// - a letter, mark or digit of any other script (Chinese, Thai, ...) right after a Latin
//   letter: Windows-1252 forms it from a small letter and two signs ("ä…“").
// Latin, Greek and Cyrillic letters, signs, emoji and combining accents after letters are
// what UTF-8 text of a European user holds. So a Windows-1252 pair of "Â" to "Ó" and a sign
// reads as UTF-8: those are the bytes of "°", "ä", "ł", "α" or "ж", which such bytes far
// more often are.
bool speaksAgainstUtf8(char32_t previous, char32_t c, char32_t next)
{
    if (c < 0xA0)
        return true;
    if (c < 0x240)
        return false;
    if (c < 0x2B0)
        return true;
    if (c < 0x300)
        return false;
    if (c < 0x370)
        return !QChar::isLetter(previous) && !QChar::isMark(previous);
    if (c < 0x500)
        return QChar::category(c) == QChar::Other_NotAssigned;
    if (c < 0x800)
        return !inFarTwoByteRange(previous) && !inFarTwoByteRange(next);
    const QChar::Category category = QChar::category(c);
    if (category == QChar::Other_PrivateUse || (c & 0xFFFE) == 0xFFFE
        || (c >= 0xFDD0 && c <= 0xFDEF))
        return true;
    // Characters beyond the basic plane are taken as they come: the newest emoji are not yet
    // known to the tables here.
    if (c > 0xFFFF)
        return false;
    if (category == QChar::Other_NotAssigned)
        return true;
    switch (QChar::script(c)) {
    case QChar::Script_Common:
    case QChar::Script_Inherited:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
        return false;
    default:
        return isLatinLetter(previous);
    }
}

// The character c, between previous and next, is the UTF-8 reading of "Ä" and a sign of
// Windows-1252 as German text holds them: "SPÄ…" reads "SPą", "Ä–Z" "ĖZ". "Ä" follows no
// small letter (it is a capital), no small letter follows the sign, and a sign runs on into
// the next letter only as a dash does ("Ä–Z"); so the same bytes in Polish, Latvian,
// Lithuanian or Turkish words, "są", "ręka", "ēst", "ėjo", "İstanbul", are no look-alikes.
// A text whose every character above ASCII is one reads as Windows-1252: files of older
// versions hold German text so, while UTF-8 text of a language with those letters holds
// other letters beside them ("łódź", "ż", "š").
bool germanLookAlike(char32_t previous, char32_t c, char32_t next)
{
    if (c < 0x100 || c > 0x13F)
        return false;
    // The second byte is a sign, the circumflex and tilde accents among them ("ˆ", "˜").
    const char16_t sign = kDecode[c - 0x80];
    const QChar::Category category = QChar::category(char32_t(sign));
    if ((QChar::isLetter(sign) && category != QChar::Letter_Modifier)
        || category == QChar::Other_Control || category == QChar::Other_Format)
        return false;
    // Beside a look-alike stands ASCII or another look-alike, which in Windows-1252 ends in
    // a sign and begins with "Ä".
    const auto small = [](char32_t x) { return x >= 'a' && x <= 'z'; };
    if (small(previous) || small(next))
        return false;
    const bool dash = sign == 0x2013 || sign == 0x2014;
    return dash || !QChar::isLetter(next);
}

char32_t codePointAt(QStringView text, qsizetype at, qsizetype *width)
{
    const QChar c = text.at(at);
    if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) {
        *width = 2;
        return QChar::surrogateToUcs4(c, text.at(at + 1));
    }
    *width = 1;
    return c.unicode();
}

} // namespace

bool plausibleUtf8Text(QStringView text)
{
    char32_t previous = 0;
    qsizetype width = 0;
    bool beyondAscii = false;
    bool onlyGermanLookAlikes = true;
    for (qsizetype i = 0; i < text.size(); i += width) {
        const char32_t c = codePointAt(text, i, &width);
        if (c >= 0x80) {
            qsizetype nextWidth = 0;
            const char32_t next
                = i + width < text.size() ? codePointAt(text, i + width, &nextWidth) : 0;
            if (speaksAgainstUtf8(previous, c, next))
                return false;
            beyondAscii = true;
            onlyGermanLookAlikes = onlyGermanLookAlikes && germanLookAlike(previous, c, next);
        }
        previous = c;
    }
    return !beyondAscii || !onlyGermanLookAlikes;
}

} // namespace platform
