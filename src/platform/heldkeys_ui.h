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
// They are sent one at a time, each once the one before it has been taken: the letter a dead
// key or the compose key makes is handed to the text box at once, while plain keys wait their
// turn in Qt's queue, so sent together the "é" of "René" came before "Ren". A character the
// layout lacks, which auto-type tools give a spare key for the moment of one key press, would
// mean nothing when its key is sent again later: what such a key meant as it was typed is read
// as it comes (by a watch that runs from the program's first window on, in a thread of its
// own, as the program may be busy for tenths of a second), and a key whose meaning changed
// since is handed to the window as its text.
// Keys Qt had already read when the holding began (those behind the key that opens the window)
// go first, the same way, so that a dead key among them meets the window's input method too.
//
// Only the X11 window system delivers keys so; elsewhere a HeldKeys holds nothing.

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>

class QKeyEvent;

namespace platform {

struct HeldKeysWatch;
class KeyMeanings;

class HeldKeys : public QAbstractNativeEventFilter
{
public:
    // Sends a raw key event, addressed to the window it names, through the window system.
    using Sender = std::function<void(const QByteArray &event)>;

    // Holds the keys meant for the opener from now on.
    explicit HeldKeys(QWidget *opener);
    ~HeldKeys() override;

    // The window the held keys are for; they are sent once it has the focus. Should the window
    // manager never give it, or a key sent not come back, they go their own way again after a
    // few seconds, as they went before.
    void handTo(QWidget *window);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override;

    // A key Qt read before the holding began, held by the caller: it goes to the window before
    // those held here, as it was typed. False for one the window system did not deliver, or
    // when nothing is held: the caller hands that one over itself.
    bool holdEarlier(const QKeyEvent &event);

    // For tests: the key events take this way instead of the X server's, and the window's
    // number stands in for its native window. Returns the seam to its default on null.
    static void setSender(Sender sender);

    // For tests: the window now has the focus.
    void focused();

private:
    struct HeldKey
    {
        QByteArray event; // as the window system delivered it
        std::shared_ptr<QKeyEvent> read; // Qt's reading, for a key held by the caller
    };

    void sendHeld();
    bool sendAsText(const HeldKey &held);
    void giveUp();
    void stopHolding();

    quint32 m_openerWindow = 0;
    quint32 m_window = 0;
    QPointer<QWidget> m_target;
    std::deque<HeldKey> m_held;
    size_t m_earlier = 0; // at the front of m_held: those held by the caller
    bool m_underway = false; // sent, not yet come back
    bool m_holding = false;
    bool m_focused = false;
    bool m_installed = false;
    HeldKeysWatch *m_watch = nullptr;
    KeyMeanings *m_meanings = nullptr;
    // Keys pressed that went as text, by keycode: their release goes so too.
    QHash<int, QString> m_textKeys;
};

} // namespace platform
