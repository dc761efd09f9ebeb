#pragma once

// The tray icon's logic: its menu, what each entry does, and the tooltip text the icon
// shows. The icon itself is tray_ui.h.

#include "mainwindow/mainform.h"

#include <QString>
#include <functional>

namespace mainwindow {

struct TrayMenuEntry
{
    const char *caption;
    const char *key; // empty for a separator
    bool isDefault;
};
// The entries in the order of the menu.
const QList<TrayMenuEntry> &trayMenuEntries();

// The quick-entry commands of the menu. A slot left empty runs the command of the same entry
// of the main menu ("Edit_Birthday", "Edit_Event", "Diary_new_entry", "notes_new",
// "AddAddress"), so registering the menu command is enough.
struct TrayCommands
{
    // A new birthday (as an address when BirthdayAsAddress is 1, else in the quick entry),
    // preset with NewEntryDate.
    std::function<void()> newBirthday;
    // The quick entry of an appointment (NewEntryDate, NewEntryTime).
    std::function<void()> Event_Input;
    std::function<void()> Diary_new_entry_Click;
    std::function<void()> notes_new_Click;
    std::function<void()> AddAddress_Click;
};
TrayCommands &trayCommands();

// Runs the menu entry of the key; restore brings the main window back.
void m_frmSysTray_MenuClick(
    MainFormHost &host, const QString &key, const std::function<void()> &restore);

// The tooltip as the icon shows it: at most 127 characters; an empty text keeps the
// current one.
QString trayToolTipText(const QString &text, const QString &current);

} // namespace mainwindow
