// The long lists in the real view, clicked with the mouse as the user clicks them: their rows
// reach the page in chunks, and still every tick box of every chunk belongs to the one form
// whose snapshot the clicks carry, and the links "Alle", "Keine", "Abgelaufene" and "löschen"
// act on every row.

#include "../views/longbooks.h"
#include "../views/viewsupport.h"
#include "actions/clickdispatcher.h"
#include "actions/listactions.h"
#include "addresses/addresslist.h"
#include "mainwindow/history.h"
#include "pageclicks.h"
#include "platform/htmlview_ui.h"
#include "platform/messages.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "views/eventlist.h"
#include "views/todolist.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using platform::HtmlView;
using testsupport::clickOn;
using testsupport::evaluate;

namespace {

constexpr int TimeoutMs = 30000;

class LongListClicks : public testing::Test
{
protected:
    void SetUp() override
    {
        m_look.emplace();
        mainwindow::clearHistory();
        m_saved = actions::clickActions();
        actions::registerListActions();
        actions::clickActions().select_all
            = [](const actions::ClickEvent &) { addresses::selectAllClicked(); };
        actions::clickActions().select_none
            = [](const actions::ClickEvent &) { addresses::selectNoneClicked(); };
        settings::AddressCategories = { QStringLiteral("Nicht abgelegt"), QStringLiteral("Freunde"),
            QStringLiteral("Verein"), QStringLiteral("Kategorien bearbeiten...") };
        longbooks::fill(230, 0);
        // The records of the open calendar file, then the birthday entries and the records of
        // an additional file, as the program holds them.
        QList<records::CalendarRecord> others;
        for (qsizetype i = records::CalendarRecords.size() - 1; i >= 1; --i) {
            if (records::CalendarRecords.at(i).Id < 1)
                others.prepend(records::CalendarRecords.takeAt(i));
        }
        ASSERT_TRUE(m_folder.isValid());
        records::CurrentCalendarFile = m_folder.filePath(QStringLiteral("kalender.cvk"));
        ASSERT_TRUE(records::Write_XMLData(records::CurrentCalendarFile, records::CalendarRecords,
            records::upperBound(records::CalendarRecords)));
        records::ReadCalendarFile(records::CurrentCalendarFile);
        records::CalendarRecords << others;

        m_view.emplace(nullptr, &platform::mainDocument());
        m_view->resize(viewsupport::pageViewWidth(11), 420);
        m_view->show();
        ASSERT_TRUE(m_view->waitForLoad(TimeoutMs));
        // The window hands the page's clicks to the dispatcher.
        QObject::connect(&*m_view, &HtmlView::mouseUp,
            [](const platform::PageEvent &event) { actions::mWbrDoc_onmouseup(event); });
    }
    void TearDown() override
    {
        m_view.reset();
        actions::clickActions() = m_saved;
        records::CurrentCalendarFile.clear();
        longbooks::clear();
        m_look.reset();
    }

    // Waits until the page the last click drew has loaded and shown a few frames.
    void settle()
    {
        ASSERT_TRUE(m_view->waitForLoad(TimeoutMs));
        ASSERT_TRUE(testsupport::waitForFrames(*m_view, 6, TimeoutMs));
    }

    // Scrolls the element into view and clicks it.
    std::optional<platform::PageEvent> click(const QString &id)
    {
        platform::mainDocument().scrollIntoView(id);
        settle();
        return clickOn(*m_view, id);
    }

    static QStringList boxIds(const QString &pattern)
    {
        QStringList ids;
        const QRegularExpression box(pattern);
        for (auto m = box.globalMatch(platform::mainDocument().text()); m.hasNext();)
            ids << m.next().captured(1);
        return ids;
    }

    int pageCount(const char *selector)
    {
        return evaluate(*m_view,
            QStringLiteral("document.querySelectorAll(\"%1\").length").arg(QLatin1String(selector)))
            .toInt();
    }

    static QList<qint32> selectedIds()
    {
        QList<qint32> ids;
        for (qsizetype i = 1; i < records::CalendarRecords.size(); ++i) {
            if (records::CalendarRecords.at(i).Selected != 0)
                ids << records::CalendarRecords.at(i).Id;
        }
        return ids;
    }

    std::optional<viewsupport::ScopedFirstStartLook> m_look;
    viewsupport::ScopedRecordingWindow m_window;
    ui::ScopedScriptedDialogs m_dialogs;
    actions::ClickActions m_saved;
    QTemporaryDir m_folder;
    std::optional<HtmlView> m_view;
};

TEST_F(LongListClicks, EventListTicksAndLinksActOnEveryChunk)
{
    views::Edit_List_Click();
    settle();
    ASSERT_GE(pageCount("div.chunk"), 3);
    const QStringList boxes = boxIds(QStringLiteral("id=\"(check_\\d+)\""));
    ASSERT_GE(boxes.size(), 200);
    // The records by their uids: the calendar is read again after a deletion, with new ids.
    const auto uidOf = [](const QString &box) {
        const qint32 id = QStringView(box).mid(6).toInt();
        for (const records::CalendarRecord &r : std::as_const(records::CalendarRecords)) {
            if (r.Id == id)
                return r.Uid;
        }
        return QString();
    };
    const auto fileRecords = [] {
        return std::count_if(records::CalendarRecords.begin() + 1, records::CalendarRecords.end(),
            [](const records::CalendarRecord &r) { return r.Id >= 1; });
    };
    const QStringList deleted { uidOf(boxes.first()), uidOf(boxes.last()) };
    ASSERT_FALSE(deleted.contains(QString()));
    const auto before = fileRecords();

    // A box of the last chunk and one of the first, ticked with the mouse (a box changes after
    // the mouse-up that the click reports): the next click's snapshot holds both.
    ASSERT_TRUE(click(boxes.last()));
    ASSERT_TRUE(click(boxes.first()));
    std::optional<platform::PageEvent> event = click(QStringLiteral("delete_event_selected"));
    ASSERT_TRUE(event);
    EXPECT_TRUE(event->elementChecked(boxes.first()));
    EXPECT_TRUE(event->elementChecked(boxes.last()));
    EXPECT_EQ(std::count_if(event->formElements.begin(), event->formElements.end(),
                  [](const platform::FormElementState &e) { return e.checked; }),
        2);

    // That click, on "löschen", deletes exactly those two records.
    settle();
    ASSERT_EQ(m_dialogs.texts(), QStringList { QStringLiteral("Ausgewählte Datensätze löschen?") });
    EXPECT_EQ(fileRecords(), before - 2);
    for (const records::CalendarRecord &r : std::as_const(records::CalendarRecords))
        EXPECT_FALSE(deleted.contains(r.Uid)) << r.Uid.toStdString();

    // "Alle" ticks the box of every row of every chunk, "Keine" none.
    ASSERT_TRUE(click(QStringLiteral("select_event_all")));
    settle();
    EXPECT_EQ(pageCount("input[type=checkbox]:checked"), before - 2);
    EXPECT_EQ(pageCount("input[type=checkbox]:not(:checked)"), 0);
    EXPECT_EQ(selectedIds().size(), before - 2);
    ASSERT_TRUE(click(QStringLiteral("select_event_none")));
    settle();
    EXPECT_EQ(pageCount("input[type=checkbox]:checked"), 0);
    EXPECT_TRUE(selectedIds().isEmpty());
}

TEST_F(LongListClicks, TodoListOverdueTicksRowsOfEveryChunk)
{
    views::Edit_TodoList_Click();
    settle();
    ASSERT_GE(pageCount("div.chunk"), 2);
    ASSERT_TRUE(click(QStringLiteral("select_todo_over")));
    settle();
    // The page shows the ticks the records have, the last chunk's among them.
    const QList<qint32> selected = selectedIds();
    ASSERT_FALSE(selected.isEmpty());
    EXPECT_EQ(pageCount("input[type=checkbox]:checked"), selected.size());
    EXPECT_GT(pageCount("div.chunk:last-child input[type=checkbox]:checked"), 0);
    for (const qint32 id : selected) {
        EXPECT_EQ(evaluate(*m_view,
                      QStringLiteral("document.getElementById('check_%1').checked").arg(id)),
            true)
            << id;
    }
}

TEST_F(LongListClicks, AddressListTicksOfEveryChunkReachTheActions)
{
    addresses::Show_Configurable_Address_List(QStringLiteral("addresslist"));
    settle();
    ASSERT_GE(pageCount("div.chunk"), 2);
    const QStringList boxes = boxIds(QStringLiteral("id='(checkAddress_\\d+)'"));
    ASSERT_GE(boxes.size(), 100);
    ASSERT_TRUE(click(boxes.last()));
    // The next click's snapshot holds the tick.
    std::optional<platform::PageEvent> event = clickOn(*m_view, QStringLiteral("select_none"));
    ASSERT_TRUE(event);
    addresses::readTicks(*event);
    const int ticked = QStringView(boxes.last()).mid(13).toInt();
    EXPECT_NE(records::AddressRecords.at(ticked).Selected, 0);

    ASSERT_TRUE(click(QStringLiteral("select_all")));
    settle();
    EXPECT_EQ(pageCount("input[type=checkbox]:not(:checked)"), 0);
    EXPECT_EQ(pageCount("input[type=checkbox]:checked"), boxes.size());
    ASSERT_TRUE(click(QStringLiteral("select_none")));
    settle();
    EXPECT_EQ(pageCount("input[type=checkbox]:checked"), 0);
}

} // namespace
