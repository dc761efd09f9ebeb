/*
 * Fills the click slots of the event and to-do lists. An action changes the records' Selected
 * flags or the shared sort variables first and then draws its list again, so the page shows the
 * new state. Deleting and showing only ticked records first copy the page's boxes into those flags
 * through readTicks(), because a tick made on the page is not in the records until then.
 */
#include "actions/listactions.h"

#include "mainwindow/neweventrecord.h"
#include "mainwindow/prompts.h"
#include "platform/messages.h"
#include "records/calendarfile.h"
#include "records/calendarrecord.h"
#include "views/eventlist.h"
#include "views/todolist.h"

#include <QHash>
#include <cmath>

namespace actions {

namespace {

using records::CalendarRecord;

bool isTodo(const CalendarRecord &r)
{
    return r.RecurrenceKind == QLatin1String("todo");
}

bool overdue(const CalendarRecord &r)
{
    return std::floor(r.NextOccurrence) < std::floor(platform::Date());
}

void showEvents()
{
    qint16 all = 0;
    views::Show_Event_List(all);
}

// A column clicked again turns round; another column starts ascending.
qint16 toggled(qint16 current, int column, qint16 remembered)
{
    // -1 stands for ascending and 0 for descending. If column 3 is sorted with -1, clicking it
    // gives 0 and clicking again gives -1; clicking column 5 instead gives -1 whatever was
    // remembered.
    return current == column ? (remembered != 0 ? 0 : -1) : -1;
}

// The day of a new entry with the present hour of the clock (0 to 23).
OleDate newEntryDay()
{
    // The hour is added as a fraction of a day and the minutes are dropped: at 14:35 the entry
    // gets 14 / 24, which is 14:00.
    return platform::Date() + platform::Hour(platform::Now()) / 24.0;
}

bool confirmed(const QString &question)
{
    return ui::MsgBox(
               question, ui::Buttons::OkCancel, ui::Icon::Question, QStringLiteral("Löschen"))
        == ui::Answer::Ok;
}

// Every record of the array, the scratch element 0 aside.
template <typename F> void forEachRecord(F f)
{
    auto &records = records::CalendarRecords;
    for (qsizetype i = 1; i < records.size(); ++i)
        f(records[i]);
}

// The flags must be read from the page before the deletion, which works on them. Without a page
// event the flags count as they stand. Clearing them afterwards keeps a leftover tick out of the
// next action.
void deleteTicked(const platform::PageEvent *event, bool todosOnly)
{
    if (event)
        readTicks(*event, todosOnly);
    records::DeleteSelectedEvents();
    forEachRecord([](CalendarRecord &r) { r.Selected = records::False; });
}

} // namespace

void readTicks(const platform::PageEvent &event, bool todosOnly)
{
    // Maps record id to box state; if two boxes carry the same id, the later one counts.
    QHash<qint32, bool> ticks;
    static const QString prefix = QStringLiteral("check_");
    for (const platform::FormElementState &element : event.formElements) {
        if (element.type != QLatin1String("checkbox") || !element.id.startsWith(prefix))
            continue;
        // "check_12" gives id 12; "check_" and "check_x" do not convert and are skipped, as are
        // ids below 1.
        bool ok = false;
        const qint32 id = QStringView(element.id).mid(prefix.size()).toInt(&ok);
        if (ok && id >= 1)
            ticks.insert(id, element.checked);
    }
    auto &records = records::CalendarRecords;
    for (qint32 i = 1; i < records.size(); ++i) {
        CalendarRecord &r = records[i];
        const bool eligible = r.Id >= 1 && (!todosOnly || isTodo(r));
        r.Selected = eligible && ticks.value(r.Id, false) ? records::True : records::False;
    }
}

void registerListActions()
{
    ClickActions &a = clickActions();

    a.select_todo_over = [](const ClickEvent &) {
        forEachRecord([](CalendarRecord &r) {
            if (isTodo(r))
                r.Selected = overdue(r) ? records::True : records::False;
        });
        views::Show_Todo_List();
    };
    a.select_todo_all = [](const ClickEvent &) {
        forEachRecord([](CalendarRecord &r) {
            if (isTodo(r))
                r.Selected = records::True;
        });
        views::Show_Todo_List();
    };
    a.select_todo_none = [](const ClickEvent &) {
        // Clears the ticks of all records, while the two actions above leave records that are no
        // to-dos as they are.
        forEachRecord([](CalendarRecord &r) { r.Selected = records::False; });
        views::Show_Todo_List();
    };
    a.delete_todo_selected = [](const ClickEvent &c) {
        // Asked before the boxes are read, so a refusal changes no flag and leaves the page with
        // its ticks.
        if (!confirmed(QStringLiteral("Ausgewählte Aufgaben löschen?")))
            return;
        deleteTicked(c.event, true);
        views::Show_Todo_List();
    };
    // The list builds the column's keys when it is drawn.
    const auto sortTodos = [](int column) {
        views::TodoListColumnAscending[column]
            = toggled(views::TodoListSortColumn, column, views::TodoListColumnAscending[column]);
        views::TodoListSortColumn = qint16(column);
        views::TodoListSortAscending = views::TodoListColumnAscending[column];
        views::Show_Todo_List();
    };
    a.sort_todo_priority = [sortTodos](const ClickEvent &) { sortTodos(1); };
    a.sort_todo_finished = [sortTodos](const ClickEvent &) { sortTodos(2); };
    a.sort_todo_text = [sortTodos](const ClickEvent &) { sortTodos(3); };
    a.CreateNewTodo = [](const ClickEvent &) { mainwindow::newEventRecord(newEntryDay(), true); };

    a.select_event_over = [](const ClickEvent &) {
        forEachRecord(
            [](CalendarRecord &r) { r.Selected = overdue(r) ? records::True : records::False; });
        showEvents();
    };
    a.select_event_all = [](const ClickEvent &) {
        forEachRecord([](CalendarRecord &r) { r.Selected = records::True; });
        showEvents();
    };
    a.select_event_none = [](const ClickEvent &) {
        forEachRecord([](CalendarRecord &r) { r.Selected = records::False; });
        showEvents();
    };
    a.display_event_selected = [](const ClickEvent &c) {
        if (c.event)
            readTicks(*c.event, false);
        qint16 onlyTicked = -1;
        views::Show_Event_List(onlyTicked);
    };
    a.delete_event_selected = [](const ClickEvent &c) {
        if (!confirmed(QStringLiteral("Ausgewählte Datensätze löschen?")))
            return;
        deleteTicked(c.event, false);
        showEvents();
    };
    const auto sortColumn = [](int column) {
        // The event list keeps one direction for these columns together; here too the old sort
        // column is needed before it is overwritten.
        views::EventListColumnAscending
            = toggled(views::EventListSortColumn, column, views::EventListColumnAscending);
        views::EventListSortColumn = qint16(column);
        views::EventListSortAscending = views::EventListColumnAscending;
        showEvents();
    };
    a.sort_event_source = [sortColumn](const ClickEvent &) { sortColumn(1); };
    a.sort_event_category = [sortColumn](const ClickEvent &) { sortColumn(2); };
    a.sort_event_text = [sortColumn](const ClickEvent &) { sortColumn(5); };
    const auto sortDates = [](int column) {
        // Date columns do not toggle: the prompt runs first and its answer, read below, sets the
        // direction on each click.
        mainwindow::showSelect_Date_Sort();
        views::EventListSortColumn = qint16(column);
        views::EventListSortAscending = mainwindow::DateSortAscending ? -1 : 0;
        showEvents();
    };
    a.sort_event_start = [sortDates](const ClickEvent &) { sortDates(3); };
    a.sort_event_next = [sortDates](const ClickEvent &) { sortDates(4); };
    a.CreateNewEvent = [](const ClickEvent &) { mainwindow::newEventRecord(newEntryDay(), false); };
}

} // namespace actions
