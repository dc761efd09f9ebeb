#pragma once

// A question about the user's data (save first, overwrite, delete: markQuestion) is answered only
// by what the user does while it is on the screen.
//
// A question is on the screen once the window system has drawn what the program painted into it.
// Until then the user cannot have seen it, however soon the window manager gave it the keyboard:
// on a busy machine a window can have the keyboard for tenths of a second before its first
// picture is drawn, and a Return typed right after "Löschen" deleted, unseen. So when the
// question's first picture has gone to the window system, the program asks the window system's
// clock (a property changed on the window comes back with the server's time, behind the
// picture); a key or a click is the question's only when the window system's time of it comes
// after that by at least the time a person needs to see a window and react to it (a quarter of a
// second): a Return typed within that time was on its way before the question was seen. Should
// that answer never come, the question takes the user's input from a second of the program's
// own ticks after it was drawn on: a late answer costs a key, never a window that ignores the
// user.
//
// What the user did before does not answer it:
// - text (letters, digits, space, without Ctrl or Alt) typed into it or before it showed goes
//   to the window behind, once the question is answered, with the keys held for that window
//   (where none are held, for a question that no input of the user's opened, it goes nowhere);
//   text typed into a question answers nothing at any time, since a message box would take a
//   button's letter for that button;
// - Return, Enter, Escape and every key with Ctrl or Alt typed before it showed are dropped:
//   they were meant for a question the user had not seen, and carried to the window behind
//   they would act there blind ("Speichern", "Abbrechen") once the question is answered;
// - every other key (Tab, the arrows, Backspace) goes to the window behind with the text, as it
//   edits that text;
// - a click on it made before it showed is dropped; its release finds no button down.
//
// Only the X11 window system says when a window is drawn; elsewhere a question is on the screen
// as soon as it is shown.

#include <QtGlobal>

class QEvent;
class QObject;
class QWidget;
class QWindow;

namespace platform {

// What an input of the user's, typed or clicked at the window system's time given, is for the
// program's questions.
enum class QuestionInput {
    // No question stands: the input goes its way.
    NotAsked,
    // The question's own.
    Answers,
    // Not the question's: it goes to the window behind with the keys held for that window.
    WaitsBehind,
    // Not the question's, and nowhere else's.
    Dropped,
};

// A key typed into the window at that time: text (no Ctrl, no Alt, a character) or a command
// (Return, Enter, Escape, or with Ctrl or Alt).
QuestionInput questionKey(const QWindow *typedInto, quint32 time, bool text, bool command);

// For the program's application object: a question was shown, a window of the program exposed,
// and an event to be handed out, which the question's rule may take (true: it goes no further).
void questionShown(QWidget *window);
void windowExposed(QWindow *window);
bool keptFromQuestion(QObject *receiver, QEvent *event);

} // namespace platform
