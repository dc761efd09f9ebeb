#include "../views/viewsupport.h"
#include "listticks.h"
#include "actions/clickdispatcher.h"
#include "actions/listactions.h"
#include "mainwindow/neweventrecord.h"
#include "mainwindow/prompts.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "views/eventlist.h"
#include "views/todolist.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace textsupport;
using platform::OleDate;
using records::CalendarRecord;

namespace {

CalendarRecord item(qint32 id, const QString &kind, OleDate start, const QString &text,
    const QString &category = QStringLiteral("Termin"))
{
    CalendarRecord r = record(kind, start, text);
    r.Id = id;
    r.Category = category;
    return r;
}

class ListActions : public testing::Test
{
protected:
    void SetUp() override
    {
        viewsupport::exampleSettings();
        defaultCategories();
        dayDiffTexts();
        m_saved = actions::clickActions();
        actions::registerListActions();
        views::EventListSortColumn = 0;
        views::EventListSortAscending = 0;
        views::EventListColumnAscending = 0;
        views::TodoListSortColumn = 0;
        views::TodoListSortAscending = 0;
        for (qint16 &d : views::TodoListColumnAscending)
            d = 0;

        // The open calendar file: five records, ids 1 to 5; a birthday entry and a record of
        // an additional file follow them in memory.
        QList<CalendarRecord> list;
        list << item(1, QStringLiteral("none"), at(2026, 3, 20, 9, 0), QStringLiteral("Bäcker"));
        list << item(2, QStringLiteral("none"), at(2026, 3, 2, 9, 0), QStringLiteral("anruf"));
        list << item(3, QStringLiteral("todo"), day(2026, 3, 1), QStringLiteral("Zaun"));
        list << item(4, QStringLiteral("todo"), day(2026, 3, 10), QStringLiteral("Äpfel"));
        list << item(5, QStringLiteral("none"), at(2026, 4, 1, 9, 0), QStringLiteral("Chor"),
            QStringLiteral("Sonstiges"));
        list[2].Priority = 10;
        // Finished late on 9 March: its last occurrence is that day.
        list[2].EndKind = QStringLiteral("date");
        list[2].EndDate = at(2026, 3, 9, 23, 59);
        list[3].Priority = 9;
        records::CalendarRecords = calendar(list);
        ASSERT_TRUE(m_folder.isValid());
        records::CurrentCalendarFile = m_folder.filePath(QStringLiteral("kalender.cvk"));
        ASSERT_TRUE(records::Write_XMLData(records::CurrentCalendarFile, records::CalendarRecords,
            records::upperBound(records::CalendarRecords)));
        records::ReadCalendarFile(records::CurrentCalendarFile);
        CalendarRecord birthday = item(0, QStringLiteral("yearly_exact"), day(1980, 3, 3),
            QStringLiteral("Geburtstag Eva"), QStringLiteral("Geburtstag"));
        birthday.SourceIndex = 1;
        birthday.Source = QStringLiteral("Addresses");
        CalendarRecord other
            = item(-1, QStringLiteral("todo"), day(2026, 3, 5), QStringLiteral("Fremd"));
        other.SourceIndex = -1;
        other.Source = m_folder.filePath(QStringLiteral("weitere.cvk"));
        other.EndKind = QStringLiteral("date");
        other.EndDate = day(2026, 3, 10);
        records::CalendarRecords << birthday << other;
    }
    void TearDown() override
    {
        actions::clickActions() = m_saved;
        records::CalendarRecords = QList<CalendarRecord>(1);
        records::CurrentCalendarFile.clear();
        platform::Clock::set(QDateTime(QDate(2026, 3, 14), QTime(9, 30, 0)));
        viewsupport::exampleSettings();
        defaultCategories();
    }

    // A click with the page's tick boxes as the page shows them: the ids of the ticked
    // records ticked, every other box of the page unticked.
    void click(const QString &id, const QList<qint32> &ticked = {})
    {
        actions::mWbrDoc_onmouseup(listticks::clickWithTicks(id, ticked));
    }
    static QString page() { return platform::mainDocument().text(); }
    // The record ids in the order of the page's rows.
    static QList<qint32> rowIds()
    {
        QList<qint32> ids;
        const QRegularExpression more(
            QStringLiteral("id='(?:edit|todo-ed)_(-?\\d+)_[^']*' >mehr|"
                           "id=\"todo-ed_(-?\\d+)_[-0-9]+\">mehr"));
        for (auto m = more.globalMatch(page()); m.hasNext();) {
            const auto match = m.next();
            ids << (match.captured(1).isEmpty() ? match.captured(2) : match.captured(1)).toInt();
        }
        return ids;
    }
    static QList<qint32> ticked()
    {
        QList<qint32> ids;
        for (int i = 1; i < records::CalendarRecords.size(); ++i) {
            if (records::CalendarRecords.at(i).Selected != 0)
                ids << records::CalendarRecords.at(i).Id;
        }
        return ids;
    }
    static QList<qint32> fileIds()
    {
        QList<qint32> ids;
        for (int i = 1; i < records::CalendarRecords.size(); ++i)
            ids << records::CalendarRecords.at(i).Id;
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    actions::ClickActions m_saved;
    QTemporaryDir m_folder;
    viewsupport::ScopedRecordingWindow m_window;
    ui::ScopedScriptedDialogs m_dialogs;
};

// The ticks belong to the records in whose rows they stand, also when the records were
// re-sorted after the page was drawn.
TEST_F(ListActions, DeleteRemovesExactlyTheTickedRecordsByIdentity)
{
    views::Edit_List_Click();
    std::reverse(records::CalendarRecords.begin() + 1, records::CalendarRecords.end());
    click(QStringLiteral("delete_event_selected"), { 2, 4, 0, -1 });
    ASSERT_EQ(m_dialogs.messages.size(), 1);
    EXPECT_EQ(m_dialogs.messages[0].text, QStringLiteral("Ausgewählte Datensätze löschen?"));
    EXPECT_EQ(m_dialogs.messages[0].title, QStringLiteral("Löschen"));
    EXPECT_EQ(fileIds(), QList<qint32>({ 1, 3, 5 }));
    EXPECT_TRUE(ticked().isEmpty());
    EXPECT_EQ(mainwindow::DisplayMode, 11);

    // "Abbrechen" changes nothing.
    m_dialogs.answers.push_back(ui::Answer::Cancel);
    click(QStringLiteral("delete_event_selected"), { 1 });
    EXPECT_EQ(fileIds(), QList<qint32>({ 1, 3, 5 }));
}

TEST_F(ListActions, TodoDeletionKeepsOtherTicksAndOtherFiles)
{
    views::Edit_List_Click();
    click(QStringLiteral("select_event_all"));
    EXPECT_EQ(ticked().size(), 7);
    views::Edit_TodoList_Click();
    // The to-do of the additional file has no box.
    EXPECT_TRUE(page().contains(QLatin1String("<td>&#160<input type='hidden'></td>")));
    EXPECT_EQ(page().count(QLatin1String("type=\"checkbox\"")), 2);
    click(QStringLiteral("delete_todo_selected"), { 3, -1, 1 });
    EXPECT_EQ(m_dialogs.messages.at(0).text, QStringLiteral("Ausgewählte Aufgaben löschen?"));
    EXPECT_EQ(fileIds(), QList<qint32>({ 1, 2, 4, 5 }));
}

TEST_F(ListActions, DisplayTickedShowsOnlyThoseRows)
{
    views::Edit_List_Click();
    click(QStringLiteral("display_event_selected"), { 5 });
    EXPECT_EQ(ticked(), QList<qint32>({ 5 }));
    EXPECT_EQ(page().count(QLatin1String("<tr class='hidden' >")), 6);
    EXPECT_TRUE(page().contains(QLatin1String("id=\"check_5\" CHECKED>")));
}

// Overdue: the day of the next occurrence lies before today. An open to-do is due every day;
// a finished one last on its final day, so it is overdue from the midnight after it.
TEST_F(ListActions, SelectOverdueAroundMidnight)
{
    struct Case
    {
        QDateTime now;
        QList<qint32> overdue;
    };
    const Case cases[] = {
        { QDateTime(QDate(2026, 3, 9), QTime(23, 59, 59)), {} },
        { QDateTime(QDate(2026, 3, 10), QTime(0, 0, 0)), { 3 } },
        { QDateTime(QDate(2026, 3, 10), QTime(23, 59, 59)), { 3 } },
        { QDateTime(QDate(2026, 3, 11), QTime(0, 0, 0)), { -1, 3 } },
    };
    for (const Case &c : cases) {
        platform::Clock::set(c.now);
        views::Edit_TodoList_Click();
        click(QStringLiteral("select_todo_over"));
        QList<qint32> ids = ticked();
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.overdue) << c.now.toString().toStdString();
    }
    // "Keine" unticks every record, also those the to-do list does not show.
    records::CalendarRecords[1].Selected = records::True;
    click(QStringLiteral("select_todo_none"));
    EXPECT_TRUE(ticked().isEmpty());
}

TEST_F(ListActions, EventListSortsEachColumnBothWays)
{
    views::Edit_List_Click();
    mainwindow::ScopedScriptedPrompts prompts;
    prompts.onSelect_Date_Sort = [] {
        mainwindow::DateSortKind = 0;
        mainwindow::DateSortAscending = true;
    };
    struct Case
    {
        const char *id;
        QList<qint32> rows;
    };
    // Start: 2026-03-20, 03-02, 03-01, 03-10, 04-01; the birthday 1980-03-03, the other
    // file's to-do 2026-03-05. Sources: E, E, A, A, E, G, D.
    const Case cases[] = {
        // Category, then the start by year, month and day.
        { "sort_event_category", { 0, 5, 3, 2, -1, 4, 1 } },
        { "sort_event_category", { 1, 4, -1, 2, 3, 5, 0 } },
        // Text without regard to case, "ä" as "a".
        { "sort_event_text", { 2, 4, 1, 5, -1, 0, 3 } },
        { "sort_event_text", { 3, 0, -1, 5, 1, 4, 2 } },
        { "sort_event_source", { 3, 4, -1, 2, 1, 5, 0 } },
        { "sort_event_source", { 0, 5, 1, 2, -1, 4, 3 } },
        { "sort_event_start", { 0, 3, 2, -1, 4, 1, 5 } },
    };
    for (const Case &c : cases) {
        click(QString::fromLatin1(c.id));
        EXPECT_EQ(rowIds(), c.rows) << c.id;
    }
    // The sorted column shows its direction.
    EXPECT_TRUE(page().contains(QLatin1String("<img id=\"sort_event_start\" src=\"")));
    EXPECT_EQ(page().count(QLatin1String("sort_asc.gif")), 1);
    EXPECT_EQ(page().count(QLatin1String("/sort.gif")), 4);

    prompts.onSelect_Date_Sort = [] {
        mainwindow::DateSortKind = 0;
        mainwindow::DateSortAscending = false;
    };
    click(QStringLiteral("sort_event_start"));
    EXPECT_EQ(rowIds(), QList<qint32>({ 5, 1, 4, -1, 2, 3, 0 }));
    EXPECT_EQ(page().count(QLatin1String("sort_desc.gif")), 1);
}

TEST_F(ListActions, TodoListSortsEachColumnBothWays)
{
    views::Edit_TodoList_Click();
    struct Case
    {
        const char *id;
        QList<qint32> rows;
    };
    const Case cases[] = {
        // Priorities 10, 9 and 0 compare as numbers.
        { "sort_todo_priority", { -1, 4, 3 } },
        { "sort_todo_priority", { 3, 4, -1 } },
        // Summaries by character code: upper case first, umlauts after "z".
        { "sort_todo_text", { -1, 3, 4 } },
        { "sort_todo_text", { 4, 3, -1 } },
    };
    for (const Case &c : cases) {
        click(QString::fromLatin1(c.id));
        EXPECT_EQ(rowIds(), c.rows) << c.id;
    }
    // Finished on 12 March 2026, 1 March 2027: by date, not by the day of the month.
    for (CalendarRecord &r : records::CalendarRecords) {
        if (r.Id == 3) {
            r.EndKind = QStringLiteral("date");
            r.EndDate = day(2027, 3, 1);
        } else if (r.Id == 4) {
            r.EndKind = QStringLiteral("date");
            r.EndDate = day(2026, 3, 12);
        } else if (r.Id == -1) {
            r.EndDate = day(2026, 3, 5);
        }
    }
    click(QStringLiteral("sort_todo_finished"));
    EXPECT_EQ(rowIds(), QList<qint32>({ -1, 4, 3 }));
    click(QStringLiteral("sort_todo_finished"));
    EXPECT_EQ(rowIds(), QList<qint32>({ 3, 4, -1 }));
    // The menu's default order, descending as last chosen: the latest end first.
    views::Edit_TodoList_Click();
    EXPECT_EQ(rowIds(), QList<qint32>({ 3, 4, -1 }));
    // Open to-dos come before finished ones.
    for (CalendarRecord &r : records::CalendarRecords) {
        if (r.Id == 4)
            r.EndKind = QStringLiteral("none");
    }
    views::Edit_TodoList_Click();
    EXPECT_EQ(rowIds(), QList<qint32>({ 4, 3, -1 }));
}

// The new entry's day carries the hour of the clock, whatever the locale writes for it.
TEST_F(ListActions, NewEntriesStartAtThePresentHour)
{
    CalendarRecord opened;
    mainwindow::setRecordDetailsHook([&opened] {
        opened = records::CalendarRecords.at(mainwindow::CurrentEventIndex);
        mainwindow::DiscardNewEvent = true;
    });
    platform::Clock::set(QDateTime(QDate(2026, 3, 14), QTime(21, 45, 10)));
    const qsizetype before = records::CalendarRecords.size();
    mainwindow::DisplayMode = 13;
    click(QStringLiteral("CreateNewTodo"));
    EXPECT_EQ(opened.RecurrenceKind, QStringLiteral("todo"));
    EXPECT_EQ(opened.StartDate, day(2026, 3, 14) + 21.0 / 24.0);
    click(QStringLiteral("CreateNewEvent"));
    EXPECT_EQ(opened.RecurrenceKind, QStringLiteral("none"));
    // A discarded new record leaves nothing behind.
    EXPECT_EQ(records::CalendarRecords.size(), before);
    mainwindow::setRecordDetailsHook({});
}

} // namespace
