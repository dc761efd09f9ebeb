#pragma once

// Showing a page in a browser view and reading it back in the tests: the page is written
// into the view's document as the main window writes it, and scripts run in the program's
// own world, where the page's event bridge runs; every wait has a limit.

#include "platform/htmlview_ui.h"

#include <QEventLoop>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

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

// The script's result; invalid when it gave none within timeoutMs.
inline QVariant evaluate(platform::HtmlView &view, const QString &script, int timeoutMs = 30000)
{
    QVariant result;
    bool done = false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    view.page()->runJavaScript(
        script, QWebEngineScript::ApplicationWorld, [&](const QVariant &value) {
            result = value;
            done = true;
            loop.quit();
        });
    if (!done) {
        timer.start(timeoutMs);
        loop.exec();
    }
    return result;
}

} // namespace testsupport
