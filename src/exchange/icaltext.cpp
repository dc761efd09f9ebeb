#include "exchange/icaltext.h"

#include "compute/elementids.h"
#include "compute/placeholders.h"
#include "platform/textutils.h"
#include "records/scanner.h"

#include <QHash>

#include <cmath>

namespace exchange {

using records::CalendarRecord;

namespace {

// The placeholder names in the order in which the text rendering tries them (a tag is the
// placeholder of the first name it holds), and whether the value depends on the day shown.
struct PlaceholderName
{
    QLatin1StringView name;
    bool dependsOnDay;
};

constexpr PlaceholderName PlaceholderNames[] = {
    { QLatin1StringView("after_start"), true },
    { QLatin1StringView("before_start"), true },
    { QLatin1StringView("after_last_occurrence"), true },
    { QLatin1StringView("before_next_occurrence"), true },
    { QLatin1StringView("before_end"), true },
    { QLatin1StringView("start_time"), false },
    { QLatin1StringView("start_date"), false },
    { QLatin1StringView("end_time"), false },
    { QLatin1StringView("end_date"), false },
    { QLatin1StringView("next_occurrence"), true },
    { QLatin1StringView("last_occurrence"), true },
    { QLatin1StringView("sunrise"), true },
    { QLatin1StringView("sunset"), true },
    { QLatin1StringView("length_of_day"), true },
    { QLatin1StringView("dusk"), true },
    { QLatin1StringView("dawn"), true },
    { QLatin1StringView("moonrise"), true },
    { QLatin1StringView("moonset"), true },
    { QLatin1StringView("location"), false },
};

// The spans of time among them: numbers, which an ordinal dot may follow ("40. Geburtstag").
bool isSpan(QLatin1StringView name)
{
    return name.startsWith(QLatin1String("after_")) || name.startsWith(QLatin1String("before_"));
}

const PlaceholderName *placeholderOf(QStringView tag)
{
    for (const PlaceholderName &entry : PlaceholderNames) {
        if (tag.contains(entry.name))
            return &entry;
    }
    return nullptr;
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Whether a "<" at pos begins a tag, as a browser reads it: a letter, "/", "!" or "?" after it.
bool beginsTag(QStringView text, qsizetype pos)
{
    if (pos + 1 >= text.size())
        return false;
    const QChar next = text.at(pos + 1);
    return isAsciiLetter(next) || next == u'/' || next == u'!' || next == u'?';
}

// The placeholders replaced: a fixed value in its place, a value of the day left out with
// the blank that would then stand twice. Other tags stay for the plain-text pass.
QString withFixedPlaceholders(const CalendarRecord &record, const QString &text)
{
    // The values of one occurrence as stored, not of a day of an overnight record.
    QList<CalendarRecord> one { CalendarRecord {}, record };
    one[1].RecurrenceKind = QStringLiteral("none");
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype pos = 0;
    // Once no ">" follows, none follows any later "<" either: a text of many "<" stays quick.
    bool closable = true;
    while (pos < n) {
        const qsizetype open = text.indexOf(u'<', pos);
        if (open < 0)
            break;
        // A comment is no placeholder, whatever it holds; the plain-text pass drops it.
        if (QStringView(text).mid(open).startsWith(QLatin1String("<!--"))) {
            const qsizetype end = text.indexOf(QLatin1String("-->"), open + 4);
            const qsizetype after = end < 0 ? n : end + 3;
            out += QStringView(text).mid(pos, after - pos);
            pos = after;
            continue;
        }
        const qsizetype close = closable && beginsTag(text, open) ? text.indexOf(u'>', open) : -1;
        if (close < 0 && beginsTag(text, open))
            closable = false;
        if (close < 0) {
            out += QStringView(text).mid(pos, open + 1 - pos);
            pos = open + 1;
            continue;
        }
        out += QStringView(text).mid(pos, open - pos);
        pos = close + 1;
        const QString tag = text.mid(open, close - open + 1);
        const PlaceholderName *placeholder = placeholderOf(tag);
        if (!placeholder) {
            out += tag;
            continue;
        }
        if (!placeholder->dependsOnDay) {
            QString work = tag;
            QString value = tag;
            compute::ExpandPlaceholder(one, 1, std::floor(record.StartDate), work, value, tag);
            out += records::trimBlanks(value);
            continue;
        }
        // "(<after_start format="years">. Geburtstag)": the ordinal's dot goes with its number.
        if (isSpan(placeholder->name) && pos + 1 < n && text.at(pos) == u'.'
            && text.at(pos + 1) == u' ')
            ++pos;
        // Brackets left empty go too: "Sonne (<length_of_day />)".
        if (out.endsWith(u'(') && pos < n && text.at(pos) == u')') {
            out.chop(1);
            ++pos;
        }
        // No blank twice, none before a punctuation mark or after an opening bracket.
        const bool blankBefore = out.endsWith(u' ');
        const bool blankAfter = pos < n && text.at(pos) == u' ';
        if (blankBefore && blankAfter)
            ++pos;
        else if (blankBefore && (pos >= n || QStringView(u".,;:!?)").contains(text.at(pos))))
            out.chop(1);
        else if (blankAfter && (out.isEmpty() || out.endsWith(u'(') || out.endsWith(u'\n')))
            ++pos;
    }
    out += QStringView(text).mid(pos);
    return out;
}

// Named character references: the Latin-1 ones in the order of their characters from
// U+00A0 on, then the few others that typed texts use.
const QHash<QString, char32_t> &namedReferences()
{
    static const QHash<QString, char32_t> names = [] {
        QHash<QString, char32_t> table;
        const QStringList latin1 = QStringLiteral(
            "nbsp iexcl cent pound curren yen brvbar sect uml copy ordf laquo not shy reg macr "
            "deg plusmn sup2 sup3 acute micro para middot cedil sup1 ordm raquo frac14 frac12 "
            "frac34 iquest Agrave Aacute Acirc Atilde Auml Aring AElig Ccedil Egrave Eacute "
            "Ecirc Euml Igrave Iacute Icirc Iuml ETH Ntilde Ograve Oacute Ocirc Otilde Ouml "
            "times Oslash Ugrave Uacute Ucirc Uuml Yacute THORN szlig agrave aacute acirc "
            "atilde auml aring aelig ccedil egrave eacute ecirc euml igrave iacute icirc iuml "
            "eth ntilde ograve oacute ocirc otilde ouml divide oslash ugrave uacute ucirc uuml "
            "yacute thorn yuml")
                                       .split(u' ');
        for (qsizetype i = 0; i < latin1.size(); ++i)
            table.insert(latin1.at(i), char32_t(0xA0 + i));
        const std::pair<const char *, char32_t> others[] = { { "quot", 0x22 }, { "amp", 0x26 },
            { "apos", 0x27 }, { "lt", 0x3C }, { "gt", 0x3E }, { "OElig", 0x152 },
            { "oelig", 0x153 }, { "Scaron", 0x160 }, { "scaron", 0x161 }, { "Yuml", 0x178 },
            { "ndash", 0x2013 }, { "mdash", 0x2014 }, { "lsquo", 0x2018 }, { "rsquo", 0x2019 },
            { "sbquo", 0x201A }, { "ldquo", 0x201C }, { "rdquo", 0x201D }, { "bdquo", 0x201E },
            { "dagger", 0x2020 }, { "bull", 0x2022 }, { "hellip", 0x2026 }, { "permil", 0x2030 },
            { "lsaquo", 0x2039 }, { "rsaquo", 0x203A }, { "euro", 0x20AC }, { "trade", 0x2122 } };
        for (const auto &[name, character] : others)
            table.insert(QString::fromLatin1(name), character);
        return table;
    }();
    return names;
}

// The character of the reference at pos ("&auml;", "&#228;", "&#xE4;") into out; the
// position after it, or pos when there is no reference there.
qsizetype decodeReference(QStringView text, qsizetype pos, QString &out)
{
    // No reference is longer; looking further would make a text of many "&" slow.
    const qsizetype semicolon = text.mid(pos + 1, 12).indexOf(u';');
    if (semicolon < 0)
        return pos;
    const qsizetype end = pos + 1 + semicolon;
    const QStringView body = text.mid(pos + 1, end - pos - 1);
    if (body.startsWith(u'#')) {
        const QString reference = text.mid(pos, end - pos + 1).toString();
        const QString decoded = platform::decodeCharacterReferences(reference);
        if (decoded == reference)
            return pos;
        out += decoded;
        return end + 1;
    }
    const auto found = namedReferences().constFind(body.toString());
    if (found == namedReferences().cend())
        return pos;
    // A no-break space is a blank to a reader of plain text.
    const char32_t character = *found == 0xA0 ? U' ' : *found;
    out += QString::fromUcs4(&character, 1);
    return end + 1;
}

bool isBlockTag(const QString &name)
{
    static const QStringList blocks { QStringLiteral("p"), QStringLiteral("div"),
        QStringLiteral("li"), QStringLiteral("tr"), QStringLiteral("h1"), QStringLiteral("h2"),
        QStringLiteral("h3"), QStringLiteral("h4"), QStringLiteral("h5"), QStringLiteral("h6"),
        QStringLiteral("blockquote"), QStringLiteral("pre"), QStringLiteral("table"),
        QStringLiteral("ul"), QStringLiteral("ol"), QStringLiteral("dl"), QStringLiteral("dt"),
        QStringLiteral("dd"), QStringLiteral("hr") };
    return blocks.contains(name);
}

} // namespace

QString htmlToPlainText(const QString &html)
{
    const QStringView text(html);
    const qsizetype n = text.size();
    QString out;
    out.reserve(n);
    const auto lineBreak = [&out](bool always) {
        if (always || (!out.isEmpty() && !out.endsWith(u'\n')))
            out += u'\n';
    };
    qsizetype pos = 0;
    // Once no ">" follows, none follows any later "<" either: a text of many "<" stays quick.
    bool closable = true;
    while (pos < n) {
        const QChar c = text.at(pos);
        if (c == u'&') {
            const qsizetype after = decodeReference(text, pos, out);
            if (after > pos) {
                pos = after;
                continue;
            }
        } else if (c == u'\r') {
            out += u'\n';
            pos += pos + 1 < n && text.at(pos + 1) == u'\n' ? 2 : 1;
            continue;
        } else if (c == u'<' && beginsTag(text, pos)) {
            if (text.mid(pos).startsWith(QLatin1String("<!--"))) {
                const qsizetype end = text.indexOf(QLatin1String("-->"), pos + 4);
                pos = end < 0 ? n : end + 3;
                continue;
            }
            const qsizetype close = closable ? text.indexOf(u'>', pos) : -1;
            closable = close >= 0;
            if (close >= 0) {
                const bool closing = text.at(pos + 1) == u'/';
                qsizetype nameEnd = pos + (closing ? 2 : 1);
                while (nameEnd < close
                    && (isAsciiLetter(text.at(nameEnd)) || text.at(nameEnd).isDigit()))
                    ++nameEnd;
                const qsizetype nameBegin = pos + (closing ? 2 : 1);
                const QString name = text.mid(nameBegin, nameEnd - nameBegin).toString().toLower();
                pos = close + 1;
                if (name == QLatin1String("br")) {
                    lineBreak(true);
                } else if (isBlockTag(name)) {
                    lineBreak(false);
                } else if (!closing
                    && (name == QLatin1String("style") || name == QLatin1String("script"))) {
                    // Their content is no text.
                    const qsizetype end
                        = html.indexOf(QStringLiteral("</") + name, pos, Qt::CaseInsensitive);
                    const qsizetype endClose = end < 0 ? -1 : html.indexOf(u'>', end);
                    pos = endClose < 0 ? n : endClose + 1;
                }
                continue;
            }
        }
        out += c;
        ++pos;
    }
    return out;
}

QString exportPlainText(const CalendarRecord &record, const QString &stored)
{
    if (stored.isEmpty())
        return QString();
    QString text = withFixedPlaceholders(record, stored);
    // A wiki link becomes an anchor around its visible text, which the next pass keeps.
    if (text.contains(QLatin1String("[[")))
        compute::ExpandWikiLinks(text);
    text = htmlToPlainText(text);
    // Blanks at the ends of lines are nothing to a reader; so are empty lines at the ends.
    QStringList lines = text.split(u'\n');
    for (QString &line : lines) {
        while (line.endsWith(u' ') || line.endsWith(u'\t'))
            line.chop(1);
    }
    return lines.join(u'\n').trimmed();
}

} // namespace exchange
