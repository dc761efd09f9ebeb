#pragma once

// The menu bar of the main window as data: every caption with its access key, every item
// name, the shortcuts and the hidden items. The window builds its menus from this tree and
// every item runs the command of its name (commands.h), so the tree is the one place that
// says which command a menu entry runs.

#include <QList>
#include <QString>
#include <QStringList>

namespace mainwindow {

struct MenuItem
{
    QString caption; // with "&" before the access key; "-" for a separator
    QString name; // the item name, which is also the command name; empty for a separator
    QList<MenuItem> children; // a submenu when not empty
    bool hidden = false; // hidden and disabled for good
    bool runsCommand = true; // false for the items that never had a command
    QString shortcut; // in the portable form of QKeySequence ("Ctrl+N")

    bool isSeparator() const { return caption == QLatin1String("-"); }
    bool isSubmenu() const { return !children.isEmpty(); }
};

// The eight menus of the menu bar, then the two hidden menus that serve as the context menus
// of the diary and notes tree ("DiaryTree", "NotesTree").
const QList<MenuItem> &mainMenuTree();

// The names of every item that runs a command, in the order of the menus (hidden ones
// included, separators and submenus left out).
QStringList menuCommandNames();

// The item of a name anywhere in the tree; nullptr when there is none.
const MenuItem *findMenuItem(const QString &name);

} // namespace mainwindow
