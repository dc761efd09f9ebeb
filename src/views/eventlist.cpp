#include "views/eventlist.h"

#include "compute/dateformats.h"
#include "compute/daylists.h"
#include "compute/displaytexts.h"
#include "compute/elementids.h"
#include "compute/occurrences.h"
#include "mainwindow/history.h"
#include "mainwindow/prompts.h"
#include "platform/folders.h"
#include "platform/htmldocument.h"
#include "records/appstate.h"
#include "records/sorts.h"
#include "settings/settings.h"
#include "views/inlinerules.h"
#include "views/pageframe.h"
#include "views/rowchunks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <vector>

namespace views {

qint16 EventListSortColumn = 0;
qint16 EventListSortAscending = 0;
qint16 EventListColumnAscending = 0;

namespace {

using platform::OleDate;
using records::CalendarRecord;

// "yyyymmdd" keys sort by year, then month, then day; the date orders of the prompt
// rearrange the same parts.
QString dateKey(OleDate date, qint16 kind)
{
    if (kind < 0 || kind > 5)
        return QString();
    char year[8];
    char month[4];
    char day[4];
    std::snprintf(year, sizeof year, "%04d", platform::Year(date));
    std::snprintf(month, sizeof month, "%02d", platform::Month(date));
    std::snprintf(day, sizeof day, "%02d", platform::Day(date));
    const char *parts[6][3] = { { year, month, day }, { year, day, month }, { month, year, day },
        { month, day, year }, { day, year, month }, { day, month, year } };
    return QString::fromLatin1(parts[kind][0]) + QLatin1String(parts[kind][1])
        + QLatin1String(parts[kind][2]);
}

QChar sourceLetter(const CalendarRecord &r)
{
    if (r.Id == 0)
        return u'G';
    if (r.Id < 0)
        return u'D';
    return r.RecurrenceKind == QLatin1String("todo") ? u'A' : u'E';
}

QString headingCell(const char *id, int column, const QString &caption)
{
    QString picture = QStringLiteral("sort.gif");
    if (EventListSortColumn == column)
        picture = EventListSortAscending != 0 ? QStringLiteral("sort_asc.gif")
                                              : QStringLiteral("sort_desc.gif");
    const QString name = QLatin1String(id);
    return QStringLiteral("<th><span id=\"") + name + QStringLiteral("\"><img id=\"") + name
        + QStringLiteral("\" src=\"") + graphicsPath(picture) + QStringLiteral("\">") + caption
        + QStringLiteral("</span></th>");
}

} // namespace

QString tickId(const CalendarRecord &record)
{
    return QStringLiteral("check_") + QString::number(record.Id);
}

void appendTickCell(QString &row, const CalendarRecord &record)
{
    if (record.Id < 1) {
        row += u"<td>&#160<input type='hidden'></td>";
        return;
    }
    row += u"<td><input type=\"checkbox\" id=\"";
    row += tickId(record);
    row += record.Selected != 0 ? u"\" CHECKED></td>" : u"\"></td>";
}

QString graphicsPath(const QString &name)
{
    return escapeHtml(platform::programFolder() + QStringLiteral("/graphics/") + name);
}

void sortRecordsStable(QList<CalendarRecord> &records, bool ascending)
{
    records::AlarmsCurrent = 0;
    const qsizetype last = records.size() - 1;
    if (last < 2)
        return;
    // The keys are read once; texts, the common case, then compare without conversions.
    struct Key
    {
        enum Kind { Empty, Number, Text, Other } kind;
        double number;
        QString text;
    };
    std::vector<Key> keys(static_cast<size_t>(last) + 1);
    for (qsizetype i = 1; i <= last; ++i) {
        const QVariant &value = records.at(i).SortKey;
        Key &key = keys[size_t(i)];
        if (!value.isValid()) {
            key = { Key::Empty, 0, QString() };
        } else if (value.typeId() == QMetaType::QString) {
            key = { Key::Text, 0, value.toString() };
        } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int
            || value.typeId() == QMetaType::LongLong) {
            key = { Key::Number, value.toDouble(), QString() };
        } else {
            // Anything else by the records' own comparison of values.
            key = { Key::Other, 0, QString() };
        }
    }
    const auto compare = [&](qsizetype a, qsizetype b) {
        const Key &ka = keys[size_t(a)];
        const Key &kb = keys[size_t(b)];
        if (ka.kind == Key::Other || kb.kind == Key::Other)
            return records::compareSortValues(records.at(a).SortKey, records.at(b).SortKey);
        if (ka.kind == Key::Empty && kb.kind == Key::Empty)
            return 0;
        if (ka.kind == Key::Text || kb.kind == Key::Text) {
            if (ka.kind == Key::Number)
                return -1;
            if (kb.kind == Key::Number)
                return 1;
            return QString::compare(ka.text, kb.text, Qt::CaseSensitive);
        }
        return ka.number < kb.number ? -1 : (ka.number > kb.number ? 1 : 0);
    };
    std::vector<qint32> order(static_cast<size_t>(last));
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(), [&](qint32 a, qint32 b) {
        const int c = compare(a, b);
        return ascending ? c < 0 : c > 0;
    });
    // In place, along the order's cycles: a second array of a large calendar is fresh memory
    // that costs more than the moves.
    compute::placeRecords(records, order);
}

void SortEvents()
{
    auto &records = records::CalendarRecords;
    const qint32 last = records::upperBound(records);
    if (EventListSortColumn < 1 || EventListSortColumn > 5) {
        // No column chosen: the keys the records carry decide.
        sortRecordsStable(records, EventListSortAscending != 0);
        return;
    }
    for (qint32 i = 1; i <= last; ++i) {
        CalendarRecord &r = records[i];
        switch (EventListSortColumn) {
        case 1:
            r.SortKey = QString(sourceLetter(r)) + dateKey(r.StartDate, 0);
            break;
        case 2:
            r.SortKey = records::SortKeyFold(r.Category + dateKey(r.StartDate, 0)).toUpper();
            break;
        case 3:
            r.SortKey = dateKey(r.StartDate, mainwindow::DateSortKind);
            break;
        case 4:
            r.SortKey = dateKey(r.NextOccurrence, mainwindow::DateSortKind);
            break;
        case 5: {
            // Lowered and folded in one pass; a text with a lone surrogate (which the whole
            // text's lowering may turn into another character) takes the two steps.
            QString key;
            if (!compute::appendSortFolded(key, QStringView(r.DisplayText).trimmed()))
                key = records::SortKeyFold(r.DisplayText.toLower().trimmed());
            r.SortKey = key;
            break;
        }
        }
    }
    sortRecordsStable(records, EventListSortAscending != 0);
}

void Show_Event_List(qint16 &onlySelected)
{
    const OleDate now = platform::Now();
    PageFrame frame;
    frame.displayMode = 11;
    frame.historyKey = QStringLiteral("eventlist");
    frame.historyDate = now;
    frame.historyText = QString::number(EventListSortColumn);
    // The reminder loop runs on: the ticks are read by record id, and it leaves the list as it is.
    frame.timer = PageFrame::Timer::On;
    beginPage(frame);

    auto &records = records::CalendarRecords;
    const qint32 last = records::upperBound(records);
    compute::ComputeNextOccurrences(records, 1, last, now);
    compute::BuildDisplayTexts(records, 1, last, now, false);
    SortEvents();
    if (!settings::SettingDisableTooltips)
        pageWindow().setPageTooltip(RecordTooltip);

    platform::HtmlDocument &document = platform::mainDocument();
    document.open();
    document.clear();
    // The record's text (column 6) takes the room the other columns leave and breaks inside
    // a long word; so does a category (column 3), though not below 8em, so that short names
    // keep their line.
    // The start and due dates (columns 4 and 5) keep their line.
    writePageHead(document,
        listRules(true) << QStringLiteral("td:nth-child(6) { overflow-wrap: anywhere; }")
                        << QStringLiteral(
                               "td:nth-child(3) { overflow-wrap: anywhere; min-width: 8em; }")
                        << QStringLiteral(
                               "td:nth-child(4), td:nth-child(5) { white-space: nowrap; }"));
    document.writeln(u"<span class=\"headline\">Ereignisliste</span>&nbsp;&nbsp;&nbsp;&nbsp;");
    document.writeln(u"<p><a href=''><span id=\"CreateNewEvent\">Neues Ereignis</span></a>");
    document.writeln(u" -- ");
    document.writeln(u"<a href=''><span id=\"back\">Zurück zur Ereignisansicht</span></a></p>");
    document.writeln(u"<p>Auswählen: ");
    document.writeln(u"<a href=''><span id=\"select_event_all\">Alle</span></a>");
    document.writeln(u" -- ");
    document.writeln(u"<a href=''><span id=\"select_event_none\">Keine</span></a>");
    document.writeln(u" -- ");
    document.writeln(u"<a href=''><span id=\"select_event_over\">Abgelaufene</span></a>");
    document.writeln(u" | Ausgewählte: ");
    document.writeln(u"<a href=''><span id=\"display_event_selected\">anzeigen</span></a>");
    document.writeln(u" -- ");
    document.writeln(u"<a href=''><span id=\"delete_event_selected\">löschen</span></a>");
    document.writeln(u"<form name=\"multiselect\">");
    ChunkedList::Table table;
    table.opening = QStringLiteral("<table cellpadding=\"4\" cellspacing=\"0\" border=\"1\" "
                                   "rules=\"all\" style=\"width: 100%; text-align: left; \">");
    table.headerRow = QStringList { QStringLiteral("<tr>"), QStringLiteral("<th>&#160;</th>"),
        headingCell("sort_event_source", 1, QString()),
        headingCell("sort_event_category", 2, QStringLiteral("Kategorie")),
        headingCell("sort_event_start", 3, QStringLiteral("Start")),
        headingCell("sort_event_next", 4, QStringLiteral("Fällig")),
        headingCell("sort_event_text", 5, QStringLiteral("Text")),
        QStringLiteral("<th>&#160;</th>"), QStringLiteral("</tr>") }
                          .join(u'\n');
    // As the rules above and the tick box say.
    using Breaks = ChunkedList::Table::Breaks;
    table.columns = { { Breaks::Never, 0, 20 }, { Breaks::Never }, { Breaks::Anywhere, 8 },
        { Breaks::Never }, { Breaks::Never }, { Breaks::Anywhere }, { Breaks::Never } };
    ChunkedList list(document, table);
    list.addSizerRow(TickSizerCells);

    // A row is one line. The five cells that open the record carry its id; the record's own
    // text takes it into every tag of its own as well. Names are left off: nothing reads them
    // (the ticks are paired with their records by the id of each box).
    QString row;
    QString text;
    bool measuredMore = false;
    for (qint32 i = 1; i <= last; ++i) {
        const CalendarRecord &r = records.at(i);
        const bool hidden = onlySelected == -1 && r.Selected == 0;
        qsizetype cells[7];
        row.truncate(0);
        row += hidden ? u"<tr class='hidden' >" : u"<tr>";
        appendTickCell(row, r);
        cells[0] = row.size();
        row += u"<td><span>";
        row += sourceLetter(r);
        if (r.Id < 0)
            row += QString::number(std::abs(r.SourceIndex));
        row += u"</span></td>";
        const qsizetype idStart = row.size();
        cells[1] = idStart;
        row += u"<td><span";
        compute::appendElementId(
            row, u"edit", r.Id, r.SourceIndex, platform::DatePartOnly(r.StartDate));
        row += u">";
        const QStringView opening = QStringView(row).mid(idStart + 4);
        const QString spanOpening = opening.toString();
        row += escapeHtml(r.Category);
        row += u"</span></td>";
        cells[2] = row.size();
        row += u"<td>";
        row += spanOpening;
        row += compute::FormatDateUser(r.StartDate);
        row += u"</span></td>";
        cells[3] = row.size();
        row += u"<td>";
        row += spanOpening;
        row += platform::Format(r.NextOccurrence, compute::DateFormat);
        row += u"</span></td>";
        cells[4] = row.size();
        row += u"<td>";
        row += spanOpening;
        text = r.DisplayText;
        row += compute::AddElementIds(
            text, QStringLiteral("edit"), r.Id, r.SourceIndex, platform::DatePartOnly(r.StartDate));
        row += u"</span></td>";
        cells[5] = row.size();
        row += u"<td><a href=''>";
        row += spanOpening;
        row += u"mehr</span></a></td>";
        cells[6] = row.size();
        list.addRow(row, hidden);
        if (hidden)
            continue;
        // The link "mehr" is the same in every row.
        const int measured = measuredMore ? 5 : 6;
        measuredMore = true;
        for (int c = 0; c < measured; ++c)
            list.measureCell(c + 1, QStringView(row).mid(cells[c], cells[c + 1] - cells[c]));
    }
    list.close();
    document.writeln(u"</form>");
    writePageEnd(document);
    document.close();
    pageWindow().setBusyPointer(false);
    onlySelected = 0;
}

void Edit_List_Click()
{
    qint16 all = 0;
    Show_Event_List(all);
}

} // namespace views
