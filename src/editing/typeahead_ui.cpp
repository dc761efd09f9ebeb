#include "editing/typeahead_ui.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

namespace editing {

TypeAhead::TypeAhead()
    : m_opener(QApplication::activeWindow())
    , m_heldKeys(m_opener)
{
    if (m_opener)
        qApp->installEventFilter(this);
}

TypeAhead::~TypeAhead()
{
    qApp->removeEventFilter(this);
}

void TypeAhead::handTo(QWidget *dialog)
{
    if (!m_opener)
        return;
    m_dialog = dialog;
    // Shown once off the screen, the dialog does the slow part of its first showing (its
    // browsers begin to draw) while the opener still takes input; shown for the user then,
    // it takes the focus at once.
    dialog->setAttribute(Qt::WA_DontShowOnScreen);
    dialog->show();
    dialog->hide();
    dialog->setAttribute(Qt::WA_DontShowOnScreen, false);
    m_heldKeys.handTo(dialog);
    // The input typed meanwhile.
    QCoreApplication::processEvents();
    // The first turn of the dialog's own event loop, when it is shown.
    QTimer::singleShot(0, dialog, [this] { deliver(); });
}

void TypeAhead::deliver()
{
    qApp->removeEventFilter(this);
    std::vector<std::unique_ptr<QKeyEvent>> keys;
    keys.swap(m_keys);
    for (const std::unique_ptr<QKeyEvent> &key : keys) {
        // A key held may end the dialog (Return, Escape); the rest were typed into it.
        if (!m_dialog || !m_dialog->isVisible())
            return;
        QWidget *target = m_dialog->focusWidget() ? m_dialog->focusWidget() : m_dialog.data();
        QCoreApplication::sendEvent(target, key.get());
    }
}

bool TypeAhead::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease;
    const bool overriding = type == QEvent::ShortcutOverride;
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
        || type == QEvent::MouseButtonDblClick || type == QEvent::Wheel;
    if (!key && !overriding && !mouse)
        return false;
    // Meant for the opener: its window, or a control in it.
    const bool forOpener = m_opener
        && (watched->isWidgetType() ? static_cast<QWidget *>(watched)->window() == m_opener
                                    : watched == m_opener->windowHandle());
    if (!forOpener)
        return false;
    // No shortcut of the opener takes a key held for the dialog.
    if (overriding)
        event->accept();
    // Held where it is first seen, the window or the control it was sent to, and taken from
    // there: it goes no further. One the window system delivered goes with the window
    // system's keys held meanwhile, before them, so that a dead key among them is composed
    // in the dialog as typed.
    else if (key && !m_heldKeys.holdEarlier(*static_cast<QKeyEvent *>(event)))
        m_keys.emplace_back(static_cast<QKeyEvent *>(event->clone()));
    return true;
}

} // namespace editing
