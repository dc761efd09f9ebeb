#include "views/recordsearch.h"

#include "compute/dateformats.h"
#include "compute/elementids.h"
#include "compute/occurrences.h"
#include "mainwindow/prompts.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/htmldocument.h"
#include "platform/htmltextfilter.h"
#include "platform/textutils.h"
#include "records/calendarrecord.h"
#include "settings/settings.h"
#include "views/inlinerules.h"
#include "views/pageframe.h"
#include "views/rowchunks.h"

#include <algorithm>
#include <vector>

namespace views {

bool VisibleTextShortWays = true;

namespace {

using platform::OleDate;
using records::CalendarRecord;

// One character a reader sees and the piece of the HTML it comes from.
struct Visible
{
    QString text; // the characters; a tag stands as U+0000, which no search holds
    std::vector<std::pair<qsizetype, qsizetype>> source; // [begin, end) per character
};

// One character a reader sees at a time: a tag stands as U+0000, a reference as its
// characters, every other unit as itself; sees(character, begin, end) gets each with the
// piece of the HTML it comes from. Written into buffers of their final size: a search reads
// every record's texts.
template <typename Sees> void walkVisible(const QString &html, Sees &&sees)
{
    const qsizetype n = html.size();
    const QChar *chars = html.constData();
    qsizetype i = 0;
    QString character;
    while (i < n) {
        const QChar c = chars[i];
        if (c == u'<' && platform::opensMarkup(html, i)) {
            const qsizetype close = html.indexOf(u'>', i);
            const qsizetype end = close < 0 ? n : close + 1;
            sees(QChar(u'\0'), i, i);
            i = end;
            continue;
        }
        const qsizetype length
            = c == u'&' ? platform::characterReferenceAt(html, i, &character) : 0;
        if (length > 0) {
            for (const QChar ch : std::as_const(character))
                sees(ch, i, i + length);
            i += length;
            continue;
        }
        sees(c, i, i + 1);
        ++i;
    }
}

Visible visibleOfOneByOne(const QString &html)
{
    Visible v;
    v.text.reserve(html.size());
    v.source.reserve(size_t(html.size()));
    walkVisible(html, [&v](QChar c, qsizetype begin, qsizetype end) {
        v.text += c;
        v.source.emplace_back(begin, end);
    });
    return v;
}

Visible visibleOf(const QString &html)
{
    if (!VisibleTextShortWays)
        return visibleOfOneByOne(html);
    Visible v;
    // A reference gives at most two characters (a pair) for its at least four units, so
    // the HTML's size is room enough; the check only guards the buffers.
    const qsizetype room = html.size();
    v.text.resize(room);
    v.source.resize(size_t(room));
    QChar *text = v.text.data();
    auto *source = v.source.data();
    qsizetype at = 0;
    walkVisible(html, [&](QChar c, qsizetype begin, qsizetype end) {
        if (at < room) {
            text[at] = c;
            source[at] = { begin, end };
        }
        ++at;
    });
    if (at > room)
        return visibleOfOneByOne(html);
    v.text.truncate(at);
    v.source.resize(size_t(at));
    return v;
}

// Whether text holds search, letter case aside, as QString's search without regard to case
// finds it: without surrogates that search compares the units case-folded one by one, so both
// texts are folded once and searched plainly.
bool holdsIgnoringCase(const QString &text, const QString &search)
{
    if (VisibleTextShortWays && !search.isEmpty()) {
        static QString foldedText;
        static QString foldedSearch;
        if (platform::caseFoldedUnits(search, foldedSearch)
            && platform::caseFoldedUnits(text, foldedText))
            return foldedText.contains(foldedSearch);
    }
    return text.contains(search, Qt::CaseInsensitive);
}

// The characters alone, for the match.
QString visibleCharacters(const QString &html)
{
    if (!VisibleTextShortWays)
        return visibleOf(html).text;
    const qsizetype room = html.size();
    QString visible(room, Qt::Uninitialized);
    QChar *text = visible.data();
    qsizetype at = 0;
    walkVisible(html, [&](QChar c, qsizetype, qsizetype) {
        if (at < room)
            text[at] = c;
        ++at;
    });
    if (at > room)
        return visibleOfOneByOne(html).text;
    visible.truncate(at);
    return visible;
}

} // namespace

QString visibleText(const QString &html)
{
    QString text = visibleCharacters(html);
    text.remove(QChar(u'\0'));
    return text;
}

bool showsText(const QString &html, const QString &search)
{
    if (html.isEmpty() || search.contains(QChar(u'\0')))
        return false;
    return holdsIgnoringCase(visibleCharacters(html), search);
}

namespace {

// The hits of search in what v shows of html, marked.
QString highlightShown(
    const Visible &v, const QString &html, const QString &search, const QString &open)
{
    static const QString close = QStringLiteral("</span>");
    // Folding keeps every unit in its place, so the folded texts' hits are the hits.
    static QString foldedText;
    static QString foldedSearch;
    const bool folded = VisibleTextShortWays && platform::caseFoldedUnits(search, foldedSearch)
        && platform::caseFoldedUnits(v.text, foldedText);
    QString result;
    qsizetype copied = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype hit = folded ? foldedText.indexOf(foldedSearch, from)
                                     : v.text.indexOf(search, from, Qt::CaseInsensitive);
        if (hit < 0)
            break;
        const qsizetype begin = v.source[size_t(hit)].first;
        const qsizetype end = v.source[size_t(hit + search.size() - 1)].second;
        // Two characters of one reference (a character outside the basic plane) may not be
        // split; such a hit is left unmarked.
        if (begin < copied) {
            from = hit + 1;
            continue;
        }
        result += QStringView(html).mid(copied, begin - copied);
        result += open;
        result += QStringView(html).mid(begin, end - begin);
        result += close;
        copied = end;
        from = hit + search.size();
    }
    if (copied == 0)
        return html;
    result += QStringView(html).mid(copied);
    return result;
}

// A text of a record as the search reads it: what it shows, made once for the match and the
// marks.
struct Shown
{
    const QString &html;
    Visible visible;

    explicit Shown(const QString &text)
        : html(text)
        , visible(text.isEmpty() ? Visible() : visibleOf(text))
    {
    }
    bool holds(const QString &search) const
    {
        return !html.isEmpty() && !search.contains(QChar(u'\0'))
            && holdsIgnoringCase(visible.text, search);
    }
    QString highlighted(const QString &search, const QString &open) const
    {
        if (html.isEmpty() || search.isEmpty() || search.contains(QChar(u'\0')))
            return html;
        return highlightShown(visible, html, search, open);
    }
};

} // namespace

QString highlightVisible(const QString &html, const QString &search, const QString &open)
{
    if (html.isEmpty() || search.isEmpty() || search.contains(QChar(u'\0')))
        return html;
    return highlightShown(visibleOf(html), html, search, open);
}

double recordHitHeight(
    const PageMetrics &metrics, QStringView category, QStringView summary, QStringView text)
{
    // Labels in a fifth of the width, values in the rest, 4 pixels around every cell; the
    // margin of the paragraph.
    const double labels = metrics.width * 0.2 - 8;
    const double values = metrics.width * 0.8 - 8;
    const auto row = [&](QStringView label, QStringView value) {
        return std::max(metrics.textHeight(label, labels), metrics.textHeight(value, values)) + 8;
    };
    return row(u"Start:", u"00.00.0000") + row(u"Nächste Fälligkeit:", u"00.00.0000")
        + row(u"Kategorie:", category) + row(u"Kurzfassung:", summary) + row(u"Langfassung:", text)
        + metrics.fontPixels;
}

void SearchText()
{
    const OleDate now = platform::Now();
    PageFrame frame;
    frame.displayMode = 99;
    frame.historyKey = QStringLiteral("searchevents");
    frame.historyDate = now;
    frame.historyText = mainwindow::SearchString;
    frame.tooltip = PageFrame::Tooltip::Record;
    beginPage(frame);

    auto &records = records::CalendarRecords;
    const qint32 last = records::upperBound(records);
    compute::ComputeNextOccurrences(records, 1, last, now);

    const QString &search = mainwindow::SearchString;
    const QString match = search.trimmed();
    platform::HtmlDocument &document = platform::mainDocument();
    document.open();
    document.clear();
    writePageHead(document, searchRules() << SearchHitRule);
    document.writeln(QStringLiteral("<h1>Suchergebnis für '") + escapeHtml(search)
        + QStringLiteral("' im Kalender</h1>"));
    ChunkedList hits(document, HitsPerChunk);
    int found = 0;
    QString block;
    for (qint32 i = 1; i <= last; ++i) {
        const CalendarRecord &r = records.at(i);
        const Shown text(r.DisplayText);
        const Shown summary(r.DisplaySummary);
        if (!text.holds(match) && !summary.holds(match))
            continue;
        ++found;
        const auto element = [&](const Shown &shown) {
            QString html = QStringLiteral("<span class='always' style='color:") + safeColor(r.Color)
                + QStringLiteral(";'>") + shown.highlighted(search, SearchHitOpening)
                + QStringLiteral("</span>");
            return compute::AddElementIds(html, QStringLiteral("edit"), r.Id, r.SourceIndex, 0);
        };
        // The record's lines are joined in one text.
        const QString summaryHtml = element(summary);
        const QString textHtml = element(text);
        const QString category = escapeHtml(r.Category);
        block.truncate(0);
        block += u"<p><table cellpadding='4' cellspacing='0' border='0' style='width: 100%; "
                 u"text-align: left; '>\n<tbody>\n<tr>\n<td width='20%'>Start:</td>\n<td>";
        block += compute::FormatDateUser(r.StartDate);
        block += u"</td>\n<tr>\n<td width='20%'>Nächste Fälligkeit:</td>\n<td>";
        block += platform::Format(r.NextOccurrence, compute::DateFormat);
        block += u"</td>\n<tr>\n<td width='20%'>Kategorie:</td>\n<td>";
        block += category;
        block += u"</td>\n<tr>\n<td>Kurzfassung:</td>\n<td >";
        block += summaryHtml;
        block += u"\n</td></tr>\n<tr>\n<td>Langfassung:</td>\n<td >";
        block += textHtml;
        block += u"\n</td></tr>\n</tbody></table></p>";
        hits.addBlock(block, recordHitHeight(hits.metrics(), category, summaryHtml, textHtml));
    }
    hits.close();
    document.writeln(QStringLiteral("<h1>") + QString::number(found)
        + QStringLiteral(" Datensätze gefunden</h1>"));
    writePageEnd(document);
    document.close();
    pageWindow().setBusyPointer(false);
}

void Edit_search_Click()
{
    mainwindow::SearchFormCaption = QStringLiteral("Suchen in Ereignissen");
    mainwindow::showSearchForm();
    if (!mainwindow::SearchString.isEmpty()) {
        mainwindow::DisplayMode = 10;
        SearchText();
    }
}

} // namespace views
