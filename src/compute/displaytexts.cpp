#include "compute/displaytexts.h"

#include "compute/elementids.h"
#include "compute/occurrences.h"
#include "compute/placeholders.h"
#include "platform/htmltextfilter.h"
#include "platform/unitsearch.h"
#include "records/scanner.h"

#include <algorithm>
#include <cmath>

namespace compute {

namespace {

using platform::OleDate;
using records::CalendarRecord;

// "hh:mm" of the time of day, as the pattern "hh:mm" gives it, written at `at`; returns the
// position after it.
QChar *writeClockTime(QChar *at, OleDate time)
{
    // The second of the day as the date layer rounds it, without its general split.
    constexpr qint64 SecondsPerDay = 86400;
    qint64 second;
    if (time >= 0 && time < 1.0e8) {
        // Positive: rounded half up as llround does, in whole numbers, without the call.
        const double seconds = time * double(SecondsPerDay);
        quint64 total = quint64(seconds);
        if (seconds - double(total) >= 0.5)
            ++total;
        second = qint64(total % quint64(SecondsPerDay));
    } else {
        const double value = std::isfinite(time) ? std::clamp(time, -1.0e8, 1.0e8) : 0.0;
        const qint64 total = std::llround(value * double(SecondsPerDay));
        second = ((total % SecondsPerDay) + SecondsPerDay) % SecondsPerDay;
    }
    const int hour = int(second / 3600);
    const int minute = int(second / 60 % 60);
    *at++ = QChar(u'0' + hour / 10);
    *at++ = QChar(u'0' + hour % 10);
    *at++ = QChar(u':');
    *at++ = QChar(u'0' + minute / 10);
    *at++ = QChar(u'0' + minute % 10);
    return at;
}

QChar *writeLatin1(QChar *at, const char *text)
{
    while (*text)
        *at++ = QLatin1Char(*text++);
    return at;
}

// "08:15 " or, with the end time, "08:15 - 09:30 : ". An overnight record shown for its
// second day starts at midnight; shown for its first day it ends at midnight when its end
// time lies before its start time. Written at `prefix` (room for 24 characters); returns
// the position after it.
QChar *writeTimePrefix(QChar *prefix, const CalendarRecord &record)
{
    QChar *at = prefix;
    const bool overnight = kindIs(record.RecurrenceKind, QLatin1StringView("overnight"));
    // Only an overnight record asks which of its days is shown.
    const bool sameDay
        = overnight && std::floor(record.LastOccurrence) == std::floor(record.NextOccurrence);
    if (overnight && !sameDay) {
        at = writeLatin1(at, "00:00 ");
    } else {
        at = writeClockTime(at, record.StartTime);
        *at++ = u' ';
    }
    if (record.AddEndTime == records::True) {
        if (overnight && sameDay && record.EndTime < record.StartTime) {
            at = writeLatin1(at, "- 23:59 : ");
        } else {
            at = writeLatin1(at, "- ");
            at = writeClockTime(at, record.EndTime);
            at = writeLatin1(at, " : ");
        }
    }
    return at;
}

// Appended in place: every record of a rebuild has one.
void appendTimePrefix(QString &out, const CalendarRecord &record)
{
    QChar prefix[24];
    out.append(prefix, writeTimePrefix(prefix, record) - prefix);
}

// The time prefix and the text in one new text of their exact length.
QString withTimePrefix(const CalendarRecord &record, const QString &text)
{
    QChar prefix[24];
    const qsizetype length = writeTimePrefix(prefix, record) - prefix;
    QString display(length + text.size(), Qt::Uninitialized);
    QChar *out = display.data();
    std::copy(prefix, prefix + length, out);
    std::copy(text.cbegin(), text.cend(), out + length);
    return display;
}

// Whether the text holds "[[", looked for by its "[": a search for the pair costs more.
bool holdsLinkOpening(QStringView text)
{
    for (qsizetype at = platform::findUnit(text, u'['); at >= 0 && at + 1 < text.size();
         at = platform::findUnit(text, u'[', at + 1)) {
        if (text.at(at + 1) == u'[')
            return true;
    }
    return false;
}

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isNameCharacter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
        || c == u'_' || c == u'-' || c == u':';
}

// Whether the filter of action attributes (platform::withoutActionAttributes) leaves the text
// as it is, told in one plain look: every "<" begins a tag or a plain end tag ("</b>"), every
// tag is closed, its name is no style element's (whose content the filter reads as CSS), and
// its attributes are plain names other than id, name and style, with values that hold no "<"
// or ">". A less-than sign, a comment and anything else unusual take the filter's own way,
// so a "true" is always right; most texts ("<br/>", "<b>fett</b>", placeholders with their
// formats) are told here without the filter's copies.
bool filterKeepsText(QStringView text)
{
    const qsizetype n = text.size();
    const char16_t *p = text.utf16();
    const auto isLetter
        = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    // The names are ASCII here: a lowered letter is the letter with 0x20 set.
    const auto nameIs = [p](qsizetype begin, qsizetype end, const char *word) {
        for (qsizetype i = begin; i < end; ++i, ++word) {
            if (*word == 0 || char16_t(p[i] | 0x20) != char16_t(*word))
                return false;
        }
        return *word == 0;
    };
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = platform::findUnit(text, u'<', from);
        if (open < 0)
            return true;
        // A "<" at the end is a less-than sign, which the filter writes as "&lt;".
        if (open + 1 >= n)
            return false;
        if (p[open + 1] == u'/') {
            // An end tag: its name, blanks and its ">".
            qsizetype at = open + 2;
            if (at >= n || !isLetter(p[at]))
                return false;
            while (at < n && isNameCharacter(p[at]))
                ++at;
            while (at < n && isBlank(p[at]))
                ++at;
            if (at >= n || p[at] != u'>')
                return false;
            from = at + 1;
            continue;
        }
        if (!isLetter(p[open + 1]))
            return false;
        qsizetype at = open + 1;
        while (at < n && isNameCharacter(p[at]))
            ++at;
        if (at < n && !isBlank(p[at]) && p[at] != u'/' && p[at] != u'>')
            return false;
        if (nameIs(open + 1, at, "style"))
            return false;
        for (;;) {
            while (at < n && (isBlank(p[at]) || p[at] == u'/'))
                ++at;
            if (at >= n)
                return false;
            if (p[at] == u'>')
                break;
            const qsizetype nameBegin = at;
            if (!isLetter(p[at]) && p[at] != u'_')
                return false;
            while (at < n && isNameCharacter(p[at]))
                ++at;
            if (at < n && !isBlank(p[at]) && p[at] != u'/' && p[at] != u'>' && p[at] != u'=')
                return false;
            if (nameIs(nameBegin, at, "id") || nameIs(nameBegin, at, "name")
                || nameIs(nameBegin, at, "style"))
                return false;
            qsizetype look = at;
            while (look < n && isBlank(p[look]))
                ++look;
            if (look >= n || p[look] != u'=')
                continue;
            at = look + 1;
            while (at < n && isBlank(p[at]))
                ++at;
            if (at < n && (p[at] == u'"' || p[at] == u'\'')) {
                const char16_t quote = p[at];
                for (++at; at < n && p[at] != quote; ++at) {
                    if (p[at] == u'<' || p[at] == u'>')
                        return false;
                }
                if (at >= n)
                    return false;
                ++at;
            } else {
                while (at < n && !isBlank(p[at]) && p[at] != u'>') {
                    if (p[at] == u'<')
                        return false;
                    ++at;
                }
            }
        }
        from = at + 1;
    }
}

// Whether every "<" of the text begins a line break "<br>" or "<br/>" and the text holds no
// "[": such a text is shown as it is (the filter keeps it, the line breaks stay, there is no
// placeholder and no wiki link), so it needs none of the passes of a text with tags. Most
// long texts are of this kind. Told with a search for each "<" and one for "[".
bool onlyLineBreakTags(QStringView text, qsizetype firstOpen)
{
    const qsizetype n = text.size();
    for (qsizetype open = firstOpen; open >= 0; open = platform::findUnit(text, u'<', open)) {
        if (open + 3 < n && text.at(open + 1) == u'b' && text.at(open + 2) == u'r') {
            if (text.at(open + 3) == u'>') {
                open += 4;
                continue;
            }
            if (open + 4 < n && text.at(open + 3) == u'/' && text.at(open + 4) == u'>') {
                open += 5;
                continue;
            }
        }
        return false;
    }
    return !platform::holdsUnit(text, u'[');
}

} // namespace

bool DisplayTextShortWays = true;

QString buildDisplayText(QList<CalendarRecord> &records, qint32 index, const QString &stored,
    OleDate refDate, bool noTimePrefix)
{
    const bool withPrefix = !noTimePrefix && records.at(index).AddTime == records::True;
    const qsizetype firstOpen = platform::findUnit(stored, u'<');
    const bool hasTags = firstOpen >= 0;
    if (hasTags && DisplayTextShortWays && onlyLineBreakTags(stored, firstOpen)) {
        return withPrefix ? withTimePrefix(records.at(index), stored) : stored;
    }
    // The time prefix holds no "[", so without tags a wiki link can only come from the stored
    // text; with tags the text is looked at once its tags are expanded.
    const bool hasLinks = !hasTags && holdsLinkOpening(stored);
    // Most texts are plain: they are shown as stored, without a copy.
    if (!withPrefix && !hasTags && !hasLinks)
        return stored;
    if (!hasTags && !hasLinks && DisplayTextShortWays)
        return withTimePrefix(records.at(index), stored);
    QString display;
    if (!hasTags) {
        display.reserve(stored.size() + 24);
        if (withPrefix)
            appendTimePrefix(display, records.at(index));
        display += stored;
        if (hasLinks)
            ExpandWikiLinks(display);
        return display;
    }
    // A text's own ids, names and lifting positions never reach a page: only the program
    // chooses what a click does. Most texts are then expanded in one pass; the others tag by
    // tag below. The time prefix holds no "<", so the tags are those of the text.
    const QString shown = DisplayTextShortWays && filterKeepsText(stored)
        ? stored
        : platform::withoutActionAttributes(stored);
    if (withPrefix) {
        display.reserve(shown.size() + 24);
        appendTimePrefix(display, records.at(index));
    }
    const qsizetype prefixLength = display.size();
    bool valueBrackets = false;
    bool textKept = false;
    if (ExpandPlaceholdersInOrder(
            records, index, refDate, shown, display, &valueBrackets, &textKept)) {
        // A text whose tags all stay (line breaks and the like) is shown as it is, shared
        // without a copy when nothing goes before it.
        if (textKept) {
            if (prefixLength == 0)
                display = shown;
            else
                display += shown;
        }
        // A "[[" can only come from a "[" of the text or of a value.
        if ((valueBrackets || platform::holdsUnit(shown, u'[')) && holdsLinkOpening(display))
            ExpandWikiLinks(display);
        return display;
    }
    display.truncate(prefixLength);
    display += shown;
    // Each tag handled is removed from the work text, so the next tag is always its
    // first "<"; values put into the display text are never scanned again.
    QString work = display;
    records::TagStartPos = 1;
    records::TagEndPos = 1;
    for (;;) {
        const qsizetype open = work.indexOf(u'<');
        if (open < 0)
            break;
        const qsizetype close = work.indexOf(u'>', open);
        if (close < 0)
            break;
        records::TagStartPos = qint32(open + 1);
        records::TagEndPos = qint32(close + 1);
        const QString tag = work.mid(open, close - open + 1);
        ExpandPlaceholder(records, index, refDate, work, display, tag);
    }
    if (holdsLinkOpening(display))
        ExpandWikiLinks(display);
    return display;
}

QString buildDisplaySummary(
    QList<CalendarRecord> &records, qint32 index, OleDate refDate, bool noTimePrefix)
{
    const QString &stored = records.at(index).Summary;
    // Blank all through (as trimmed() tells it), without the copy.
    if (std::all_of(stored.cbegin(), stored.cend(), [](QChar c) { return c.isSpace(); }))
        return QString();
    return buildDisplayText(records, index, stored, refDate, noTimePrefix);
}

void BuildDisplayTexts(
    QList<CalendarRecord> &records, qint32 first, qint32 last, OleDate refDate, bool noTimePrefix)
{
    const qint32 from = std::max<qint32>(first, 0);
    const qint32 to = std::min<qint32>(last, qint32(records.size()) - 1);
    for (qint32 i = from; i <= to; ++i) {
        // Built apart first: the placeholders read the record while its texts are made.
        QString text = buildDisplayText(records, i, records.at(i).Text, refDate, noTimePrefix);
        QString summary = buildDisplaySummary(records, i, refDate, noTimePrefix);
        records[i].DisplayText = std::move(text);
        records[i].DisplaySummary = std::move(summary);
    }
}

} // namespace compute
