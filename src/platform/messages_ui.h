#pragma once

// The dialog service of the running program: Qt's message and input boxes, German buttons.

#include "platform/messages.h"

#include <functional>

class QWidget;

namespace ui {

class QtDialogs : public DialogService
{
public:
    Answer message(const Message &message) override;
    std::optional<QString> input(
        const QString &prompt, const QString &title, const QString &defaultText) override;

    // The window the boxes are centred on while no modal window waits (over which they come);
    // the active window when none is set.
    void setParentWindow(QWidget *window) { m_parent = window; }

private:
    QWidget *parentWindow() const;
    QWidget *m_parent = nullptr;
};

// The program is ending on a termination signal: the open dialogs are closed as by their
// escape key, and every later message or input box answers so at once, so that no box
// stands in the way of the exit. Then done runs, once no modal window is left.
void endDialogsForTermination(std::function<void()> done);
bool terminationPending();
// For tests: boxes open again, as before a termination signal.
void resetTerminationForTest();

} // namespace ui
