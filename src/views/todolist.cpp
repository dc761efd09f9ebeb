#include "views/todolist.h"

#include "compute/dateformats.h"
#include "compute/displaytexts.h"
#include "compute/occurrences.h"
#include "platform/htmldocument.h"
#include "records/calendarrecord.h"
#include "settings/settings.h"
#include "views/eventlist.h"
#include "views/inlinerules.h"
#include "views/pageframe.h"
#include "views/rowchunks.h"

#include <cstdio>

namespace views {

qint16 TodoListSortColumn = 0;
qint16 TodoListSortAscending = 0;
qint16 TodoListColumnAscending[4] = { 0, 0, 0, 0 };

namespace {

using platform::OleDate;
using records::CalendarRecord;

// Open to-dos before finished ones, then by the day and minute of the end, then by priority;
// every part of fixed width, so the text key sorts by time and number.
QString defaultKey(const CalendarRecord &r)
{
    const OleDate end = r.EndDate;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d%02d%02d%011lld", platform::Year(end),
        platform::Month(end), platform::Day(end), platform::Hour(end), platform::Minute(end),
        static_cast<long long>(r.Priority) + 4294967296LL);
    return r.EndKind + u'|' + QString::fromLatin1(buffer);
}

QString headingCell(const char *id, int column, const QString &caption)
{
    QString picture = QStringLiteral("sort.gif");
    if (TodoListSortColumn == column)
        picture = TodoListSortAscending != 0 ? QStringLiteral("sort_asc.gif")
                                             : QStringLiteral("sort_desc.gif");
    const QString name = QLatin1String(id);
    return QStringLiteral("<th><span id=\"") + name + QStringLiteral("\"><img id=\"") + name
        + QStringLiteral("\" src=\"") + graphicsPath(picture) + QStringLiteral("\">") + caption
        + QStringLiteral("</span></th>");
}

} // namespace

void Show_Todo_List()
{
    const OleDate now = platform::Now();
    PageFrame frame;
    frame.displayMode = 13;
    frame.historyKey = QStringLiteral("todolist");
    frame.historyDate = now;
    // The reminder loop runs on: the ticks are read by record id, and it leaves the list as it is.
    frame.timer = PageFrame::Timer::On;
    beginPage(frame);

    auto &records = records::CalendarRecords;
    const qint32 last = records::upperBound(records);
    compute::ComputeNextOccurrences(records, 1, last, now);
    compute::BuildDisplayTexts(records, 1, last, now, false);
    // The key of the current column is built at every drawing, so a reload of the calendar
    // (after a deletion) keeps the order the user chose.
    for (qint32 i = 1; i <= last; ++i) {
        CalendarRecord &r = records[i];
        switch (TodoListSortColumn) {
        case 1:
            r.SortKey = double(r.Priority);
            break;
        case 2:
            r.SortKey = double(r.EndDate);
            break;
        case 3:
            r.SortKey = r.DisplaySummary;
            break;
        default:
            r.SortKey = defaultKey(r);
        }
    }
    sortRecordsStable(records, TodoListSortAscending != 0);
    if (!settings::SettingDisableTooltips)
        pageWindow().setPageTooltip(RecordTooltip);

    platform::HtmlDocument &document = platform::mainDocument();
    document.open();
    document.clear();
    // The to-do's text (column 4) takes the room the other columns leave and breaks inside a
    // long word.
    // The priority and the date (columns 2 and 3) keep their line.
    writePageHead(document,
        listRules(false) << QStringLiteral("td:nth-child(4) { overflow-wrap: anywhere; }")
                         << QStringLiteral(
                                "td:nth-child(2), td:nth-child(3) { white-space: nowrap; }"));
    document.writeln(u"<span class=\"headline\">Aufgabenliste</span>&nbsp;&nbsp;&nbsp;&nbsp;");
    document.writeln(u"<p><a href=''><span id=\"CreateNewTodo\">Neue Aufgabe</span></a>");
    document.writeln(u" -- ");
    document.writeln(u"<a href=''><span id=\"back\">Zurück zur Ereignisansicht</span></a></p>");
    document.writeln(u"<p>Auswählen: ");
    document.writeln(u"<a href=''><span id=\"select_todo_all\">Alle</span></a>");
    document.writeln(u" -- ");
    document.writeln(u"<a href=''><span id=\"select_todo_none\">Keine</span></a>");
    document.writeln(u" -- ");
    document.writeln(u"<a href=''><span id=\"select_todo_over\">Abgelaufene</span></a>");
    document.writeln(u" | Ausgewählte: ");
    document.writeln(u"<a href=''><span id=\"delete_todo_selected\">löschen</span></a>");
    document.writeln(u"<form name=\"multiselect\">");
    ChunkedList::Table table;
    table.opening = QStringLiteral("<table cellpadding=\"4\" cellspacing=\"0\" border=\"1\" "
                                   "rules=\"all\" style=\"width: 100%; text-align: left; \">");
    table.headerRow = QStringList { QStringLiteral("<tr>"), QStringLiteral("<th>&#160;</th>"),
        headingCell("sort_todo_priority", 1, QStringLiteral("Priorität")),
        headingCell("sort_todo_finished", 2, QStringLiteral("Erledigt")),
        headingCell("sort_todo_text", 3, QStringLiteral("Text")), QStringLiteral("<th>&#160;</th>"),
        QStringLiteral("</tr>") }
                          .join(u'\n');
    // As the rules above and the tick box say.
    using Breaks = ChunkedList::Table::Breaks;
    table.columns = { { Breaks::Never, 0, 20 }, { Breaks::Never }, { Breaks::Never },
        { Breaks::Anywhere }, { Breaks::Never } };
    ChunkedList list(document, table);
    list.addSizerRow(TickSizerCells);

    // A row is one line; the four cells that open the to-do carry its id. Names are left
    // off: nothing reads them (the ticks are paired with their records by the id of each box).
    QString row;
    bool measuredMore = false;
    for (qint32 i = 1; i <= last; ++i) {
        const CalendarRecord &r = records.at(i);
        if (r.RecurrenceKind != QLatin1String("todo"))
            continue;
        qsizetype cells[5];
        row.truncate(0);
        row += u"<tr>";
        appendTickCell(row, r);
        cells[0] = row.size();
        const qsizetype openingStart = row.size() + 4;
        row += u"<td><span id=\"todo-ed_";
        row += QString::number(r.Id);
        row += u'_';
        row += QString::number(r.SourceIndex);
        row += u"\">";
        const QString opening = QStringView(row).mid(openingStart).toString();
        row += QString::number(r.Priority);
        row += u"</span></td>";
        cells[1] = row.size();
        row += u"<td>";
        row += opening;
        if (r.EndKind == QLatin1String("date"))
            row += platform::Format(r.EndDate, compute::DateFormat);
        else
            row += u"&#160;";
        row += u"</span></td>";
        cells[2] = row.size();
        row += u"<td>";
        row += opening;
        row += r.DisplaySummary;
        row += u"</span></td>";
        cells[3] = row.size();
        row += u"<td><a href=''>";
        row += opening;
        row += u"mehr</span></a></td>";
        cells[4] = row.size();
        list.addRow(row);
        // The link "mehr" is the same in every row.
        const int measured = measuredMore ? 3 : 4;
        measuredMore = true;
        for (int c = 0; c < measured; ++c)
            list.measureCell(c + 1, QStringView(row).mid(cells[c], cells[c + 1] - cells[c]));
    }
    list.close();
    document.writeln(u"</form>");
    writePageEnd(document);
    document.close();
    pageWindow().setBusyPointer(false);
}

void Edit_TodoList_Click()
{
    TodoListSortColumn = 0;
    Show_Todo_List();
}

} // namespace views
