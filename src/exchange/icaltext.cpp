#include "exchange/icaltext.h"

#include "compute/elementids.h"
#include "compute/placeholders.h"
#include "platform/htmltextfilter.h"
#include "records/scanner.h"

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
        const qsizetype close
            = closable && platform::opensMarkup(text, open) ? text.indexOf(u'>', open) : -1;
        if (close < 0 && platform::opensMarkup(text, open))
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
        // A bracket around a value of the day speaks of that value only and goes with it:
        // "Geburtstag (wird <after_start format="years">)", "Sonne (<length_of_day />)".
        const qsizetype opening = out.lastIndexOf(u'(');
        if (opening >= 0 && out.indexOf(u')', opening) < 0) {
            const qsizetype closing = text.indexOf(u')', pos);
            const qsizetype nextOpening = text.indexOf(u'(', pos);
            if (closing >= 0 && (nextOpening < 0 || nextOpening > closing)) {
                out.truncate(opening);
                pos = closing + 1;
            }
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

// The character of the reference at pos ("&auml;", "&#228;", "&#xE4;") into out; the
// position after it, or pos when there is no reference there.
qsizetype decodeReference(QStringView text, qsizetype pos, QString &out)
{
    QString character;
    const qsizetype length = platform::characterReferenceAt(text, pos, &character);
    if (length == 0)
        return pos;
    // A no-break space is a blank to a reader of plain text.
    out += character == QChar(0xA0) ? QStringLiteral(" ") : character;
    return pos + length;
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
        } else if (c == u'<' && platform::opensMarkup(text, pos)) {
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
