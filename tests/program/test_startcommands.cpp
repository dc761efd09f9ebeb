#include "mainwindow/commands.h"
#include "mainwindow/mainform_ui.h"
#include "mainwindow/menutree.h"
#include "mainwindow/pagewriters.h"
#include "platform/messages.h"
#include "program/subsystems_ui.h"
#include "records/hooks.h"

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
    program::registerSubsystems(window);

    QStringList names;
    collectVisible(mainwindow::mainMenuTree(), names);
    ASSERT_FALSE(names.isEmpty());
    QStringList missing;
    for (const QString &name : names) {
        if (!mainwindow::hasCommand(name))
            missing << name;
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
    // The registrations go with the window: later tests draw no pages through them, and
    // their address books are not sorted or read by the address book's hooks.
    mainwindow::pageWriters() = mainwindow::PageWriters();
    records::setAddBirthdayEventsHook({});
    records::setReadAddressFileHook({});
}
