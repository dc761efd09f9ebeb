#include "platform/refusedfield_ui.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>

namespace platform {

namespace {

// While it lives, the mouse buttons reach no widget of the window: what is left of a click
// whose press brought up a message.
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
            return watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == m_window;
        default:
            return false;
        }
    }

private:
    QPointer<QWidget> m_window;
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

} // namespace platform
