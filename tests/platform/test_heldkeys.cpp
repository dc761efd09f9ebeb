// The keys of the moment a modal window opens: held as the window system delivers them, sent
// again to the new window in the order typed once it has the focus, one at a time, and keys
// typed after the focus kept behind those. The window system's round trip is stood in for by
// a sender that records what goes out; the program's own trial on X11 showed the fault
// ("Zahnarzt" typed at 30 ms a key after Ctrl+N came as "Zhnarzt"). What the keys type through
// Qt's own reading of them (dead keys, the compose key, keys of a moment's mapping) is tried on
// a real X server in the program's tests.

#include "platform/heldkeys_ui.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

using platform::HeldKeys;

namespace {

QByteArray keyEvent(uint8_t type, quint32 window, uint8_t keycode, bool sentAgain = false)
{
    xcb_key_press_event_t key {};
    key.response_type = type | (sentAgain ? 0x80 : 0);
    key.detail = keycode;
    key.event = window;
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

    // The one sent last comes back from the window system, marked as sent, and is taken.
    void comeBack(HeldKeys &held)
    {
        ASSERT_FALSE(sent.empty());
        const Sent &key = sent.back();
        EXPECT_FALSE(offer(held, keyEvent(key.type, key.window, key.keycode, true)));
        QCoreApplication::processEvents();
    }

    QWidget opener;
    QWidget dialog;
    std::vector<Sent> sent;
};

} // namespace

TEST_F(HeldKeysTest, KeysOfTheOpeningGoToTheNewWindowInTheOrderTyped)
{
    const quint32 openerWindow = quint32(opener.winId());
    const quint32 dialogWindow = quint32(dialog.winId());
    QWidget other;
    other.show();

    HeldKeys held(&opener);
    // Typed while the window is built, and between its showing and its focus.
    EXPECT_TRUE(offer(held, keyEvent(XCB_KEY_PRESS, openerWindow, 38)));
    EXPECT_TRUE(offer(held, keyEvent(XCB_KEY_RELEASE, openerWindow, 38)));
    held.handTo(&dialog);
    EXPECT_TRUE(offer(held, keyEvent(XCB_KEY_PRESS, openerWindow, 56)));
    // Keys of another window, and events that are no keys, go their way.
    EXPECT_FALSE(offer(held, keyEvent(XCB_KEY_PRESS, quint32(other.winId()), 40)));
    EXPECT_FALSE(offer(held, keyEvent(XCB_FOCUS_IN, openerWindow, 0)));
    EXPECT_TRUE(sent.empty());

    held.focused();
    // One at a time: the next goes once the one before is back and taken.
    ASSERT_EQ(sent.size(), 1u);
    comeBack(held);
    ASSERT_EQ(sent.size(), 2u);
    // Typed after the focus, before those held are in: it waits behind them.
    EXPECT_TRUE(offer(held, keyEvent(XCB_KEY_PRESS, dialogWindow, 57)));
    comeBack(held);
    ASSERT_EQ(sent.size(), 3u);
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

TEST_F(HeldKeysTest, NothingTypedHoldsNothingOnceTheWindowHasTheFocus)
{
    HeldKeys held(&opener);
    held.handTo(&dialog);
    held.focused();
    EXPECT_FALSE(offer(held, keyEvent(XCB_KEY_PRESS, quint32(dialog.winId()), 38)));
    EXPECT_FALSE(offer(held, keyEvent(XCB_KEY_PRESS, quint32(opener.winId()), 38)));
    EXPECT_TRUE(sent.empty());
}

TEST_F(HeldKeysTest, KeysAreNotHeldForeverWhenTheFocusNeverComes)
{
    QWidget unfocused; // never shown, so never given the focus
    unfocused.winId();
    HeldKeys held(&opener);
    held.handTo(&unfocused);
    EXPECT_TRUE(offer(held, keyEvent(XCB_KEY_PRESS, quint32(opener.winId()), 38)));
    // No focus: after a while the keys go on as they went before, and once they are back
    // nothing more is held.
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), size_t(1), 30000);
    comeBack(held);
    EXPECT_FALSE(offer(held, keyEvent(XCB_KEY_PRESS, quint32(opener.winId()), 39)));
}
