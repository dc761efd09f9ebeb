/*
 * Maps item names to callables in one table for the whole process, beside a single scope factory.
 * Both are made on first use, so registration does not depend on the start order of other units.
 */
#include "mainwindow/commands.h"

#include "platform/messages.h"

#include <QHash>

namespace mainwindow {

namespace {

QHash<QString, Command> &commandTable()
{
    static QHash<QString, Command> table;
    return table;
}

CommandScope &commandScope()
{
    static CommandScope scope;
    return scope;
}

} // namespace

void setCommandScope(CommandScope scope)
{
    commandScope() = std::move(scope);
}

void registerCommand(const QString &item, Command command)
{
    // An empty command removes the item, so hasCommand() stays false for it.
    if (command)
        commandTable().insert(item, std::move(command));
    else
        commandTable().remove(item);
}

bool hasCommand(const QString &item)
{
    return commandTable().contains(item);
}

QStringList registeredCommands()
{
    QStringList items = commandTable().keys();
    items.sort();
    return items;
}

QString notAvailableText()
{
    return QStringLiteral("Diese Funktion ist noch nicht verfügbar.");
}

void runCommand(const QString &item)
{
    // Copied, so that a command may register another one while it runs.
    const Command command = commandTable().value(item);
    // Held until the function returns, so it covers the message box too; without a factory it is
    // null.
    const std::shared_ptr<void> scope = commandScope() ? commandScope()() : nullptr;
    if (command)
        command();
    else
        ui::MsgBox(notAvailableText(), ui::Buttons::Ok, ui::Icon::Information);
}

} // namespace mainwindow
