#include "platform/textutils.h"

#include "platform/htmltextfilter.h"
#include "platform/messages.h"
#include "platform/safefile.h"

#include <QFileInfo>

#include <optional>

namespace platform {

QString ColorToHTML(qint32 color)
{
    const quint32 value = quint32(color);
    const quint32 red = value & 0xFF;
    const quint32 green = (value >> 8) & 0xFF;
    const quint32 blue = (value >> 16) & 0xFF;
    return QStringLiteral("#%1")
        .arg((red << 16) | (green << 8) | blue, 6, 16, QLatin1Char('0'))
        .toUpper();
}

bool caseFoldedUnits(QStringView text, QString &folded)
{
    folded.resize(text.size());
    QChar *out = folded.data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            *out++ = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
        else if (c.isSurrogate())
            return false;
        else
            *out++ = c.toCaseFolded();
    }
    return true;
}

bool HighlightShortWays = true;

const QString &HighlightOpening()
{
    static const QString open
        = QStringLiteral("<span style=\"color:black; background-color:yellow;\">");
    return open;
}

namespace {

bool isReferenceUnit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
        || u == u'#';
}

// Whether `at` lies strictly inside a character reference of the page ("&amp;", "&#39;",
// "&auml;"): a mark there would split it, and the page would show its letters.
bool insideReference(QStringView text, qsizetype at)
{
    constexpr qsizetype longest = 32;
    qsizetype amp = at - 1;
    while (amp >= 0 && at - amp <= longest && text[amp] != u'&' && isReferenceUnit(text[amp]))
        --amp;
    if (amp < 0 || at - amp > longest || text[amp] != u'&')
        return false;
    qsizetype end = amp + 1;
    while (end < text.size() && end - amp <= longest && isReferenceUnit(text[end]))
        ++end;
    return end > amp + 1 && end < text.size() && text[end] == u';' && at <= end;
}

// Whether marking [begin, end) would split a character reference.
bool splitsReference(QStringView text, qsizetype begin, qsizetype end)
{
    return insideReference(text, begin) || (end < text.size() && insideReference(text, end));
}

// Replaces each hit in the growing text and searches on behind it: every hit costs a copy
// of the rest of the text.
QString highlightInPlace(const QString &text, const QString &search, const QString &open)
{
    static const QString close = QStringLiteral("</span>");
    QString result = text;
    qsizetype pos = 0;
    while (pos < result.size()) {
        const qsizetype hit = result.indexOf(search, pos, Qt::CaseInsensitive);
        if (hit < 0)
            break;
        // A ">" before any "<" means the hit lies inside a tag.
        const qsizetype nextOpen = result.indexOf(u'<', hit);
        const qsizetype nextClose = result.indexOf(u'>', hit);
        if (nextClose >= 0 && (nextOpen < 0 || nextClose < nextOpen)) {
            pos = hit + 1;
            continue;
        }
        if (splitsReference(result, hit, hit + search.size())) {
            pos = hit + 1;
            continue;
        }
        const QString found = result.mid(hit, search.size());
        result.replace(hit, search.size(), open + found + close);
        // Go on at the last character of the inserted "</span>".
        pos = hit + open.size() + found.size() + close.size() - 1;
    }
    return result;
}

} // namespace

QString HighlightSearchText(const QString &text, const QString &search, const QString &open)
{
    if (text.isEmpty() || search.isEmpty())
        return text;
    if (!HighlightShortWays)
        return highlightInPlace(text, search, open);
    // One pass over the text as it was: the search in place goes on at the last character of
    // the "</span>" it inserted, where only a search text that begins with ">" can match, and
    // such a hit counts as inside a tag; so it goes on behind the hit in the text as it was,
    // and what lies behind a hit is the same in both. The next "<" and ">" are looked up only
    // once a hit has passed them.
    static const QString close = QStringLiteral("</span>");
    QString result;
    qsizetype copied = 0;
    qsizetype from = 0;
    qsizetype nextOpen = -2; // -2: not looked up yet
    qsizetype nextClose = -2;
    // Folding keeps every unit in its place, so the folded texts' hits are the hits.
    static QString foldedText;
    static QString foldedSearch;
    const bool folded = caseFoldedUnits(search, foldedSearch) && caseFoldedUnits(text, foldedText);
    const bool mayHoldReferences = text.contains(u'&');
    for (;;) {
        const qsizetype hit = folded ? foldedText.indexOf(foldedSearch, from)
                                     : text.indexOf(search, from, Qt::CaseInsensitive);
        if (hit < 0)
            break;
        if (nextOpen != -1 && nextOpen < hit)
            nextOpen = text.indexOf(u'<', hit);
        if (nextClose != -1 && nextClose < hit)
            nextClose = text.indexOf(u'>', hit);
        if (nextClose >= 0 && (nextOpen < 0 || nextClose < nextOpen)) {
            from = hit + 1;
            continue;
        }
        if (mayHoldReferences && splitsReference(text, hit, hit + search.size())) {
            from = hit + 1;
            continue;
        }
        if (result.isEmpty())
            result.reserve(text.size() + 8 * (open.size() + close.size()));
        result.append(QStringView(text).mid(copied, hit - copied));
        result.append(open);
        result.append(QStringView(text).mid(hit, search.size()));
        result.append(close);
        copied = hit + search.size();
        from = copied;
    }
    if (copied == 0)
        return text;
    result.append(QStringView(text).mid(copied));
    return result;
}

bool StripTagsShortWays = true;

namespace {

// The text without its tags in one pass, where that gives what taking tag by tag out of the
// whole text gives: every "<" opens a tag and no tag holds another "<". Then no text of a tag
// stands anywhere but where a tag is taken out, and taking one out joins no "<" with what
// follows it. Null where the text is not of that kind.
std::optional<QString> withoutTagsInOnePass(const QString &text)
{
    const qsizetype n = text.size();
    QString result;
    qsizetype copied = 0;
    qsizetype at = text.indexOf(u'<');
    while (at >= 0) {
        if (!opensMarkup(text, at))
            return std::nullopt;
        const qsizetype end = text.indexOf(u'>', at);
        if (end < 0)
            break; // an unclosed tag ends the stripping; the rest stays
        const qsizetype next = text.indexOf(u'<', at + 1);
        if (next >= 0 && next < end)
            return std::nullopt;
        if (result.isEmpty())
            result.reserve(n);
        result.append(QStringView(text).mid(copied, at - copied));
        copied = end + 1;
        at = next;
    }
    if (copied == 0)
        result = text;
    else
        result.append(QStringView(text).mid(copied));
    // Runs of blanks become one blank.
    if (!result.contains(QLatin1String("  ")))
        return result;
    QString collapsed;
    collapsed.reserve(result.size());
    for (const QChar c : std::as_const(result)) {
        if (c == u' ' && !collapsed.isEmpty() && collapsed.back() == u' ')
            continue;
        collapsed.append(c);
    }
    return collapsed;
}

} // namespace

QString StripTags(const QString &text)
{
    if (StripTagsShortWays) {
        if (std::optional<QString> stripped = withoutTagsInOnePass(text))
            return *stripped;
    }
    QString result = text;
    qsizetype from = 0;
    for (;;) {
        // A less-than sign ("a < b") begins no tag and stays.
        qsizetype start = result.indexOf(u'<', from);
        while (start >= 0 && !opensMarkup(result, start))
            start = result.indexOf(u'<', start + 1);
        if (start < 0)
            break;
        const qsizetype end = result.indexOf(u'>', start);
        if (end < 0)
            break;
        result.remove(result.mid(start, end - start + 1));
        // What stands before the tag was no markup; only its last "<" can begin some now.
        from = std::max<qsizetype>(0, start - 1);
    }
    while (result.contains(QLatin1String("  ")))
        result.replace(QLatin1String("  "), QLatin1String(" "));
    return result;
}

QString TitleAttribute(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1String("<br>"), QLatin1String("&#13;"));
    escaped = StripTags(escaped);
    escaped.replace(u'\'', QLatin1String("&#39;"));
    escaped.replace(u'"', QLatin1String("&#34;"));
    if (escaped.trimmed() == QLatin1String("&#13;"))
        return QString();
    return QStringLiteral("title='") + escaped + u'\'';
}

QString TrimNull(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    QString result = nul >= 0 ? text.left(nul) : text;
    qsizetype begin = 0;
    qsizetype end = result.size();
    while (begin < end && result.at(begin) == u' ')
        ++begin;
    while (end > begin && result.at(end - 1) == u' ')
        --end;
    return result.mid(begin, end - begin);
}

QString CapitalizeFirst(const QString &text)
{
    if (text.isEmpty())
        return text;
    // Upper-casing a single character may give two (ß), so the first character is
    // upper-cased as a text of its own.
    const qsizetype first = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return text.left(first).toUpper() + text.mid(first);
}

QString FileNameOfPath(const QString &path)
{
    const qsizetype separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(separator + 1);
}

QString ChooseIcon(const QString &currentPath, const OpenFileDialog &openDialog)
{
    if (!currentPath.isEmpty()) {
        const ui::Answer answer = ui::MsgBox(
            QStringLiteral("Icon löschen?"), ui::Buttons::YesNoCancel, ui::Icon::Question);
        if (answer == ui::Answer::Yes)
            return QString();
        if (answer != ui::Answer::No)
            return currentPath;
    }
    FileDialogRequest request;
    request.title = QStringLiteral("Icon auswählen");
    if (!currentPath.isEmpty())
        request.initialFolder = QFileInfo(currentPath).absolutePath();
    request.fileName = currentPath;
    request.filter = QStringLiteral("Bild Dateien (*.gif; *.png; *.jpg)|*.gif;*.png;*.jpg|");
    if (!openDialog)
        return currentPath;
    const std::optional<QString> chosen = openDialog(request);
    // A cancelled dialog keeps the current icon, without a message.
    if (!chosen)
        return currentPath;
    if (refuseUnreadableFile(*chosen, QStringLiteral("Icon auswählen")))
        return QString();
    return *chosen;
}

QString decodeCharacterReferences(const QString &text)
{
    if (!text.contains(QLatin1String("&#")))
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) == u'&' && i + 2 < text.size() && text.at(i + 1) == u'#') {
            const bool hex = text.at(i + 2) == u'x' || text.at(i + 2) == u'X';
            const qsizetype digitsFrom = i + (hex ? 3 : 2);
            const qsizetype end = text.indexOf(u';', digitsFrom);
            if (end > digitsFrom && end - digitsFrom <= 8) {
                bool ok = false;
                const uint code = text.mid(digitsFrom, end - digitsFrom).toUInt(&ok, hex ? 16 : 10);
                if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                    const char32_t character = code;
                    result += QString::fromUcs4(&character, 1);
                    i = end + 1;
                    continue;
                }
            }
        }
        result += text.at(i);
        ++i;
    }
    return result;
}

} // namespace platform
