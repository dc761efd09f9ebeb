#include "platform/htmltextfilter.h"

#include "platform/textutils.h"

#include <QHash>
#include <QRegularExpression>

#include <iterator>
#include <utility>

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

// The ">" that ends the markup at open that is no tag, as a browser reads it: a comment ends
// with "-->", anything else ("<!x", "<?x", "</ x") with the first ">". -1 when the text
// leaves it open.
qsizetype otherMarkupEnd(const QString &text, qsizetype open)
{
    const qsizetype n = text.size();
    if (QStringView(text).mid(open, 4) == u"<!--") {
        // "<!-->" and "<!--->" end at once.
        for (qsizetype end : { open + 4, open + 5 }) {
            if (end < n && text.at(end) == u'>' && (end == open + 4 || text.at(end - 1) == u'-'))
                return end;
        }
        const qsizetype dashes = text.indexOf(QLatin1String("-->"), open + 4);
        return dashes < 0 ? -1 : dashes + 2;
    }
    return text.indexOf(u'>', open + 2);
}

// The named character references a typed or imported text uses: the Latin-1 ones in the
// order of their characters from U+00A0 on, then a few others.
const QHash<QStringView, char16_t> &namedReferences()
{
    static const QHash<QStringView, char16_t> table = [] {
        static const char16_t *const latin1[] = { u"nbsp", u"iexcl", u"cent", u"pound", u"curren",
            u"yen", u"brvbar", u"sect", u"uml", u"copy", u"ordf", u"laquo", u"not", u"shy", u"reg",
            u"macr", u"deg", u"plusmn", u"sup2", u"sup3", u"acute", u"micro", u"para", u"middot",
            u"cedil", u"sup1", u"ordm", u"raquo", u"frac14", u"frac12", u"frac34", u"iquest",
            u"Agrave", u"Aacute", u"Acirc", u"Atilde", u"Auml", u"Aring", u"AElig", u"Ccedil",
            u"Egrave", u"Eacute", u"Ecirc", u"Euml", u"Igrave", u"Iacute", u"Icirc", u"Iuml",
            u"ETH", u"Ntilde", u"Ograve", u"Oacute", u"Ocirc", u"Otilde", u"Ouml", u"times",
            u"Oslash", u"Ugrave", u"Uacute", u"Ucirc", u"Uuml", u"Yacute", u"THORN", u"szlig",
            u"agrave", u"aacute", u"acirc", u"atilde", u"auml", u"aring", u"aelig", u"ccedil",
            u"egrave", u"eacute", u"ecirc", u"euml", u"igrave", u"iacute", u"icirc", u"iuml",
            u"eth", u"ntilde", u"ograve", u"oacute", u"ocirc", u"otilde", u"ouml", u"divide",
            u"oslash", u"ugrave", u"uacute", u"ucirc", u"uuml", u"yacute", u"thorn", u"yuml" };
        static const std::pair<const char16_t *, char16_t> others[] = { { u"quot", 0x22 },
            { u"amp", 0x26 }, { u"apos", 0x27 }, { u"lt", 0x3C }, { u"gt", 0x3E },
            { u"OElig", 0x152 }, { u"oelig", 0x153 }, { u"Scaron", 0x160 }, { u"scaron", 0x161 },
            { u"Yuml", 0x178 }, { u"ndash", 0x2013 }, { u"mdash", 0x2014 }, { u"lsquo", 0x2018 },
            { u"rsquo", 0x2019 }, { u"sbquo", 0x201A }, { u"ldquo", 0x201C }, { u"rdquo", 0x201D },
            { u"bdquo", 0x201E }, { u"dagger", 0x2020 }, { u"bull", 0x2022 }, { u"hellip", 0x2026 },
            { u"permil", 0x2030 }, { u"lsaquo", 0x2039 }, { u"rsaquo", 0x203A },
            { u"euro", 0x20AC }, { u"trade", 0x2122 } };
        QHash<QStringView, char16_t> names;
        for (size_t i = 0; i < std::size(latin1); ++i)
            names.insert(QStringView(latin1[i]), char16_t(0xA0 + i));
        for (const auto &[name, character] : others)
            names.insert(QStringView(name), character);
        return names;
    }();
    return table;
}

} // namespace

bool opensMarkup(QStringView text, qsizetype at)
{
    if (at < 0 || at + 1 >= text.size() || text.at(at) != u'<')
        return false;
    const QChar next = text.at(at + 1);
    return isAsciiLetter(next) || next == u'/' || next == u'!' || next == u'?';
}

qsizetype characterReferenceAt(QStringView text, qsizetype at, QString *character)
{
    if (at < 0 || at >= text.size() || text.at(at) != u'&')
        return 0;
    const qsizetype end = text.indexOf(u';', at + 1);
    if (end < 0 || end - at > 12)
        return 0;
    const QStringView name = text.mid(at + 1, end - at - 1);
    if (name.startsWith(u'#')) {
        bool ok = false;
        const uint code = name.startsWith(u"#x") || name.startsWith(u"#X")
            ? name.mid(2).toUInt(&ok, 16)
            : name.mid(1).toUInt(&ok, 10);
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return 0;
        const char32_t c = code;
        *character = QString::fromUcs4(&c, 1);
        return end - at + 1;
    }
    const auto found = namedReferences().constFind(name);
    if (found == namedReferences().cend())
        return 0;
    *character = QChar(*found);
    return end - at + 1;
}

QString charactersOfReferences(const QString &text)
{
    if (!text.contains(u'&'))
        return text;
    QString plain;
    plain.reserve(text.size());
    QString character;
    for (qsizetype i = 0; i < text.size();) {
        if (const qsizetype length = characterReferenceAt(text, i, &character)) {
            plain += character;
            i += length;
        } else {
            plain += text.at(i++);
        }
    }
    return plain;
}

QString plainTextOf(const QString &html)
{
    return charactersOfReferences(StripTags(html));
}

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

    // A "<" shown as text, as "&lt;".
    const auto asText = [&](qsizetype open) {
        change(open);
        out += QLatin1String("&lt;");
        copied = open + 1;
    };

    const qsizetype n = html.size();
    qsizetype pos = 0;
    for (;;) {
        const qsizetype open = html.indexOf(u'<', pos);
        if (open < 0)
            break;
        pos = open + 1;
        if (!opensMarkup(html, open)) {
            asText(open);
            continue;
        }
        // An end tag reads its name and attributes as a start tag does.
        const qsizetype nameBegin = html.at(open + 1) == u'/' ? open + 2 : open + 1;
        if (nameBegin >= n || !isAsciiLetter(html.at(nameBegin))) {
            const qsizetype close = otherMarkupEnd(html, open);
            const bool comment = QStringView(html).mid(open, 4) == u"<!--";
            const qsizetype inner = html.indexOf(u'<', open + 1);
            if (close < 0 || (!comment && inner >= 0 && inner < close)) {
                asText(open);
                continue;
            }
            if (comment) {
                change(open);
                copied = close + 1;
            }
            pos = close + 1;
            continue;
        }
        qsizetype nameEnd = nameBegin;
        while (nameEnd < n && !isSpace(html.at(nameEnd)) && html.at(nameEnd) != u'/'
            && html.at(nameEnd) != u'>')
            ++nameEnd;

        // First the whole tag, to know that it is closed and holds no "<" outside its values.
        qsizetype scan = nameEnd;
        Attribute attribute;
        bool touched = false;
        bool nested = QStringView(html).mid(nameBegin, nameEnd - nameBegin).contains(u'<');
        while (readAttribute(html, scan, &attribute)) {
            touched = touched || attribute.kind != Attribute::Kind::Other
                || holdsAngle(html, attribute);
            const qsizetype nameStop
                = attribute.valueBegin < 0 ? attribute.end : attribute.valueBegin;
            nested = nested
                || QStringView(html)
                       .mid(attribute.begin, nameStop - attribute.begin)
                       .contains(u'<');
        }
        // A tag or quote left open would take in the markup that follows the text on the
        // page, and with it whatever the next text says; a "<" in a tag's name would let a
        // later look for tags find a tag inside the tag, and put a value into it. Both are
        // shown as text.
        if (scan >= n || nested) {
            asText(open);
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
            // A "<" in the CSS is none of its rules; where the element's tags are left out,
            // as in record texts, it would be a "<" of the text.
            const QString css
                = safeStyle(html.mid(pos, end - pos), &keep).replace(u'<', QLatin1String("&lt;"));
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
