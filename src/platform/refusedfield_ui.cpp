#include "platform/refusedfield_ui.h"

#include "platform/typedfirst_ui.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>

namespace platform {

namespace {

// While it lives, the mouse buttons reach no widget of the window: what is left of a click
// whose press brought up a message. Its release ends the click; a click after it is the user's
// next one, which goes its own way.
class SwallowClick : public QObject
{
public:
    SwallowClick(QWidget *window, QObject *owner)
        : QObject(owner)
        , m_window(window)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            break;
        default:
            return false;
        }
        if (!watched->isWidgetType() || static_cast<QWidget *>(watched)->window() != m_window)
            return false;
        if (event->type() == QEvent::MouseButtonRelease)
            qApp->removeEventFilter(this);
        return true;
    }

private:
    QPointer<QWidget> m_window;
};

// The end of the typing in one box: its focus lost, or a click elsewhere in its window.
class TypingEnd : public QObject
{
public:
    TypingEnd(QWidget *box, std::function<bool()> take)
        : QObject(box)
        , m_box(box)
        , m_take(std::move(take))
    {
        auto *combo = qobject_cast<QComboBox *>(box);
        m_line = combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(box);
        Q_ASSERT(m_line);
        // A list one types into has the focus and hands it to its line.
        m_box->installEventFilter(this);
        if (m_line != m_box)
            m_line->installEventFilter(this);
        // A click, a wheel turn or a shortcut elsewhere reads the box first.
        setTyping(m_box,
            { [this] { return !m_reading && m_line->isModified(); }, [this] { return !ended(); } });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::FocusOut)
            return false;
        switch (static_cast<QFocusEvent *>(event)->reason()) {
        case Qt::ActiveWindowFocusReason: // another window in front for a moment (a message)
        case Qt::PopupFocusReason: // the box's own list, or its menu
        // A click: the press takes what is typed as it reaches the widget pressed, or drops
        // it for "Abbrechen" (typedfirst_ui.h).
        case Qt::MouseFocusReason:
            return false;
        default:
            break;
        }
        ended();
        return false;
    }

private:
    // True when what is typed is refused.
    bool ended()
    {
        // A window closing, and the message said while reading, leave the box too.
        if (m_reading || !m_line->isModified() || !m_box->window()->isVisible())
            return false;
        m_line->setModified(false);
        m_reading = true;
        const bool taken = m_take();
        m_reading = false;
        if (taken)
            return false;
        backToField(m_line);
        return true;
    }

    QWidget *m_box;
    QLineEdit *m_line = nullptr;
    std::function<bool()> m_take;
    bool m_reading = false;
};

void chooseWhole(QWidget *field)
{
    if (auto *line = qobject_cast<QLineEdit *>(field))
        line->selectAll();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(field))
        spin->selectAll();
}

} // namespace

void showField(QWidget *field)
{
    for (QWidget *w = field; w && !w->isWindow(); w = w->parentWidget()) {
        auto *pages = qobject_cast<QStackedWidget *>(w->parentWidget());
        if (!pages)
            continue;
        if (auto *tabs = qobject_cast<QTabWidget *>(pages->parentWidget()))
            tabs->setCurrentWidget(w);
        else
            pages->setCurrentWidget(w);
    }
}

void backToField(QWidget *field, std::function<void()> done)
{
    if (!field)
        return;
    // Both go with the field: a dialog closed meanwhile leaves nothing behind.
    auto *swallow = new SwallowClick(field->window(), field);
    QMetaObject::invokeMethod(
        field,
        [swallow, field, done = std::move(done)] {
            delete swallow;
            if (done)
                done();
            if (!field->window()->isVisible())
                return;
            field->setFocus(Qt::OtherFocusReason);
            chooseWhole(field);
        },
        Qt::QueuedConnection);
}

void readWhenLeft(QWidget *box, std::function<bool()> take)
{
    new TypingEnd(box, std::move(take));
}

} // namespace platform
