#pragma once

// Keys typed while a dialog is being built reach it. Building the record editor takes a few
// tenths of a second (its two browsers), and the keys typed meanwhile wait in the window
// system's queue; delivered once the dialog is shown, they were addressed to the window it
// blocks and lost, so that "Zahnarzt" typed right after Ctrl+N arrived as "hnarzt".
//
// While a TypeAhead lives, the keys meant for the window that opens the dialog are held
// aside instead of acting there (its letters switch pages), and so are its mouse buttons, as
// the dialog would block them. The dialog is shown once off the screen first, which is most of
// the time its showing takes, and the input still queued is let in while that window is not
// yet blocked; once the dialog is shown, the keys held are handed to its focused control in
// the order typed. Keys that came through the X11 window system go again that way, with those
// the window system held meanwhile (platform::HeldKeys): Qt had read them while the opener had
// the focus, where a dead key or the compose key composes nothing. A dialog opened without
// keys typed meanwhile meets nothing.

#include "platform/heldkeys_ui.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class QKeyEvent;

namespace editing {

class TypeAhead : public QObject
{
public:
    // Holds what is typed into the window active now.
    TypeAhead();
    ~TypeAhead() override;

    // Before the dialog is shown: takes the input queued so far, then hands the keys held to
    // the dialog's focused control as soon as it is shown.
    void handTo(QWidget *dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void deliver();

    QPointer<QWidget> m_opener;
    QPointer<QWidget> m_dialog;
    std::vector<std::unique_ptr<QKeyEvent>> m_keys;
    // The window system's keys, also those of the moment between the showing and the focus.
    platform::HeldKeys m_heldKeys;
};

} // namespace editing
