#include "program/subsystems_ui.h"

#include "actions/editpages_ui.h"
#include "actions/registration_ui.h"
#include "addresses/registration_ui.h"
#include "astro/registration_ui.h"
#include "diary/registration_ui.h"
#include "editing/newentry.h"
#include "editing/registerediting_ui.h"
#include "exchange/imports_ui.h"
#include "exchange/registration_ui.h"
#include "mainwindow/backupcommands_ui.h"
#include "mainwindow/countdown_ui.h"
#include "mainwindow/filecommands_ui.h"
#include "mainwindow/maincommands_ui.h"
#include "mainwindow/mainform_ui.h"
#include "mainwindow/missedrecords.h"
#include "mainwindow/sidepanel.h"
#include "views/registration_ui.h"
#include "views/stylesheets.h"

namespace program {

void registerSubsystems(mainwindow::MainForm &window)
{
    mainwindow::registerMainWindowCommands(window);
    // A right click on a day of the navigation calendar asks which entry to make.
    mainwindow::setNewEntryChooser([] { editing::chooseNewEntry(); });
    views::registerViews(window);
    // The report of missed records is styled as the list pages are.
    mainwindow::setListStyleSheetSource([] { return views::ListStyleSheet; });
    mainwindow::registerBackup(&window);
    mainwindow::registerCountdown(window);
    astro::registerAstro(window);
    actions::registerActions();
    actions::registerEditPages(window);
    // The record editor fills the dispatcher's slots, so it comes after the actions.
    editing::registerEditing(window);
    addresses::registerAddresses(window);
    diary::registerDiary(window);
    mainwindow::registerFileCommands(window);
    exchange::registerExchange(window);
    exchange::registerImports(window);
}

} // namespace program
