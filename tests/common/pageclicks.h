#pragma once

// Clicking a page in a browser view as the user does: the mouse moves to an element's place,
// presses and releases there (the events go to the view's focus proxy, as the window system's
// do), and the page's report of the mouse-up comes back; every wait has a limit.

#include "pagescript.h"
#include "platform/htmlview_ui.h"

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPoint>
#include <QTimer>
#include <optional>

namespace testsupport {

// Collects the page's mouse-up reports while it lives.
struct MouseUpRecorder
{
    explicit MouseUpRecorder(platform::HtmlView &view)
    {
        connection = QObject::connect(
            &view, &platform::HtmlView::mouseUp, [this](const platform::PageEvent &event) {
                events.append(event);
                if (loop)
                    loop->quit();
            });
    }
    ~MouseUpRecorder() { QObject::disconnect(connection); }
    MouseUpRecorder(const MouseUpRecorder &) = delete;
    MouseUpRecorder &operator=(const MouseUpRecorder &) = delete;

    // True when a report has come, waiting for one at most timeoutMs.
    bool wait(int timeoutMs = 30000)
    {
        if (!events.isEmpty())
            return true;
        QEventLoop waiting;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &waiting, &QEventLoop::quit);
        loop = &waiting;
        timer.start(timeoutMs);
        waiting.exec();
        loop = nullptr;
        return !events.isEmpty();
    }

    QList<platform::PageEvent> events;
    QEventLoop *loop = nullptr;
    QMetaObject::Connection connection;
};

inline void sendMouse(QWidget *target, QEvent::Type type, Qt::MouseButton button, QPoint point)
{
    const Qt::MouseButtons held
        = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::MouseButtons();
    QMouseEvent event(type, point, target->mapToGlobal(point), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// The centre of the first element with the id, in the view's coordinates; null when the page
// has none.
inline QPoint centreOf(platform::HtmlView &view, const QString &id)
{
    const QVariantList box = evaluate(view,
        QStringLiteral("(function (id) { var e = document.getElementById(id); if (!e) return [];"
                       " var r = e.getBoundingClientRect(); return [r.left + r.width / 2,"
                       " r.top + r.height / 2]; })(%1)")
            .arg(QLatin1Char('\'') + id + QLatin1Char('\'')))
                                 .toList();
    if (box.size() != 2)
        return {};
    return QPoint(qRound(box[0].toDouble()), qRound(box[1].toDouble()));
}

// Presses and releases a mouse button over the element and returns the page's report.
inline std::optional<platform::PageEvent> clickOn(
    platform::HtmlView &view, const QString &id, Qt::MouseButton button = Qt::LeftButton)
{
    MouseUpRecorder recorder(view);
    const QPoint point = centreOf(view, id);
    QWidget *target = view.focusProxy();
    sendMouse(target, QEvent::MouseMove, Qt::NoButton, point);
    sendMouse(target, QEvent::MouseButtonPress, button, point);
    sendMouse(target, QEvent::MouseButtonRelease, button, point);
    if (!recorder.wait())
        return std::nullopt;
    return recorder.events.first();
}

} // namespace testsupport
