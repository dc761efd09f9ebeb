#include "exchange/icaltext.h"

#include "compute/elementids.h"
#include "exchange/icalsentences.h"
#include "platform/htmltextfilter.h"

namespace exchange {

using records::CalendarRecord;

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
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

QString exportPlainText(
    const CalendarRecord &record, const QString &stored, const QList<platform::OleDate> &days)
{
    if (stored.isEmpty())
        return QString();
    QString text = withPlaceholdersOfEveryDay(record, stored, days);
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
