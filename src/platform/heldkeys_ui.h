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
// They are sent together, as fast as the window system takes them, but for one rule: the letter
// a dead key or the compose key makes is handed to the text box at once, while plain keys wait
// their turn in Qt's queue, so sent together with the plain keys before it the "é" of "René"
// came before "Ren". So a key that may compose goes only once the keys before it are in. A
// click or a wheel turn on the program's windows while keys are held waits its turn too, behind
// the keys typed before it: it would otherwise overtake them (a click on "Speichern" stored
// half the text typed), and the keys typed after it come after it. A character the
// layout lacks, which auto-type tools give a spare key for the moment of one key press, would
// mean nothing when its key is sent again later: what such a key meant as it was typed is read
// as it comes (by a watch that runs from the program's first window on, in a thread of its
// own, as the program may be busy for tenths of a second), and a key whose meaning changed
// since is handed to the window as its text, once: the window system repeats a key held down,
// and such a key, held while its tool waits, would repeat its character for every key after.
// Keys Qt had already read when the holding began (those behind the key that opens the window)
// go first, the same way, so that a dead key among them meets the window's input method too.
//
// Where each key goes is decided by what the window system says, never by a clock: a key typed
// while a menu of the program is open is the menu's, however soon it comes, and one typed into
// another of the program's windows is that window's; the keys held wait for the window to have
// the keyboard, however late the window manager gives it; once the window has closed, or the
// user went back to the window they were typed into, they go there. A mark sent behind the
// keys sent again tells when all of them are back.
//
// No hold is without an end. A window that the window system shows and that still has not the
// keyboard a second later gets it from the program, as from a window manager; a click of the
// user's ends the hold before it acts; and at the latest after HoldLimitMs (application_ui.h)
// the keys go to their window past the window system, as typed, and so do the keys typed after
// them into the window it blocks, until it has the keyboard. Only a window that a modal one
// blocks keeps its keys, until that one closes: it would drop them. A window of the program's
// clock (an alarm) keeps none: what is typed into the window it blocks goes there as typed.
//
// Only the X11 window system delivers keys so; elsewhere a HeldKeys holds nothing.

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>

class QInputEvent;
class QKeyEvent;
struct xcb_key_press_event_t;
class QTimer;
class QWindow;

namespace platform {

enum class QuestionInput;
class HeldKeysWatch;
class KeyMeanings;

class HeldKeys : public QAbstractNativeEventFilter
{
public:
    // Sends a raw key event, addressed to the window it names, through the window system.
    using Sender = std::function<void(const QByteArray &event)>;

    // Holds the keys typed into the program's windows from now on.
    explicit HeldKeys(QWidget *opener);
    ~HeldKeys() override;

    // Holds the keys typed from now on where no window of the program has the keyboard: while
    // it is nobody's, a window of the program's that is never seen takes it for the holder
    // (catchKeyboard, application_ui.h), at the time of the input given (0: now). Null where
    // the keyboard is another program's, or the window system is not X11.
    static HeldKeys *catching(quint32 time);
    // The same for a window the program shows by itself while no window of it has the
    // keyboard: the keys go to the window once it has it. Deletes itself once they are in;
    // null where it holds none.
    static HeldKeys *holdFor(QWidget *window);

    // The window the held keys are for; they are sent once it has the keyboard, however late the
    // window manager gives it. Should it never have it (it closes first, or the user goes back
    // to the window they were typed into), they go where they were typed, once that window has
    // the keyboard.
    void handTo(QWidget *window);
    // The window the keys are handed to, if any.
    QWidget *target() const { return m_target; }
    bool handed() const { return m_window != 0; }

    // For a holder that ends before the keys are in: the keys not yet handed go to the window
    // that had the focus when the holding began, and the object deletes itself once they are
    // in.
    void finish();

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override;
    // The mark sent behind the keys has come back.
    void markBack(quint32 mark);

    // A key Qt read before the holding began, held by the caller: it goes to the window before
    // those held here, as it was typed. False for one the window system did not deliver, or
    // when nothing is held: the caller hands that one over itself.
    bool holdEarlier(const QKeyEvent &event);

    // Takes the keys typed into the window while the other one, which the program's clock
    // showed, is open and blocks it: each goes to the window's focused control at once, as
    // typed, past the window system, which would hand it to no control of a blocked window.
    // Returns the holder, which deletes itself once the other has closed; null where it takes
    // none.
    static HeldKeys *holdWhileOpen(QWidget *window, QWidget *blocker);

    // The user clicked, or the hold ran out of time: the keys held go now, through the window
    // system where their window has had the keyboard, else straight to its focused control as
    // typed; the clicks held go behind them. A window that a modal window blocks takes nothing:
    // its keys wait until that closes.
    void giveBack();
    // True once the window the keys are for has had the keyboard.
    bool hadKeyboard() const { return m_focused; }

    // The holder with keys held or on their way now, if any.
    static HeldKeys *pending();
    // Whether what is typed into or clicked on the window waits behind the keys held: the
    // window they are for, the window they were typed into, and the menus and lists of both.
    // Another window of the program takes its keys and clicks at once.
    bool heldFor(QWindow *window) const;
    // Holds a pointer event (press, release, move, wheel) that Qt is about to hand to the
    // window, behind the keys typed before it; it is handed to the window once they are in.
    void holdPointer(QWindow *window, const QInputEvent &event);
    // True while a pointer event held is handed to its window.
    static bool replaying();

    // For tests: the key events take this way instead of the X server's, and the window's
    // number stands in for its native window. Returns the seam to its default on null.
    static void setSender(Sender sender);

    // For tests: the window now has the focus.
    void focused();

    // What the window system says: the window that has the keyboard now (null: none of the
    // program's), and a window of the program that was hidden.
    void focusChanged(QWindow *focus);
    void windowHidden(QObject *window);

private:
    HeldKeys(QWidget *opener, quint32 openerWindow);
    // The keyboard the holder caught goes back to the window system.
    void endCatch();

    struct HeldKey
    {
        QByteArray event; // as the window system delivered it
        std::shared_ptr<QKeyEvent> read; // Qt's reading, for a key held by the caller
        // A pointer event instead of a key, and its window.
        std::shared_ptr<QInputEvent> pointer;
        QPointer<QWindow> pointerWindow;
        bool textRead = false; // text holds what the key meant as it was typed
        QString text;
    };

    void sendHeld();
    // Asks what the window system said meanwhile, gives the keyboard to a window shown that
    // did not get it, and ends the hold at the latest after HoldLimitMs.
    void checkProgress();
    // True while the window the keys are for takes none: a window that blocks it is open.
    bool waitsForBlocker() const;
    // A key held, handed to the window's focused control as typed, past the window system.
    void typeInto(QWidget *window, const HeldKey &held);
    // What the key is for a question of the program's (questions_ui.h).
    QuestionInput askedKey(const xcb_key_press_event_t &key) const;
    // True when the key goes as text (or not at all); it was then handed to the window.
    bool sendAsText(HeldKey &held);
    // True for a key the input method may compose with the keys after it.
    bool mayCompose(const HeldKey &held) const;
    void replay(const HeldKey &held);
    // The keys go to the window they were typed into.
    void toOpener();
    // True while a menu is open that the keys held are not for: one opened before they went
    // (even the window's own, which the keys typed before it opened are not for), or one of
    // another window. Keys typed now are its.
    bool menuOfItsOwn() const;
    // Sends a mark that comes back behind every key sent before it; false where it cannot.
    bool sendMark();
    // The keys still on their way are taken as lost: the rest go at once.
    void abandonUnderway();
    void stopHolding();
    void deleteSoon();
    bool anyHeld() const { return !m_held.empty() || m_underway > 0 || !m_pointersComing.empty(); }
    // The window the keys were for had the focus and has closed since: what is typed now is
    // for another.
    bool targetGone() const { return m_focused && (!m_target || !m_target->isVisible()); }
    // Notes a button of the pointer read by Qt behind keys not yet in.
    void notePointerComing(const void *event);

    quint32 m_openerWindow = 0;
    quint32 m_window = 0;
    QPointer<QWidget> m_opener;
    QPointer<QWidget> m_target;
    std::deque<HeldKey> m_held;
    size_t m_earlier = 0; // at the front of m_held: those held by the caller
    int m_underway = 0; // sent, not yet come back
    quint32 m_mark = 0; // the mark sent behind them, not yet come back
    // Buttons pressed or released while keys were on their way, by time and press: the window
    // system read them ahead of the keys sent again, and Qt hands them out ahead of those too.
    std::vector<std::pair<quint32, bool>> m_pointersComing;
    bool m_holding = false;
    bool m_focused = false;
    bool m_installed = false;
    bool m_finished = false;
    bool m_deleting = false;
    bool m_sent = false; // some of the keys went to the window

    // The window of the program's clock that blocks the window the keys are for.
    QPointer<QWidget> m_blocker;
    // Ticks while keys are held; the time the window they are for has waited for the keyboard.
    QTimer *m_guard = nullptr;
    int m_waitedMs = 0;
    bool m_keyboardGiven = false;
    // The hold ran out while the window was not yet shown by the window system: each key
    // typed goes to it at once, past the window system, until it has the keyboard.
    bool m_typedThrough = false;

    HeldKeysWatch *m_watch = nullptr;
    KeyMeanings *m_meanings = nullptr;
    // Keys pressed that went as text, by keycode: their release goes so too, and their
    // repeats not at all.
    QHash<int, QString> m_textKeys;
    // Keys pressed that a question dropped, by keycode: their release goes too.
    QSet<int> m_droppedKeys;
    // The keys are typed into the window that caught the keyboard for this holder.
    bool m_catching = false;
};

} // namespace platform
