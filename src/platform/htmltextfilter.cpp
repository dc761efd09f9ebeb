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

// Declarations that move or enlarge a box beyond its place in the text (a scaled or shifted
// element, or one pulled over its neighbours by a negative margin), so that it could lie
// over the page and catch clicks meant for the program's own elements.
const QRegularExpression &coveringDeclaration()
{
    static const QRegularExpression pattern(
        QStringLiteral("(?<![\\w-])(?:-[a-z]+-)?(?:transform|translate|scale|rotate|zoom|"
                       "perspective)\\s*:[^;}\"']*"
                       "|(?<![\\w-])margin[\\w-]*\\s*:[^;}\"']*-\\s*[0-9.][^;}\"']*"),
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
    result.remove(coveringDeclaration());
    return result;
}

// An attribute of a tag: its whole text (value and quotes included) and its value.
struct Attribute
{
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype valueBegin = -1; // without the quotes; -1: no value
    qsizetype valueEnd = -1;
    enum class Kind { Other, Action, Style } kind = Kind::Other;
};

bool holdsAngle(const QString &text, const Attribute &attribute)
{
    if (attribute.valueBegin < 0)
        return false;
    const QStringView value
        = QStringView(text).mid(attribute.valueBegin, attribute.valueEnd - attribute.valueBegin);
    return value.contains(u'<') || value.contains(u'>');
}

bool nameIs(QStringView name, QLatin1StringView wanted)
{
    return name.compare(wanted, Qt::CaseInsensitive) == 0;
}

// Reads the next attribute of a tag from pos, as a browser does: quoted values may hold
// ">" and blanks. False at the tag's ">" (pos then stands on it) or, with pos at the text's
// end, when the tag or one of its quotes is never closed.
bool readAttribute(const QString &text, qsizetype &pos, Attribute *attribute)
{
    const qsizetype n = text.size();
    while (pos < n && (isSpace(text.at(pos)) || text.at(pos) == u'/'))
        ++pos;
    if (pos >= n || text.at(pos) == u'>')
        return false;
    attribute->begin = pos;
    attribute->valueBegin = attribute->valueEnd = -1;
    const qsizetype nameBegin = pos;
    // The first character may be "=", as browsers read it.
    ++pos;
    while (pos < n && !isSpace(text.at(pos)) && text.at(pos) != u'/' && text.at(pos) != u'>'
        && text.at(pos) != u'=')
        ++pos;
    const QStringView name = QStringView(text).mid(nameBegin, pos - nameBegin);
    attribute->kind
        = nameIs(name, QLatin1StringView("id")) || nameIs(name, QLatin1StringView("name"))
        ? Attribute::Kind::Action
        : nameIs(name, QLatin1StringView("style")) ? Attribute::Kind::Style
                                                   : Attribute::Kind::Other;
    qsizetype look = pos;
    while (look < n && isSpace(text.at(look)))
        ++look;
    if (look < n && text.at(look) == u'=') {
        pos = look + 1;
        while (pos < n && isSpace(text.at(pos)))
            ++pos;
        if (pos < n && (text.at(pos) == u'"' || text.at(pos) == u'\'')) {
            const qsizetype close = text.indexOf(text.at(pos), pos + 1);
            attribute->valueBegin = pos + 1;
            attribute->valueEnd = close < 0 ? n : close;
            pos = close < 0 ? n : close + 1;
        } else {
            attribute->valueBegin = pos;
            while (pos < n && !isSpace(text.at(pos)) && text.at(pos) != u'>')
                ++pos;
            attribute->valueEnd = pos;
        }
    }
    attribute->end = pos;
    return true;
}

} // namespace

QString withoutActionAttributes(const QString &html)
{
    if (!html.contains(u'<'))
        return html;
    // Built only from the first change on: most texts need none and come back shared.
    QString out;
    qsizetype copied = 0; // html[0, copied) is in out
    bool changed = false;
    const auto change = [&](qsizetype upTo) {
        if (!changed) {
            out.reserve(html.size());
            changed = true;
        }
        out += QStringView(html).mid(copied, upTo - copied);
    };

    const qsizetype n = html.size();
    qsizetype pos = 0;
    for (;;) {
        const qsizetype open = html.indexOf(u'<', pos);
        if (open < 0 || open + 1 >= n)
            break;
        pos = open + 1;
        if (!isAsciiLetter(html.at(open + 1)))
            continue;
        qsizetype nameEnd = open + 1;
        while (nameEnd < n && !isSpace(html.at(nameEnd)) && html.at(nameEnd) != u'/'
            && html.at(nameEnd) != u'>')
            ++nameEnd;

        // First the whole tag, to know that it is closed.
        qsizetype scan = nameEnd;
        Attribute attribute;
        bool touched = false;
        while (readAttribute(html, scan, &attribute))
            touched = touched || attribute.kind != Attribute::Kind::Other
                || holdsAngle(html, attribute);
        if (scan >= n) {
            // A tag or quote left open would take in the markup that follows the text on
            // the page, and with it whatever the next text says: it is shown as text.
            change(open);
            out += QLatin1String("&lt;");
            copied = open + 1;
            continue;
        }
        const qsizetype close = scan;

        if (touched) {
            change(nameEnd);
            copied = nameEnd;
            qsizetype at = nameEnd;
            while (readAttribute(html, at, &attribute)) {
                if (attribute.kind == Attribute::Kind::Other) {
                    if (holdsAngle(html, attribute)) {
                        // The value keeps its meaning (a browser decodes the references),
                        // but no later look for "<" and ">" can take a part of it for a tag.
                        out += QStringView(html).mid(copied, attribute.valueBegin - copied);
                        QString value = html.mid(
                            attribute.valueBegin, attribute.valueEnd - attribute.valueBegin);
                        value.replace(u'<', QLatin1String("&lt;"));
                        value.replace(u'>', QLatin1String("&gt;"));
                        out += value;
                        copied = attribute.valueEnd;
                    }
                    continue;
                }
                out += QStringView(html).mid(copied, attribute.begin - copied);
                while (!out.isEmpty() && isSpace(out.back()))
                    out.chop(1);
                copied = attribute.end;
                if (attribute.kind == Attribute::Kind::Action || attribute.valueBegin < 0)
                    continue;
                const QString value
                    = html.mid(attribute.valueBegin, attribute.valueEnd - attribute.valueBegin);
                // A character reference in the value is decoded before the style is read.
                bool keep = !value.contains(u'&');
                const QString safe = keep ? safeStyle(value, &keep) : QString();
                if (keep)
                    out += QStringLiteral(" style=\"") + QString(safe).replace(u'"', u'\'') + u'"';
            }
        }
        pos = close + 1;

        const QStringView tagName = QStringView(html).mid(open + 1, nameEnd - open - 1);
        if (nameIs(tagName, QLatin1StringView("style")) && pos < n) {
            // A style element's content is CSS up to its end tag.
            qsizetype end = html.indexOf(QLatin1String("</style"), pos, Qt::CaseInsensitive);
            if (end < 0)
                end = n;
            bool keep = true;
            const QString css = safeStyle(html.mid(pos, end - pos), &keep);
            if (!keep || css.size() != end - pos
                || QStringView(css) != QStringView(html).mid(pos, end - pos)) {
                change(pos);
                if (keep)
                    out += css;
                copied = end;
            }
            pos = end;
        }
    }
    if (!changed)
        return html;
    out += QStringView(html).mid(copied);
    return out;
}

} // namespace platform
