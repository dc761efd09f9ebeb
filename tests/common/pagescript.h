#pragma once

// Showing a page in a browser view and reading it back in the tests: the page is written
// into the view's document as the main window writes it, and scripts run in the program's
// own world, where the page's event bridge runs; every wait has a limit.

#include "platform/htmlview_ui.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <functional>
#include <memory>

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

} // namespace testsupport
