/*
 * Connects the address pages and dialogs to the rest of the program by filling its tables of
 * callbacks: commands, page writers, click actions, tray and editor openers, and hooks of the
 * record code. registerAddresses stores the window and then calls registerAddressBook, which
 * installs the callbacks and draws nothing itself. The callbacks run later and share state with
 * the dialogs through variables such as CurrentAddressIndex, which must be set before a dialog
 * opens.
 */
#include "addresses/registration_ui.h"

#include "actions/clickdispatcher.h"
#include "actions/editpages.h"
#include "addresses/addressbook.h"
#include "addresses/addressdialogs_ui.h"
#include "addresses/addresseditor.h"
#include "addresses/addressinput_ui.h"
#include "addresses/addresslist.h"
#include "editing/newentry.h"
#include "editing/recordactions.h"
#include "editing/recorddetails_ui.h"
#include "mainwindow/commands.h"
#include "mainwindow/mainform_ui.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/prompts.h"
#include "mainwindow/tray.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/htmldocument.h"
#include "records/addressfile.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/hooks.h"
#include "settings/options.h"
#include "settings/settings.h"
#include "views/pageframe.h"

#include <QImageReader>

namespace addresses {

namespace {

// Not owned. Stays null when only registerAddressBook is called, and the dialogs then get no
// parent.
mainwindow::MainForm *mainForm = nullptr;

QWidget *parentWindow()
{
    return mainForm;
}

// The command for a new address: the editor on a new person, then both files read again,
// the page redrawn and the saved address's row brought into view.
void AddAddress_Click()
{
    // Records count from 1, so 0 selects no existing person.
    CurrentAddressIndex = 0;
    showAddressInput(parentWindow());
    // 0 also stands for a cancelled dialog and skips the scrolling at the end.
    const qint32 savedId = AddressInputCancelled ? 0 : savedAddressId();
    // Both files are read again even after a cancel. The birthday entries follow last because they
    // join the two sets of records.
    records::ReadAddressFile(records::CurrentAddressFile);
    records::ReadCalendarFile(records::CurrentCalendarFile);
    AddBirthdayEvents();
    mainwindow::showView(mainwindow::DisplayMode);
    if (savedId == 0)
        return;
    // The index is looked up by id only after the redraw, because drawing a list can sort the
    // records and the row id contains the new index. A person found at entry 7 is scrolled to as
    // "checkAddress_7".
    for (int i = 1; i <= records::upperBound(records::AddressRecords); ++i) {
        if (records::AddressRecords.at(i).Id == savedId) {
            platform::mainDocument().scrollIntoView(QStringLiteral("checkAddress_%1").arg(i));
            break;
        }
    }
}

// Sorting has to come before writing, because the ids on the page carry record indexes and a later
// sort would make them point to other people.
void drawList(const QString &kind, bool busy)
{
    if (busy)
        views::pageWindow().setBusyPointer(true);
    SortAddresses();
    Show_Configurable_Address_List(kind);
    views::pageWindow().setBusyPointer(false);
}

// The search form hands over its text in SearchString. With an empty text the current page and
// DisplayMode stay as they were.
void Edit_Address_Search_Click()
{
    mainwindow::SearchFormCaption = QStringLiteral("Suchen in Adressen");
    mainwindow::showSearchForm();
    if (mainwindow::SearchString.isEmpty())
        return;
    // Set before the page is written, so that a later redraw through DisplayMode returns to the
    // search page.
    mainwindow::DisplayMode = 14;
    SearchAddress();
}

void registerPages()
{
    AddressListServices &services = addressListServices();
    services.pictureSize = [](const QString &path) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        return reader.size();
    };
    services.AdressInput = [] { showAddressInput(parentWindow()); };
    services.Select_Category = [] { showSelectCategory(parentWindow()); };
    services.Birthday_Options = [] { showBirthdayOptions(parentWindow()); };
    services.savedAddressId = [] { return savedAddressId(); };

    mainwindow::PageWriters &writers = mainwindow::pageWriters();
    // This writer only writes the page; unlike the three click writers below it neither sorts nor
    // touches the pointer.
    writers.Show_Configurable_Address_List
        = [](QString &kind) { Show_Configurable_Address_List(kind); };
    writers.SearchAddress = [] { SearchAddress(); };
    writers.AddressList_Click = [] { drawList(QStringLiteral("addresslist"), true); };
    writers.TelefonList_Click = [] { drawList(QStringLiteral("telefonlist"), true); };
    writers.ConfigurableAddressList_Click = [] { drawList(QStringLiteral("userlist"), false); };

    mainwindow::registerCommand(
        QStringLiteral("AddressList"), [] { drawList(QStringLiteral("addresslist"), true); });
    mainwindow::registerCommand(
        QStringLiteral("TelefonList"), [] { drawList(QStringLiteral("telefonlist"), true); });
    mainwindow::registerCommand(QStringLiteral("ConfigurableAddressList"),
        [] { drawList(QStringLiteral("userlist"), false); });
    mainwindow::registerCommand(
        QStringLiteral("Edit_Address_Search"), [] { Edit_Address_Search_Click(); });

    actions::ClickActions &a = actions::clickActions();
    a.address = [](const actions::ClickEvent &c) { addressClicked(c.number); };
    // The letter is the last character of the click's text. An empty text is ignored, since back()
    // needs at least one character.
    a.addrnav = [](const actions::ClickEvent &c) {
        if (!c.text.isEmpty())
            letterClicked(c.text.back());
    };
    a.telnav = [](const actions::ClickEvent &c) {
        if (!c.text.isEmpty())
            telLetterClicked(c.text.back());
    };
    a.select_all = [](const actions::ClickEvent &) { selectAllClicked(); };
    a.select_none = [](const actions::ClickEvent &) { selectNoneClicked(); };
    // Without an event nothing is executed and the result is true, because false means that the
    // user cancelled.
    a.execute_action = [](const actions::ClickEvent &c) {
        return c.event ? executeActionClicked(*c.event) : true;
    };
    a.show_category = [](const actions::ClickEvent &c) {
        if (c.event)
            showCategoryClicked(*c.event);
    };
    // The column edit page chooses its columns with the address book's chooser.
    actions::editPageDialogs().chooseAddressColumn
        = [](const QString &preselect) -> std::optional<QString> {
        // ChosenAddressColumn carries data both ways: the preselection goes in and the choice
        // comes out. Empty afterwards means no choice and becomes nullopt.
        ChosenAddressColumn = preselect;
        showAddressColumnSelect(parentWindow());
        if (ChosenAddressColumn.isEmpty())
            return std::nullopt;
        return ChosenAddressColumn;
    };
    // "bearbeiten" in the options dialog edits the address categories.
    settings::optionsEffects().editAddressCategories
        = [] { showCategoryHandling(parentWindow()); };
}

} // namespace

void registerAddresses(mainwindow::MainForm &window)
{
    // The window must outlive the callbacks, which pass this pointer on as the dialogs' parent.
    mainForm = &window;
    registerAddressBook();
}

void registerAddressBook()
{
    records::setAddBirthdayEventsHook([] { AddBirthdayEvents(); });
    records::setReadAddressFileHook([](const QString &path) { records::ReadAddressFile(path); });

    mainwindow::registerCommand(QStringLiteral("AddAddress"), [] { AddAddress_Click(); });
    editing::newEntryOpeners().AddAddress_Click = [] { AddAddress_Click(); };
    mainwindow::trayCommands().AddAddress_Click = [] { AddAddress_Click(); };
    // "Zu Adresse" in the record editor: a new person from a birthday record.
    editing::Record_Details::convertToAddressHook() = [](const QString &summary, OleDate start) {
        // The preset has to be in place before the editor opens.
        presetFromSummary(summary, start);
        showAddressInput(parentWindow());
    };
    registerPages();
    // A birthday of the calendar opens its person.
    editing::setOpenAddressHook([](qint32 index) {
        CurrentAddressIndex = index;
        showAddressInput(parentWindow());
    });
}

} // namespace addresses
