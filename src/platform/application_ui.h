#pragma once

// The program's application object: every event the program hands out passes it, so it knows
// at each moment whether the program is answering one of the user's inputs, and it is the one
// place where the keys typed after that input are kept for the window it opens.
//
// A window opens in answer to the user when it is shown while the program hands out one of the
// user's inputs (a key, a click, a double click, a context menu, the wheel) or a page's report
// of a click: its handler opens it, directly or through a chooser, a menu, a tree or another
// window. The keys typed after that input belong to that window, however it was opened and
// however late the window manager gives it the keyboard (TypeAhead holds them), and so do the
// keys a loop of the handler hands out before the window is shown: they were typed after the
// input, not for the window behind. The window an input is made in is read as it is handed out
// (for a shortcut or the tray's menu, the window with the keyboard; for a menu or a list, the
// window it belongs to): later, the window with the keyboard may be the one it opened. A hold
// ends when its window has the keyboard, and in any case (heldkeys_ui.h): no window ever stops
// taking the user's keys and clicks. A question about the user's data takes only the keys typed
// once it is shown. A window that the program's clock or another program opens (an alarm, a
// second start) takes no keys typed elsewhere: keys go where they are typed (ClockTurn).
//
// While a menu is open, every key typed is the menu's: one that none of its items has does
// nothing, rather than run a command of the window behind it.
//
// When a window of the program that has the keyboard closes, the window manager gives the
// keyboard back to the window it leaves to, sooner or later; until then the window system sends
// what is typed to no window of the program's, and it is lost. So the program gives the
// keyboard to that window itself, at once: what is typed next reaches the program, and the
// window that opens next gets it.

#include <QApplication>
#include <QPointer>

#include <functional>

struct xcb_connection_t;

namespace platform {

// The program's connection to the X11 window system; null on another window system.
xcb_connection_t *x11Connection();
// The window system's number for the name, asked on the connection; 0 where it gives none.
quint32 atomNamed(xcb_connection_t *connection, const char *name);

class Application : public QApplication
{
public:
    Application(int &argc, char **argv);
    ~Application() override;

    bool notify(QObject *receiver, QEvent *event) override;
};

// A window the user types into (a menu or a list too): not a tooltip or a splash.
bool takesKeys(const QWidget *window);

// The window of the program in which input to the object (a widget or a window) is made: a
// menu or a list stands for the window it belongs to. Null for none of the program's.
QWidget *inputWindowOf(QObject *object);

// How long the program holds the keys typed for a window at most. A hold ends when the window
// system says that the window has the keyboard, or that it closed; this bound only guards
// against a word of the window system's that never comes: a key that arrives late is better
// than a window that does not take the user's keys and clicks.
constexpr int HoldLimitMs = 8000;

// Gives the keyboard to the window, which the window system shows, as a window manager does,
// while the keyboard is nobody's or the program's (with from given: that window's): never away
// from another program, nor from a window the user went to. False where it cannot.
bool giveKeyboard(QWidget *window, QWidget *from = nullptr);

// Where the user's keys are held for a window about to be shown and no window of the program
// has the keyboard (a window opened from the tray's menu, or by the program at its start), they
// would go to no window at all until the window manager gives the new one the keyboard. So while
// the keyboard is nobody's (with no window, or the window manager's own), a window of the
// program's that is never seen takes it, and the keys typed wait there for the new window: at
// the time of the input that asked for the window, so that the window system refuses where the
// user has gone to another window since. Never from another program. True when it has the
// keyboard; each catch is released once its keys are in (the last release gives the keyboard
// back to the window system).
bool catchKeyboard(quint32 time);
void releaseKeyboardCatch();
// The native window that takes the keyboard while a catch holds; 0 while none does.
quint32 keyCatcherWindow();

// A question about the user's data (save first, overwrite, delete): answered only by what the
// user does while it is on the screen (questions_ui.h).
void markQuestion(QWidget *window);
bool isQuestion(const QWidget *window);

// What runs while it lives answers the program's clock (an alarm, the countdown), not the
// user: a window it shows takes no keyboard from the window the user types into, and the keys
// typed into a window that it blocks go there still, as typed, so that the user sees them
// arrive. Input of the user's answered
// meanwhile (a click on the alarm's button) is the user's again.
class ClockTurn
{
public:
    ClockTurn();
    ~ClockTurn();
    ClockTurn(const ClockTurn &) = delete;
    ClockTurn &operator=(const ClockTurn &) = delete;
};

// The window in which the user made the input that the program is answering now (for an item
// of a menu, the window the menu belongs to); null when what runs now answers no input of the
// user's (a clock, another program, the start), or outside an Application.
QWidget *inputWindow();

// True while the window has the keyboard because the program gave it, as a window of its own
// that had the keyboard closed: not because the user went to it.
bool keyboardGivenByProgram(const QWindow *window);

// What runs while it lives answers the user's input in the window given: a page's report of a
// click comes from the browser as a message, not as an input event.
class UserInput
{
public:
    explicit UserInput(QWidget *window);
    ~UserInput();
    UserInput(const UserInput &) = delete;
    UserInput &operator=(const UserInput &) = delete;
};

// Runs what follows an input once its handing out is over (a page drawn after a tree has taken
// its click), still as the answer to that input: the keys typed meanwhile wait for the window
// it opens, and go where they were typed if it opens none.
void afterInput(QObject *context, std::function<void()> follow);

} // namespace platform
