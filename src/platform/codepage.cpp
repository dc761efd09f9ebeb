/*
 * Turns bytes of a code page into text and maps charset numbers to code pages. A single-byte page
 * is read from a table of its upper half, built once on first use; a double-byte page goes through
 * a new converter at each call. Page 1252 has its own decoder, which also takes the bytes of a
 * page that is unknown or that the converter lacks.
 */
#include "platform/codepage.h"

#include "platform/cp1252.h"

#include <QStringDecoder>

#include <array>

namespace platform {

namespace {

struct Page
{
    int codePage;
    const char *name; // the converter's name (ICU)
    bool doubleByte;
};

constexpr Page kPages[] = {
    { 437, "IBM437", false },
    { 850, "IBM850", false },
    { 874, "windows-874", false },
    { 932, "windows-31j", true },
    { 936, "windows-936", true },
    { 949, "windows-949", true },
    { 950, "windows-950", true },
    { 1250, "windows-1250", false },
    { 1251, "windows-1251", false },
    { 1253, "windows-1253", false },
    { 1254, "windows-1254", false },
    { 1255, "windows-1255", false },
    { 1256, "windows-1256", false },
    { 1257, "windows-1257", false },
    { 1258, "windows-1258", false },
    { 10000, "macintosh", false },
};
constexpr int kPageCount = int(std::size(kPages));

// The upper halves of the single-byte pages, decoded once: a page the converter lacks has
// an empty table and counts as unknown.
struct HighHalves
{
    // Row i belongs to kPages[i]. The row of a double-byte page stays zero: decodeCodePage()
    // returns before it would read it.
    std::array<std::array<char16_t, 128>, kPageCount> chars {};
    std::array<bool, kPageCount> present {};
};

const HighHalves &highHalves()
{
    static const HighHalves halves = [] {
        HighHalves h;
        for (int i = 0; i < kPageCount; ++i) {
            QStringDecoder decoder(kPages[i].name);
            if (!decoder.isValid())
                continue;
            h.present[i] = true;
            if (kPages[i].doubleByte)
                continue;
            for (int b = 0x80; b < 0x100; ++b) {
                const char byte = char(b);
                // Each byte is decoded on its own, with nothing carried over from the one before.
                decoder.resetState();
                const QString c = decoder.decode(QByteArrayView(&byte, 1));
                h.chars[i][b - 0x80] = c.size() == 1 ? c.at(0).unicode() : char16_t(0xFFFD);
            }
        }
        return h;
    }();
    return halves;
}

// Gives -1 for a page the converter lacks as well as for one not listed. 1252 is not listed, so
// callers test for it first.
int pageIndex(int codePage)
{
    for (int i = 0; i < kPageCount; ++i) {
        if (kPages[i].codePage == codePage)
            return highHalves().present[i] ? i : -1;
    }
    return -1;
}

} // namespace

bool isKnownCodePage(int codePage)
{
    return codePage == 1252 || pageIndex(codePage) >= 0;
}

int codePageOfCharset(int charset)
{
    switch (charset) {
    case 2: // symbol
        return 1252;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return 437;
    default:
        // No known page: isKnownCodePage(0) is false, and decodeCodePage() would read the bytes as
        // 1252.
        return 0;
    }
}

bool isLeadByte(int codePage, uchar byte)
{
    switch (codePage) {
    case 932:
        // The gap from 0xA0 to 0xDF holds single-byte characters: 0xB1 stands alone, while 0x83
        // needs a second byte.
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950:
        return byte >= 0x81 && byte <= 0xFE;
    default:
        return false;
    }
}

QString decodeCodePage(int codePage, QByteArrayView bytes)
{
    const int index = codePage == 1252 ? -1 : pageIndex(codePage);
    if (index < 0) {
        QString text;
        appendFromCp1252(text, bytes.data(), bytes.size());
        return text;
    }
    if (kPages[index].doubleByte) {
        QStringDecoder decoder(kPages[index].name);
        QString text = decoder.decode(bytes);
        if (decoder.hasError() && text.isEmpty())
            text = QString(QChar(QChar::ReplacementCharacter));
        return text;
    }
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const uchar b = uchar(byte);
        // In page 1251, byte 0xC0 reads entry 0x40 of the row, U+0410.
        text += b < 0x80 ? QChar(b) : QChar(highHalves().chars[index][b - 0x80]);
    }
    return text;
}

} // namespace platform
