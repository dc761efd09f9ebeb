#include "diary/rtftokenizer.h"

#include "platform/cp1252.h"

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

} // namespace

QChar hexCharacter(QChar high, QChar low)
{
    const int h = hexValue(high);
    const int l = hexValue(low);
    if (h < 0 || l < 0)
        return QChar();
    const char byte = char(h * 16 + l);
    const QString decoded = platform::fromCp1252(QByteArray(&byte, 1));
    return decoded.isEmpty() ? QChar() : decoded.at(0);
}

RtfTokenizer::RtfTokenizer(const QString &rtf)
    : m_text(rtf)
{
    m_uc.append(1);
}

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
            m_uc.append(m_uc.last());
            token.kind = RtfToken::GroupOpen;
            return true;
        }
        if (c == u'}') {
            ++m_pos;
            if (m_uc.size() > 1)
                m_uc.removeLast();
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
        case '\r':
        case '\n':
            // A backslash before a line end is a paragraph mark.
            token.kind = RtfToken::Word;
            token.word = QStringLiteral("par");
            return true;
        case '\'': {
            if (m_pos + 2 > n) {
                m_pos = n;
                return false;
            }
            const QChar ch = hexCharacter(m_text.at(m_pos), m_text.at(m_pos + 1));
            m_pos += 2;
            if (ch.isNull() || ch.unicode() == 0)
                return false;
            token.kind = RtfToken::Char;
            token.text = QString(ch);
            return true;
        }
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
    if (m_pos < n && m_text.at(m_pos) == u'-' && m_pos + 1 < n
        && isAsciiDigit(m_text.at(m_pos + 1))) {
        negative = true;
        ++m_pos;
    }
    if (m_pos < n && isAsciiDigit(m_text.at(m_pos))) {
        qint64 value = 0;
        while (m_pos < n && isAsciiDigit(m_text.at(m_pos))) {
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
        m_uc.last() = std::clamp(token.param, 0, 16);
        return true;
    }
    if (token.word == u"u" && token.hasParam) {
        int code = token.param;
        if (code < 0)
            code += 65536;
        const bool usable = code > 0 && code <= 0xFFFF;
        skipFallback(m_uc.last());
        if (!usable)
            return false;
        token = RtfToken();
        token.kind = RtfToken::Char;
        token.text = QString(QChar(char16_t(code)));
        return true;
    }
    return true;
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
