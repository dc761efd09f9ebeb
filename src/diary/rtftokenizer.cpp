/*
 * Splits RTF text into tokens that the caller pulls one at a time: group marks, control words,
 * symbols, text runs and decoded characters. A single position moves forward through the text,
 * while a stack of groups carries the font, the fallback count and the font table flag that a
 * closing brace restores. Words that affect decoding are noted before they are handed out, so a
 * later byte escape finds its code page from the state built up so far. Tokens must therefore be
 * read in order from the start. Damaged input is dropped and reading goes on.
 */
#include "diary/rtftokenizer.h"

#include "platform/codepage.h"

namespace diary {

namespace {

int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// ASCII only, unlike QChar::isLetter: an accented letter or one of another script ends a control
// word and stays in the text.
bool isAsciiLetter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool isAsciiDigit(QChar c)
{
    const ushort u = c.unicode();
    return u >= '0' && u <= '9';
}

// Font table entries kept at most: a real table has a few dozen.
constexpr qsizetype kMaxFonts = 4096;

} // namespace

RtfTokenizer::RtfTokenizer(const QString &rtf)
    : m_text(rtf)
{
    // The bottom group stands for the text outside all braces and is never removed, so
    // m_groups.last() is valid at any time.
    m_groups.append(Group());
}

// Returns false only at the end of the text. Input that yields nothing, such as a broken byte
// escape, is passed over inside the loop, so the caller never sees an empty token for it.
bool RtfTokenizer::next(RtfToken &token)
{
    const qsizetype n = m_text.size();
    while (m_pos < n) {
        const QChar c = m_text.at(m_pos);
        if (c == u'\r' || c == u'\n' || c.unicode() == 0) {
            ++m_pos;
            continue;
        }
        token = RtfToken();
        if (c == u'{') {
            ++m_pos;
            // The new group starts as a copy of its parent, so font, fallback count and font table
            // flag are inherited, and changes inside it vanish when it closes.
            m_groups.append(m_groups.last());
            token.kind = RtfToken::GroupOpen;
            return true;
        }
        if (c == u'}') {
            ++m_pos;
            // A surplus closing brace still gives a GroupClose token but leaves the bottom group
            // in place; callers with a stack of their own need the same guard.
            if (m_groups.size() > 1)
                m_groups.removeLast();
            token.kind = RtfToken::GroupClose;
            return true;
        }
        if (c == u'\\') {
            if (readControl(token))
                return true;
            continue;
        }
        // A run of plain text up to the next control character; line ends inside it drop.
        qsizetype end = m_pos;
        while (end < n) {
            const QChar d = m_text.at(end);
            if (d == u'\\' || d == u'{' || d == u'}' || d == u'\r' || d == u'\n'
                || d.unicode() == 0)
                break;
            ++end;
        }
        token.kind = RtfToken::Text;
        token.text = m_text.mid(m_pos, end - m_pos);
        m_pos = end;
        return true;
    }
    return false;
}

// Reads what follows a backslash and fills the token. False means that the input was consumed
// without a result, and next() carries on from the new position.
bool RtfTokenizer::readControl(RtfToken &token)
{
    const qsizetype n = m_text.size();
    ++m_pos; // the backslash
    if (m_pos >= n)
        return false; // a lone backslash at the very end
    const QChar c = m_text.at(m_pos);
    if (!isAsciiLetter(c)) {
        ++m_pos;
        switch (c.unicode()) {
        case '\\':
        case '{':
        case '}':
            token.kind = RtfToken::Text;
            token.text = QString(c);
            return true;
        case '~':
            token.kind = RtfToken::Text;
            token.text = QString(QChar(0x00A0));
            return true;
        case '_':
            token.kind = RtfToken::Text;
            token.text = QString(QChar(0x2011));
            return true;
        // Only the first character of a CR LF pair is taken here; next() drops the other, so the
        // pair gives one paragraph and not two.
        case '\r':
        case '\n':
            // A backslash before a line end is a paragraph mark.
            token.kind = RtfToken::Word;
            token.word = QStringLiteral("par");
            return true;
        case '\'':
            return readByte(token);
        default:
            token.kind = RtfToken::Symbol;
            token.text = QString(c);
            return true;
        }
    }
    qsizetype end = m_pos;
    // Control words are short; a run of letters beyond 32 is cut there.
    while (end < n && isAsciiLetter(m_text.at(end)) && end - m_pos < 32)
        ++end;
    token.kind = RtfToken::Word;
    token.word = m_text.mid(m_pos, end - m_pos);
    m_pos = end;
    bool negative = false;
    // A minus belongs to the word only when a digit follows: "\b-3" has the parameter -3, while
    // "\b-x" is a plain "b" followed by the text "-x".
    if (m_pos < n && m_text.at(m_pos) == u'-' && m_pos + 1 < n
        && isAsciiDigit(m_text.at(m_pos + 1))) {
        negative = true;
        ++m_pos;
    }
    if (m_pos < n && isAsciiDigit(m_text.at(m_pos))) {
        qint64 value = 0;
        while (m_pos < n && isAsciiDigit(m_text.at(m_pos))) {
            // Further digits are consumed but no longer counted, which keeps the value far below
            // the 64-bit limit; the clamp below then brings it into the range of int.
            if (value < 100000000000LL)
                value = value * 10 + (m_text.at(m_pos).unicode() - '0');
            ++m_pos;
        }
        if (negative)
            value = -value;
        token.hasParam = true;
        token.param = int(std::clamp<qint64>(value, -2147483647LL, 2147483647LL));
    }
    if (m_pos < n && m_text.at(m_pos) == u' ')
        ++m_pos; // the blank that ends a control word belongs to it
    if (token.word == u"bin" && token.hasParam && token.param > 0) {
        // Binary data: skipped whole, however large the count claims to be.
        m_pos = std::min<qsizetype>(n, m_pos + token.param);
        return true;
    }
    if (token.word == u"uc" && token.hasParam) {
        m_groups.last().uc = std::clamp(token.param, 0, 16);
        return true;
    }
    if (token.word == u"u" && token.hasParam) {
        int code = token.param;
        // Writers give the number as a signed 16-bit value: -10179 becomes 55357, which is 0xD83D,
        // the first half of a surrogate pair. Each half arrives as a Char token of its own, and
        // appending both in order forms the character.
        if (code < 0)
            code += 65536;
        const bool usable = code > 0 && code <= 0xFFFF;
        // The fallback goes even when the code is unusable, otherwise its substitute characters
        // would show up as text.
        skipFallback(m_groups.last().uc);
        if (!usable)
            return false;
        token = RtfToken();
        token.kind = RtfToken::Char;
        token.text = QString(QChar(char16_t(code)));
        return true;
    }
    noteWord(token);
    return true;
}

// Follows the words that decide the code page of the bytes to come.
void RtfTokenizer::noteWord(const RtfToken &token)
{
    const QString &w = token.word;
    Group &group = m_groups.last();
    if (w == u"f") {
        if (!token.hasParam)
            return;
        // Inside the font table "\f" opens an entry to be described, and elsewhere it selects a
        // font for the group. Repeating a number in the table resets that entry.
        if (!group.fontTable) {
            group.font = token.param;
        } else if (m_fontCodePages.contains(token.param) || m_fontCodePages.size() < kMaxFonts) {
            m_tableFont = token.param;
            m_fontCodePages[m_tableFont] = FontCodePage();
        } else {
            // With the table full, no entry is current, so the charset words that follow are
            // ignored instead of changing the previous font.
            m_tableFont = -1;
        }
    } else if (w == u"fcharset" || w == u"cpg") {
        if (!group.fontTable || !token.hasParam || m_tableFont < 0)
            return;
        const auto entry = m_fontCodePages.find(m_tableFont);
        if (entry == m_fontCodePages.end())
            return;
        if (w == u"fcharset")
            entry->charset = token.param;
        else if (platform::isKnownCodePage(token.param))
            entry->codePage = token.param;
    } else if (w == u"plain") {
        group.font = -1;
    } else if (w == u"fonttbl") {
        group.fontTable = true;
        m_tableFont = -1;
    } else if (w == u"deff") {
        if (token.hasParam)
            m_defaultFont = token.param;
    } else if (w == u"ansicpg") {
        if (token.hasParam && platform::isKnownCodePage(token.param))
            m_documentCodePage = token.param;
    } else if (w == u"ansi") {
        // The last word wins: in "\ansi\ansicpg1251" the 1252 set here is replaced at once by
        // 1251, provided that page is known.
        m_documentCodePage = 1252;
    } else if (w == u"mac") {
        m_documentCodePage = 10000;
    } else if (w == u"pc") {
        m_documentCodePage = 437;
    } else if (w == u"pca") {
        m_documentCodePage = 850;
    }
}

// Inside the font table the entry being described decides, so a font name is decoded in its own
// charset. Elsewhere it is the group's font, or the default font when none is set. An explicit
// code page goes before the charset, and the document's page serves when neither gives one or the
// font has no entry.
int RtfTokenizer::codePage() const
{
    const Group &group = m_groups.last();
    const int font = group.fontTable ? m_tableFont : group.font >= 0 ? group.font : m_defaultFont;
    const auto entry = m_fontCodePages.constFind(font);
    if (entry != m_fontCodePages.cend()) {
        if (entry->codePage > 0)
            return entry->codePage;
        if (const int page = platform::codePageOfCharset(entry->charset); page > 0)
            return page;
    }
    return m_documentCodePage;
}

// "\'hh" (the backslash and quote already read): the character of the byte, or of the byte
// pair when it starts one.
bool RtfTokenizer::readByte(RtfToken &token)
{
    const qsizetype n = m_text.size();
    if (m_pos + 2 > n) {
        m_pos = n;
        return false;
    }
    const int high = hexValue(m_text.at(m_pos));
    const int low = hexValue(m_text.at(m_pos + 1));
    // Both characters are consumed before they are checked, so a pair that is not hexadecimal
    // disappears from the text.
    m_pos += 2;
    if (high < 0 || low < 0)
        return false;
    const int page = codePage();
    // For "\'e9" this is 14 * 16 + 9 = 233.
    char bytes[2] = { char(high * 16 + low), 0 };
    qsizetype count = 1;
    if (platform::isLeadByte(page, uchar(bytes[0]))) {
        const int trail = takeTrailByte();
        if (trail < 0)
            return false; // half a character says nothing
        bytes[1] = char(trail);
        count = 2;
    }
    const QString text = platform::decodeCodePage(page, QByteArrayView(bytes, count));
    if (text.isEmpty() || text.at(0).unicode() == 0)
        return false;
    token.kind = RtfToken::Char;
    token.text = text;
    return true;
}

// The second byte of a double-byte character: another "\'hh", or the plain character that
// writers put in its place when the byte is a printable one; -1 when neither follows.
int RtfTokenizer::takeTrailByte()
{
    const qsizetype n = m_text.size();
    if (m_pos >= n)
        return -1;
    const QChar c = m_text.at(m_pos);
    if (c == u'\\') {
        if (m_pos + 1 >= n)
            return -1;
        const QChar d = m_text.at(m_pos + 1);
        if (d == u'\\' || d == u'{' || d == u'}') {
            m_pos += 2;
            return d.unicode();
        }
        if (d != u'\'' || m_pos + 3 >= n)
            return -1;
        const int high = hexValue(m_text.at(m_pos + 2));
        const int low = hexValue(m_text.at(m_pos + 3));
        if (high < 0 || low < 0)
            return -1;
        m_pos += 4;
        return high * 16 + low;
    }
    if (c.unicode() < 0x21 || c.unicode() > 0x7E || c == u'{' || c == u'}')
        return -1;
    ++m_pos;
    return c.unicode();
}

void RtfTokenizer::skipFallback(int count)
{
    const qsizetype n = m_text.size();
    while (count > 0 && m_pos < n) {
        const QChar c = m_text.at(m_pos);
        if (c == u'{' || c == u'}')
            return;
        if (c == u'\r' || c == u'\n') {
            ++m_pos;
            continue;
        }
        if (c == u'\\') {
            if (m_pos + 1 >= n) {
                m_pos = n;
                return;
            }
            const QChar d = m_text.at(m_pos + 1);
            if (d == u'\'') {
                m_pos = std::min<qsizetype>(n, m_pos + 4);
            } else if (isAsciiLetter(d)) {
                // A control word standing in as the fallback counts as one character; it
                // is passed over without acting on it.
                m_pos += 1;
                while (m_pos < n && isAsciiLetter(m_text.at(m_pos)))
                    ++m_pos;
                if (m_pos < n && m_text.at(m_pos) == u'-')
                    ++m_pos;
                while (m_pos < n && isAsciiDigit(m_text.at(m_pos)))
                    ++m_pos;
                if (m_pos < n && m_text.at(m_pos) == u' ')
                    ++m_pos;
            } else {
                m_pos += 2;
            }
            --count;
            continue;
        }
        ++m_pos;
        --count;
    }
}

} // namespace diary
