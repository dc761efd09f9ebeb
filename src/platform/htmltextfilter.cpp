#include "platform/htmltextfilter.h"

#include <QRegularExpression>

namespace platform {

namespace {

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A position that lifts an element out of the text's flow, wherever it stands in CSS.
const QRegularExpression &liftingPosition()
{
    static const QRegularExpression pattern(
        QStringLiteral("position\\s*:\\s*(?!static\\b|relative\\b)[^;}\"']*"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// CSS whose meaning a plain look cannot tell: escapes and comments can spell "position"
// any way they like.
bool hidesItsMeaning(QStringView css)
{
    return css.contains(u'\\') || css.contains(QLatin1String("/*"));
}

QString safeStyle(const QString &css, bool *keep)
{
    if (hidesItsMeaning(css)) {
        *keep = false;
        return QString();
    }
    *keep = true;
    QString result = css;
    result.replace(liftingPosition(), QStringLiteral("position:static"));
    return result;
}

struct Attribute
{
    QString name; // lower case
    qsizetype begin = 0; // the attribute's text in the tag, value and quotes included
    qsizetype end = 0;
    qsizetype valueBegin = -1; // the value without its quotes; -1: no value
    qsizetype valueEnd = -1;
};

// Reads the attributes of the opening tag whose name ends at pos, as a browser does:
// quoted values may hold ">" and blanks. Returns the position of the tag's ">", or the
// text's end when the tag or one of its quotes is never closed.
qsizetype readAttributes(const QString &text, qsizetype pos, QList<Attribute> *attributes)
{
    const qsizetype n = text.size();
    while (pos < n) {
        while (pos < n && (isSpace(text.at(pos)) || text.at(pos) == u'/'))
            ++pos;
        if (pos >= n || text.at(pos) == u'>')
            return pos;
        Attribute attribute;
        attribute.begin = pos;
        const qsizetype nameBegin = pos;
        // The first character may be "=", as browsers read it.
        ++pos;
        while (pos < n && !isSpace(text.at(pos)) && text.at(pos) != u'/' && text.at(pos) != u'>'
            && text.at(pos) != u'=')
            ++pos;
        attribute.name = text.mid(nameBegin, pos - nameBegin).toLower();
        qsizetype look = pos;
        while (look < n && isSpace(text.at(look)))
            ++look;
        if (look < n && text.at(look) == u'=') {
            pos = look + 1;
            while (pos < n && isSpace(text.at(pos)))
                ++pos;
            if (pos < n && (text.at(pos) == u'"' || text.at(pos) == u'\'')) {
                const QChar quote = text.at(pos);
                attribute.valueBegin = pos + 1;
                const qsizetype close = text.indexOf(quote, pos + 1);
                attribute.valueEnd = close < 0 ? n : close;
                pos = close < 0 ? n : close + 1;
            } else {
                attribute.valueBegin = pos;
                while (pos < n && !isSpace(text.at(pos)) && text.at(pos) != u'>')
                    ++pos;
                attribute.valueEnd = pos;
            }
        }
        attribute.end = pos;
        attributes->append(attribute);
    }
    return n;
}

} // namespace

QString withoutActionAttributes(const QString &html)
{
    if (!html.contains(u'<'))
        return html;
    QString out;
    out.reserve(html.size());
    const qsizetype n = html.size();
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype open = html.indexOf(u'<', pos);
        if (open < 0 || open + 1 >= n || !isAsciiLetter(html.at(open + 1))) {
            const qsizetype stop = open < 0 ? n : open + 1;
            out += QStringView(html).mid(pos, stop - pos);
            pos = stop;
            continue;
        }
        out += QStringView(html).mid(pos, open - pos);
        qsizetype nameEnd = open + 1;
        while (nameEnd < n && !isSpace(html.at(nameEnd)) && html.at(nameEnd) != u'/'
            && html.at(nameEnd) != u'>')
            ++nameEnd;
        const QString tagName = html.mid(open + 1, nameEnd - open - 1).toLower();
        QList<Attribute> attributes;
        const qsizetype close = readAttributes(html, nameEnd, &attributes);
        if (close >= n) {
            // A tag or quote left open would take in the markup that follows the text on
            // the page, and with it whatever the next text says: it is shown as text.
            out += QLatin1String("&lt;");
            pos = open + 1;
            continue;
        }

        QString tag = html.mid(open, nameEnd - open);
        qsizetype copied = nameEnd;
        for (const Attribute &attribute : attributes) {
            const bool dropped
                = attribute.name == QLatin1String("id") || attribute.name == QLatin1String("name");
            const bool style = attribute.name == QLatin1String("style");
            if (!dropped && !style)
                continue;
            tag += QStringView(html).mid(copied, attribute.begin - copied);
            while (!tag.isEmpty() && isSpace(tag.back()))
                tag.chop(1);
            copied = attribute.end;
            if (dropped || attribute.valueBegin < 0)
                continue;
            const QString value
                = html.mid(attribute.valueBegin, attribute.valueEnd - attribute.valueBegin);
            // A character reference in the value is decoded before the style is read.
            bool keep = !value.contains(u'&');
            const QString safe = keep ? safeStyle(value, &keep) : QString();
            if (keep)
                tag += QStringLiteral(" style=\"") + QString(safe).replace(u'"', u'\'') + u'"';
        }
        const qsizetype tagEnd = close + 1;
        tag += QStringView(html).mid(copied, tagEnd - copied);
        out += tag;
        pos = tagEnd;

        if (tagName == QLatin1String("style") && pos < n) {
            // A style element's content is CSS up to its end tag.
            qsizetype end = html.indexOf(QLatin1String("</style"), pos, Qt::CaseInsensitive);
            if (end < 0)
                end = n;
            bool keep = true;
            const QString css = safeStyle(html.mid(pos, end - pos), &keep);
            if (keep)
                out += css;
            pos = end;
        }
    }
    return out;
}

} // namespace platform
