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
