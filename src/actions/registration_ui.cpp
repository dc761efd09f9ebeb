/*
 * Joins the page events to their handlers and has the navigation and list actions fill their
 * slots. It also installs the opener that passes links to the desktop; until that is set, link
 * clicks open nothing.
 */
#include "actions/registration_ui.h"

#include "actions/clickdispatcher.h"
#include "actions/daypopup.h"
#include "actions/listactions.h"
#include "actions/navigationactions.h"
#include "mainwindow/pagewriters.h"

#include <QDesktopServices>

namespace actions {

void registerActions()
{
    mainwindow::PageEventHandlers &handlers = mainwindow::pageEventHandlers();
    handlers.mWbrDoc_onmouseup = mWbrDoc_onmouseup;
    handlers.mWbrDoc_onkeydown = mWbrDoc_onkeydown;
    handlers.mWbrDoc_onmouseover = mWbrDoc_onmouseover;
    registerNavigationActions();
    registerListActions();
    setLinkOpener([](const QUrl &url) { QDesktopServices::openUrl(url); });
}

} // namespace actions
