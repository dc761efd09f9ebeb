// The reminder loop while a list, an address list or an edit page is shown: the pages are the
// real page writers, the loop's timer is the one the pages switch, and it ticks once a second
// of the set clock while it runs. An alarm opens its window on time, the page stays as it is
// (its ticks with it), and the change of day draws the page shown anew, not a calendar page:
// also a search whose links name addresses by their place in the reloaded address book.

#include "../mainwindow/remindersupport.h"
#include "../views/viewsupport.h"
#include "actions/clickdispatcher.h"
#include "actions/editpages.h"
#include "actions/listactions.h"
#include "addresses/addresslist.h"
#include "compute/alarmstate.h"
#include "listticks.h"
#include "mainwindow/alarmform.h"
#include "mainwindow/history.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/prompts.h"
#include "mainwindow/reminderloop.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "records/addressfile.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "views/eventlist.h"
#include "views/todolist.h"

#include <gtest/gtest.h>

using mainwindow::MainTimer;
using platform::OleDate;
using testsupport::AlarmRecordSpec;

namespace {

// The main window as the pages and the loop see it: one Timer1, switched by both.
class LoopWindow : public viewsupport::RecordingWindow, public testsupport::QuietReminderHost
{
public:
    // Each alarm window: the record's text and the clock's moment when it opened.
    QStringList alarms;
    int standardViews = 0;

    bool loopRunning() const { return timer != 0; }

    void showAlarmForm() override
    {
        records::CalendarRecord &record = records::CalendarRecords[mainwindow::AlarmRecordIndex];
        alarms << record.Text + QLatin1Char('@') + platform::Clock::now().toString("hh:mm:ss");
        mainwindow::alarmAcknowledged(record);
    }
    void setTimerRunning(MainTimer which, bool running) override
    {
        if (which == MainTimer::Timer1)
            timer = running ? 1 : 0;
    }
};

// A page of the table: how the user gets there, and what it shows.
struct PageCase
{
    const char *name;
    std::function<void()> show;
    qint16 mode;
    // A text only this page holds.
    const char *mark;
};

void PrintTo(const PageCase &c, std::ostream *os)
{
    *os << c.name;
}

const std::vector<PageCase> &pageCases()
{
    static const std::vector<PageCase> cases {
        { "EventList", [] { views::Edit_List_Click(); }, 11, "select_event_all" },
        { "TodoList", [] { views::Edit_TodoList_Click(); }, 13, "select_todo_all" },
        { "AddressList",
            [] { addresses::Show_Configurable_Address_List(QStringLiteral("addresslist")); }, 23,
            "'listtitle' >Adressliste<" },
        { "TelephoneList",
            [] { addresses::Show_Configurable_Address_List(QStringLiteral("telefonlist")); }, 23,
            "'listtitle' >Telefonliste<" },
        { "ConfigurableAddressList",
            [] { addresses::Show_Configurable_Address_List(QStringLiteral("userlist")); }, 23,
            "'listtitle' >Konfigurierbare Adressliste<" },
        { "AddressSearch",
            [] {
                mainwindow::SearchString = QStringLiteral("er");
                addresses::SearchAddress();
            },
            99, "address_" },
        { "EventCategoryPage", [] { actions::Tool_edit_event_category_Click(); }, 99,
            "Kategorieverwaltung" },
        { "AddressColumnPage", [] { actions::Tool_edit_address_columns_Click(); }, 99,
            "Adressliste - Spalten" },
    };
    return cases;
}

const char *const Day = "2026-03-14";

class AlarmsOnPages : public ::testing::TestWithParam<PageCase>
{
protected:
    void SetUp() override
    {
        viewsupport::exampleSettings();
        textsupport::defaultCategories();
        textsupport::dayDiffTexts();
        settings::SettingAlarmBehaviour = QStringLiteral("window");
        settings::SettingPlaySound = 0;
        m_saved = actions::clickActions();
        actions::registerListActions();
        mainwindow::pageWriters() = mainwindow::PageWriters();
        mainwindow::PageWriters &w = mainwindow::pageWriters();
        // A calendar page drawn is counted: none of these pages may give way to one.
        w.Show_Classic = [this] { ++m_window.standardViews; };
        w.Show_Event_List = views::Show_Event_List;
        w.Edit_List_Click = views::Edit_List_Click;
        w.Show_Todo_List = views::Show_Todo_List;
        w.Edit_TodoList_Click = views::Edit_TodoList_Click;
        w.Show_Configurable_Address_List
            = [](QString &kind) { addresses::Show_Configurable_Address_List(kind); };
        w.SearchAddress = addresses::SearchAddress;
        w.Show_Edit_Event_Category = actions::Show_Edit_Event_Category;
        w.Show_Edit_Address_Columns = actions::Show_Edit_Address_Columns;
        mainwindow::clearHistory();
        views::TodoListSortColumn = 0;
        views::EventListSortColumn = 0;

        m_folder = testsupport::freshFolder(QStringLiteral("alarmpages"));
        records::CurrentCalendarFile = m_folder + QStringLiteral("/k.cvk");
        records::CurrentAddressFile = m_folder + QStringLiteral("/a.cva");
        // Not in the order of the lists: the change of day reads the file again.
        QByteArray book = "<?xml version=\"1.0\"?>\r\n<!DOCTYPE corvessa SYSTEM "
                          "\"corvessa-address2.dtd\">\r\n\r\n<corvessa>\r\n\r\n";
        int id = 1;
        for (const char *name : { "Sommer", "Berger", "Meier" }) {
            book += "  <address-record>\r\n    <id>" + QByteArray::number(id++)
                + "</id>\r\n    <lastname>" + name + "</lastname>\r\n"
                + "    <firstname>Eva</firstname>\r\n  </address-record>\r\n\r\n";
        }
        testsupport::writeBytes(records::CurrentAddressFile, book + "</corvessa>\r\n");
        records::ReadAddressFile(records::CurrentAddressFile);
        // Ids 1 to 6: two appointments with alarms, four to-dos.
        testsupport::writeBytes(records::CurrentCalendarFile,
            testsupport::alarmCalendarText(
                { { Day, "10:00", 0, "Zahnarzt" }, { Day, "10:30", 0, "Chor" },
                    { "2026-03-01", "00:00", 0, "Zaun", "<todo />" },
                    { "2026-03-02", "00:00", 0, "Dach", "<todo />" },
                    { "2026-03-03", "00:00", 0, "Keller", "<todo />" },
                    { "2026-03-04", "00:00", 0, "Garten", "<todo />" } })
                .toLatin1());
        records::ReadCalendarFile(records::CurrentCalendarFile);

        // The program as it starts: the loop on, on a calendar page.
        m_window.alarms.clear();
        platform::Clock::set(testsupport::at(Day, "09:59:00"));
        mainwindow::DisplayMode = 1;
        mainwindow::CalendarDisplayMode = 1;
        mainwindow::resetReminderLoop();
        m_window.timer = 1;
        mainwindow::Timer1_Timer(m_window);
    }

    void TearDown() override
    {
        actions::clickActions() = m_saved;
        mainwindow::pageWriters() = mainwindow::PageWriters();
        mainwindow::resetReminderLoop();
        records::resizeFresh(records::CalendarRecords, 0);
        records::resizeFresh(records::AddressRecords, 0);
        mainwindow::DisplayMode = 0;
        mainwindow::CalendarDisplayMode = 0;
        mainwindow::SearchString.clear();
        mainwindow::AddressListType.clear();
        mainwindow::clearHistory();
        platform::Clock::set(testsupport::at(Day, "09:30:00"));
        viewsupport::exampleSettings();
        textsupport::defaultCategories();
    }

    // The real timer: one tick at every second of the clock while the loop runs, from the
    // clock's moment to the moment given.
    void runUntil(const char *day, const char *time)
    {
        const QDateTime until = testsupport::at(day, time);
        while (platform::Clock::now() < until) {
            platform::Clock::advance(1000);
            if (m_window.loopRunning())
                mainwindow::Timer1_Timer(m_window);
        }
    }

    static const platform::HtmlDocument &document() { return platform::mainDocument(); }

    QList<qint32> recordIds() const
    {
        QList<qint32> ids;
        for (int i = 1; i <= records::upperBound(records::CalendarRecords); ++i)
            ids << records::CalendarRecords.at(i).Id;
        return ids;
    }

    QString m_folder;
    actions::ClickActions m_saved;
    LoopWindow m_window;
    ui::ScopedScriptedDialogs m_dialogs;

private:
    struct Registration
    {
        explicit Registration(views::PageWindow *window) { views::setPageWindow(window); }
        ~Registration() { views::setPageWindow(nullptr); }
    } m_registration { &m_window };
};

TEST_P(AlarmsOnPages, AlarmOpensOnTimeAndThePageStays)
{
    const PageCase &c = GetParam();
    c.show();
    ASSERT_EQ(mainwindow::DisplayMode, c.mode);
    ASSERT_TRUE(document().text().contains(QLatin1String(c.mark)));
    const quint64 serial = document().serial();

    runUntil(Day, "10:00:02");
    EXPECT_EQ(m_window.alarms, QStringList { "Zahnarzt@10:00:00" });
    runUntil(Day, "10:31:00");
    EXPECT_EQ(m_window.alarms, (QStringList { "Zahnarzt@10:00:00", "Chor@10:30:00" }));
    EXPECT_TRUE(m_window.loopRunning());
    // Neither redrawn nor left for another page.
    EXPECT_EQ(document().serial(), serial);
    EXPECT_EQ(mainwindow::DisplayMode, c.mode);
    EXPECT_EQ(m_window.standardViews, 0);
}

TEST_P(AlarmsOnPages, ChangeOfDayDrawsThePageShownAnew)
{
    const PageCase &c = GetParam();
    platform::Clock::set(testsupport::at(Day, "23:59:50"));
    mainwindow::Timer1_Timer(m_window); // the day's alarms, on the calendar page
    m_window.standardViews = 0;
    c.show();
    const quint64 serial = document().serial();
    runUntil("2026-03-15", "00:00:02");
    EXPECT_GT(document().serial(), serial);
    EXPECT_EQ(mainwindow::DisplayMode, c.mode);
    EXPECT_TRUE(document().text().contains(QLatin1String(c.mark)));
    EXPECT_EQ(m_window.standardViews, 0);
    EXPECT_EQ(std::floor(mainwindow::DisplayDate), platform::Date());
}

INSTANTIATE_TEST_SUITE_P(EveryPage, AlarmsOnPages, ::testing::ValuesIn(pageCases()),
    [](const ::testing::TestParamInfo<PageCase> &info) { return std::string(info.param.name); });

class TicksAndAlarms : public AlarmsOnPages
{
};

// The user ticks rows, an alarm comes and the loop re-sorts the calendar, then "löschen":
// exactly the ticked records go.
TEST_F(TicksAndAlarms, AlarmBetweenTickingAndDeletingDeletesTheTickedRecords)
{
    struct Case
    {
        const char *list;
        std::function<void()> show;
        const char *deleteId;
        QList<qint32> ticked;
        QList<qint32> kept;
    };
    const Case cases[] = {
        { "event list", [] { views::Edit_List_Click(); }, "delete_event_selected", { 1, 5 },
            { 2, 3, 4, 6 } },
        { "to-do list", [] { views::Edit_TodoList_Click(); }, "delete_todo_selected", { 4, 6 },
            { 1, 2, 3, 5 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        c.show();
        const quint64 serial = document().serial();
        const QList<qint32> drawnOrder = recordIds();
        runUntil(Day, "10:00:01");
        ASSERT_EQ(m_window.alarms.size(), 1);
        ASSERT_NE(recordIds(), drawnOrder) << "the loop did not re-sort the calendar";
        ASSERT_EQ(document().serial(), serial) << "the ticks went with a redrawn page";

        m_dialogs.answers.push_back(ui::Answer::Ok);
        actions::mWbrDoc_onmouseup(
            listticks::clickWithTicks(QString::fromLatin1(c.deleteId), c.ticked));
        QList<qint32> ids = recordIds();
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.kept);
        records::ReadCalendarFile(records::CurrentCalendarFile);
        ids = recordIds();
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.kept) << "in the file";
    }
}

} // namespace
