// The address book as the menus and the page clicks reach it: commands by their menu item
// names, list clicks through the page dispatcher, the editor in between.

#include "actions/clickdispatcher.h"
#include "addresses/addressbook.h"
#include "addresses/registration_ui.h"
#include "addresstesting.h"
#include "mainwindow/commands.h"
#include "mainwindow/viewdispatcher.h"
#include "modalanswers.h"
#include "platform/messages.h"
#include "settings/languagetables.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace addresstesting;
using records::AddressRecords;

namespace {

// Runs the action once, as soon as the named window is the active modal one and ready for keys.
// Call it before the click or command that opens the window: the timer then fires while the window
// is open. The name is kept as a bare pointer, so pass a literal or another string that outlives
// the wait.
void whenShown(const char *name, std::function<void(QWidget *)> action)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, name, action] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != QLatin1String(name)
            || !testsupport::readyForKeys(modal))
            return;
        // Stopped before the action, because the action may run events itself and another tick
        // would start it a second time. deleteLater is used since the timer is still inside its
        // own signal here.
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start();
}

void clickPage(const QString &id)
{
    platform::PageEvent event;
    event.id = id;
    event.button = 1;
    actions::mWbrDoc_onmouseup(event);
}

// Reads the document afresh on each call, so an expectation sees the page as the last command or
// click left it.
QString page()
{
    return platform::mainDocument().text();
}

} // namespace

TEST(AddressBookWiring, MenusAndPageClicksReachTheAddressBook)
{
    prepareFolder(QStringLiteral("wiring"));
    ui::ScopedScriptedDialogs dialogs;
    settings::PhoneLabels = { "Privat", "Geschäft", "Handy", "E-mail", "Fax" };
    settings::SettingDefaultAddressCategory = QStringLiteral("Nicht abgelegt");
    load({ person("Anna", "Lind", day(1980, 4, 2), "Familie"), person("Karl", "Olsen") });
    // The filter is global; emptying it keeps a value set elsewhere from narrowing the lists
    // checked below.
    addresses::AddressCategoryFilter.clear();
    // Must come before the first runCommand, which reaches the address book by command name alone.
    addresses::registerAddressBook();

    mainwindow::runCommand(QStringLiteral("AddressList"));
    EXPECT_TRUE(page().contains(QStringLiteral("<div class='listtitle' >Adressliste</div>")));
    EXPECT_EQ(mainwindow::DisplayMode, 23);
    mainwindow::runCommand(QStringLiteral("TelefonList"));
    EXPECT_TRUE(page().contains(QStringLiteral("Telefonliste")));

    clickPage(QStringLiteral("select_all"));
    // Starts at 1, as entry 0 holds no person. The records and the page are checked separately, so
    // a selection that is stored but not redrawn also fails.
    for (int i = 1; i <= records::upperBound(AddressRecords); ++i)
        EXPECT_NE(AddressRecords[i].Selected, 0);
    EXPECT_TRUE(page().contains(QStringLiteral("CHECKED")));
    clickPage(QStringLiteral("select_none"));
    EXPECT_FALSE(page().contains(QStringLiteral("CHECKED")));

    // A click on an address opens the editor; its save reaches the file and the page.
    mainwindow::runCommand(QStringLiteral("AddressList"));
    // The index is looked up rather than taken from the order in load, since it becomes part of
    // the id clicked below.
    const int karl = indexOf("Karl", "Olsen");
    // Armed before the click, because the editor has to be filled in and saved while it is open.
    whenShown("AdressInput", [](QWidget *window) {
        window->findChild<QLineEdit *>("TextAddress")->setText(QStringLiteral("Fjordvej 3"));
        window->findChild<QPushButton *>("ButtonSave")->click();
    });
    clickPage(QStringLiteral("address_%1").arg(karl));
    EXPECT_TRUE(page().contains(QStringLiteral("Fjordvej 3")));
    // Reads the bytes on disk, so a change kept only in memory does not pass.
    EXPECT_TRUE(QString::fromUtf8(testsupport::readBytes(records::CurrentAddressFile))
                    .contains(QStringLiteral("Fjordvej 3")));

    // A new address from the menu, with a birthday that reaches the calendar.
    whenShown("AdressInput", [](QWidget *window) {
        window->findChild<QLineEdit *>("TextFirstName")->setText(QStringLiteral("Eva"));
        window->findChild<QLineEdit *>("TextLastName")->setText(QStringLiteral("Zorn"));
        window->findChild<QPushButton *>("ButtonSave")->click();
    });
    mainwindow::runCommand(QStringLiteral("AddAddress"));
    // An index above 0 means the person was found among the real entries.
    EXPECT_GT(indexOf("Eva", "Zorn"), 0);
    EXPECT_TRUE(page().contains(QStringLiteral("Zorn, Eva")));
    // Only entries whose Source is "Addresses" count, so calendar records of other origin do not
    // disturb the number.
    int birthdays = 0;
    for (const records::CalendarRecord &r : std::as_const(records::CalendarRecords))
        birthdays += r.Source == QLatin1String("Addresses") ? 1 : 0;
    EXPECT_EQ(birthdays, 1); // Anna's; Eva has none
    // Catches a message raised at any step above; the texts collected are printed if there are
    // some.
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join('|').toStdString();
}
