#pragma once

// Every command of the menus, the toolbar, the tray menu and the keys, by its menu item
// name ("Display_Week" runs Display_Week_Click). The subsystem that brings a command
// registers it at start; menu, toolbar, tray and keys all run it from here, so a command is
// written once and a later subsystem plugs in without touching the window.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace mainwindow {

using Command = std::function<void()>;

// Made before every command runs and ended when it is done, by the windows' layer: what must
// hold for the whole of a command (the keys typed meanwhile reach the window it opens).
using CommandScope = std::function<std::shared_ptr<void>()>;
void setCommandScope(CommandScope scope);

// A later registration of the same item replaces the earlier one.
void registerCommand(const QString &item, Command command);
bool hasCommand(const QString &item);
QStringList registeredCommands();

// Runs the command of the item. One that no subsystem has registered says so instead of
// doing nothing: "Diese Funktion ist noch nicht verfügbar."
void runCommand(const QString &item);

// The text shown for an item without its command.
QString notAvailableText();

} // namespace mainwindow
