#pragma once

// Keys typed while a command runs reach the window it opens, whichever way it was opened (a
// menu key, a shortcut, the toolbar, a page) and however slowly it is built. Building a
// window takes tenths of a second the first time (its browsers, its fonts), and the keys
// typed meanwhile wait in the window system's queue; delivered once the window is shown, they
// were addressed to the window it blocks and lost, so that "Zahnarzt" typed right after
// Ctrl+N arrived as "hnarzt", or acted there as page keys while the window was still built
// (the notes tree moved to another note).
//
// While a TypeAhead lives, the keys typed into any of the program's windows are held aside
// instead of acting there. The first window shown meanwhile (the window the command opens, or
// a message it says) takes them: once it is shown, the keys held are handed to its focused
// control in the order typed. Keys that came through the X11 window system go again that way,
// with those the window system held meanwhile (platform::HeldKeys): Qt had read them while
// the opener had the focus, where a dead key or the compose key composes nothing. A command
// that opens no window leaves the keys to the window they were typed into, in the order typed,
// once it is done. A TypeAhead made while another holds is that one's: the keys go to the
// first window either is shown.
//
// A window that its caller builds before showing is handed the keys by handTo: it is shown
// once off the screen first, which is most of the time its showing takes, and the input still
// queued is let in while the opener is not yet blocked.
//
// Only the keys typed into the window the input was made in (or its menu), or into one that
// has closed since, are held; another window of the program takes its keys. A question about
// the user's data takes none of them (application_ui.h): they wait for the window behind it. A
// click of the user's hands the keys held to their window before it acts, and at the latest
// after HoldLimitMs they go there anyway.

#include "platform/typedfirst_ui.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class QKeyEvent;
class QTimer;

namespace platform {

class HeldKeys;

class TypeAhead : public QObject
{
public:
    // Holds what is typed into the program's windows from now on, and what Qt has read
    // already: the keys typed after the key or click that runs the command.
    TypeAhead();
    // Holds what is typed into the program's windows from now on, for the window that opens in
    // answer to an input made in the opener (application_ui.h).
    explicit TypeAhead(QWidget *opener);
    // Holds what is typed from now on for the window that opens in answer to an input made in no
    // window of the program (its tray's menu), where no window of it has the keyboard
    // (HeldKeys::catching), at the input's time.
    struct Catching
    {
        quint32 time = 0;
    };
    explicit TypeAhead(Catching catching);
    ~TypeAhead() override;

    // Before the dialog is shown: takes the input queued so far, then hands the keys held to
    // the dialog's focused control as soon as it is shown.
    void handTo(QWidget *dialog);
    // True once a window was shown while this held, and took the keys.
    bool handedOver() const { return m_outer ? m_outer->handedOver() : m_handed; }
    // True while the window that took the keys is shown.
    bool handedToVisible() const { return m_dialog && m_dialog->isVisible(); }
    // True while one holds.
    static bool holdingNow();
    // A key that Qt read before the window this handed its keys to had the keyboard, handed
    // out since to the window the input was made in: it joins the window system's keys held
    // for that window, ahead of them. False where nothing holds for it.
    bool holdRead(const QKeyEvent &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hold(QWidget *opener, HeldKeys *keys = nullptr);
    // The window shown takes the keys held.
    void handOver(QWidget *window);
    void deliver(QWidget *window);
    // Lets Qt hand on the input it has read, for this to hold.
    void takeQueuedInput();
    // The keys held go to their window now, unless a modal window blocks it.
    void giveBack();
    // True for a key that the watched object is handed first and that this holds: one typed
    // into the opener, or into a window closed since.
    bool typedForTheNext(QObject *watched) const;
    bool inWindow(QObject *watched) const;
    static bool firstReceiver(QObject *watched);

    TypeAhead *m_outer = nullptr; // the one that holds, for one made while it holds
    // The key that runs the command, still handed on to the windows behind its target.
    KeyMark m_triggering;
    QPointer<QWidget> m_opener;
    QPointer<QWidget> m_dialog;
    struct HeldKey
    {
        std::unique_ptr<QKeyEvent> key;
        QPointer<QWidget> typedInto; // the control it was typed into
    };
    std::vector<HeldKey> m_keys;
    // The window system's keys, also those of the moment between the showing and the focus;
    // it lives on after this until they are in.
    HeldKeys *m_heldKeys = nullptr;
    QTimer *m_limit = nullptr;
    int m_heldMs = 0; // the event loop's time the keys were held
    bool m_holding = false;
    bool m_preShowing = false;
    bool m_handed = false;
};

} // namespace platform
