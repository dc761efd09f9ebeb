#include "mainwindow/maincommands_ui.h"

#include "mainwindow/commands.h"
#include "mainwindow/helpabout.h"
#include "mainwindow/history.h"
#include "mainwindow/mainform_ui.h"
#include "mainwindow/neweventrecord.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/prompts.h"
#include "mainwindow/sidepanel.h"
#include "mainwindow/toolbar.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/messages.h"

#include <QPointer>

namespace mainwindow {

void registerMainWindowCommands(MainForm &window)
{
    // The holiday and Sunday lists are drawn for the year of the year prompt; until one is
    // confirmed that year is this year, never a year the user did not choose.
    if (YearInputValue == 0)
        YearInputValue = platform::Year(platform::Date());

    // A window closed for good leaves its commands doing nothing.
    const QPointer<MainForm> w(&window);
    registerCommand(QStringLiteral("File_StandBy"), [w] {
        if (w)
            File_StandBy_Click(*w);
    });
    registerCommand(QStringLiteral("File_Exit"), [w] {
        if (w)
            File_Exit_Click(*w);
    });
    registerCommand(QStringLiteral("Display_Standard"), [] {
        if (pageWriters().Display_Standard_Click)
            pageWriters().Display_Standard_Click();
        else
            showView(1);
    });
    registerCommand(QStringLiteral("Display_Month"), [w] {
        if (w)
            w->setBusyPointer(true);
        DisplayDate = calendarDate();
        showView(3, DisplayDate);
        if (w)
            w->setBusyPointer(false);
    });
    registerCommand(QStringLiteral("Edit_Record"), [] { newEventRecord(calendarDate(), false); });
    registerCommand(QStringLiteral("tools_global_search"), [] {
        // Until the global search page exists its prompt would lead nowhere.
        if (!pageWriters().SearchGlobal) {
            ui::MsgBox(notAvailableText(), ui::Buttons::Ok, ui::Icon::Information);
            return;
        }
        SearchFormCaption = QStringLiteral("Globale Suche");
        showSearchForm();
        if (SearchString.isEmpty())
            return;
        DisplayMode = 19;
        pageWriters().SearchGlobal();
    });
    registerCommand(QStringLiteral("Help_Content"), &Help_Content_Click);
    registerCommand(QStringLiteral("Help_About"), &Help_About_Click);
    registerCommand(toolbar::HistoryBackCommand, &BackInHistory);
    registerCommand(toolbar::HistoryForwardCommand, &ForwardInHistory);
    registerCommand(toolbar::SearchDateCommand, &SearchDate);
}

} // namespace mainwindow
