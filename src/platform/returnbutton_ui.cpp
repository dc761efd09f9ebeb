#include "platform/returnbutton_ui.h"

#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QPushButton>

namespace platform {

namespace {

class ReturnButton : public QObject
{
public:
    ReturnButton(QDialog *dialog, QPushButton *button)
        : QObject(dialog)
        , m_dialog(dialog)
        , m_button(button)
        , m_none(!button)
    {
        apply();
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Shown after its buttons, which may have chosen a default of their own meanwhile.
        if (watched == m_dialog && event->type() == QEvent::Show)
            apply();
        return false;
    }

private:
    void apply()
    {
        for (QPushButton *button : m_dialog->findChildren<QPushButton *>()) {
            if (button == m_button || button->window() != m_dialog)
                continue;
            button->setAutoDefault(false);
            button->setDefault(false);
        }
        if (m_none || !m_button)
            return;
        // Named again now that it stands in the dialog, so that the dialog keeps it as its
        // own default after another button has had the focus.
        m_button->setDefault(false);
        m_button->setDefault(true);
    }

    QDialog *m_dialog;
    QPointer<QPushButton> m_button;
    bool m_none;
};

} // namespace

void setReturnButton(QDialog *dialog, QPushButton *button)
{
    if (dialog)
        new ReturnButton(dialog, button);
}

} // namespace platform
