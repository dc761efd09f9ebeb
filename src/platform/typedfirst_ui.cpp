#include "platform/typedfirst_ui.h"

#include "platform/heldkeys_ui.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QInputEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWindow>

#include <array>

namespace platform {

namespace {

constexpr const char *DropsTypingProperty = "dropsTyping";

class TypingHolder : public QObject
{
public:
    TypingHolder(QWidget *box, Typing typing)
        : QObject(box)
        , typing(std::move(typing))
    {
        setObjectName(Name);
    }
    Typing typing;
    // Found by its name: without a meta object of its own, any child would pass as one.
    static constexpr const char *Name = "typedFirstTyping";
};

TypingHolder *holderOf(const QWidget *box)
{
    QObject *holder = box
        ? box->findChild<QObject *>(QLatin1String(TypingHolder::Name), Qt::FindDirectChildrenOnly)
        : nullptr;
    return dynamic_cast<TypingHolder *>(holder);
}

// The box the focus widget types into: itself, the list or field whose line it is, or the
// line of the list.
QWidget *typingBox(QWidget *focus)
{
    if (!focus)
        return nullptr;
    // The line's own taking first: its owner's, where the list has its maker's.
    if (auto *combo = qobject_cast<QComboBox *>(focus); combo && holderOf(combo->lineEdit()))
        return combo->lineEdit();
    if (holderOf(focus))
        return focus;
    QWidget *parent = focus->parentWidget();
    if ((qobject_cast<QComboBox *>(parent) || qobject_cast<QAbstractSpinBox *>(parent))
        && holderOf(parent))
        return parent;
    return nullptr;
}

// The whole box: the list or field whose line it is, else itself.
QWidget *wholeBox(QWidget *box)
{
    QWidget *parent = box->parentWidget();
    return qobject_cast<QComboBox *>(parent) || qobject_cast<QAbstractSpinBox *>(parent) ? parent
                                                                                         : box;
}

// True while a box takes what is typed: what it says then is no click elsewhere.
bool taking = false;

// The box that a press has just taken the focus from: the press is handed out after the focus
// has moved, and decides for that box as it reaches the widget pressed. The widget given the
// focus is not always the one pressed (a calendar's arrow gives it to the calendar's days).
QPointer<QWidget> leftByPress;
// Why the focus was last taken from a control.
Qt::FocusReason focusOutReason = Qt::OtherFocusReason;

// The focus moved from the widget old to now: a press that took it from a box is remembered;
// back in that box (a message's answer put the user there), there is no press to wait for.
void focusMoved(QWidget *old, QWidget *now)
{
    const Qt::FocusReason reason = std::exchange(focusOutReason, Qt::OtherFocusReason);
    if (old && reason == Qt::MouseFocusReason) {
        if (QWidget *box = typingBox(old))
            leftByPress = box;
    }
    if (leftByPress && now && typingBox(now) == leftByPress)
        leftByPress = nullptr;
}

KeyMark lastKey;

bool take(QWidget *box)
{
    TypingHolder *holder = holderOf(box);
    if (taking || !holder || !holder->typing.pending || !holder->typing.pending())
        return true;
    taking = true;
    // Held by a pointer: the box's owner may end the box in answer.
    const Typing typing = holder->typing;
    const bool taken = typing.take();
    taking = false;
    return taken;
}

void drop(QWidget *box)
{
    TypingHolder *holder = holderOf(box);
    if (taking || !holder || !holder->typing.pending || !holder->typing.pending())
        return;
    // Held by a pointer, as for a take.
    const Typing typing = holder->typing;
    if (typing.drop)
        typing.drop();
}

// What a press (or the wheel's turn) on target does with what is typed into box, the box with
// the focus, or the one the press has just taken it from: true when the press goes on.
bool pressOn(QWidget *box, QWidget *target, bool wheel)
{
    if (target->window() != box->window())
        return true;
    // A press into the box goes on with the typing; a turn of the wheel over it steps from the
    // value typed.
    QWidget *whole = wholeBox(box);
    const bool inBox = target == whole || whole->isAncestorOf(target);
    if (inBox && (!wheel || holderOf(box)->typing.wheelSteps))
        return true;
    if (dropsTyping(target)) {
        drop(box);
        return true;
    }
    return take(box);
}

// An event as the filter answered it: its place, receiver, kind and time tell it from a
// later event made at its place.
struct Decision
{
    const QEvent *event = nullptr;
    const QObject *receiver = nullptr;
    QEvent::Type type = QEvent::None;
    quint64 time = 0;
    bool operator==(const Decision &) const = default;
};

// Stands before every mouse press, wheel turn and shortcut of the program.
class TypedFirst : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt asks a filter again for the same event when another filter was installed while
        // it ran (a message's click guard): the event gets the answer it got.
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Shortcut:
            break;
        default:
            return decide(watched, event);
        }
        const Decision decision { event, watched, event->type(),
            event->isInputEvent() ? static_cast<QInputEvent *>(event)->timestamp() : 0 };
        for (const auto &[decided, answer] : m_decided) {
            if (decided == decision)
                return answer;
        }
        const bool answer = decide(watched, event);
        // Those decided while this one was (a message's own clicks) are kept too.
        m_decided[m_next] = { decision, answer };
        m_next = (m_next + 1) % m_decided.size();
        return answer;
    }

private:
    bool decide(QObject *watched, QEvent *event)
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            lastKey = keyMark(event);
            leftByPress = nullptr;
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            if (watched->isWindowType())
                return heldBehindKeys(static_cast<QWindow *>(watched), event);
            if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseMove
                || !watched->isWidgetType())
                return false;
            return !takeBefore(static_cast<QWidget *>(watched), event->type() == QEvent::Wheel);
        case QEvent::Shortcut:
            lastKey = {};
            // A shortcut of a widget that drops the typing ("Abbrechen") drops it.
            if (watched->isWidgetType() && dropsTyping(static_cast<QWidget *>(watched))) {
                if (QWidget *box = typingBox(QApplication::focusWidget()))
                    drop(box);
                return false;
            }
            return !takeTyped();
        case QEvent::FocusOut:
            // Only the reason: a focus event may be sent to an item that is being destroyed.
            // The widgets are known once the focus has moved (focusMoved).
            focusOutReason = static_cast<QFocusEvent *>(event)->reason();
            return false;
        default:
            return false;
        }
    }

    std::array<std::pair<Decision, bool>, 8> m_decided {};
    size_t m_next = 0;

    // A pointer event while keys typed before it are still on their way waits behind them. A
    // click while they still wait for their window to have the keyboard hands them over now,
    // and then acts: the user does something else, and no window ignores it.
    static bool heldBehindKeys(QWindow *window, QEvent *event)
    {
        if (HeldKeys::replaying())
            return false;
        HeldKeys *held = HeldKeys::pending();
        if (!held || !held->heldFor(window))
            return false;
        if (!held->hadKeyboard()) {
            if (event->type() == QEvent::MouseButtonPress
                || event->type() == QEvent::MouseButtonDblClick)
                held->giveBack();
            return false;
        }
        held->holdPointer(window, *static_cast<QInputEvent *>(event));
        return true;
    }

    // Before the press or turn acts on target: false when what is typed was refused. A press
    // that has given the focus to another widget decides for the box it left; a refusal puts
    // the user back in it.
    static bool takeBefore(QWidget *target, bool wheel)
    {
        QWidget *left = std::exchange(leftByPress, nullptr);
        QWidget *box = left ? left : typingBox(QApplication::focusWidget());
        return !box || pressOn(box, target, wheel);
    }
};

void installTypedFirst()
{
    QCoreApplication *application = QCoreApplication::instance();
    application->installEventFilter(new TypedFirst(application));
    // Once the application is whole: it is not yet a QApplication while this runs.
    QMetaObject::invokeMethod(
        application,
        [application] {
            if (auto *widgets = qobject_cast<QApplication *>(application))
                QObject::connect(widgets, &QApplication::focusChanged, widgets, focusMoved);
        },
        Qt::QueuedConnection);
}

Q_COREAPP_STARTUP_FUNCTION(installTypedFirst)

} // namespace

void setTyping(QWidget *box, Typing typing)
{
    delete holderOf(box);
    new TypingHolder(box, std::move(typing));
}

bool hasTyping(const QWidget *box)
{
    return typingBox(const_cast<QWidget *>(box)) != nullptr;
}

void setDropsTyping(QWidget *widget)
{
    widget->setProperty(DropsTypingProperty, true);
}

bool dropsTyping(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (w->property(DropsTypingProperty).toBool())
            return true;
    }
    return false;
}

KeyMark keyUnderWay()
{
    return lastKey;
}

void noteKeyUnderWay(const QEvent *key)
{
    lastKey = keyMark(key);
}

KeyMark keyMark(const QEvent *event)
{
    const auto *key = static_cast<const QKeyEvent *>(event);
    return { event, int(event->type()), key->timestamp(), key->key() };
}

bool takeTyped(QWidget *target)
{
    QWidget *box = typingBox(QApplication::focusWidget());
    if (!box)
        return true;
    if (target && (target == wholeBox(box) || wholeBox(box)->isAncestorOf(target)))
        return true;
    return take(box);
}

} // namespace platform
