#pragma once

// Messages recorded together with whether a progress window was still there when each came.
// A progress window that lives while a message box waits shows itself after its delay, in
// front of the box, and then no key reaches the box.

#include "platform/messages.h"

#include <QApplication>
#include <QProgressDialog>
#include <QWidget>

namespace testsupport {

class ProgressWatchingDialogs : public ui::ScopedScriptedDialogs
{
public:
    ui::Answer message(const ui::Message &message) override
    {
        const QWidgetList widgets = QApplication::allWidgets();
        const bool alive = std::any_of(widgets.begin(), widgets.end(),
            [](QWidget *w) { return qobject_cast<QProgressDialog *>(w) != nullptr; });
        if (alive)
            withProgress.append(message.text);
        return ScriptedDialogs::message(message);
    }

    // The texts of the messages that came while a progress window was there.
    QStringList withProgress;
};

} // namespace testsupport
