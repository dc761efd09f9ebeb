// Every window the program opens keeps what is typed after the input that opens it, however it
// is opened (a chooser, a tree's double click, a context menu) and however late the window
// manager gives it the keyboard; and while a menu is open, every key typed is the menu's. With
// the window manager held back, "Zahnarzt am Markt" typed after the chooser "Neuer Eintrag für
// den …" came into no window: the chooser had the keyboard, and once it closed the window system
// gave it to a frame of the window manager's. A note opened by a double click in the notes tree
// lost its text to the page, whose letters switch views. And a letter that the open menu
// "Kalender" lacks switched the page behind the menu to the week view.

#include "programfixture.h"
#include "x11session.h"

#include "editing/newentrychooser_ui.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/application_ui.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace programtesting;

namespace {

// Steps of a user's try, each done when its check holds, run by a timer that runs inside every
// window's own loop as well; what the user does with the keyboard and the pointer runs on a
// thread of its own, as a user's hands do.
class Steps
{
public:
    ~Steps()
    {
        for (std::thread &hands : m_hands)
            hands.join();
    }

    void then(const char *what, std::function<bool()> done)
    {
        m_steps.push_back({ what, std::move(done) });
    }

    // What the hands do: done once they did it.
    void hands(const char *what, std::function<void()> act)
    {
        auto finished = std::make_shared<std::atomic<bool>>(false);
        bool started = false;
        m_steps.push_back({ what, [this, finished, started, act = std::move(act)]() mutable {
                               if (!std::exchange(started, true))
                                   m_hands.emplace_back([finished, act] {
                                       act();
                                       *finished = true;
                                   });
                               return finished->load();
                           } });
    }

    // Runs them in turn; the step that did not end in time is named.
    ::testing::AssertionResult run(int timeoutMs)
    {
        size_t next = 0;
        QTimer timer;
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (next < m_steps.size() && m_steps[next].done())
                ++next;
        });
        timer.start();
        static_cast<void>(QTest::qWaitFor([&] { return next == m_steps.size(); }, timeoutMs));
        timer.stop();
        if (next == m_steps.size())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "did not get past: " << m_steps[next].what;
    }

private:
    struct Step
    {
        const char *what;
        std::function<bool()> done;
    };
    std::vector<Step> m_steps;
    std::vector<std::thread> m_hands;
};

// The place of a widget in its window, as the typist clicks it.
QPoint placeIn(const QWidget *widget, QPoint at)
{
    return widget->mapTo(widget->window(), at);
}

class OpeningWindowsOnX11 : public TypeAheadOnX11
{
protected:
    // The navigation calendar's day shown, in the main window.
    QPoint calendarDay() const
    {
        auto *days = form->monthView()->findChild<QTableView *>(
            QStringLiteral("qt_calendar_calendarview"));
        if (!days)
            return {};
        const QRect cell = days->visualRect(days->currentIndex());
        return placeIn(days->viewport(), cell.center());
    }

    // The notes tree's first note, shown.
    QTreeWidgetItem *firstNote(QTreeWidget *tree) const
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole + 1).toString().startsWith(QLatin1String("ID_")))
                return *it;
        }
        return nullptr;
    }

    QTreeWidget *notesTree() const
    {
        for (QTreeWidget *tree : form->findChildren<QTreeWidget *>()) {
            if (tree->isVisible())
                return tree;
        }
        return nullptr;
    }

    // The window besides the main window that is of the class or holds a box of it, shown by
    // the program (the window manager may not have shown it yet).
    QWidget *windowOf(const char *className) const
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (!top->isVisible() || top == form.get() || top->windowType() == Qt::Popup)
                continue;
            if (top->inherits(className))
                return top;
            for (QWidget *box : top->findChildren<QWidget *>()) {
                if (box->inherits(className))
                    return top;
            }
        }
        return nullptr;
    }
};

} // namespace

// The windows that open by a chooser, a tree or a context menu, not by a command, with the
// window manager held back for several seconds once what opens them is in: every key typed
// after it arrives in the window that opens, none acts on the main window.
TEST_F(OpeningWindowsOnX11, AWindowOpenedByAChooserATreeOrAMenuGetsEveryKeyHoweverLate)
{
    if (ranOnAPrivateServer(true))
        return;
    enum class Way { Chooser, DoubleClick, ContextMenu };
    const struct
    {
        const char *name;
        Way way;
        int choice; // the chooser's option
        const char *window; // the class of the window that opens
        QString typed;
    } cases[] = {
        { "any entry", Way::Chooser, 2, "editing::Record_Details",
            QStringLiteral("Zahnarzt am Markt") },
        { "an appointment", Way::Chooser, 1, "editing::Event_Input",
            QStringLiteral("Friseur um vier") },
        { "a note", Way::Chooser, 4, "diary::RichTextBox", QStringLiteral("Einkaufszettel") },
        { "a birthday", Way::Chooser, 0, "editing::Birthday_Input", QStringLiteral("Tante Erna") },
        { "a note by a double click", Way::DoubleClick, 0, "diary::RichTextBox",
            QStringLiteral("Hallo Welt") },
        { "a note by the tree's menu", Way::ContextMenu, 0, "diary::RichTextBox",
            QStringLiteral("Neue Idee") },
    };
    // A window dropped with a text asks nothing more.
    dialogs.defaultAnswer = ui::Answer::No;
    Typist typist;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.way == Way::Chooser)
            mainwindow::runCommand(QStringLiteral("Display_Standard"));
        else
            mainwindow::runCommand(QStringLiteral("notes_display"));
        typist.focus(form->winId());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        const WId main = form->winId();
        const int displayMode = mainwindow::DisplayMode;
        std::optional<HeldBackWindowManager> manager;
        QPointer<QWidget> window;
        QElapsedTimer heldSince;
        QPoint at;
        QString text;
        int windows = 0;
        int released = 0;
        EventWatch releases(QEvent::MouseButtonRelease, [&released] { ++released; });
        // The window manager is held back once the pointer's part is in: it holds the pointer's
        // events back itself, not the keys.
        const auto holdBack = [&] {
            manager.emplace();
            return true;
        };

        // What the steps find on their way.
        QPointer<editing::Select_new_record_type> chooser;
        QPointer<QTreeWidget> tree;
        QPointer<QMenu> menu;
        WId chooserId = 0;
        WId menuId = 0;
        Steps steps;
        if (c.way == Way::Chooser) {
            steps.then("the day's place", [&] { return !(at = calendarDay()).isNull(); });
            steps.hands("a right click on the day", [&] { typist.click(main, at, 3); });
            steps.then("the chooser has the keyboard", [&] {
                chooser = qobject_cast<editing::Select_new_record_type *>(
                    QApplication::activeModalWidget());
                return chooser && QGuiApplication::focusWindow() == chooser->windowHandle();
            });
            steps.then("the choice's place", [&] {
                chooserId = chooser->winId();
                QRadioButton *option = chooser->Option1[size_t(c.choice)];
                at = placeIn(option, QPoint(8, option->height() / 2));
                released = 0;
                return true;
            });
            steps.hands("a click on the choice", [&] { typist.click(chooserId, at); });
            steps.then("the choice is in", [&] {
                return released > 0 && chooser && chooser->Option1[size_t(c.choice)]->isChecked();
            });
            steps.then("the window manager held back", holdBack);
            steps.hands("Return and the text", [&] {
                typist.chord({ XKB_KEY_Return });
                typist.type(c.typed);
            });
        } else {
            steps.then("the note's place", [&] {
                tree = notesTree();
                QTreeWidgetItem *note = tree ? firstNote(tree) : nullptr;
                if (!note)
                    return false;
                // Shown, as the user opens its month.
                for (QTreeWidgetItem *parent = note->parent(); parent; parent = parent->parent())
                    parent->setExpanded(true);
                tree->scrollToItem(note);
                at = placeIn(tree->viewport(), tree->visualItemRect(note).center());
                released = 0;
                return true;
            });
            if (c.way == Way::DoubleClick) {
                steps.hands("a double click on the note", [&] { typist.click(main, at, 1, 2); });
                // Both clicks: a window manager that focuses on a click holds the pointer's
                // events back while it is held back itself, not the keys.
                steps.then("the double click is in", [&] { return released == 2; });
                steps.then("the window manager held back", holdBack);
            } else {
                steps.hands("a right click on the note", [&] { typist.click(main, at, 3); });
                steps.then("the tree's menu", [&] {
                    menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                    if (!menu)
                        return false;
                    for (QAction *action : menu->actions()) {
                        if (action->text() == QLatin1String("neue Notiz"))
                            at = menu->actionGeometry(action).center();
                    }
                    menuId = menu->winId();
                    return true;
                });
                steps.then("the window manager held back", holdBack);
                steps.hands("a click on \"neue Notiz\"", [&] { typist.click(menuId, at); });
            }
            steps.hands("the text", [&] { typist.type(c.typed); });
        }
        steps.then("the window shown by the program", [&] {
            window = windowOf(c.window);
            if (window)
                heldSince.start();
            return bool(window);
        });
        steps.then("held back for several seconds", [&] {
            if (heldSince.elapsed() < 3500)
                return false;
            manager.reset();
            return true;
        });
        QElapsedTimer waiting;
        steps.then("the window holds the text", [&] {
            if (!waiting.isValid())
                waiting.start();
            QWidget *box = window ? window->focusWidget() : nullptr;
            // Waits for the text typed itself: a note opened holds a text of its own.
            if (!textOf(box).contains(c.typed) && waiting.elapsed() < TimeoutMs)
                return false;
            text = textOf(box);
            for (QWidget *top : QApplication::topLevelWidgets())
                windows
                    += top->isVisible() && top != form.get() && top->windowType() != Qt::ToolTip;
            QTimer::singleShot(0, window, [w = window] {
                if (auto *dialog = qobject_cast<QDialog *>(w.data()))
                    dialog->reject();
                else if (w)
                    w->close();
            });
            return true;
        });
        steps.then("the window closed", [] { return !QApplication::activeModalWidget(); });
        const ::testing::AssertionResult ran = steps.run(4 * TimeoutMs);
        manager.reset();
        ASSERT_TRUE(ran);
        EXPECT_TRUE(window.isNull() || !window->isVisible());
        EXPECT_TRUE(text.startsWith(c.typed)) << "[" << text.toStdString() << "]";
        EXPECT_EQ(windows, 1);
        // A new note shows the notes once it is closed; an entry leaves the page as it was.
        if (c.way == Way::Chooser && c.choice != 4) {
            EXPECT_EQ(mainwindow::DisplayMode, displayMode) << "a letter ran a command of the page";
        }
        QCoreApplication::processEvents();
    }
}

// An alarm that rings while the user types into another window is seen and answered by the
// user: every key typed meanwhile goes on into that window, once the alarm is answered, and
// none into the alarm. The alarm took the keyboard as it was shown: the letters typed went into
// it, the next space pressed its "OK" unseen, and the text lost them; with the window manager
// held back, the window behind the modal alarm dropped them.
TEST_F(OpeningWindowsOnX11, AnAlarmRingingWhileTheUserTypesTakesNoKey)
{
    if (ranOnAPrivateServer(true))
        return;
    Typist typist;
    for (const bool heldBack : { false, true }) {
        SCOPED_TRACE(heldBack ? "the window manager held back" : "plainly");
        QDialog editor(form.get());
        auto *box = new QLineEdit(&editor);
        (new QVBoxLayout(&editor))->addWidget(box);
        editor.show();
        // The editor itself with the keyboard: Qt calls a window active while its parent has
        // it, and a focus given before the window manager mapped the editor went nowhere.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                if (QGuiApplication::focusWindow() == editor.windowHandle())
                    return true;
                if (editor.windowHandle() && editor.windowHandle()->isExposed())
                    typist.focus(editor.winId());
                return false;
            },
            TimeoutMs));
        box->setFocus();

        QPointer<QDialog> alarm;
        QPointer<QPushButton> ok;
        int keysToTheAlarm = 0;
        bool answered = false;
        EventWatch keys(QEvent::KeyPress, [&] {
            if (alarm && QGuiApplication::focusObject()
                && QGuiApplication::focusObject()->isWidgetType()
                && static_cast<QWidget *>(QGuiApplication::focusObject())->window() == alarm)
                ++keysToTheAlarm;
        });
        std::optional<HeldBackWindowManager> manager;
        QPoint okAt;
        Steps steps;
        steps.hands("the first words", [&] { typist.type(QStringLiteral("Hamburger ")); });
        steps.then("the first words are in", [&] { return box->text().size() == 10; });
        steps.then("the alarm rings", [&] {
            if (heldBack)
                manager.emplace();
            // As the program's clock rings it: a modal window of its own, its button focused.
            QTimer::singleShot(0, form.get(), [&] {
                platform::ClockTurn turn;
                QDialog ringing;
                auto *button = new QPushButton(QStringLiteral("OK"), &ringing);
                (new QVBoxLayout(&ringing))->addWidget(button);
                QObject::connect(button, &QPushButton::clicked, &ringing, [&] {
                    answered = true;
                    ringing.accept();
                });
                alarm = &ringing;
                ok = button;
                button->setFocus();
                ringing.exec();
            });
            return true;
        });
        steps.then(
            "the alarm is shown by the program", [&] { return alarm && alarm->isVisible(); });
        steps.hands("the rest, with spaces", [&] { typist.type(QStringLiteral("Strasse 12 a")); });
        steps.then("the window manager goes on", [&] {
            manager.reset();
            return true;
        });
        WId alarmId = 0;
        steps.then("the alarm is on the screen, or gone", [&] {
            // Gone: the keys answered it.
            if (!alarm)
                return true;
            if (!alarm->windowHandle() || !alarm->windowHandle()->isExposed())
                return false;
            okAt = placeIn(ok, ok->rect().center());
            alarmId = alarm->winId();
            return true;
        });
        steps.hands("a click on OK", [&] {
            if (alarmId)
                typist.click(alarmId, okAt);
        });
        steps.then("the alarm is answered", [&] { return alarm.isNull(); });
        steps.then("the window holds every key",
            [&] { return box->text() == QLatin1String("Hamburger Strasse 12 a"); });
        const ::testing::AssertionResult ran = steps.run(4 * TimeoutMs);
        manager.reset();
        EXPECT_TRUE(ran) << "[" << box->text().toStdString() << "]";
        EXPECT_TRUE(answered);
        EXPECT_EQ(keysToTheAlarm, 0);
    }
}

// A letter that no item of the open menu has does nothing, with the keyboard in the page: the
// "w" typed into the open "Kalender" showed the week view behind it, and the "b" meant for
// "Datei > Backup" that landed in "Diverses" (Alt+D opens "Datei" and "Diverses" by turns)
// showed the diary's range.
TEST_F(OpeningWindowsOnX11, ALetterTheOpenMenuLacksDoesNothing)
{
    if (ranOnAPrivateServer(true))
        return;
    Typist typist;
    QWidget *page = &view();
    const QPoint emptySpot
        = page->mapTo(form.get(), QPoint(page->width() / 2, page->height() - 30));
    const struct
    {
        const char *name;
        std::vector<std::vector<xcb_keysym_t>> opening;
        const char *menu;
        xcb_keysym_t letter;
    } cases[] = {
        { "w in Kalender", { { XKB_KEY_Alt_L, XKB_KEY_k } }, "&Kalender", XKB_KEY_w },
        { "b in Diverses", { { XKB_KEY_Alt_L, XKB_KEY_d }, { XKB_KEY_Alt_L, XKB_KEY_d } },
            "&Diverses", XKB_KEY_b },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        mainwindow::runCommand(QStringLiteral("Display_Day"));
        const int displayMode = mainwindow::DisplayMode;
        typist.focus(form->winId());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        bool released = false;
        EventWatch releases(QEvent::MouseButtonRelease, [&released] { released = true; });
        typist.click(form->winId(), emptySpot);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return released && QApplication::focusWidget()
                    && page->isAncestorOf(QApplication::focusWidget());
            },
            TimeoutMs));
        // Each chord once the menu of the one before is open.
        QString opened;
        for (const auto &chord : c.opening) {
            ASSERT_TRUE(typist.chord(chord));
            ASSERT_TRUE(QTest::qWaitFor(
                [&opened] {
                    auto *open = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                    return open && open->title() != std::exchange(opened, open->title());
                },
                TimeoutMs));
        }
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        ASSERT_EQ(menu->title().toStdString(), c.menu);
        // The letter is in once the menu has its release.
        bool letterIn = false;
        EventWatch keys(QEvent::KeyRelease, [&letterIn] { letterIn = true; });
        ASSERT_TRUE(typist.chord({ c.letter }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return letterIn; }, TimeoutMs));
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), menu) << "the menu closed";
        EXPECT_EQ(mainwindow::DisplayMode, displayMode) << "the page behind the menu changed";
        EXPECT_FALSE(QApplication::activeModalWidget());
        ASSERT_TRUE(typist.chord({ XKB_KEY_Escape }));
        ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, TimeoutMs));
    }
}

namespace {

class MenuKeys : public ProgramFixture
{
};

} // namespace

// The same without a window system: a letter typed into the open menu that none of its items
// has reaches no command of the window behind it, nor does one typed while the menu bar has the
// keyboard; without a menu the letter switches the page as ever.
TEST_F(MenuKeys, ALetterTheOpenMenuLacksRunsNoCommandOfTheWindow)
{
    if (onX11())
        GTEST_SKIP() << "runs without a window system";
    mainwindow::runCommand(QStringLiteral("Display_Day"));
    const int displayMode = mainwindow::DisplayMode;
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QWidget *days
        = form->monthView()->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_TRUE(days);
    days->setFocus();
    QTest::keyClick(days, Qt::Key_K, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }, TimeoutMs));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_EQ(menu->title(), QStringLiteral("&Kalender"));
    QTest::keyClick(menu, Qt::Key_W);
    QTest::keyClick(menu, Qt::Key_A);
    QCoreApplication::processEvents();
    EXPECT_EQ(mainwindow::DisplayMode, displayMode) << "the page behind the menu changed";
    EXPECT_EQ(QApplication::activePopupWidget(), menu);
    EXPECT_FALSE(QApplication::activeModalWidget());
    QTest::keyClick(menu, Qt::Key_Escape);
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, TimeoutMs));

    // Without a menu, the same letter is the window's.
    days->setFocus();
    QTest::keyClick(days, Qt::Key_W);
    EXPECT_EQ(mainwindow::DisplayMode, 2);
}
