// The address editor window and the record editor's "Zu Adresse" driven under the offscreen
// platform: controls found by their names, typed into and clicked.

#include "addresses/addressbook.h"
#include "addresses/addressinput_ui.h"
#include "addresstesting.h"
#include "editing/recorddetails_ui.h"
#include "editing/registerediting_ui.h"
#include "mainwindow/neweventrecord.h"
#include "platform/messages.h"
#include "settings/languagetables.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <gtest/gtest.h>

using namespace addresstesting;
using records::AddressRecords;

namespace {

template <typename T> T *child(QWidget *dialog, const char *name)
{
    T *widget = dialog->findChild<T *>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Runs the action on the next modal dialog of that name once it is shown.
void whenShown(const char *name, std::function<void(QWidget *)> action)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, name, action] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != QLatin1String(name))
            return;
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start();
}

class AddressWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        prepareFolder(QStringLiteral("addresswindow"));
        settings::PhoneLabels = { "Privat", "Geschäft", "Handy", "E-mail", "Fax" };
        AddressRecord a = person("Anna", "Lind", day(1980, 4, 2), "Privat");
        AddressRecord b = a;
        b.Category = QStringLiteral("Firma");
        load({ a, b, person("Karl", "Olsen") });
        addresses::AddBirthdayEvents();
    }
    using AddressRecord = records::AddressRecord;
    ui::ScopedScriptedDialogs dialogs;
};

} // namespace

TEST_F(AddressWindow, TabsShowThePersonAndTheCloseBoxCancels)
{
    addresses::CurrentAddressIndex = indexOf("Anna", "Lind");
    addresses::AdressInput window;
    auto *tabs = child<QTabBar>(&window, "TabStrip1");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0) + '|' + tabs->tabText(1), QStringLiteral("Privat|Firma"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Adress-Datensatz ändern"));
    EXPECT_TRUE(child<QPushButton>(&window, "Navigation12")->isEnabled()); // L
    EXPECT_FALSE(child<QPushButton>(&window, "Navigation1")->isEnabled()); // A

    child<QLineEdit>(&window, "TextAddress")->setText(QStringLiteral("Neu 1"));
    tabs->setCurrentIndex(1);
    child<QLineEdit>(&window, "TextNumber3")->setText(QStringLiteral("anna@example.org"));
    EXPECT_EQ(child<QLineEdit>(&window, "TextNumber3")->toolTip(),
        QStringLiteral("Doppelklick zum Aufruf des Email-Programms"));
    window.show();
    window.close();
    // Nothing of it stays in memory.
    for (int i = 1; i <= records::upperBound(AddressRecords); ++i) {
        EXPECT_NE(AddressRecords[i].Street, QStringLiteral("Neu 1"));
        EXPECT_TRUE(AddressRecords[i].Number[4].isEmpty());
    }
    EXPECT_TRUE(addresses::AddressInputCancelled);
}

TEST_F(AddressWindow, ABirthdayRecordBecomesAPersonAndLeavesNoRecord)
{
    editing::registerEditing();
    editing::Record_Details::convertToAddressHook()
        = [](const QString &summary, platform::OleDate start) {
              addresses::presetFromSummary(summary, start);
              addresses::showAddressInput(nullptr);
          };
    whenShown("Record_Details", [](QWidget *editor) {
        child<QPlainTextEdit>(editor, "TextSummary")->setPlainText(QStringLiteral("Max Muster"));
        whenShown("AdressInput", [](QWidget *window) {
            EXPECT_EQ(child<QLineEdit>(window, "TextFirstName")->text(), QStringLiteral("Max"));
            EXPECT_EQ(child<QLineEdit>(window, "TextLastName")->text(), QStringLiteral("Muster"));
            child<QPushButton>(window, "ButtonSave")->click();
        });
        static_cast<editing::Record_Details *>(editor)->convertToAddress();
    });
    mainwindow::newEventRecord(day(1990, 7, 1), false);
    editing::Record_Details::convertToAddressHook() = {};

    EXPECT_TRUE(mainwindow::DiscardNewEvent);
    // No blank record in the calendar, in memory or in the file.
    for (int i = 1; i <= records::upperBound(records::CalendarRecords); ++i)
        EXPECT_FALSE(records::CalendarRecords[i].Source.isEmpty()) << i;
    records::ReadCalendarFile(records::CurrentCalendarFile);
    EXPECT_EQ(records::upperBound(records::CalendarRecords), 0);
    records::ReadAddressFile(records::CurrentAddressFile);
    const int max = indexOf("Max", "Muster");
    ASSERT_GT(max, 0);
    EXPECT_EQ(AddressRecords[max].Birthday, day(1990, 7, 1));
    EXPECT_NE(AddressRecords[max].ShowBirthday, 0);
}
