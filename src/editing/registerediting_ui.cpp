#include "editing/registerediting_ui.h"

#include "editing/newentry.h"
#include "editing/newentrychooser_ui.h"
#include "editing/quickentry_ui.h"
#include "editing/recordactions.h"
#include "editing/recorddetails_ui.h"
#include "mainwindow/commands.h"
#include "mainwindow/filecommands.h"
#include "mainwindow/mainform_ui.h"
#include "mainwindow/neweventrecord.h"
#include "mainwindow/tray.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/typeahead_ui.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "settings/settings.h"

#include <QApplication>
#include <QCalendarWidget>

namespace editing {

namespace {

std::function<platform::OleDate()> &calendarDateSource()
{
    static std::function<platform::OleDate()> source;
    return source;
}

platform::OleDate calendarDate()
{
    return calendarDateSource() ? calendarDateSource()() : platform::Date();
}

template <typename Dialog> void showModal()
{
    // A calendar that was not read whole takes no changes: say so before the user types
    // anything, instead of losing it at the save.
    if (!records::calendarWritable(records::CurrentCalendarFile)) {
        ui::MsgBox(mainwindow::calendarNotWritableText(records::CurrentCalendarFile),
            ui::Buttons::Ok, ui::Icon::Exclamation);
        if (mainwindow::EventIsNew)
            mainwindow::DiscardNewEvent = true;
        return;
    }
    // Keys typed while the dialog is built are typed into it (Ctrl+N, then the text).
    platform::TypeAhead typeAhead;
    Dialog dialog(QApplication::activeWindow());
    typeAhead.handTo(&dialog);
    dialog.exec();
}

// A new birthday for NewEntryDate: as a person of the address book when birthdays are
// entered as addresses, else in the birthday quick entry.
void newBirthday()
{
    NewAddressIsBirthday = true;
    if (settings::SettingBirthdayAsAddress == 1)
        mainwindow::runCommand(QStringLiteral("AddAddress"));
    else
        showModal<Birthday_Input>();
    NewAddressIsBirthday = false;
}

} // namespace

void Edit_Birthday_Click()
{
    mainwindow::NewEntryDate = calendarDate();
    newBirthday();
    if (settings::SettingBirthdayAsAddress != 1)
        mainwindow::showView(mainwindow::DisplayMode);
}

void Edit_Event_Click()
{
    mainwindow::NewEntryDate = calendarDate();
    mainwindow::NewEntryTime = mainwindow::presentQuarterHour();
    showModal<Event_Input>();
    mainwindow::showView(mainwindow::DisplayMode);
}

void Edit_Todo_Click()
{
    showModal<ToDo_Input>();
    mainwindow::showView(mainwindow::DisplayMode);
}

void registerEditing(std::function<platform::OleDate()> calendarDate)
{
    calendarDateSource() = std::move(calendarDate);
    mainwindow::setRecordDetailsHook([] { showModal<Record_Details>(); });

    NewEntryOpeners &openers = newEntryOpeners();
    openers.Select_new_record_type = [] { showModal<Select_new_record_type>(); };
    openers.Event_Input = [] { showModal<Event_Input>(); };
    openers.Birthday_Input = [] { showModal<Birthday_Input>(); };
    // The address book may register its own opener; until then the command stands in.
    if (!openers.AddAddress_Click)
        openers.AddAddress_Click = [] { mainwindow::runCommand(QStringLiteral("AddAddress")); };

    mainwindow::TrayCommands &tray = mainwindow::trayCommands();
    tray.newBirthday = [] { newBirthday(); };
    tray.Event_Input = [] { showModal<Event_Input>(); };

    mainwindow::registerCommand(QStringLiteral("Edit_Birthday"), [] { Edit_Birthday_Click(); });
    mainwindow::registerCommand(QStringLiteral("Edit_Event"), [] { Edit_Event_Click(); });
    mainwindow::registerCommand(QStringLiteral("Edit_Todo"), [] { Edit_Todo_Click(); });
    registerRecordActions();
}

void registerEditing(mainwindow::MainForm &window)
{
    registerEditing([&window] { return platform::fromQDate(window.monthView()->selectedDate()); });
}

} // namespace editing
