#include "platform/typeahead_ui.h"

#include "platform/application_ui.h"
#include "platform/heldkeys_ui.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

namespace platform {

namespace {

// The object as a widget, or null: asked of Qt's meta objects, never of the object, which may
// be one of the browser's, built without the type information a member call on it is checked
// against.
QWidget *controlOf(QObject *object)
{
    return static_cast<QWidget *>(QWidget::staticMetaObject.cast(object));
}

constexpr int LimitTickMs = 250;

// The one that holds now, if any.
TypeAhead *holding = nullptr;

} // namespace

TypeAhead::TypeAhead()
{
    if (holding) {
        m_outer = holding;
        return;
    }
    // Keys still on their way to the window an earlier one opened go there first.
    if (HeldKeys::pending())
        return;
    // No window has the keyboard a moment after a chooser closed and before the window manager
    // gave it back: the keys are those of the window the input was made in.
    QWidget *opener = QApplication::activeWindow();
    if (!opener)
        opener = inputWindow();
    if (!opener)
        return;
    m_triggering = keyUnderWay();
    hold(opener);
    // The keys Qt has read but not yet handed on (typed right after the key that runs the
    // command, into the menu it came from) are taken now: handed on once the new window
    // blocks the one they were typed into, Qt would drop them before any filter saw them.
    takeQueuedInput();
}

TypeAhead::TypeAhead(QWidget *opener)
{
    if (holding) {
        m_outer = holding;
        return;
    }
    if (HeldKeys::pending() || !opener)
        return;
    hold(opener);
}

TypeAhead::TypeAhead(Catching catching)
{
    if (holding) {
        m_outer = holding;
        return;
    }
    if (HeldKeys::pending())
        return;
    if (HeldKeys *keys = HeldKeys::catching(catching.time))
        hold(nullptr, keys);
}

void TypeAhead::hold(QWidget *opener, HeldKeys *keys)
{
    m_opener = opener;
    holding = this;
    m_holding = true;
    m_heldKeys = keys ? keys : new HeldKeys(m_opener);
    qApp->installEventFilter(this);
    // Counted in the ticks of the event loop, not by the clock: while the program builds the
    // window it takes no key from anyone, and a tick it made late would end the hold at once.
    m_limit = new QTimer(this);
    m_limit->setInterval(LimitTickMs);
    connect(m_limit, &QTimer::timeout, this, [this] {
        m_heldMs += LimitTickMs;
        // Blocked by a modal window, the window takes the keys once it has closed.
        if (m_heldMs >= HoldLimitMs)
            giveBack();
        if (!m_holding)
            m_limit->stop();
    });
    m_limit->start();
}

namespace {

// A window that a modal window other than itself (or one it opened) blocks.
bool blockedByModal(const QWidget *window)
{
    const QWidget *modal = QApplication::activeModalWidget();
    return modal && modal != window && !window->isAncestorOf(modal)
        && window->windowType() != Qt::Popup;
}

} // namespace

void TypeAhead::giveBack()
{
    if (m_outer || !m_holding)
        return;
    QWidget *window = handedToVisible() ? m_dialog.data() : m_opener.data();
    if (window && blockedByModal(window))
        return;
    deliver(window);
    // Nothing opened: the window system's keys go back where they were typed.
    if (!m_handed && m_heldKeys) {
        m_heldKeys->finish();
        m_heldKeys = nullptr;
    }
}

bool TypeAhead::typedForTheNext(QObject *watched) const
{
    QWidget *window = inputWindowOf(watched);
    return !window || window == m_opener || !window->isVisible();
}

bool TypeAhead::holdRead(const QKeyEvent &key)
{
    // While this holds itself, its filter takes the key.
    if (m_outer || m_holding || !m_handed || !m_heldKeys || m_heldKeys->hadKeyboard())
        return false;
    return m_heldKeys->holdEarlier(key);
}

bool TypeAhead::holdingNow()
{
    return holding != nullptr;
}

void TypeAhead::takeQueuedInput()
{
    m_preShowing = true;
    QCoreApplication::processEvents(
        QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
    m_preShowing = false;
}

TypeAhead::~TypeAhead()
{
    if (m_outer)
        return;
    if (m_holding)
        deliver(m_dialog ? m_dialog.data() : m_opener.data());
    if (holding == this)
        holding = nullptr;
    if (m_heldKeys)
        m_heldKeys->finish();
}

void TypeAhead::handTo(QWidget *dialog)
{
    if (m_outer) {
        if (holding == m_outer && !m_outer->handedToVisible())
            m_outer->handTo(dialog);
        return;
    }
    if (!m_holding || handedToVisible())
        return;
    m_dialog = dialog;
    m_handed = true;
    // Shown once off the screen, the dialog does the slow part of its first showing (its
    // browsers begin to draw) while the opener still takes input; shown for the user then,
    // it takes the focus at once.
    dialog->setAttribute(Qt::WA_DontShowOnScreen);
    dialog->show();
    dialog->hide();
    dialog->setAttribute(Qt::WA_DontShowOnScreen, false);
    m_heldKeys->handTo(dialog);
    // The input typed meanwhile.
    takeQueuedInput();
    // The first turn of the dialog's own event loop, when it is shown.
    QPointer<TypeAhead> self(this);
    QTimer::singleShot(0, dialog, [self, dialog] {
        if (self && self->m_dialog == dialog)
            self->deliver(dialog);
    });
}

void TypeAhead::handOver(QWidget *window)
{
    m_dialog = window;
    m_handed = true;
    m_heldKeys->handTo(window);
    // A menu has the keyboard as soon as it is shown, without the window manager.
    if (window->windowType() == Qt::Popup)
        m_heldKeys->focused();
    QPointer<TypeAhead> self(this);
    QTimer::singleShot(0, window, [self, window] {
        if (self && self->m_dialog == window)
            self->deliver(window);
    });
}

void TypeAhead::deliver(QWidget *window)
{
    if (!m_holding)
        return;
    m_holding = false;
    qApp->removeEventFilter(this);
    if (holding == this)
        holding = nullptr;
    std::vector<HeldKey> keys;
    keys.swap(m_keys);
    for (const HeldKey &held : keys) {
        // A key held may end the window (Return, Escape); the rest were typed into it. A window
        // that another blocks takes no keys.
        if (!window || !window->isVisible() || blockedByModal(window))
            return;
        // Back in the window they were typed into, they go to the control they were typed
        // into: a click that gave them back has moved the focus.
        QWidget *target = held.typedInto && held.typedInto->window() == window
            ? held.typedInto.data()
            : window->focusWidget() ? window->focusWidget()
                                    : window;
        QCoreApplication::sendEvent(target, held.key.get());
    }
}

bool TypeAhead::firstReceiver(QObject *watched)
{
    auto *widget = controlOf(watched);
    if (!widget)
        return true;
    QWidget *focus = QApplication::focusWidget();
    return widget == focus || widget == QApplication::activePopupWidget()
        || (!focus && widget->isWindow());
}

bool TypeAhead::inWindow(QObject *watched) const
{
    // A key typed into a window closed since (a chooser that the Return before it closed) is
    // the next window's.
    if (!handedToVisible())
        return false;
    if (QWidget *widget = controlOf(watched))
        return widget->window() == m_dialog;
    return watched == m_dialog->windowHandle();
}

bool TypeAhead::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Show) {
        auto *window = watched->isWidgetType() ? static_cast<QWidget *>(watched) : nullptr;
        // A menu the user opens with the pointer meanwhile is not the command's window.
        if (!handedToVisible() && window && window->isWindow() && takesKeys(window)
            && !window->testAttribute(Qt::WA_DontShowOnScreen) && !isQuestion(window)
            && !(window->windowType() == Qt::Popup
                && QGuiApplication::mouseButtons() != Qt::NoButton))
            handOver(window);
        return false;
    }
    const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease;
    const bool overriding = type == QEvent::ShortcutOverride;
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
        || type == QEvent::MouseButtonDblClick || type == QEvent::Wheel;
    if ((!key && !overriding && !mouse) || inWindow(watched))
        return false;
    if ((key || overriding) && m_triggering.event == event && keyMark(event) == m_triggering)
        return false;
    // A key typed into an open menu is the menu's, however soon after the command it comes.
    if ((key || overriding) && QApplication::activePopupWidget())
        return false;
    // A key is held where it is first handed out: at a window, at the control with the focus
    // or at the open menu. One handed to another control was handed out before (on its way
    // up to the parents of the control it was typed into), or is the browser's own, which
    // gives back the keys a page did not take.
    if ((key || overriding) && (!firstReceiver(watched) || !typedForTheNext(watched)))
        return false;
    if (mouse) {
        // Only while the input queued is taken, before the window the command opens blocks
        // the others, a click is dropped: it would act behind the window.
        if (m_preShowing)
            return true;
        // A click of the user's: what was typed before it goes first.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
            giveBack();
        return false;
    }
    // No shortcut of another window takes a key held for the new one.
    if (overriding)
        event->accept();
    // Held where it is first seen, the window or the control it was sent to, and taken from
    // there: it goes no further. One the window system delivered goes with the window
    // system's keys held meanwhile, before them, so that a dead key among them is composed
    // in the new window as typed.
    else if (!m_heldKeys->holdEarlier(*static_cast<QKeyEvent *>(event))) {
        QWidget *control = controlOf(watched);
        m_keys.push_back({ std::unique_ptr<QKeyEvent>(static_cast<QKeyEvent *>(event->clone())),
            control && !control->isWindow() ? control : nullptr });
    }
    return true;
}

} // namespace platform
