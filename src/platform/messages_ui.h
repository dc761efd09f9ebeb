#pragma once

// The dialog service of the running program: Qt's message and input boxes, German buttons.

#include "platform/messages.h"

class QWidget;

namespace ui {

class QtDialogs : public DialogService
{
public:
    Answer message(const Message &message) override;
    std::optional<QString> input(const QString &prompt, const QString &title,
                                 const QString &defaultText) override;

    // The window the boxes are centred on; the active window when none is set.
    void setParentWindow(QWidget *window) { m_parent = window; }

private:
    QWidget *parentWindow() const;
    QWidget *m_parent = nullptr;
};

} // namespace ui
