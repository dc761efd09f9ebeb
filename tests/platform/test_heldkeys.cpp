// The keys of the moment a modal window opens: held as the window system delivers them, sent
// again to the new window in the order typed once it has the focus, all at once, and keys
// typed after the focus kept behind those; a click typed between keys waits its turn. The window
// system's round trip is stood in for by a sender that records what goes out; the program's own
// trial on X11 showed the fault
// ("Zahnarzt" typed at 30 ms a key after Ctrl+N came as "Zhnarzt"). What the keys type through
// Qt's own reading of them (dead keys, the compose key, keys of a moment's mapping) is tried on
// a real X server in the program's tests.

#include "platform/application_ui.h"
#include "platform/heldkeys_ui.h"
#include "platform/typeahead_ui.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

using platform::HeldKeys;

namespace {

QByteArray keyEvent(
    uint8_t type, quint32 window, uint8_t keycode, bool sentAgain = false, quint32 time = 0)
{
    xcb_key_press_event_t key {};
    key.response_type = type | (sentAgain ? 0x80 : 0);
    key.detail = keycode;
    key.event = window;
    key.time = time;
    return QByteArray(reinterpret_cast<const char *>(&key), int(sizeof key));
}

// What the filter does with the event: true when it holds it back.
bool offer(HeldKeys &held, QByteArray event)
{
    return held.nativeEventFilter("xcb_generic_event_t", event.data(), nullptr);
}

struct Sent
{
    quint32 window;
    uint8_t keycode;
    uint8_t type;
};

class HeldKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        opener.show();
        dialog.show();
        HeldKeys::setSender([this](const QByteArray &event) {
            const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event.constData());
            sent.push_back({ key->event, key->detail, uint8_t(key->response_type & 0x7f) });
        });
    }
    void TearDown() override { HeldKeys::setSender({}); }

    // Those sent come back from the window system, marked as sent, and are taken.
    void comeBack(HeldKeys &held)
    {
        ASSERT_GT(sent.size(), back);
        for (; back < sent.size(); ++back) {
            const Sent &key = sent[back];
            EXPECT_FALSE(offer(held, keyEvent(key.type, key.window, key.keycode, true)));
        }
        QCoreApplication::processEvents();
    }

    // A click at the top left of the dialog, made at that time, handed to the holder as Qt
    // hands it out.
    void holdClick(HeldKeys &held, quint32 time)
    {
        const QPointF at(10, 10);
        for (const QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
            QMouseEvent click(type, at, dialog.mapToGlobal(at), Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            click.setTimestamp(time);
            held.holdPointer(dialog.windowHandle(), click);
        }
    }

    size_t back = 0; // of those sent, the ones come back

    QWidget opener;
    QWidget dialog;
    std::vector<Sent> sent;
};

} // namespace

TEST_F(HeldKeysTest, KeysOfTheOpeningGoToTheNewWindowInTheOrderTyped)
{
    const quint32 openerWindow = quint32(opener.winId());
    const quint32 dialogWindow = quint32(dialog.winId());
    // The menu that ran the command, closed as it ran it.
    QMenu other(&opener);
    other.addAction(QStringLiteral("&Neu"));
    other.popup(QPoint(0, 0));
    other.hide();

    HeldKeys held(&opener);
    // Typed while the window is built, and between its showing and its focus; also those the
    // window system gave another window of the program meanwhile (the menu that ran the
    // command).
    EXPECT_TRUE(offer(held, keyEvent(XCB_KEY_PRESS, openerWindow, 38)));
    EXPECT_TRUE(offer(held, keyEvent(XCB_KEY_RELEASE, openerWindow, 38)));
    held.handTo(&dialog);
    EXPECT_TRUE(offer(held, keyEvent(XCB_KEY_PRESS, quint32(other.winId()), 56)));
    // Events that are no keys go their way.
    EXPECT_FALSE(offer(held, keyEvent(XCB_FOCUS_IN, openerWindow, 0)));
    EXPECT_TRUE(sent.empty());

    held.focused();
    // All at once, not one round trip of the window system each (46 keys took 2.4 s).
    ASSERT_EQ(sent.size(), 3u);
    // Typed after the focus, before those held are in: it waits behind them.
    EXPECT_TRUE(offer(held, keyEvent(XCB_KEY_PRESS, dialogWindow, 57)));
    EXPECT_EQ(sent.size(), 3u);
    comeBack(held);
    ASSERT_EQ(sent.size(), 4u);
    comeBack(held);
    EXPECT_EQ(sent.size(), 4u);

    for (const Sent &key : sent)
        EXPECT_EQ(key.window, dialogWindow);
    EXPECT_EQ(sent[0].keycode, 38);
    EXPECT_EQ(sent[0].type, XCB_KEY_PRESS);
    EXPECT_EQ(sent[1].keycode, 38);
    EXPECT_EQ(sent[1].type, XCB_KEY_RELEASE);
    EXPECT_EQ(sent[2].keycode, 56);
    EXPECT_EQ(sent[3].keycode, 57);

    // All are in: keys go straight to the window again.
    EXPECT_FALSE(offer(held, keyEvent(XCB_KEY_PRESS, dialogWindow, 58)));
    EXPECT_EQ(sent.size(), 4u);
}

// A click while keys are held would overtake them: "Speichern" clicked 0.3 s after the last
// key stored half the text, and a click into another box took the rest of it there. It waits
// behind the keys typed before it, and the keys typed after it come after it.
TEST_F(HeldKeysTest, AClickWaitsBehindTheKeysTypedBeforeIt)
{
    const quint32 openerWindow = quint32(opener.winId());
    QPushButton button(&dialog);
    button.setGeometry(0, 0, 40, 20);
    button.show();
    std::vector<size_t> clickedAfter; // how many keys had gone when the button was clicked
    QObject::connect(&button, &QPushButton::clicked, [&] { clickedAfter.push_back(sent.size()); });

    HeldKeys held(&opener);
    EXPECT_TRUE(offer(held, keyEvent(XCB_KEY_PRESS, openerWindow, 38, false, 100)));
    EXPECT_TRUE(offer(held, keyEvent(XCB_KEY_RELEASE, openerWindow, 38, false, 110)));
    // Typed after the click, but come in before Qt hands the click on.
    EXPECT_TRUE(offer(held, keyEvent(XCB_KEY_PRESS, openerWindow, 39, false, 300)));
    held.handTo(&dialog);
    ASSERT_EQ(HeldKeys::pending(), &held);
    holdClick(held, 200);
    EXPECT_TRUE(clickedAfter.empty());

    held.focused();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(clickedAfter.empty());
    comeBack(held);
    // The keys before it are in: the click acts, then the key typed after it goes.
    ASSERT_EQ(clickedAfter.size(), 1u);
    EXPECT_EQ(clickedAfter[0], 2u);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].keycode, 39);
    comeBack(held);
    EXPECT_EQ(HeldKeys::pending(), nullptr);
}

// The keys held go back through the window system; a click made meanwhile comes in ahead of
// them there, and Qt hands it out ahead of them, after their count is in: "Speichern" found
// the text box empty ("Kein Text eingeben") and the text came a moment later. Such a click
// waits behind the keys all the same.
TEST_F(HeldKeysTest, AClickReadAheadOfTheKeysSentAgainWaitsBehindThem)
{
    const quint32 openerWindow = quint32(opener.winId());
    QPushButton button(&dialog);
    button.setGeometry(0, 0, 40, 20);
    button.show();
    bool clicked = false;
    QObject::connect(&button, &QPushButton::clicked, [&] { clicked = true; });

    HeldKeys held(&opener);
    EXPECT_TRUE(offer(held, keyEvent(XCB_KEY_PRESS, openerWindow, 38, false, 100)));
    EXPECT_TRUE(offer(held, keyEvent(XCB_KEY_RELEASE, openerWindow, 38, false, 110)));
    held.handTo(&dialog);
    held.focused();
    ASSERT_EQ(sent.size(), 2u);
    // The click, read by Qt before the keys sent again.
    for (const uint8_t type : { XCB_BUTTON_PRESS, XCB_BUTTON_RELEASE }) {
        xcb_button_press_event_t button {};
        button.response_type = type;
        button.detail = 1;
        button.time = 200;
        button.event = xcb_window_t(dialog.winId());
        EXPECT_FALSE(held.nativeEventFilter("xcb_generic_event_t", &button, nullptr));
    }
    comeBack(held);
    // Qt hands the click out now, behind the keys in its own queue.
    ASSERT_EQ(HeldKeys::pending(), &held);
    holdClick(held, 200);
    EXPECT_FALSE(clicked);
    EXPECT_TRUE(QTest::qWaitFor([&] { return clicked; }, 5000));
    EXPECT_EQ(HeldKeys::pending(), nullptr);
}

// A button read while keys were on their way that Qt never hands out (one on a window the
// new one blocks) kept the holder waiting; once the window the keys were for has closed, the
// keys typed next (the shortcut that opens the next window) went to it and were lost.
TEST_F(HeldKeysTest, KeysTypedAfterTheWindowClosedAreNotHeldForIt)
{
    const quint32 openerWindow = quint32(opener.winId());
    HeldKeys held(&opener);
    EXPECT_TRUE(offer(held, keyEvent(XCB_KEY_PRESS, openerWindow, 38, false, 100)));
    held.handTo(&dialog);
    held.focused();
    ASSERT_EQ(sent.size(), 1u);
    xcb_button_press_event_t button {};
    button.response_type = XCB_BUTTON_PRESS;
    button.time = 200;
    EXPECT_FALSE(held.nativeEventFilter("xcb_generic_event_t", &button, nullptr));
    comeBack(held);
    dialog.hide();
    EXPECT_FALSE(offer(held, keyEvent(XCB_KEY_PRESS, openerWindow, 57, false, 300)));
    EXPECT_EQ(HeldKeys::pending(), nullptr);
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(HeldKeysTest, NothingTypedHoldsNothingOnceTheWindowHasTheFocus)
{
    HeldKeys held(&opener);
    held.handTo(&dialog);
    held.focused();
    EXPECT_FALSE(offer(held, keyEvent(XCB_KEY_PRESS, quint32(dialog.winId()), 38)));
    EXPECT_FALSE(offer(held, keyEvent(XCB_KEY_PRESS, quint32(opener.winId()), 38)));
    EXPECT_TRUE(sent.empty());
}

// The keys wait for the window however late the window manager gives it the keyboard: held for
// a fixed three seconds, they were lost or ran commands when a busy desktop took longer.
TEST_F(HeldKeysTest, KeysWaitForTheWindowHoweverLateItHasTheKeyboard)
{
    QWidget late; // not yet shown: its window manager is busy
    late.winId();
    QWidget other;
    other.show();
    HeldKeys held(&opener);
    held.handTo(&late);
    EXPECT_TRUE(offer(held, keyEvent(XCB_KEY_PRESS, quint32(opener.winId()), 38)));
    // The keyboard leaves the program, and a menu takes it for a moment: the keys wait.
    held.focusChanged(nullptr);
    QMenu menu;
    menu.addAction(QStringLiteral("Eintrag"));
    menu.popup(QPoint(0, 0));
    held.focusChanged(menu.windowHandle());
    menu.hide();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(HeldKeys::pending(), &held);
    late.show();
    held.focusChanged(late.windowHandle());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].window, quint32(late.winId()));
    comeBack(held);
    EXPECT_FALSE(offer(held, keyEvent(XCB_KEY_PRESS, quint32(late.winId()), 39)));
}

// A window that never has the keyboard leaves the keys to the window they were typed into:
// when it closes first, or when the user goes back to that window. Keys typed meanwhile into
// another of the program's windows are that window's, and clicks on it act at once.
TEST_F(HeldKeysTest, KeysGoWhereTheyWereTypedWhenTheWindowNeverHasTheKeyboard)
{
    const quint32 openerWindow = quint32(opener.winId());
    for (const bool closes : { true, false }) {
        SCOPED_TRACE(closes ? "the window closes" : "the user goes back");
        sent.clear();
        back = 0;
        QWidget late;
        late.show();
        QWidget other;
        other.show();
        HeldKeys held(&opener);
        held.handTo(&late);
        EXPECT_TRUE(offer(held, keyEvent(XCB_KEY_PRESS, openerWindow, 38)));
        EXPECT_TRUE(offer(held, keyEvent(XCB_KEY_RELEASE, openerWindow, 38)));
        // The user went to another window: what is typed there is its own.
        held.focusChanged(other.windowHandle());
        EXPECT_FALSE(offer(held, keyEvent(XCB_KEY_PRESS, quint32(other.winId()), 40)));
        EXPECT_FALSE(held.heldFor(other.windowHandle()));
        EXPECT_TRUE(held.heldFor(late.windowHandle()));
        EXPECT_TRUE(sent.empty());
        if (closes) {
            late.hide();
            QCoreApplication::processEvents();
            held.focusChanged(opener.windowHandle());
            ASSERT_EQ(sent.size(), 2u);
        } else {
            held.focusChanged(opener.windowHandle());
            ASSERT_EQ(sent.size(), 2u);
        }
        for (const Sent &key : sent)
            EXPECT_EQ(key.window, openerWindow);
        comeBack(held);
        EXPECT_EQ(HeldKeys::pending(), nullptr);
        EXPECT_FALSE(offer(held, keyEvent(XCB_KEY_PRESS, openerWindow, 39)));
    }
}

// A key typed while a menu is open is the menu's, however soon after the command that holds
// keys it comes ("Auf&gaben eingeben" typed 0.2 s after Alt+K came as a "g" in the new window),
// and the keys held are not sent while it is open: they would be its commands.
TEST_F(HeldKeysTest, AKeyTypedIntoAnOpenMenuIsTheMenus)
{
    const quint32 openerWindow = quint32(opener.winId());
    HeldKeys held(&opener);
    EXPECT_TRUE(offer(held, keyEvent(XCB_KEY_PRESS, openerWindow, 38)));
    QMenu menu(&opener);
    menu.addAction(QStringLiteral("Auf&gaben eingeben"));
    menu.popup(QPoint(0, 0));
    ASSERT_EQ(QApplication::activePopupWidget(), &menu);
    EXPECT_FALSE(offer(held, keyEvent(XCB_KEY_PRESS, quint32(menu.winId()), 42)));
    held.handTo(&dialog);
    held.focused();
    EXPECT_TRUE(sent.empty());
    menu.hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent.size() == 1; }, 5000));
    EXPECT_EQ(sent[0].keycode, 38);
    EXPECT_EQ(sent[0].window, quint32(dialog.winId()));
}

// Keys typed for a window that a command did not open go back to the window they were typed
// into, never to a menu of it opened since: they would run its commands.
TEST_F(HeldKeysTest, KeysGoingBackWhereTheyWereTypedAreNoMenusCommands)
{
    const quint32 openerWindow = quint32(opener.winId());
    QApplication::setActiveWindow(&opener);
    auto *held = new HeldKeys(&opener);
    EXPECT_TRUE(offer(*held, keyEvent(XCB_KEY_PRESS, openerWindow, 57)));
    QMenu menu(&opener);
    menu.addAction(QStringLiteral("&Neue Notiz"));
    menu.popup(QPoint(0, 0));
    held->focusChanged(opener.windowHandle());
    held->finish();
    held->focusChanged(opener.windowHandle());
    EXPECT_TRUE(sent.empty());
    menu.hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent.size() == 1; }, 5000));
    EXPECT_EQ(sent[0].window, openerWindow);
    comeBack(*held);
}

// While a command holds the keys typed for the window it opens, a key typed into an open menu
// is the menu's: "Auf&gaben eingeben" typed 0.2 s after Alt+K was held, the menu stayed open,
// and the letter came into the window that the next G opened.
TEST(TypeAheadKeys, AKeyTypedIntoAnOpenMenuIsTheMenusWhileACommandHolds)
{
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    QMenu menu(&window);
    bool chosen = false;
    QObject::connect(menu.addAction(QStringLiteral("Auf&gaben eingeben")), &QAction::triggered,
        [&chosen] { chosen = true; });
    menu.popup(QPoint(0, 0));
    ASSERT_EQ(QApplication::activePopupWidget(), &menu);
    platform::TypeAhead command;
    QTest::keyClick(&menu, Qt::Key_G);
    EXPECT_TRUE(chosen);
}

// No hold is without an end: a window that never gets the keyboard (the window system never
// says so) gets the keys at the latest after the bound, and the keys typed after that are no
// longer held. Before, the program took no key and no click from then on.
TEST_F(HeldKeysTest, AHoldEndsAtTheLatestAfterItsBound)
{
    const quint32 openerWindow = quint32(opener.winId());
    QWidget late;
    late.show();
    HeldKeys held(&opener);
    held.handTo(&late);
    EXPECT_TRUE(offer(held, keyEvent(XCB_KEY_PRESS, openerWindow, 38)));
    ASSERT_EQ(HeldKeys::pending(), &held);
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return HeldKeys::pending() == nullptr; }, platform::HoldLimitMs + 10000));
    EXPECT_FALSE(offer(held, keyEvent(XCB_KEY_PRESS, openerWindow, 39)));
}

// A click of the user's while the keys still wait for their window to have the keyboard ends
// the wait: the keys go first, then the click acts. Held behind the keys, the click did nothing
// for as long as the window lacked the keyboard.
TEST_F(HeldKeysTest, AClickEndsTheWaitForTheKeyboardAndActs)
{
    const quint32 openerWindow = quint32(opener.winId());
    QWidget late;
    QPushButton button(&late);
    button.setGeometry(0, 0, 40, 20);
    late.show();
    bool clicked = false;
    QObject::connect(&button, &QPushButton::clicked, [&] { clicked = true; });
    HeldKeys held(&opener);
    held.handTo(&late);
    EXPECT_TRUE(offer(held, keyEvent(XCB_KEY_PRESS, openerWindow, 38)));
    ASSERT_EQ(HeldKeys::pending(), &held);
    QTest::mouseClick(late.windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(clicked);
    EXPECT_EQ(HeldKeys::pending(), nullptr);
    EXPECT_FALSE(offer(held, keyEvent(XCB_KEY_PRESS, openerWindow, 39)));
}

// The keys held are those of the window they are for, of the window they were typed into and
// of their menus and lists: not those of a window of its own over one of them (a question, a
// message), which the user answers.
TEST_F(HeldKeysTest, AWindowOverTheOpenerTakesItsOwnKeys)
{
    HeldKeys held(&opener);
    QWidget question(&opener, Qt::Dialog);
    question.show();
    QMenu menu(&opener);
    menu.addAction(QStringLiteral("Eintrag"));
    menu.popup(QPoint(0, 0));
    EXPECT_FALSE(held.heldFor(question.windowHandle()));
    EXPECT_TRUE(held.heldFor(menu.windowHandle()));
    EXPECT_TRUE(held.heldFor(opener.windowHandle()));
    EXPECT_FALSE(offer(held, keyEvent(XCB_KEY_PRESS, quint32(question.winId()), 57)));
    menu.hide();
}

// What the program's clock shows (an alarm) blocks the window the user types into: the keys
// typed there go on to it as typed, past the window system, none to the alarm, and none wait
// for the alarm's answer (they came all at once when it was answered, the user seeing none of
// the typing meanwhile). Typed into the alarm, Qt gives them to it.
TEST_F(HeldKeysTest, KeysTypedWhileTheClocksWindowBlocksGoOnAsTyped)
{
    const quint32 openerWindow = quint32(opener.winId());
    QWidget alarm;
    alarm.show();
    HeldKeys *held = HeldKeys::holdWhileOpen(&opener, &alarm);
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(offer(*held, keyEvent(XCB_KEY_PRESS, openerWindow, 38)));
    EXPECT_TRUE(offer(*held, keyEvent(XCB_KEY_RELEASE, openerWindow, 38)));
    EXPECT_FALSE(offer(*held, keyEvent(XCB_KEY_PRESS, quint32(alarm.winId()), 36)));
    EXPECT_TRUE(sent.empty());
    alarm.hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return HeldKeys::pending() == nullptr; }, 5000));
    EXPECT_TRUE(sent.empty());
}

// A command holds the keys typed into the window it was run from, for the window it opens:
// not those of another window of the program, which takes them at once.
TEST(TypeAheadKeys, AKeyTypedIntoAnotherWindowIsThatWindows)
{
    QWidget window;
    window.show();
    QWidget other;
    auto *box = new QLineEdit(&other);
    other.show();
    platform::TypeAhead command(&window);
    QTest::keyClick(box, Qt::Key_X);
    EXPECT_EQ(box->text(), QStringLiteral("x"));
}

// A click of the user's while a command holds the keys hands them over first, then acts; and
// a command that opens no window gives them back at the latest after the bound.
TEST(TypeAheadKeys, AClickOrTheBoundGivesTheKeysBack)
{
    QWidget window;
    auto *box = new QLineEdit(&window);
    auto *button = new QPushButton(QStringLiteral("OK"), &window);
    button->move(0, 40);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    QString textAtClick;
    QObject::connect(button, &QPushButton::clicked, [&] { textAtClick = box->text(); });
    {
        platform::TypeAhead command(&window);
        QTest::keyClick(box, Qt::Key_A);
        EXPECT_EQ(box->text(), QString());
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(textAtClick, QStringLiteral("a"));
    }
    box->clear();
    box->setFocus();
    platform::TypeAhead command(&window);
    QTest::keyClick(box, Qt::Key_B);
    EXPECT_EQ(box->text(), QString());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return box->text() == QLatin1String("b"); }, platform::HoldLimitMs + 10000));
}
