#include "mainwindow/tray.h"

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
    static TrayCommands commands;
    return commands;
}

void m_frmSysTray_MenuClick(
    MainFormHost &host, const QString &key, const std::function<void()> &restore)
{
    TrayCommands &commands = trayCommands();
    if (key == QLatin1String("birthday")) {
        NewEntryDate = platform::Now();
        run(commands.newBirthday);
        showView(DisplayMode);
    } else if (key == QLatin1String("event")) {
        NewEntryDate = platform::Now();
        NewEntryTime = presentQuarterHour();
        run(commands.Event_Input);
        showView(DisplayMode);
    } else if (key == QLatin1String("event2")) {
        newEventRecord(platform::Now(), false);
        showView(DisplayMode);
    } else if (key == QLatin1String("diary")) {
        run(commands.Diary_new_entry_Click);
    } else if (key == QLatin1String("note")) {
        run(commands.notes_new_Click);
    } else if (key == QLatin1String("address")) {
        run(commands.AddAddress_Click);
    } else if (key == QLatin1String("open")) {
        run(restore);
    } else if (key == QLatin1String("close")) {
        ExitRequested = -1;
        host.closeMainWindow();
    }
}

QString trayToolTipText(const QString &text, const QString &current)
{
    if (text.isEmpty())
        return current;
    return text.left(ToolTipCapacity - 1);
}

} // namespace mainwindow
