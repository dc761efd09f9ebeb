#pragma once

// Showing a page in a browser view and reading it back in the tests: the page is written
// into the view's document as the main window writes it, and scripts run in the program's
// own world, where the page's event bridge runs; every wait has a limit.

#include "platform/htmlview_ui.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPointF>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWheelEvent>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

namespace testsupport {

// Every text as it is laid out and looks, every element id and every form element, one line
// each, in document order, and the size of the page: two pages that give the same lines look
// the same. Text that is not drawn (style rules, visibility hidden or collapse) is not seen.
inline const QString RenderedPageScript = QStringLiteral(R"((function () {
    var out = [];
    var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    var node;
    while ((node = walker.nextNode())) {
        if (!node.data.trim())
            continue;
        var element = node.parentElement;
        if (element.closest('style'))
            continue;
        var style = getComputedStyle(element);
        if (style.visibility !== 'visible')
            continue;
        var range = document.createRange();
        range.selectNodeContents(node);
        var rects = Array.prototype.map.call(range.getClientRects(), function (r) {
            return [Math.round(r.left), Math.round(r.top), Math.round(r.width),
                Math.round(r.height)].join(',');
        }).join(';');
        var id = element.closest('[id]');
        out.push(['text', node.data, element.tagName, id ? id.id : '', style.color,
            style.backgroundColor, style.fontWeight, style.fontStyle, style.fontSize,
            style.fontFamily, style.whiteSpace, style.cursor, style.textDecorationLine,
            style.overflowWrap, style.display, rects].join('|'));
    }
    document.querySelectorAll('[id]').forEach(function (e) {
        var r = e.getBoundingClientRect();
        out.push(['id', e.id, e.tagName, e.textContent, Math.round(r.left), Math.round(r.top),
            Math.round(r.width), Math.round(r.height)].join('|'));
    });
    document.querySelectorAll('input, select, button').forEach(function (e) {
        out.push(['form', e.tagName, e.type, e.id, e.checked, e.form ? 'in form' : ''].join('|'));
    });
    out.push('size|' + document.body.scrollWidth + 'x' + document.body.scrollHeight);
    return out.join('\n');
})())");

// Shows the page text in the view; true when it has loaded within timeoutMs.
inline bool showPage(platform::HtmlView &view, const QString &text, int timeoutMs = 30000)
{
    platform::HtmlDocument &document = view.document();
    document.open();
    document.clear();
    document.write(text);
    document.close();
    return view.waitForLoad(timeoutMs);
}

// The script's result; invalid when it gave none within timeoutMs. A result that comes after
// the time is up goes nowhere.
inline QVariant evaluate(platform::HtmlView &view, const QString &script, int timeoutMs = 30000)
{
    struct Answer
    {
        QVariant value;
        bool done = false;
        QEventLoop *loop = nullptr;
    };
    const auto answer = std::make_shared<Answer>();
    view.page()->runJavaScript(
        script, QWebEngineScript::ApplicationWorld, [answer](const QVariant &value) {
            answer->value = value;
            answer->done = true;
            if (answer->loop)
                answer->loop->quit();
        });
    if (!answer->done) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        answer->loop = &loop;
        timer.start(qMax(0, timeoutMs));
        loop.exec();
        answer->loop = nullptr;
    }
    return answer->value;
}

// Lets events run, a few milliseconds at a time, until done() holds; false when the deadline
// came first.
inline bool waitUntil(const QDeadlineTimer &deadline, const std::function<bool()> &done)
{
    for (;;) {
        if (done())
            return true;
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// Lets events run until the condition holds or timeoutMs has passed; whether it holds.
template <typename Condition> bool waitUntil(Condition condition, int timeoutMs = 30000)
{
    return waitUntil(QDeadlineTimer(timeoutMs), std::function<bool()>(std::move(condition)));
}

// Lets the page run count frames (the browser calls the page before it lays out each);
// false when it has not within timeoutMs. A later call ends the count of an earlier one.
inline bool waitForFrames(platform::HtmlView &view, int count, int timeoutMs = 30000)
{
    const QDeadlineTimer deadline(timeoutMs);
    evaluate(view,
        QStringLiteral("(function (count) { var run = (window.testFrameRun || 0) + 1;"
                       " window.testFrameRun = run; window.testFrames = 0;"
                       " function next() { if (window.testFrameRun === run && ++window.testFrames"
                       " < count) requestAnimationFrame(next); }"
                       " requestAnimationFrame(next); })(%1); 0")
            .arg(count),
        timeoutMs);
    return waitUntil(deadline, [&] {
        return evaluate(view, QStringLiteral("window.testFrames"), int(deadline.remainingTime()))
                   .toInt()
            >= count;
    });
}

// Turns the mouse wheel over the middle of the view as the user does, notch by notch: down
// (negative: up), then to the right (negative: left). The events go to the view's focus proxy,
// as the window system's do.
inline void turnWheel(platform::HtmlView &view, int down, int right)
{
    QWidget *target = view.focusProxy();
    const QPointF middle(target->width() / 2.0, target->height() / 2.0);
    const auto notch = [&](QPoint angle) {
        QWheelEvent event(middle, target->mapToGlobal(middle), QPoint(), angle, Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    for (int i = 0; i < std::abs(down); ++i)
        notch(QPoint(0, down > 0 ? -120 : 120));
    for (int i = 0; i < std::abs(right); ++i)
        notch(QPoint(right > 0 ? -120 : 120, 0));
}

// The page's scroll position (across, down) once it has stayed the same over ten frames and
// more: a wheel scrolls smoothly over many frames, a busy machine draws them late. Null when it
// has not settled within timeoutMs.
inline std::optional<QPointF> settledScroll(platform::HtmlView &view, int timeoutMs = 30000)
{
    // The page counts its frames from the first read on.
    const QString read = QStringLiteral(
        "(function () { if (window.testFrameCount === undefined) { window.testFrameCount = 0;"
        " (function count() { ++window.testFrameCount; requestAnimationFrame(count); })(); }"
        " return [window.scrollX, window.scrollY, window.testFrameCount]; })()");
    std::optional<QPointF> since;
    double sinceFrame = 0;
    std::optional<QPointF> settled;
    waitUntil(
        [&] {
            const QVariantList now = evaluate(view, read, timeoutMs).toList();
            if (now.size() != 3)
                return false;
            const QPointF place(now[0].toDouble(), now[1].toDouble());
            if (since != place) {
                since = place;
                sinceFrame = now[2].toDouble();
                return false;
            }
            if (now[2].toDouble() - sinceFrame < 10)
                return false;
            settled = place;
            return true;
        },
        timeoutMs);
    return settled;
}

// Turns the wheel (as turnWheel) and waits until the page has moved and come to rest; where it
// rests, or null when it has not moved within timeoutMs.
inline std::optional<QPointF> scrollWithWheel(
    platform::HtmlView &view, int down, int right, int timeoutMs = 30000)
{
    const std::optional<QPointF> start = settledScroll(view, timeoutMs);
    if (!start)
        return std::nullopt;
    turnWheel(view, down, right);
    const auto place = [&view] {
        const QVariantList now
            = evaluate(view, QStringLiteral("[window.scrollX, window.scrollY]")).toList();
        return now.size() == 2 ? QPointF(now[0].toDouble(), now[1].toDouble()) : QPointF();
    };
    if (!waitUntil([&] { return place() != *start; }, timeoutMs))
        return std::nullopt;
    return settledScroll(view, timeoutMs);
}

} // namespace testsupport

// A place as the tests print it.
inline void PrintTo(const QPointF &place, std::ostream *os)
{
    *os << "(" << place.x() << ", " << place.y() << ")";
}
