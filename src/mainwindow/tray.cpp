/*
 * Carries out the entries of the tray menu and shortens the icon's tooltip. Most quick entries
 * call a slot if a subsystem has filled it and otherwise run the matching main menu command; the
 * remaining keys create a record, restore the main window or close it.
 */
#include "mainwindow/tray.h"

#include "mainwindow/commands.h"
#include "mainwindow/neweventrecord.h"
#include "mainwindow/viewdispatcher.h"

namespace mainwindow {

namespace {

constexpr int ToolTipCapacity = 128;

template <typename F> void run(const F &command)
{
    if (command)
        command();
}

} // namespace

const QList<TrayMenuEntry> &trayMenuEntries()
{
    // Each key must match one tested in m_frmSysTray_MenuClick; the empty key of a separator
    // matches none there.
    static const QList<TrayMenuEntry> entries {
        { "Neuer &Geburtstag", "birthday", false },
        { "Neuer &Termin", "event", false },
        { "Neues beliebiges &Ereignis", "event2", false },
        { "Neuer Tageb&ucheintrag", "diary", false },
        { "Neue &Notiz", "note", false },
        { "Neue &Adresse", "address", false },
        { "-", "", false },
        { "&Corvessa ZT öffnen", "open", true },
        { "-", "", false },
        { "Corvessa ZT &beenden", "close", false },
    };
    return entries;
}

TrayCommands &trayCommands()
{
    // One shared set, returned by reference so that subsystems can fill their slots.
    static TrayCommands commands;
    return commands;
}

namespace {

// A quick entry: the slot a subsystem filled, else the command of the same entry of the
// main menu.
void runEntry(const std::function<void()> &slot, const char *command)
{
    if (slot)
        slot();
    else
        runCommand(QLatin1String(command));
}

} // namespace

void m_frmSysTray_MenuClick(
    MainFormHost &host, const QString &key, const std::function<void()> &restore)
{
    TrayCommands &commands = trayCommands();
    if (key == QLatin1String("birthday")) {
        // The menu's commands take the navigation calendar's day; from the tray it is today.
        NewEntryDate = platform::Now();
        if (commands.newBirthday) {
            commands.newBirthday();
            // Redraws the current view after the slot returns; the fallback leaves the page to the
            // command.
            showView(DisplayMode);
        } else {
            host.showNavigationDate(platform::Date());
            runCommand(QStringLiteral("Edit_Birthday"));
        }
    } else if (key == QLatin1String("event")) {
        // Both values are set before the slot is called, because the quick entry is preset from
        // them.
        NewEntryDate = platform::Now();
        NewEntryTime = presentQuarterHour();
        if (commands.Event_Input) {
            commands.Event_Input();
            showView(DisplayMode);
        } else {
            host.showNavigationDate(platform::Date());
            runCommand(QStringLiteral("Edit_Event"));
        }
    } else if (key == QLatin1String("event2")) {
        newEventRecord(platform::Now(), false);
        showView(DisplayMode);
    } else if (key == QLatin1String("diary")) {
        runEntry(commands.Diary_new_entry_Click, "Diary_new_entry");
    } else if (key == QLatin1String("note")) {
        runEntry(commands.notes_new_Click, "notes_new");
    } else if (key == QLatin1String("address")) {
        runEntry(commands.AddAddress_Click, "AddAddress");
    } else if (key == QLatin1String("open")) {
        run(restore);
    } else if (key == QLatin1String("close")) {
        // Set before the close call, so code that runs during closing already finds the exit
        // request.
        ExitRequested = -1;
        host.closeMainWindow();
    }
}

QString trayToolTipText(const QString &text, const QString &current)
{
    if (text.isEmpty())
        return current;
    // Keeps one of the 128 places free: a text of 200 characters is cut to 127, one of 40 stays
    // whole.
    return text.left(ToolTipCapacity - 1);
}

} // namespace mainwindow
