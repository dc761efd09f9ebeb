#pragma once

// Keys typed while a modal window opens reach it, also those of the moment between its
// showing and its focus.
//
// A modal window blocks the window that opened it as soon as it is shown, but the window
// manager gives it the keyboard only a little later; the keys typed meanwhile still go to the
// opener and are dropped by Qt before any widget or event filter sees them ("Zahnarzt" typed
// quickly after Ctrl+N came as "Zhnarzt"). So while a HeldKeys lives, the window system's key
// events for the opener and the new window are held as they come, and once the new window has
// the focus they are sent to it again, in the order typed, through the window system, which
// then hands them to it as typed. Keys typed after the focus wait until those held are in.
//
// Only the X11 window system delivers keys so; elsewhere a HeldKeys holds nothing.

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace platform {

struct HeldKeysWatch;

class HeldKeys : public QAbstractNativeEventFilter
{
public:
    // Sends a raw key event, addressed to the window it names, through the window system.
    using Sender = std::function<void(const QByteArray &event)>;

    // Holds the keys meant for the opener from now on.
    explicit HeldKeys(QWidget *opener);
    ~HeldKeys() override;

    // The window the held keys are for; they are sent once it has the focus. Should the window
    // manager never give it, or the keys sent not come back, they go their own way again
    // after a few seconds, as they went before.
    void handTo(QWidget *window);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override;

    // For tests: the key events take this way instead of the X server's, and the window's
    // number stands in for its native window. Returns the seam to its default on null.
    static void setSender(Sender sender);

    // For tests: the window now has the focus.
    void focused();

private:
    void sendHeld();
    void giveUp();

    quint32 m_openerWindow = 0;
    quint32 m_window = 0;
    QPointer<QWidget> m_target;
    std::vector<QByteArray> m_held;
    int m_underway = 0; // sent, not yet come back
    bool m_holding = false;
    bool m_focused = false;
    bool m_installed = false;
    HeldKeysWatch *m_watch = nullptr;
};

} // namespace platform
