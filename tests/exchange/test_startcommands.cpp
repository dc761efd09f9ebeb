#include "actions/editpages_ui.h"
#include "actions/registration_ui.h"
#include "addresses/registration_ui.h"
#include "astro/registration_ui.h"
#include "diary/registration_ui.h"
#include "editing/registerediting_ui.h"
#include "exchange/imports_ui.h"
#include "exchange/registration_ui.h"
#include "mainwindow/backupcommands_ui.h"
#include "mainwindow/commands.h"
#include "mainwindow/countdown_ui.h"
#include "mainwindow/filecommands_ui.h"
#include "mainwindow/maincommands_ui.h"
#include "mainwindow/mainform_ui.h"
#include "mainwindow/menutree.h"
#include "mainwindow/pagewriters.h"
#include "platform/messages.h"
#include "records/hooks.h"
#include "views/pageframe.h"
#include "views/registration_ui.h"

#include <gtest/gtest.h>

namespace {

void collectVisible(const QList<mainwindow::MenuItem> &items, QStringList &names)
{
    for (const mainwindow::MenuItem &item : items) {
        if (item.hidden || item.isSeparator())
            continue;
        if (item.isSubmenu())
            collectVisible(item.children, names);
        else if (item.runsCommand && !item.name.isEmpty())
            names << item.name;
    }
}

} // namespace

// With every subsystem registered as at start, no visible menu entry is left without its
// command (it would only say "noch nicht verfügbar").
TEST(StartCommands, EveryVisibleMenuEntryHasItsCommand)
{
    ui::ScopedScriptedDialogs dialogs;
    mainwindow::MainForm window;
    mainwindow::registerMainWindowCommands(window);
    views::registerViews(window);
    mainwindow::registerBackup(&window);
    mainwindow::registerCountdown(window);
    astro::registerAstro(window);
    actions::registerActions();
    actions::registerEditPages(window);
    editing::registerEditing(window);
    addresses::registerAddresses(window);
    diary::registerDiary(window);
    mainwindow::registerFileCommands(window);
    exchange::registerExchange(window);
    exchange::registerImports(window);

    QStringList names;
    collectVisible(mainwindow::mainMenuTree(), names);
    ASSERT_FALSE(names.isEmpty());
    QStringList missing;
    for (const QString &name : names) {
        if (!mainwindow::hasCommand(name))
            missing << name;
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
    // The window goes with the test: the pages drawn by later tests must not reach it, and
    // their address books are not sorted or read by the address book's hooks.
    views::setPageWindow(nullptr);
    mainwindow::pageWriters() = mainwindow::PageWriters();
    records::setAddBirthdayEventsHook({});
    records::setReadAddressFileHook({});
}
