#include "views/recordsearch.h"

#include "compute/dateformats.h"
#include "compute/elementids.h"
#include "compute/occurrences.h"
#include "mainwindow/prompts.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/htmldocument.h"
#include "platform/htmltextfilter.h"
#include "records/calendarrecord.h"
#include "settings/settings.h"
#include "views/inlinerules.h"
#include "views/pageframe.h"

#include <vector>

namespace views {

namespace {

using platform::OleDate;
using records::CalendarRecord;

// One character a reader sees and the piece of the HTML it comes from.
struct Visible
{
    QString text; // the characters; a tag stands as U+0000, which no search holds
    std::vector<std::pair<qsizetype, qsizetype>> source; // [begin, end) per character
};

Visible visibleOf(const QString &html)
{
    Visible v;
    v.text.reserve(html.size());
    v.source.reserve(size_t(html.size()));
    qsizetype i = 0;
    while (i < html.size()) {
        const QChar c = html.at(i);
        if (c == u'<' && platform::opensMarkup(html, i)) {
            const qsizetype close = html.indexOf(u'>', i);
            const qsizetype end = close < 0 ? html.size() : close + 1;
            v.text += QChar(u'\0');
            v.source.emplace_back(i, i);
            i = end;
            continue;
        }
        QString character;
        const qsizetype length
            = c == u'&' ? platform::characterReferenceAt(html, i, &character) : 0;
        if (length > 0) {
            for (const QChar ch : character) {
                v.text += ch;
                v.source.emplace_back(i, i + length);
            }
            i += length;
            continue;
        }
        v.text += c;
        v.source.emplace_back(i, i + 1);
        ++i;
    }
    return v;
}

} // namespace

QString visibleText(const QString &html)
{
    QString text = visibleOf(html).text;
    text.remove(QChar(u'\0'));
    return text;
}

bool showsText(const QString &html, const QString &search)
{
    if (html.isEmpty() || search.contains(QChar(u'\0')))
        return false;
    return visibleOf(html).text.contains(search, Qt::CaseInsensitive);
}

QString highlightVisible(const QString &html, const QString &search)
{
    if (html.isEmpty() || search.isEmpty() || search.contains(QChar(u'\0')))
        return html;
    static const QString open
        = QStringLiteral("<span style=\"color:black; background-color:yellow;\">");
    static const QString close = QStringLiteral("</span>");
    const Visible v = visibleOf(html);
    QString result;
    qsizetype copied = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype hit = v.text.indexOf(search, from, Qt::CaseInsensitive);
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
    result += QStringView(html).mid(copied);
    return result;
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
    writePageHead(document, searchRules());
    document.writeln(QStringLiteral("<h1>Suchergebnis für '") + escapeHtml(search)
        + QStringLiteral("' im Kalender</h1>"));
    int found = 0;
    for (qint32 i = 1; i <= last; ++i) {
        const CalendarRecord &r = records.at(i);
        if (!showsText(r.DisplayText, match) && !showsText(r.DisplaySummary, match))
            continue;
        ++found;
        const auto element = [&](const QString &text) {
            QString html = QStringLiteral("<span class='always' style='color:") + safeColor(r.Color)
                + QStringLiteral(";'>") + highlightVisible(text, search)
                + QStringLiteral("</span>");
            return compute::AddElementIds(html, QStringLiteral("edit"), r.Id, r.SourceIndex, 0);
        };
        document.writeln(u"<p><table cellpadding='4' cellspacing='0' border='0' style='width: "
                         u"100%; text-align: left; '>");
        document.writeln(u"<tbody>");
        document.writeln(u"<tr>");
        document.writeln(u"<td width='20%'>Start:</td>");
        document.writeln(QStringLiteral("<td>") + platform::Format(r.StartDate, compute::DateFormat)
            + QStringLiteral("</td>"));
        document.writeln(u"<tr>");
        document.writeln(u"<td width='20%'>Nächste Fälligkeit:</td>");
        document.writeln(QStringLiteral("<td>")
            + platform::Format(r.NextOccurrence, compute::DateFormat) + QStringLiteral("</td>"));
        document.writeln(u"<tr>");
        document.writeln(u"<td width='20%'>Kategorie:</td>");
        document.writeln(QStringLiteral("<td>") + escapeHtml(r.Category) + QStringLiteral("</td>"));
        document.writeln(u"<tr>");
        document.writeln(u"<td>Kurzfassung:</td>");
        document.writeln(QStringLiteral("<td >") + element(r.DisplaySummary));
        document.writeln(u"</td></tr>");
        document.writeln(u"<tr>");
        document.writeln(u"<td>Langfassung:</td>");
        document.writeln(QStringLiteral("<td >") + element(r.DisplayText));
        document.writeln(u"</td></tr>");
        document.writeln(u"</tbody></table></p>");
    }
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
