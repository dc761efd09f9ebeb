// The menus, the toolbar and the keys of the real main window (offscreen): every entry runs
// its command, the split buttons remember their choice across a restart, keys do nothing
// while text is typed, the side calendar's clicks reach the pages, and the window comes back
// where it was closed.

#include "mainwindow/commands.h"
#include "mainwindow/countdown.h"
#include "mainwindow/countdown_ui.h"
#include "mainwindow/history.h"
#include "mainwindow/maincommands_ui.h"
#include "mainwindow/mainform_ui.h"
#include "mainwindow/menutree.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/pendingservices.h"
#include "mainwindow/prompts.h"
#include "mainwindow/toolbar.h"
#include "mainwindow/tray_ui.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/clock.h"
#include "platform/htmldocument.h"
#include "platform/htmlview_ui.h"
#include "platform/messages.h"
#include "records/calendarrecord.h"
#include "settings/settings.h"
#include "testsupport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSettings>
#include <QStyle>
#include <QTest>
#include <QTextEdit>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace mainwindow;

namespace {

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"));
        store.clear();
        folder = testsupport::freshFolder(QStringLiteral("menus"));
        const auto frame = [](const char *dtd) {
            return QStringLiteral("<?xml version=\"1.0\"?>\r\n<!DOCTYPE corvessa SYSTEM \"%1\">"
                                  "\r\n\r\n<corvessa>\r\n\r\n</corvessa>\r\n")
                .arg(QLatin1String(dtd))
                .toLatin1();
        };
        testsupport::writeBytes(folder + "/k.cvk", frame("corvessa.dtd"));
        testsupport::writeBytes(folder + "/a.cva", frame("corvessa-address2.dtd"));
        testsupport::writeBytes(folder + "/t.cvt", frame("corvessa-diary.dtd"));
        testsupport::writeBytes(folder + "/n.cvn", frame("corvessa-notes.dtd"));
        store.setValue("DefaultFilename", folder + "/k.cvk");
        store.setValue("DefaultAddressFilename", folder + "/a.cva");
        store.setValue("DefaultDiaryFilename", folder + "/t.cvt");
        store.setValue("DefaultNotesFilename", folder + "/n.cvn");
        store.setValue("NoSplashScreen", "1");
        store.setValue("PlaySound", "0");
        store.sync();
        ExitRequested = 0;
        pageWriters() = PageWriters();
        start();
    }
    void TearDown() override
    {
        // The recording commands hold this test: a later one must not run them.
        for (const QString &name : std::as_const(recorded))
            registerCommand(name, nullptr);
        form.reset();
        pageWriters() = PageWriters();
    }
    void start()
    {
        form.reset();
        toolbar::resetState();
        // As at a start: no page seen yet.
        clearHistory();
        form = std::make_unique<MainForm>();
        registerMainWindowCommands(*form);
        form->Form_Load(QString());
    }
    // Every command records its name instead of running.
    void recordCommands(const QStringList &names)
    {
        for (const QString &name : names) {
            recorded << name;
            registerCommand(name, [this, name] { ran << name; });
        }
    }
    static QStringList toolbarCommandNames()
    {
        return { "History_Back", "History_Forward", "Display_Standard", "Display_Day",
            "Display_Week", "Display_Month", "Display_Month_Calendar", "Display_year",
            "Display_List", "AddressList", "TelefonList", "ConfigurableAddressList", "Diary_show",
            "notes_display", "Edit_Birthday", "Edit_Event", "Edit_Todo", "Edit_Record",
            "AddAddress", "Diary_new_entry", "notes_new", "Edit_List", "Edit_TodoList",
            "Edit_search", "Edit_Address_Search", "Diary_search", "tools_global_search",
            "notes_search", "Search_Date", "File_Print_display", "Timer_Start_Pause", "Timer_Stop",
            "timer_select_text", "timer_set_sound" };
    }
    QAction *splitEntry(const char *button, const char *entry) const
    {
        QToolButton *b = form->toolbarButton(QLatin1String(button));
        return b && b->menu() ? b->menu()->findChild<QAction *>(QLatin1String(entry)) : nullptr;
    }
    void press(QWidget *receiver, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(receiver, &event);
    }

    ui::ScopedScriptedDialogs dialogs;
    std::unique_ptr<MainForm> form;
    QString folder;
    QStringList ran;
    QStringList recorded;
};

TEST_F(WindowTest, EveryMenuEntryRunsTheCommandOfItsName)
{
    const QStringList names = menuCommandNames();
    EXPECT_GE(names.size(), 80);
    recordCommands(names);
    for (const QString &name : names) {
        QAction *action = form->findChild<QAction *>(name);
        ASSERT_NE(action, nullptr) << name.toStdString();
        ran.clear();
        action->setEnabled(true); // the hidden ones are disabled for good; trigger them anyway
        action->trigger();
        EXPECT_EQ(ran, QStringList { name }) << name.toStdString();
    }
    // Registering the real commands again for the window's other tests.
    registerMainWindowCommands(*form);
}

TEST_F(WindowTest, TheMenuBarHasEightMenusWithTheirCaptionsAndHiddenItems)
{
    QStringList captions;
    for (QAction *menu : form->menuBar()->actions())
        captions << menu->text();
    EXPECT_EQ(captions,
        (QStringList { "&Datei", "&Kalender", "&Adressen", "&Tagebuch", "&Notizen", "An&zeige",
            "&Diverses", "&Hilfe" }));
    const struct
    {
        const char *name;
        const char *caption;
        bool visible;
    } items[] = {
        { "Edit_Record", "&Neues Ereignis eingeben", true },
        { "ConfigurableAddressList", "Adress/Telefonliste (&konfigurierbar) ", true },
        { "Help_About", "&Über Corvessa ZT", true },
        { "File_password_calendar", "Passwort Kalender", false },
        { "File_Export_Outlook", "Adressen nach &Outlook", false },
        { "File_import_outlook", "Ereignisse aus Outlook", false },
        { "File_Import_Ical", "&Ical (*.ics)", false },
        { "File_Import_Birhtday_Csv", "csv &Geburtstagsdateien (*.csv)", true },
    };
    for (const auto &item : items) {
        QAction *action = form->commandAction(QLatin1String(item.name));
        ASSERT_NE(action, nullptr) << item.name;
        EXPECT_EQ(action->text(), QString::fromUtf8(item.caption));
        EXPECT_EQ(action->isVisible(), item.visible) << item.name;
        EXPECT_EQ(action->isEnabled(), item.visible) << item.name;
    }
    EXPECT_EQ(form->commandAction(QStringLiteral("Edit_Record"))->shortcut(),
        QKeySequence(Qt::CTRL | Qt::Key_N));
    // The tree's context menus are not in the bar.
    EXPECT_NE(form->findChild<QMenu *>(QStringLiteral("DiaryTree")), nullptr);
    EXPECT_NE(form->findChild<QMenu *>(QStringLiteral("NotesTree")), nullptr);
    // An item nobody has brought yet says so instead of doing nothing.
    registerCommand(QStringLiteral("Tools_Astro"), nullptr);
    form->commandAction(QStringLiteral("Tools_Astro"))->trigger();
    EXPECT_EQ(dialogs.texts(), QStringList { notAvailableText() });
}

TEST_F(WindowTest, TrayEntriesRunTheMenusCommands)
{
    recordCommands({ "Edit_Birthday", "Edit_Event", "Diary_new_entry", "notes_new", "AddAddress" });
    form->monthView()->setSelectedDate(QDate(2026, 7, 1));
    QDate calendarDayAtBirthday;
    registerCommand(QStringLiteral("Edit_Birthday"), [&] {
        ran << QStringLiteral("Edit_Birthday");
        calendarDayAtBirthday = form->monthView()->selectedDate();
    });
    for (const char *key : { "birthday", "event", "diary", "note", "address" })
        for (QAction *action : form->trayIcon()->menu()->actions())
            if (action->data().toString() == QLatin1String(key))
                action->trigger();
    EXPECT_EQ(ran,
        (QStringList {
            "Edit_Birthday", "Edit_Event", "Diary_new_entry", "notes_new", "AddAddress" }));
    // From the tray a new birthday or appointment is for today.
    EXPECT_EQ(calendarDayAtBirthday, QDate(2026, 3, 14));
    registerMainWindowCommands(*form);
}

TEST_F(WindowTest, TheYearPromptStartsAtThisYear)
{
    // The holiday and Sunday lists are drawn for the year of the year prompt; before one is
    // confirmed that year must be one the user can have meant.
    YearInputValue = 0;
    registerMainWindowCommands(*form);
    EXPECT_EQ(YearInputValue, 2026);
    YearInputValue = 1999;
    registerMainWindowCommands(*form);
    EXPECT_EQ(YearInputValue, 1999);
}

TEST_F(WindowTest, EveryToolbarButtonRunsItsCommandByItsRememberedChoice)
{
    recordCommands(toolbarCommandNames());
    const struct
    {
        const char *button;
        std::function<void()> set;
        const char *command; // "" for nothing
    } cases[] = {
        { "disp_standard", {}, "Display_Standard" },
        { "disp_list", {}, "Display_List" },
        { "disp_day", {}, "Display_Day" },
        { "disp_week", {}, "Display_Week" },
        { "disp_month", [] { settings::SettingSelectedMonthDisplay = "list"; }, "Display_Month" },
        { "disp_month", [] { settings::SettingSelectedMonthDisplay = "List"; },
            "Display_Month_Calendar" },
        { "disp_month", [] { settings::SettingSelectedMonthDisplay = "calendar"; },
            "Display_Month_Calendar" },
        { "disp_year", {}, "Display_year" },
        { "disp_address", [] { settings::SettingToolbarAddress = 1; }, "AddressList" },
        { "disp_address", [] { settings::SettingToolbarAddress = 2; }, "TelefonList" },
        { "disp_address", [] { settings::SettingToolbarAddress = 3; }, "ConfigurableAddressList" },
        { "disp_address", [] { settings::SettingToolbarAddress = 4; }, "" },
        { "disp_diary", {}, "Diary_show" },
        { "disp_note", {}, "notes_display" },
        { "new_event", [] { settings::SettingToolbarEvent = 1; }, "Edit_Birthday" },
        { "new_event", [] { settings::SettingToolbarEvent = 2; }, "Edit_Event" },
        { "new_event", [] { settings::SettingToolbarEvent = 3; }, "Edit_Todo" },
        { "new_event", [] { settings::SettingToolbarEvent = 4; }, "Edit_Record" },
        { "new_event", [] { settings::SettingToolbarEvent = 0; }, "" },
        { "new_address", {}, "AddAddress" },
        { "new_diary", {}, "Diary_new_entry" },
        { "new_note", {}, "notes_new" },
        { "misc_lists", [] { settings::SettingToolbarList = 1; }, "Edit_List" },
        { "misc_lists", [] { settings::SettingToolbarList = 2; }, "Edit_TodoList" },
        { "misc_lists", [] { settings::SettingToolbarList = 3; }, "AddressList" },
        { "misc_lists", [] { settings::SettingToolbarList = 4; }, "TelefonList" },
        { "misc_search", [] { settings::SettingToolbarSearch = 1; }, "Edit_search" },
        { "misc_search", [] { settings::SettingToolbarSearch = 2; }, "Edit_Address_Search" },
        { "misc_search", [] { settings::SettingToolbarSearch = 3; }, "Diary_search" },
        { "misc_search", [] { settings::SettingToolbarSearch = 4; }, "tools_global_search" },
        { "misc_search", [] { settings::SettingToolbarSearch = 5; }, "notes_search" },
        { "misc_search", [] { settings::SettingToolbarSearch = 6; }, "Search_Date" },
        { "misc_search", [] { settings::SettingToolbarSearch = 7; }, "" },
        { "misc_print", {}, "File_Print_display" },
        { "start-pause", {}, "Timer_Start_Pause" },
        { "stop", {}, "Timer_Stop" },
        // At the first page of the history back and forward show their unavailable pictures.
        { "back", {}, "" },
        { "forward", {}, "" },
    };
    for (const auto &c : cases) {
        if (c.set)
            c.set();
        ran.clear();
        QToolButton *button = form->toolbarButton(QLatin1String(c.button));
        ASSERT_NE(button, nullptr) << c.button;
        button->click();
        EXPECT_EQ(ran, *c.command ? QStringList { QLatin1String(c.command) } : QStringList())
            << c.button;
    }
    EXPECT_EQ(toolbar::state().image[2], toolbar::ImageBackUnavailable);
}

TEST_F(WindowTest, SplitButtonsRememberTheirChoiceAcrossARestart)
{
    recordCommands(toolbarCommandNames());
    QAction *task = splitEntry("new_event", "new_event_task");
    ASSERT_NE(task, nullptr);
    task->trigger();
    EXPECT_EQ(ran, QStringList { "Edit_Todo" });
    EXPECT_EQ(form->toolbarButton("new_event")->toolTip(),
        QStringLiteral("Neues Ereignis (aktuell: Aufgabe)"));
    splitEntry("misc_search", "search_notes")->trigger();
    splitEntry("disp_month", "month_calendar")->trigger();
    splitEntry("misc_lists", "tasklist")->trigger();
    EXPECT_EQ(form->toolbarButton("misc_lists")->toolTip(),
        QStringLiteral("Listen (aktuell: Aufgabenliste)"));
    // Stored at once: the settings file holds the choices before any exit.
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"));
    EXPECT_EQ(store.value("ToolbarEvent").toInt(), 3);

    start();
    recordCommands(toolbarCommandNames());
    ran.clear();
    EXPECT_EQ(form->toolbarButton("new_event")->toolTip(),
        QStringLiteral("Neues Ereignis (aktuell: Aufgabe)"));
    EXPECT_EQ(
        form->toolbarButton("misc_search")->toolTip(), QStringLiteral("Suchen (aktuell: Notizen)"));
    EXPECT_EQ(
        form->toolbarButton("disp_month")->toolTip(), QStringLiteral("Monatsansicht Kalendar"));
    // After a restart the start-up's texts name the task list as they always have.
    EXPECT_EQ(form->toolbarButton("misc_lists")->toolTip(),
        QStringLiteral("Listen (aktuell: ToDoliste)"));
    for (const char *key : { "new_event", "misc_search", "disp_month", "misc_lists" })
        form->toolbarButton(QLatin1String(key))->click();
    EXPECT_EQ(ran,
        (QStringList { "Edit_Todo", "notes_search", "Display_Month_Calendar", "Edit_TodoList" }));
    registerMainWindowCommands(*form);
}

TEST_F(WindowTest, ToolbarTextsAndVisibilityFollowTheSettings)
{
    settings::SettingGlobalDaysBefore = 14;
    settings::SettingListViewBefore = 3;
    settings::SettingListViewAfter = 7;
    toolbar::Set_Toolbar_Texts();
    EXPECT_EQ(form->toolbarButton("disp_standard")->toolTip(),
        QStringLiteral("Standardansicht: Vorlauf 14 Tage"));
    EXPECT_EQ(form->toolbarButton("disp_list")->toolTip(),
        QStringLiteral("Listenansicht: 3 Tage vorher, 7 Tage danach"));
    for (const auto &[days, tip] : { std::pair { -1,
                                         "Standardansicht: Vorlauf x Tage "
                                         "(Ereignisabhängig)" },
             std::pair { 0, "Standardansicht: kein Vorlauf (nur heute)" } }) {
        settings::SettingGlobalDaysBefore = qint16(days);
        toolbar::Set_Toolbar_Texts();
        EXPECT_EQ(form->toolbarButton("disp_standard")->toolTip(), QString::fromUtf8(tip));
    }

    settings::SettingShowTimer = 0;
    settings::ToolbarIconFlags[8] = 0;
    settings::ToolbarIconFlags[4] = 0;
    toolbar::Set_Icons();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->toolbarButton("disp_day")->isVisibleTo(form.get()));
    EXPECT_FALSE(form->toolbarButton("start-pause")->isVisibleTo(form.get()));
    EXPECT_FALSE(form->toolbarButton("stop")->isVisibleTo(form.get()));
    EXPECT_FALSE(form->countdownPlace()->isVisibleTo(form.get()));
    EXPECT_TRUE(form->toolbarButton("disp_week")->isVisibleTo(form.get()));
    EXPECT_FALSE(toolbar::state().visible[10]); // the separator behind the year
    EXPECT_TRUE(toolbar::state().visible[23]); // the separator before the countdown stays
    settings::ToolbarIconFlags.fill(1);
    settings::SettingShowTimer = 1;
    toolbar::Set_Icons();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->countdownPlace()->isVisibleTo(form.get()));

    // The classic set has larger pictures; every picture of both sets is drawn.
    settings::SettingToolbarIconSet = 1;
    toolbar::SetToolbarImages();
    EXPECT_EQ(form->toolbar()->iconSize(), QSize(20, 20));
    EXPECT_FALSE(form->toolbarButton("misc_search")->icon().isNull());
    settings::SettingToolbarIconSet = 0;
    toolbar::SetToolbarImages();
    EXPECT_EQ(form->toolbar()->iconSize(), QSize(16, 16));
}

TEST_F(WindowTest, LeadDayChoicesRedrawTheStandardViewAndSave)
{
    int standard = 0;
    pageWriters().Show_Classic = [&] { ++standard; };
    splitEntry("disp_standard", "no_days_before")->trigger();
    EXPECT_EQ(settings::SettingGlobalDaysBefore, 0);
    EXPECT_EQ(standard, 1);
    EXPECT_EQ(form->toolbarButton("disp_standard")->toolTip(),
        QStringLiteral("Standardansicht: kein Vorlauf (nur heute)"));
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"));
    EXPECT_EQ(store.value("GlobalDaysBefore").toInt(), 0);

    // The month of the calendar date in its print form, which stays on screen.
    recordCommands({ "File_Print_display" });
    OleDate printed = 0;
    bool printForm = false;
    pageWriters().show_Month = [&](OleDate &date, bool &print) {
        printed = date;
        printForm = print;
    };
    form->monthView()->setSelectedDate(QDate(2026, 6, 17));
    splitEntry("misc_print", "print_month")->trigger();
    EXPECT_EQ(printed, platform::DateSerial(2026, 6, 17));
    EXPECT_TRUE(printForm);
    EXPECT_EQ(ran, QStringList { "File_Print_display" });
    registerMainWindowCommands(*form);
}

TEST_F(WindowTest, KeysDoNothingWhileATextFieldHasTheFocus)
{
    recordCommands({ "Display_Week", "tools_global_search", "Display_Standard" });
    auto *field = new QLineEdit(form->countdownPlace());
    form->countdownPlace()->layout()->addWidget(field);
    form->show();
    QApplication::setActiveWindow(form.get());
    // The page may take the focus when it has loaded; it is given where the test wants it
    // once the page has settled.
    const auto focusOn = [](QWidget *widget) {
        for (int i = 0; i < 50 && QApplication::focusWidget() != widget; ++i) {
            QCoreApplication::processEvents();
            widget->setFocus();
        }
        return QApplication::focusWidget() == widget;
    };
    ASSERT_TRUE(focusOn(field)) << QApplication::focusWidget()->metaObject()->className();
    press(field, Qt::Key_W);
    press(field, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(ran.isEmpty());

    // The page's own keys come through the page (test_typedinput_ui.cpp).

    QWidget *calendar = form->calendarView();
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(focusOn(calendar)) << QApplication::focusWidget()->metaObject()->className();
    press(calendar, Qt::Key_W);
    press(calendar, Qt::Key_S, Qt::ControlModifier);
    press(calendar, Qt::Key_S, Qt::ShiftModifier);
    press(calendar, Qt::Key_S, Qt::AltModifier);
    press(calendar, Qt::Key_S);
    EXPECT_EQ(ran, (QStringList { "Display_Week", "tools_global_search", "Display_Standard" }));
    registerMainWindowCommands(*form);
}

TEST_F(WindowTest, CalendarHoverAndClicksOnTheRealGrid)
{
    form->monthView()->setSelectedDate(QDate(2026, 3, 14));
    QAbstractItemView *grid = form->calendarView();
    ASSERT_NE(grid, nullptr);
    // March 2026 starts on a Sunday: with weeks from Monday the first row begins with the
    // greyed 23 February, and the last rows end in April.
    const auto centre = [&](int row, int column) {
        return grid->visualRect(grid->model()->index(row + 1, column)).center();
    };
    EXPECT_EQ(form->calendarDateAt(centre(0, 0)), QDate(2026, 2, 23));
    EXPECT_EQ(form->calendarDateAt(centre(0, 6)), QDate(2026, 3, 1));
    EXPECT_EQ(form->calendarDateAt(centre(5, 6)), QDate(2026, 4, 5));
    EXPECT_EQ(form->calendarDateAt(QPoint(-5, -5)), std::nullopt);

    // A greyed day shows no box; a day of the month without entries neither.
    form->MonthView_MouseMove(centre(0, 0));
    EXPECT_FALSE(form->hoverBox()->isVisible());
    form->MonthView_MouseMove(centre(3, 4)); // 20 March
    EXPECT_FALSE(form->hoverBox()->isVisible());

    // A day with an entry shows the box: the date and one line for the entry.
    records::CalendarRecord meeting;
    meeting.Id = 1;
    meeting.StartDate = meeting.EndDate = platform::DateSerial(2026, 3, 19);
    meeting.EndKind = QStringLiteral("none");
    meeting.RecurrenceKind = QStringLiteral("none");
    meeting.Summary = meeting.Text = QStringLiteral("Besprechung");
    records::CalendarRecords.append(meeting);
    form->MonthView_MouseMove(centre(3, 3)); // 19 March
    EXPECT_TRUE(form->hoverBox()->isVisible());
    EXPECT_EQ(
        form->hoverBox()->toPlainText(), QStringLiteral("Donnerstag, 19. März 2026\nBesprechung"));
    EXPECT_EQ(form->hoverBox()->height(), 33); // 490 twips
    form->MonthView_MouseMove(centre(0, 0));
    EXPECT_FALSE(form->hoverBox()->isVisible());
    records::CalendarRecords.removeLast();

    // A left click on the standard view draws the day view of the clicked day.
    QStringList drawn;
    pageWriters().Show_Day = [&](OleDate &date) { drawn << platform::isoDate(date); };
    DisplayMode = 1;
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(centre(2, 2)),
        QPointF(grid->viewport()->mapToGlobal(centre(2, 2))), Qt::LeftButton, Qt::NoButton,
        Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &release);
    QCoreApplication::processEvents();
    EXPECT_EQ(drawn, QStringList { "2026-03-11" });
    EXPECT_EQ(form->monthView()->selectedDate(), QDate(2026, 3, 11));

    drawn.clear();
    form->checkCalendarNavigation()->setChecked(false);
    QCoreApplication::sendEvent(grid->viewport(), &release);
    QCoreApplication::processEvents();
    EXPECT_TRUE(drawn.isEmpty());
}

// The navigation calendar keeps to the days the pages can show. Digits typed while it has the
// focus are no date of its own (Qt's calendar went to November -4714 on "15.05.2027" and
// Enter, and a click there opened a day page of the year -4713); its first and last days
// are the pages' first and last, and a greyed day beyond them opens no page of its own.
TEST_F(WindowTest, CalendarTakesNoTypedDateAndKeepsToThePagesDays)
{
    form->show();
    QApplication::setActiveWindow(form.get());
    QCalendarWidget *calendar = form->monthView();
    EXPECT_EQ(calendar->minimumDate(), QDate(100, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), QDate(9999, 12, 31));
    calendar->setSelectedDate(QDate(2026, 3, 14));
    QAbstractItemView *grid = form->calendarView();
    ASSERT_NE(grid, nullptr);
    // The page may take the focus when it has loaded; the calendar gets it once the page has
    // settled.
    for (int i = 0; i < 50 && QApplication::focusWidget() != grid; ++i) {
        QCoreApplication::processEvents();
        grid->setFocus(Qt::MouseFocusReason);
    }
    ASSERT_EQ(QApplication::focusWidget(), grid);
    QStringList drawn;
    pageWriters().Show_Day = [&](OleDate &date) { drawn << platform::isoDate(date); };
    DisplayMode = 1;

    QTest::keyClicks(grid, QStringLiteral("15.05.2027"));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 3, 14));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // The arrow keys choose a day; a click on a day draws its page.
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 3, 15));
    const auto centre = [&](int row, int column) {
        return grid->visualRect(grid->model()->index(row + 1, column)).center();
    };
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(2, 2)); // 11 March
    ASSERT_TRUE(QTest::qWaitFor([&] { return !drawn.isEmpty(); }, 30000));
    EXPECT_EQ(drawn, QStringList { "2026-03-11" });

    // January of the year 100 begins on a Friday: the first row begins with the greyed
    // 28 December 99, a day before the pages' first. A click there draws the day chosen.
    calendar->setSelectedDate(QDate(100, 1, 5));
    drawn.clear();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(0, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !drawn.isEmpty(); }, 30000));
    EXPECT_EQ(drawn, QStringList { "0100-01-05" });
    EXPECT_EQ(calendar->selectedDate(), QDate(100, 1, 5));
    EXPECT_EQ(DisplayDate, platform::DateSerial(100, 1, 5));
    // The last day of the year 9999 is a Friday: the greyed days after it are no days either.
    calendar->setSelectedDate(QDate(9999, 12, 20));
    drawn.clear();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(4, 6));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !drawn.isEmpty(); }, 30000));
    EXPECT_EQ(drawn, QStringList { "9999-12-20" });
}

// The navigation calendar takes its width at the start, from the month shown then: started in
// January (or at a larger font), it headed the Monday column "…" all year. Every weekday's
// name reads in full in every month, at each font size, as Qt's item views cut a text to the
// width of its cell.
TEST_F(WindowTest, CalendarShowsEveryWeekdaysNameWhateverTheMonthItStartedIn)
{
    const QDateTime clock = platform::Clock::now();
    const testsupport::ScopedGermanLocale german;
    for (const int startMonth : { 1, 3, 6, 9 }) {
        platform::Clock::set(QDateTime(QDate(2026, startMonth, 5), QTime(9, 30)));
        start();
        form->show();
        for (const int fontSize : { 8, 12 }) {
            form->setupNavigationCalendar(fontSize, false, QString(), 0xFFFFFF);
            QCalendarWidget *calendar = form->monthView();
            QAbstractItemView *grid = form->calendarView();
            ASSERT_NE(grid, nullptr);
            const int margin
                = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
            for (int month = 1; month <= 12; ++month) {
                calendar->setCurrentPage(2026, month);
                QCoreApplication::processEvents();
                for (int column = 0; column < 7; ++column) {
                    const QModelIndex header = grid->model()->index(0, column);
                    const QString name = header.data().toString();
                    const QFontMetrics metrics(header.data(Qt::FontRole).value<QFont>());
                    EXPECT_EQ(metrics.elidedText(name, Qt::ElideRight,
                                  grid->visualRect(header).width() - 2 * margin),
                        name)
                        << "started in " << startMonth << ", " << fontSize << " pt, month "
                        << month;
                }
            }
        }
    }
    platform::Clock::set(clock);
}

// The calendar's day box stands over the top of the page while the pointer rests on a day:
// it goes when the pointer moves on (onto the page), when the calendar loses the focus or the
// window its place in front, and when a new page is drawn, so that it never shows entries
// that have changed meanwhile. The pointer moves as the window system moves it.
TEST_F(WindowTest, CalendarDayBoxGoesWithThePointerTheFocusAndChangedRecords)
{
    form->show();
    QApplication::setActiveWindow(form.get());
    QCoreApplication::processEvents();
    form->monthView()->setSelectedDate(QDate(2026, 3, 14));
    QAbstractItemView *grid = form->calendarView();
    ASSERT_NE(grid, nullptr);
    QWidget *page = form->htmlDisplay();
    const QPoint day19 = grid->visualRect(grid->model()->index(4, 3)).center(); // 19 March
    QTextEdit *box = form->hoverBox();

    const auto addEntry = [](const char *text) {
        records::CalendarRecord entry;
        entry.Id = qint32(records::CalendarRecords.size());
        entry.StartDate = entry.EndDate = platform::DateSerial(2026, 3, 19);
        entry.EndKind = QStringLiteral("none");
        entry.RecurrenceKind = QStringLiteral("none");
        entry.Summary = entry.Text = QString::fromUtf8(text);
        records::CalendarRecords.append(entry);
    };
    const auto pointAt = [&] {
        QTest::mouseMove(page, QPoint(page->width() / 2, page->height() / 2));
        QTest::mouseMove(grid->viewport(), day19);
        QCoreApplication::processEvents();
        return box->isVisible();
    };
    const auto focusOn = [](QWidget *widget) {
        for (int i = 0; i < 50 && QApplication::focusWidget() != widget; ++i) {
            QCoreApplication::processEvents();
            widget->setFocus();
        }
        return QApplication::focusWidget() == widget;
    };
    addEntry("Besprechung");

    // Onto the page: the box goes, and does not cover the page's title and buttons.
    ASSERT_TRUE(pointAt());
    EXPECT_EQ(box->toPlainText(), QStringLiteral("Donnerstag, 19. März 2026\nBesprechung"));
    EXPECT_GE(box->geometry().top(), page->geometry().top());
    QTest::mouseMove(page, QPoint(page->width() / 2, 10));
    QCoreApplication::processEvents();
    EXPECT_FALSE(box->isVisible());

    // The focus leaves the calendar.
    ASSERT_TRUE(focusOn(grid));
    ASSERT_TRUE(pointAt());
    ASSERT_TRUE(focusOn(form->checkCalendarNavigation()));
    EXPECT_FALSE(box->isVisible());

    // Another window comes to the front.
    ASSERT_TRUE(pointAt());
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QCoreApplication::processEvents();
    EXPECT_FALSE(box->isVisible());
    other.close();
    QApplication::setActiveWindow(form.get());
    QCoreApplication::processEvents();

    // A record added meanwhile: the page drawn after it takes the box away, and the box shows
    // the record as soon as the pointer moves on the day again.
    ASSERT_TRUE(pointAt());
    addEntry("Zahnarzt");
    platform::HtmlDocument &document = platform::mainDocument();
    document.open();
    document.write(u"<html><body>neu</body></html>");
    document.close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(box->isVisible());
    QTest::mouseMove(grid->viewport(), day19 + QPoint(1, 0));
    QCoreApplication::processEvents();
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(
        box->toPlainText(), QStringLiteral("Donnerstag, 19. März 2026\nBesprechung\nZahnarzt"));

    records::CalendarRecords.removeLast();
    records::CalendarRecords.removeLast();
}

TEST_F(WindowTest, TheWindowComesBackExactlyWhereItWasClosed)
{
    // Places on the offscreen screen (800 x 600), in twips.
    const WindowGeometry stored { 6000, 9000, 1500, 1200 };
    for (GeometryPart part :
        { GeometryPart::Height, GeometryPart::Width, GeometryPart::Left, GeometryPart::Top }) {
        const qint32 value = part == GeometryPart::Height ? stored.height
            : part == GeometryPart::Width                 ? stored.width
            : part == GeometryPart::Left                  ? stored.left
                                                          : stored.top;
        form->setGeometryPart(part, value);
    }
    const WindowGeometry read = form->geometryTwips();
    EXPECT_EQ(read.height, stored.height);
    EXPECT_EQ(read.width, stored.width);
    EXPECT_EQ(read.left, stored.left);
    EXPECT_EQ(read.top, stored.top);

    // Stored by the exit and read by the next start: the same place, again and again.
    for (int round = 0; round < 3; ++round) {
        SaveWindowPosition(*form);
        settings::SaveSettings();
        start();
        const WindowGeometry again = form->geometryTwips();
        EXPECT_EQ(again.left, stored.left) << round;
        EXPECT_EQ(again.top, stored.top) << round;
        EXPECT_EQ(again.width, stored.width) << round;
        EXPECT_EQ(again.height, stored.height) << round;
    }

    // A place stored on a larger screen is fitted into this one, the title bar on it.
    form->setGeometryPart(GeometryPart::Height, 30000);
    form->setGeometryPart(GeometryPart::Width, 40000);
    form->setGeometryPart(GeometryPart::Left, 45000);
    form->setGeometryPart(GeometryPart::Top, -3000);
    const QRect available = form->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(form->geometry())) << form->geometry().x();
    EXPECT_GT(form->geometry().top(), available.top());
}

} // namespace

// The countdown's time box stands in the toolbar: a menu opened by a click takes the time typed
// there first. A time that is none is said and the menu stays shut ("25:00:00"
// then a click on "Datei" showed 00:05:00 again without a word); a time typed whole is the
// countdown's before the menu opens.
TEST_F(WindowTest, AMenuTakesTheTimeTypedInTheToolbarFirst)
{
    settings::SettingLastTimerValue = 300;
    registerCountdown(*form);
    // The countdown's commands and hooks go with this window.
    const auto forget = qScopeGuard([] {
        for (const char *name : { "start-pause", "Timer_Start_Pause", "stop", "Timer_Stop",
                 "timer_select_text", "timer_set_sound" })
            registerCommand(QLatin1String(name), nullptr);
        countdownViews() = CountdownViews();
        serviceHooks().Timer3_Timer = {};
        serviceHooks().ResetCountdownDisplay = {};
    });
    auto *picker = form->findChild<QTimeEdit *>(QStringLiteral("DTPickerTimer"));
    ASSERT_NE(picker, nullptr);
    form->show();
    QApplication::setActiveWindow(form.get());
    QMenuBar *bar = form->menuBar();
    QAction *file = bar->actions().value(0);
    ASSERT_NE(file, nullptr);
    const auto open
        = [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center()); };
    {
        const auto type = [&](const QString &time) {
            for (int i = 0; i < 50 && !picker->hasFocus(); ++i) {
                QCoreApplication::processEvents();
                picker->setFocus();
            }
            ASSERT_TRUE(picker->hasFocus());
            QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(picker, time);
        };
        dialogs.clear();
        const QTime before = picker->time();
        type(QStringLiteral("25:00:00"));
        open();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages.first().text.startsWith(
            QStringLiteral("Die Uhrzeit 25:00:00 gibt es nicht.")))
            << dialogs.messages.first().text.toStdString();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        // Back in the box, its text chosen whole, once the click is over.
        QLineEdit *line = picker->findChild<QLineEdit *>();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return picker->hasFocus() && line->selectedText() == line->text(); }, 5000))
            << line->text().toStdString();
        EXPECT_EQ(picker->time(), before);

        dialogs.clear();
        type(QStringLiteral("00:10:00"));
        open();
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
        EXPECT_EQ(picker->time(), QTime(0, 10));
        EXPECT_EQ(CountdownSeconds, 600);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget(); }, 5000));
        QApplication::activePopupWidget()->close();
        QApplication::setActiveWindow(form.get());
    }
}
