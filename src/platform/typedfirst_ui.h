#pragma once

// What the user typed is taken before what the user clicked acts, in every window.
//
// A box that is typed into (a date, a time, a number) holds its text until the typing ends;
// a toolbar button, a tab, a menu, the wheel or a shortcut takes no focus from the box, so
// the box is not left and its owner would act on the value the box held before, or drop
// what is typed. So one step, for the whole program, stands before every mouse press, wheel
// turn and shortcut: the box with the focus takes what is typed into it, by its reading,
// and when it cannot, it says why, the user is back in it, and the press, turn or shortcut
// goes no further. A press into the box itself goes on with the typing; a press on a widget
// that drops the typing ("Abbrechen", cancelbutton_ui.h) drops it and goes on.
//
// A press on a widget that takes the focus moves the focus before the press is handed out:
// the press then decides for the box it left, as it reaches the widget pressed. The boxes read
// as they are left (the date and time fields, readWhenLeft) leave such a leaving to the press.
//
// Every box gets its taking where it is made, with its reading: the date and time fields,
// the number boxes, and the boxes whose owners read them when they are left
// (refusedfield_ui.h); a box made so cannot be made without it.

#include <QPointer>
#include <QtGlobal>
#include <functional>

class QEvent;
class QWidget;

namespace platform {

struct Typing
{
    // True while the box holds typing not yet taken.
    std::function<bool()> pending;
    // Takes it: false when it was refused, which was said, the user back in the box.
    std::function<bool()> take;
    // A turn of the wheel over the box is a step of its own (a list stepped through), not the
    // end of the typing.
    bool wheelSteps = false;
    // Drops it, for a press on a widget that drops the typing: the box shows the value it held
    // and says nothing. None: the text typed stays in the box, not read by that press.
    std::function<void()> drop = {};
};

// How the box takes what is typed into it; a later call replaces an earlier one, so that the
// box's owner can stand in for what the box's maker set.
void setTyping(QWidget *box, Typing typing);
// True when the box (or the list or field whose line it is) has its taking.
bool hasTyping(const QWidget *box);

// A press on the widget (or on one inside it) drops what is typed instead of taking it.
void setDropsTyping(QWidget *widget);
bool dropsTyping(const QWidget *widget);

// The key event (a press, a release, a shortcut's) last handed out: a command that a key runs
// is still inside that key's handing out, and must not take it for a key typed meanwhile. The
// event's place, kind, time and key tell it from a later event made at its place.
struct KeyMark
{
    const QEvent *event = nullptr;
    int type = 0;
    quint64 time = 0;
    int key = 0;
    bool operator==(const KeyMark &) const = default;
};
KeyMark keyUnderWay();
KeyMark keyMark(const QEvent *key);
// For a filter that runs a command on a key before this step has seen it: the key is the one
// under way.
void noteKeyUnderWay(const QEvent *key);

// Takes what is typed into the box with the focus, before something acts that is not that
// box (target: what is about to act, or null for a command). False when it was refused.
bool takeTyped(QWidget *target = nullptr);

} // namespace platform
