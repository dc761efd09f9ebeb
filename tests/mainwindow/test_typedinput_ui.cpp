// What is typed is what happens: the snooze minutes as typed, one command per key even when
// the command moves the focus, the window's letter keys on the page but not in its text
// fields, and Enter in the countdown's picker or on the page never pressing the window's
// default button.

#include "datefieldinput.h"
#include "mainwindow/alarmform.h"
#include "mainwindow/alarmform_ui.h"
#include "mainwindow/commands.h"
#include "mainwindow/countdown.h"
#include "mainwindow/countdown_ui.h"
#include "mainwindow/maincommands_ui.h"
#include "mainwindow/mainform_ui.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/prompts.h"
#include "mainwindow/reminderloop.h"
#include "mainwindow/soundoutput_ui.h"
#include "mainwindow/toolbar.h"
#include "mainwindow/viewdispatcher.h"
#include "pagescript.h"
#include "platform/htmlview_ui.h"
#include "platform/messages.h"
#include "records/calendarrecord.h"
#include "remindersupport.h"
#include "settings/settings.h"
#include "testsupport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <gtest/gtest.h>

using namespace mainwindow;

namespace {

constexpr int TimeoutMs = 30000;

// Lets events run until done() holds or the time is up; done() at the end.
bool waitFor(const std::function<bool()> &done, int timeoutMs = TimeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

class SnoozeTyping : public ::testing::Test
{
protected:
    void SetUp() override
    {
        records::resizeFresh(records::CalendarRecords, 1);
        records::CalendarRecords[1].AlarmTime = platform::Now() + 0.01;
        records::CalendarRecords[1].AlarmArmed = 1;
        AlarmRecordIndex = 1;
        settings::SettingPlaySound = 0;
        takeAlarmReply();
    }
    void TearDown() override { records::resizeFresh(records::CalendarRecords, 0); }
};

// The list offers 5, 10, 15, 30, 45 and 60; a "1" or a "3" typed must not become one of them.
TEST_F(SnoozeTyping, TheMinutesAreTheDigitsTyped)
{
    const struct
    {
        const char *typed;
        int minutes;
    } cases[] = {
        { "1", 1 },
        { "3", 3 },
        { "4", 4 },
        { "15", 15 },
        { "120", 120 },
        // No number: said, and the window waits for the minutes.
        { "abc", 0 },
        { "", 0 },
    };
    for (const auto &c : cases) {
        ui::ScopedScriptedDialogs dialogs;
        AlarmForm form;
        form.show();
        QApplication::setActiveWindow(&form);
        QLineEdit *edit = form.comboMinutes()->lineEdit();
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        ASSERT_TRUE(edit->hasFocus());
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QLatin1String(c.typed));
        EXPECT_EQ(form.comboMinutes()->currentText(), QLatin1String(c.typed)) << c.typed;
        form.buttonSnooze()->click();
        const AlarmReply reply = takeAlarmReply();
        EXPECT_EQ(reply.answer, c.minutes ? AlarmReply::Snoozed : AlarmReply::None) << c.typed;
        EXPECT_EQ(reply.minutes, c.minutes) << c.typed;
        EXPECT_EQ(form.isVisible(), c.minutes == 0) << c.typed;
        EXPECT_EQ(dialogs.messages.size(), c.minutes ? 0 : 1) << c.typed;
    }
}

// The real main window with empty data files, its commands registered as at start.
class TypedKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"));
        store.clear();
        const QString folder = testsupport::freshFolder(QStringLiteral("typedkeys"));
        const struct
        {
            const char *file;
            const char *dtd;
            const char *setting;
        } files[] = { { "k.cvk", "corvessa.dtd", "DefaultFilename" },
            { "a.cva", "corvessa-address2.dtd", "DefaultAddressFilename" },
            { "t.cvt", "corvessa-diary.dtd", "DefaultDiaryFilename" },
            { "n.cvn", "corvessa-notes.dtd", "DefaultNotesFilename" } };
        for (const auto &f : files) {
            const QString path = folder + u'/' + QLatin1String(f.file);
            testsupport::writeBytes(path, testsupport::emptyFrame(f.dtd).toLatin1());
            store.setValue(QLatin1String(f.setting), path);
        }
        store.setValue("NoSplashScreen", "1");
        store.setValue("PlaySound", "0");
        store.setValue("EndCorvessa", "1");
        store.sync();
        ExitRequested = 0;
        pageWriters() = PageWriters();
        toolbar::resetState();
        form = std::make_unique<MainForm>();
        registerMainWindowCommands(*form);
        // The countdown's picker in the toolbar and its start command, as at start.
        QTimeEdit *picker = createCountdownPicker(form->countdownPlace());
        if (form->countdownPlace()->layout())
            form->countdownPlace()->layout()->addWidget(picker);
        registered << QStringLiteral("Timer_Start_Pause");
        registerCommand(registered.last(), [this] { Timer_Start_Pause(*form); });
        form->Form_Load(QString());
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    void TearDown() override
    {
        Timer_Stop(*form);
        // Nothing of this window is left to run once it has gone.
        for (const QString &name : std::as_const(registered))
            registerCommand(name, nullptr);
        form.reset();
        pageWriters() = PageWriters();
        ExitRequested = 0;
    }

    // The command records its name; with takeFocus, as a closing prompt may do, it leaves
    // no control focused before the key has gone its way.
    void recordCommands(const QStringList &names, bool takeFocus)
    {
        for (const QString &name : names) {
            registered << name;
            registerCommand(name, [this, name, takeFocus] {
                ran << name;
                QWidget *focus = QApplication::focusWidget();
                if (takeFocus && focus)
                    focus->clearFocus();
            });
        }
    }
    bool focusOn(QWidget *widget)
    {
        return waitFor(
            [widget] {
                widget->setFocus();
                return QApplication::focusWidget() == widget;
            },
            5000);
    }
    static void press(QWidget *receiver, int key, Qt::KeyboardModifiers modifiers = {},
        const QString &text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(receiver, &press);
        QCoreApplication::sendEvent(receiver, &release);
    }

    ui::ScopedScriptedDialogs dialogs;
    ScopedScriptedPrompts prompts;
    std::unique_ptr<MainForm> form;
    QStringList ran;
    QStringList registered;
};

TEST_F(TypedKeys, CtrlSOpensTheGlobalSearchOnce)
{
    int searches = 0;
    pageWriters().SearchGlobal = [&searches] { ++searches; };
    prompts.onSearchForm = [] {
        // A prompt that has closed leaves the window without a focused control for a moment.
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        SearchString = QStringLiteral("Bello");
    };
    QWidget *calendar = form->calendarView();
    ASSERT_TRUE(focusOn(calendar));
    press(calendar, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(prompts.opened, QStringList { QStringLiteral("SearchForm") });
    EXPECT_EQ(searches, 1);

    // The menu entry, for comparison.
    prompts.opened.clear();
    form->commandAction(QStringLiteral("tools_global_search"))->trigger();
    EXPECT_EQ(prompts.opened, QStringList { QStringLiteral("SearchForm") });
    EXPECT_EQ(searches, 2);
}

TEST_F(TypedKeys, EveryKeyRunsItsCommandOnce)
{
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *command;
    } keys[] = {
        { Qt::Key_S, Qt::ControlModifier, "tools_global_search" },
        { Qt::Key_A, {}, "AddressList" },
        { Qt::Key_B, {}, "Diary_show_from_to" },
        { Qt::Key_D, {}, "Diary_show" },
        { Qt::Key_E, {}, "Edit_List" },
        { Qt::Key_M, {}, "Display_Month" },
        { Qt::Key_S, {}, "Display_Standard" },
        { Qt::Key_W, {}, "Display_Week" },
    };
    QStringList names;
    for (const auto &k : keys)
        names << QLatin1String(k.command);
    recordCommands(names, true);
    QWidget *calendar = form->calendarView();
    for (const auto &k : keys) {
        ASSERT_TRUE(focusOn(calendar));
        ran.clear();
        press(calendar, k.key, k.modifiers);
        EXPECT_EQ(ran, QStringList { QLatin1String(k.command) }) << k.command;
    }
}

TEST_F(TypedKeys, EnterInTheCountdownPickerStartsTheCountdown)
{
    QTimeEdit *picker = form->findChild<QTimeEdit *>(QStringLiteral("DTPickerTimer"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(form->buttonUnload()->text(), QStringLiteral("Beenden"));
    QSignalSpy unload(form->buttonUnload(), &QPushButton::clicked);
    picker->setTime(QTime(0, 5, 0));
    ASSERT_TRUE(focusOn(picker));
    picker->setSelectedSection(QDateTimeEdit::SecondSection);
    QTest::keyClicks(picker, QStringLiteral("10"));
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_EQ(unload.count(), 0);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(ExitRequested, 0);
    EXPECT_TRUE(countdownRunning());
    EXPECT_TRUE(form->timerRunning(MainTimer::Timer3));
    EXPECT_EQ(CountdownSeconds, 5 * 60 + 10);
    // Enter while it runs leaves it running.
    QTest::keyClick(picker, Qt::Key_Enter);
    EXPECT_TRUE(form->timerRunning(MainTimer::Timer3));
    EXPECT_EQ(unload.count(), 0);
}

// A whole time typed into the picker from any of its parts is that time, and Enter starts the
// countdown with it; what is no time is said, and nothing starts.
TEST_F(TypedKeys, AWholeTimeTypedIntoTheCountdownPickerIsThatTime)
{
    QTimeEdit *picker = form->findChild<QTimeEdit *>(QStringLiteral("DTPickerTimer"));
    ASSERT_NE(picker, nullptr);
    const struct
    {
        QDateTimeEdit::Section clicked;
        const char *typed;
        qint32 seconds; // the countdown's start; 0 where it must not start
    } cases[] = {
        { QDateTimeEdit::MinuteSection, "00:10:00", 600 },
        { QDateTimeEdit::SecondSection, "00:10:00", 600 },
        { QDateTimeEdit::HourSection, "001000", 600 },
        { QDateTimeEdit::MinuteSection, "7", 7 * 60 },
        { QDateTimeEdit::MinuteSection, "00:75:00", 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        Timer_Stop(*form);
        picker->setTime(QTime(0, 5, 0));
        ASSERT_EQ(CountdownSeconds, 300);
        dialogs.messages.clear();
        ASSERT_TRUE(focusOn(form->calendarView()));
        datefieldinput::clickInto(picker, c.clicked);
        QTest::keyClicks(QApplication::focusWidget(), QLatin1String(c.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        if (c.seconds == 0) {
            EXPECT_FALSE(countdownRunning());
            EXPECT_EQ(picker->time(), QTime(0, 5, 0));
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_TRUE(dialogs.messages.first().text.startsWith(
                QStringLiteral("Die Uhrzeit 00:75:00 gibt es nicht.")));
        } else {
            EXPECT_TRUE(countdownRunning());
            // The start value, which the ticks of a busy machine leave as it is.
            EXPECT_EQ(settings::SettingLastTimerValue, c.seconds);
            EXPECT_TRUE(dialogs.messages.isEmpty());
        }
        EXPECT_EQ(ExitRequested, 0);
    }
}

// The page takes the window's keys, the letters and the arrows that page the week, but not
// in its text fields and lists; an Enter on it stays there.
TEST_F(TypedKeys, LetterKeysActOnThePageButNotInItsFields)
{
    recordCommands({ "Display_Month", "Display_Week" }, false);
    int weeksPaged = 0;
    pageWriters().Show_Week = [&weeksPaged](OleDate &) { ++weeksPaged; };
    DisplayMode = 2;
    QSignalSpy unload(form->buttonUnload(), &QPushButton::clicked);

    platform::HtmlView *view = form->htmlDisplay();
    QList<platform::PageEvent> keys;
    QObject::connect(view, &platform::HtmlView::keyDown,
        [&keys](const platform::PageEvent &event) { keys.append(event); });
    platform::HtmlDocument &document = view->document();
    document.open();
    document.clear();
    document.writeln(QStringLiteral(
        "<html><body><p id=\"text\">Woche</p><form><input type=\"text\" id=\"field\">"
        "<textarea id=\"area\"></textarea><select id=\"list\"><option>Montag</option>"
        "<option>Mittwoch</option></select><input type=\"checkbox\" id=\"tick\"></form>"
        "</body></html>"));
    document.close();
    ASSERT_TRUE(view->waitForLoad(TimeoutMs));
    ASSERT_TRUE(focusOn(view->focusProxy()));

    // Gives the page element the focus (the body for none) and types a key there; true once
    // the page has reported it.
    const auto typeAt = [&](const char *id, Qt::Key key, const QString &text) {
        const QString script = id
            ? QStringLiteral("document.getElementById('%1').focus();").arg(QLatin1String(id))
            : QStringLiteral("document.activeElement.blur();");
        if (!testsupport::evaluate(*view, script + QStringLiteral(" true"), TimeoutMs).toBool())
            return false;
        const qsizetype before = keys.size();
        press(view->focusProxy(), key, {}, text);
        return waitFor([&] { return keys.size() > before; });
    };

    ASSERT_TRUE(typeAt(nullptr, Qt::Key_M, QStringLiteral("m")));
    EXPECT_FALSE(keys.last().typing);
    EXPECT_EQ(ran, QStringList { QStringLiteral("Display_Month") });

    ran.clear();
    for (const char *field : { "field", "area", "list" }) {
        ASSERT_TRUE(typeAt(field, Qt::Key_W, QStringLiteral("w"))) << field;
        EXPECT_TRUE(keys.last().typing) << field;
        ASSERT_TRUE(typeAt(field, Qt::Key_Left, QString())) << field;
        ASSERT_TRUE(typeAt(field, Qt::Key_Plus, QStringLiteral("+"))) << field;
        EXPECT_TRUE(keys.last().typing) << field;
    }
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_EQ(weeksPaged, 0);

    ASSERT_TRUE(typeAt("tick", Qt::Key_W, QStringLiteral("w")));
    EXPECT_FALSE(keys.last().typing);
    EXPECT_EQ(ran, QStringList { QStringLiteral("Display_Week") });

    ran.clear();
    ASSERT_TRUE(typeAt(nullptr, Qt::Key_Left, QString()));
    ASSERT_TRUE(typeAt(nullptr, Qt::Key_Return, QStringLiteral("\r")));
    // A key the page did not use comes back to the window after the page has reported it;
    // the arrow pages once, not again on its way back.
    waitFor([] { return false; }, 300);
    EXPECT_EQ(weeksPaged, 1);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_EQ(unload.count(), 0);
}

} // namespace
