#include "addresses/registration_ui.h"

#include "addresses/addressbook.h"
#include "addresses/addresseditor.h"
#include "addresses/addressinput_ui.h"
#include "editing/newentry.h"
#include "editing/recordactions.h"
#include "editing/recorddetails_ui.h"
#include "mainwindow/commands.h"
#include "mainwindow/mainform_ui.h"
#include "mainwindow/tray.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/htmldocument.h"
#include "records/addressfile.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/hooks.h"

namespace addresses {

namespace {

mainwindow::MainForm *mainForm = nullptr;

QWidget *parentWindow()
{
    return mainForm;
}

// The command for a new address: the editor on a new person, then both files read again,
// the page redrawn and the saved address's row brought into view.
void AddAddress_Click()
{
    CurrentAddressIndex = 0;
    showAddressInput(parentWindow());
    const qint32 savedId = AddressInputCancelled ? 0 : savedAddressId();
    records::ReadAddressFile(records::CurrentAddressFile);
    records::ReadCalendarFile(records::CurrentCalendarFile);
    AddBirthdayEvents();
    mainwindow::showView(mainwindow::DisplayMode);
    if (savedId == 0)
        return;
    for (int i = 1; i <= records::upperBound(records::AddressRecords); ++i) {
        if (records::AddressRecords.at(i).Id == savedId) {
            platform::mainDocument().scrollIntoView(QStringLiteral("checkAddress_%1").arg(i));
            break;
        }
    }
}

} // namespace

void registerAddresses(mainwindow::MainForm &window)
{
    mainForm = &window;
    records::setAddBirthdayEventsHook([] { AddBirthdayEvents(); });
    records::setReadAddressFileHook([](const QString &path) { records::ReadAddressFile(path); });

    mainwindow::registerCommand(QStringLiteral("AddAddress"), [] { AddAddress_Click(); });
    editing::newEntryOpeners().AddAddress_Click = [] { AddAddress_Click(); };
    mainwindow::trayCommands().AddAddress_Click = [] { AddAddress_Click(); };
    // "Zu Adresse" in the record editor: a new person from a birthday record.
    editing::Record_Details::convertToAddressHook() = [](const QString &summary, OleDate start) {
        presetFromSummary(summary, start);
        showAddressInput(parentWindow());
    };
    // A birthday of the calendar opens its person.
    editing::setOpenAddressHook([](qint32 index) {
        CurrentAddressIndex = index;
        showAddressInput(parentWindow());
    });
}

} // namespace addresses
