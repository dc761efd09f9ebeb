// The address editor window and the record editor's "Zu Adresse" driven under the offscreen
// platform: controls found by their names, typed into and clicked.

#include "addresses/addressbook.h"
#include "addresses/addressdialogs_ui.h"
#include "addresses/addressinput_ui.h"
#include "addresstesting.h"
#include "editing/recorddetails_ui.h"
#include "editing/registerediting_ui.h"
#include "mainwindow/neweventrecord.h"
#include "modalanswers.h"
#include "platform/messages.h"
#include "settings/languagetables.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>
#include <optional>

using namespace addresstesting;
using records::AddressRecords;

namespace {

template <typename T> T *child(QWidget *dialog, const char *name)
{
    T *widget = dialog->findChild<T *>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Runs the action on the next modal dialog of that name once it is shown and has taken the
// keyboard.
void whenShown(const char *name, std::function<void(QWidget *)> action)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, name, action] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != QLatin1String(name)
            || !testsupport::readyForKeys(modal))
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
        settings::AddressCategories
            = { "Nicht abgelegt", "Familie", "Firma", "Kategorien bearbeiten..." };
        AddressRecord c = person("Karl", "Olsen");
        c.Category = QStringLiteral("Familie");
        load({ a, b, c });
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

// The birthday of the shipped sample calendar, "Geburtstag: Anna Sommer", written with the
// program's own form "Geburtstag: %1": "Zu Adresse" fills in the name without that word.
TEST_F(AddressWindow, ZuAdresseLeavesTheProgramsWordsOutOfTheName)
{
    const std::array<QString, 21> longTexts = settings::BirthdayTexts;
    settings::BirthdayTexts[5] = QStringLiteral("Geburtstag: %1");
    ASSERT_TRUE(QFile::remove(records::CurrentCalendarFile));
    ASSERT_TRUE(QFile::copy(QStringLiteral(CORVESSA_PROGRAM_DIR "/kalender-beispiel.cvk"),
        records::CurrentCalendarFile));
    QFile::setPermissions(records::CurrentCalendarFile,
        QFile::permissions(records::CurrentCalendarFile) | QFile::WriteOwner);
    records::ReadCalendarFile(records::CurrentCalendarFile);
    qint32 index = 0;
    for (qint32 i = 1; i <= records::upperBound(records::CalendarRecords); ++i) {
        if (records::CalendarRecords[i].Summary == u"Geburtstag: Anna Sommer")
            index = i;
    }
    ASSERT_GT(index, 0);

    editing::registerEditing();
    editing::Record_Details::convertToAddressHook()
        = [](const QString &summary, platform::OleDate start) {
              addresses::presetFromSummary(summary, start);
              addresses::showAddressInput(nullptr);
          };
    QString first;
    QString last;
    whenShown("Record_Details", [&](QWidget *editor) {
        whenShown("AdressInput", [&](QWidget *window) {
            first = child<QLineEdit>(window, "TextFirstName")->text();
            last = child<QLineEdit>(window, "TextLastName")->text();
            child<QPushButton>(window, "ButtonCancel")->click();
        });
        auto *button = child<QPushButton>(editor, "ButtonConverToAddress");
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
    });
    mainwindow::showRecordDetails(index, records::CalendarRecords[index].StartDate, false);
    editing::Record_Details::convertToAddressHook() = {};
    settings::BirthdayTexts = longTexts;

    EXPECT_EQ(first, QStringLiteral("Anna"));
    EXPECT_EQ(last, QStringLiteral("Sommer"));
}

TEST_F(AddressWindow, CategoryDeletionWhileTheEditorIsOpenWritesNoUnsavedEdit)
{
    addresses::CurrentAddressIndex = indexOf("Anna", "Lind");
    addresses::AdressInput window;
    child<QLineEdit>(&window, "TextAddress")->setText(QStringLiteral("Ungespeichert 1"));
    child<QTabBar>(&window, "TabStrip1")->setCurrentIndex(1); // stores the edit in memory

    addresses::CategoryHandling categories;
    auto *list = child<QListWidget>(&categories, "ListCategories");
    ASSERT_EQ(list->item(0)->text(), QStringLiteral("Familie"));
    list->item(0)->setCheckState(Qt::Checked);
    dialogs.answers.push_back(ui::Answer::Yes);
    child<QPushButton>(&categories, "ButtonDelete")->click();
    child<QPushButton>(&categories, "ButtonOK")->click();
    EXPECT_EQ(settings::AddressCategories,
        (QStringList { "Nicht abgelegt", "Firma", "Privat", "Kategorien bearbeiten..." }));

    const QString file = QString::fromUtf8(testsupport::readBytes(records::CurrentAddressFile));
    EXPECT_FALSE(file.contains(QStringLiteral("Ungespeichert")));
    EXPECT_FALSE(file.contains(QStringLiteral("<category>Familie</category>")));
    // "Abbrechen" keeps the reassignment but drops the edit.
    child<QPushButton>(&window, "ButtonCancel")->click();
    for (int i = 1; i <= records::upperBound(AddressRecords); ++i) {
        EXPECT_NE(AddressRecords[i].Category, QStringLiteral("Familie"));
        EXPECT_NE(AddressRecords[i].Street, QStringLiteral("Ungespeichert 1"));
    }
}

TEST_F(AddressWindow, ColumnChooserAndBirthdayOptions)
{
    addresses::ChosenAddressColumn.clear();
    {
        addresses::AddressColumnSelect chooser;
        auto *combo = child<QComboBox>(&chooser, "Combo1");
        EXPECT_EQ(combo->count(), 14);
        EXPECT_EQ(combo->currentText(), QStringLiteral("Name"));
        chooser.accept();
        EXPECT_EQ(addresses::ChosenAddressColumn, QStringLiteral("Name"));
    }
    addresses::ChosenAddressColumn = QStringLiteral("URL");
    {
        addresses::AddressColumnSelect chooser;
        EXPECT_EQ(child<QComboBox>(&chooser, "Combo1")->currentText(), QStringLiteral("URL"));
        child<QPushButton>(&chooser, "ButtonCancel")->click();
        EXPECT_EQ(addresses::ChosenAddressColumn, QString());
    }

    settings::BirthdayTextCount = 2;
    settings::BirthdayShortTextCount = 2;
    settings::BirthdayTextExamples = { "Lang A", "Lang B" };
    settings::BirthdayShortTextExamples = { "Kurz A", "Kurz B" };
    const int anna = indexOf("Anna", "Lind");
    AddressRecords[anna].BirthdayColor = QStringLiteral("#102030");
    AddressRecords[anna].BirthdayLong = 1;
    AddressRecords[anna].BirthdayShort = 7; // names no entry
    addresses::CurrentAddressIndex = anna;
    addresses::BirthdayOptions options;
    EXPECT_TRUE(addresses::DialogCancelled);
    EXPECT_EQ(child<QComboBox>(&options, "ComboExample")->currentIndex(), 1);
    EXPECT_EQ(child<QComboBox>(&options, "ComboExampleShort")->currentIndex(), -1);
    EXPECT_EQ(options.shownColor, 0x10 + 256 * 0x20 + 65536 * 0x30);
    // Days that are no whole number of the range are said, and nothing is stored: a negative
    // preset was stored for every new address, and "4.7 Tage" as 4.
    const qint16 preset = settings::SettingBirthdayDaysBefore;
    for (const char *typed : { "-1", "4.7 Tage" }) {
        child<QLineEdit>(&options, "TextDaysBefore")->setText(QLatin1String(typed));
        child<QPushButton>(&options, "ButtonSetDefault")->click();
        EXPECT_EQ(
            dialogs.texts().last(), QStringLiteral("Bitte eine Zahl von 0 bis 32767 eingeben."));
        EXPECT_EQ(settings::SettingBirthdayDaysBefore, preset);
        child<QPushButton>(&options, "ButtonOK")->click();
        EXPECT_TRUE(addresses::DialogCancelled);
    }
    child<QLineEdit>(&options, "TextDaysBefore")->setText(QStringLiteral("0"));
    child<QPushButton>(&options, "ButtonSetDefault")->click();
    EXPECT_EQ(settings::SettingBirthdayDaysBefore, 0);
    EXPECT_EQ(settings::SettingBirthdayColor, QStringLiteral("#102030"));
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Als Standard festgelegt"));
    child<QLineEdit>(&options, "TextDaysBefore")->setText(QStringLiteral("4"));
    child<QPushButton>(&options, "ButtonOK")->click();
    EXPECT_FALSE(addresses::DialogCancelled);
    EXPECT_EQ(AddressRecords[anna].BirthdayDaysBefore, 4);
    EXPECT_EQ(AddressRecords[anna].BirthdayShort, -1);
    EXPECT_EQ(AddressRecords[anna].BirthdayColor, QStringLiteral("#102030"));
}

// The birthday options of a new address, as a user sets them: "Tage vorher" 12 and OK, then
// "Optionen" again showed 3 (the defaults), and its OK overwrote the 12. The dialog shows what
// is set for the address, and the address is saved with it. Days before beyond what a
// birthday keeps are said, and the dialog stays open with what was set.
TEST_F(AddressWindow, ANewAddressShowsTheBirthdayOptionsSetForIt)
{
    settings::SettingBirthdayDaysBefore = 3;
    settings::BirthdayTextCount = 1;
    settings::BirthdayShortTextCount = 1;
    settings::BirthdayTextExamples = { "Lang A" };
    settings::BirthdayShortTextExamples = { "Kurz A" };
    addresses::CurrentAddressIndex = 0;
    addresses::AdressInput window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClicks(child<QLineEdit>(&window, "TextFirstName"), QStringLiteral("Berta"));
    QTest::keyClicks(child<QLineEdit>(&window, "TextLastName"), QStringLiteral("Neu"));

    QStringList shown;
    // Opens the options with "Optionen", notes the days shown, types the days and Return.
    auto setDays = [&](const QString &typed, bool staysOpen) {
        auto *timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [&, timer] {
            auto *options
                = dynamic_cast<addresses::BirthdayOptions *>(QApplication::activeModalWidget());
            // Typed where the click puts the focus once the dialog has the keyboard: before, the
            // keys reach the address window behind it.
            if (!options || !testsupport::readyForKeys(options))
                return;
            timer->stop();
            timer->deleteLater();
            shown << options->TextDaysBefore->text();
            QTest::mouseClick(options->TextDaysBefore, Qt::LeftButton);
            EXPECT_TRUE(options->TextDaysBefore->hasFocus());
            QTest::keyClick(options->TextDaysBefore, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), typed);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(options->isVisible(), staysOpen) << typed.toStdString();
            if (staysOpen) {
                EXPECT_EQ(QApplication::focusWidget(), options->TextDaysBefore);
                child<QPushButton>(options, "ButtonCancel")->click();
            }
        });
        timer->start();
        QTest::mouseClick(child<QPushButton>(&window, "ButtonOptions"), Qt::LeftButton);
    };
    setDays(QStringLiteral("12"), false);
    setDays(QStringLiteral("99999999999"), true);
    EXPECT_EQ(dialogs.texts(), QStringList { "Bitte eine Zahl von 0 bis 32767 eingeben." });
    setDays(QStringLiteral("12"), false);
    EXPECT_EQ(shown, (QStringList { "3", "12", "12" }));

    child<QPushButton>(&window, "ButtonSave")->click();
    const int berta = indexOf("Berta", "Neu");
    ASSERT_GT(berta, 0);
    EXPECT_EQ(AddressRecords[berta].BirthdayDaysBefore, 12);
}

namespace {

const QString BirthdayQuestion
    = QStringLiteral("Geburtstag geändert. Änderungen für alle Adressen dieser Person übernehmen?");

// A click on the box itself, where the user clicks: the birthday box has no caption while
// ticked.
void clickBox(QCheckBox *box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator
        = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
}

void clickToolbar(addresses::AdressInput &window, const char *key)
{
    QAction *action = window.Toolbar1->findChild<QAction *>(QLatin1String(key));
    ASSERT_NE(action, nullptr) << key;
    QWidget *button = window.Toolbar1->widgetForAction(action);
    ASSERT_NE(button, nullptr) << key;
    QTest::mouseClick(button, Qt::LeftButton);
}

// The birthdays of Anna Lind's addresses in the file, by street.
QMap<QString, platform::OleDate> annasBirthdaysInFile()
{
    records::ReadAddressFile(records::CurrentAddressFile);
    QMap<QString, platform::OleDate> found;
    for (int i = 1; i <= records::upperBound(AddressRecords); ++i) {
        const records::AddressRecord &a = AddressRecords.at(i);
        if (a.FirstName == QLatin1String("Anna"))
            found.insert(a.Street, a.Birthday);
    }
    return found;
}

} // namespace

// The birthday belongs to the whole person, as the picture does: a change of it (the date,
// "ohne Jahr" ticked or unticked, the birthday removed) is asked for when the person has more
// than one address, "Ja" gives it to every address so that the person stays one, "Nein" to
// the shown address alone, "Abbrechen" stores nothing and leaves the editor open. A form that
// changed nothing asks nothing.
TEST_F(AddressWindow, ABirthdayChangeIsAskedForAndGoesToEveryAddressOfThePerson)
{
    using Window = addresses::AdressInput;
    const platform::OleDate dated = day(1958, 4, 3);
    const platform::OleDate yearless = day(100, 4, 3);
    const struct
    {
        const char *name;
        platform::OleDate before;
        std::function<void(Window &)> edit;
        std::optional<ui::Answer> answer; // none: nothing is to be asked
        platform::OleDate shownAfter, otherAfter; // in the file after "Speichern"
    } cases[] = {
        { "ohne Jahr ticked, Ja", dated, [](Window &w) { clickBox(w.CheckYear); }, ui::Answer::Yes,
            yearless, yearless },
        { "ohne Jahr ticked, Nein", dated, [](Window &w) { clickBox(w.CheckYear); }, ui::Answer::No,
            yearless, dated },
        { "ohne Jahr unticked, Ja", yearless, [](Window &w) { clickBox(w.CheckYear); },
            ui::Answer::Yes, day(2000, 4, 3), day(2000, 4, 3) },
        { "ohne Jahr ticked and unticked", dated,
            [](Window &w) {
                clickBox(w.CheckYear);
                clickBox(w.CheckYear);
            },
            std::nullopt, dated, dated },
        { "another date typed, Ja", dated,
            [](Window &w) {
                QTest::mouseClick(
                    w.DTPicker1, Qt::LeftButton, {}, QPoint(4, w.DTPicker1->height() / 2));
                QTest::keyClicks(w.DTPicker1, QStringLiteral("05.04.1958"));
            },
            ui::Answer::Yes, day(1958, 4, 5), day(1958, 4, 5) },
        { "birthday removed, Ja", dated, [](Window &w) { clickBox(w.CheckBirthday); },
            ui::Answer::Yes, platform::NoDate, platform::NoDate },
        { "nothing changed", dated, [](Window &) {}, std::nullopt, dated, dated },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prepareFolder(QStringLiteral("addressbirthday"));
        AddressRecord shown = person("Anna", "Lind", c.before, "Privat");
        shown.Street = QStringLiteral("Ring 1");
        AddressRecord other = shown;
        other.Street = QStringLiteral("Weg 2");
        other.Category = QStringLiteral("Firma");
        load({ shown, other, person("Karl", "Olsen") });
        addresses::AddBirthdayEvents();
        dialogs.clear();

        for (int i = 1; i <= records::upperBound(AddressRecords); ++i) {
            if (AddressRecords.at(i).Street == QLatin1String("Ring 1"))
                addresses::CurrentAddressIndex = i;
        }
        Window window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_EQ(window.TabStrip1->count(), 2);
        c.edit(window);
        if (c.answer)
            dialogs.answers.push_back(*c.answer);
        QTest::mouseClick(window.ButtonSave, Qt::LeftButton);

        EXPECT_EQ(dialogs.texts().count(BirthdayQuestion), c.answer ? 1 : 0);
        EXPECT_FALSE(window.isVisible());
        const QMap<QString, platform::OleDate> saved = annasBirthdaysInFile();
        EXPECT_EQ(platform::isoDate(saved.value(QStringLiteral("Ring 1"))),
            platform::isoDate(c.shownAfter));
        EXPECT_EQ(platform::isoDate(saved.value(QStringLiteral("Weg 2"))),
            platform::isoDate(c.otherAfter));
        // Opened again, the person is one with two addresses unless "Nein" parted them.
        addresses::CurrentAddressIndex = indexOf("Anna", "Lind");
        Window again;
        EXPECT_EQ(again.TabStrip1->count(), c.answer == ui::Answer::No ? 1 : 2);
    }
}

// "Abbrechen" at the question stores nothing and leaves the editor open, its form as it was;
// the next "Speichern" asks again. "ohne Jahr" unticked then gives the date back its year, and
// the unchanged birthday is saved without a question.
TEST_F(AddressWindow, CancelAtTheBirthdayQuestionStoresNothing)
{
    addresses::CurrentAddressIndex = indexOf("Anna", "Lind");
    const QByteArray before = testsupport::readBytes(records::CurrentAddressFile);
    addresses::AdressInput window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    clickBox(window.CheckYear);
    for (int round = 1; round <= 2; ++round) {
        dialogs.answers.push_back(ui::Answer::Cancel);
        QTest::mouseClick(window.ButtonSave, Qt::LeftButton);
        EXPECT_EQ(dialogs.texts().count(BirthdayQuestion), round);
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.CheckYear->isChecked());
        EXPECT_EQ(testsupport::readBytes(records::CurrentAddressFile), before);
        for (int i = 1; i <= records::upperBound(AddressRecords); ++i)
            EXPECT_NE(platform::Year(AddressRecords.at(i).Birthday), 100) << i;
    }

    clickBox(window.CheckYear);
    EXPECT_EQ(window.DTPicker1->date(), QDate(1980, 4, 2));
    QTest::mouseClick(window.ButtonSave, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts().count(BirthdayQuestion), 2);
    EXPECT_FALSE(window.isVisible());
    records::ReadAddressFile(records::CurrentAddressFile);
    QStringList birthdays;
    for (int i = 1; i <= records::upperBound(AddressRecords); ++i) {
        if (AddressRecords.at(i).FirstName == QLatin1String("Anna"))
            birthdays << platform::isoDate(AddressRecords.at(i).Birthday);
    }
    EXPECT_EQ(birthdays, (QStringList { "1980-04-02", "1980-04-02" }));
}

// A new person without a birthday, saved with three addresses: nothing is asked, at the first
// save or any later one, and the person stays one.
TEST_F(AddressWindow, ANewPersonWithoutABirthdayIsNotAskedAboutIt)
{
    addresses::CurrentAddressIndex = 0;
    addresses::AdressInput window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_FALSE(window.CheckBirthday->isChecked());
    QTest::keyClicks(window.TextFirstName, QStringLiteral("Nora"));
    QTest::keyClicks(window.TextLastName, QStringLiteral("Ohnetag"));
    QTest::keyClicks(window.TextAddress, QStringLiteral("Erste 1"));
    for (const char *street : { "Zweite 2", "Dritte 3" }) {
        clickToolbar(window, "new_address");
        QTest::keyClicks(window.TextAddress, QLatin1String(street));
    }
    ASSERT_EQ(window.TabStrip1->count(), 3);
    QTest::mouseClick(window.ButtonApply, Qt::LeftButton); // "Übernehmen"
    QTest::mouseClick(window.ButtonApply, Qt::LeftButton);
    QTest::mouseClick(window.ButtonSave, Qt::LeftButton);
    EXPECT_FALSE(dialogs.texts().contains(BirthdayQuestion))
        << dialogs.texts().join(u'|').toStdString();
    EXPECT_FALSE(window.isVisible());

    records::ReadAddressFile(records::CurrentAddressFile);
    QStringList streets;
    for (int i = 1; i <= records::upperBound(AddressRecords); ++i) {
        if (AddressRecords.at(i).LastName == QLatin1String("Ohnetag")) {
            streets << AddressRecords.at(i).Street;
            EXPECT_FALSE(addresses::hasBirthday(AddressRecords.at(i).Birthday));
        }
    }
    streets.sort();
    EXPECT_EQ(streets, (QStringList { "Dritte 3", "Erste 1", "Zweite 2" }));
    addresses::CurrentAddressIndex = indexOf("Nora", "Ohnetag");
    addresses::AdressInput again;
    EXPECT_EQ(again.TabStrip1->count(), 3);
}

namespace {

const QString NameQuestion
    = QStringLiteral("Name(n) geändert. Änderungen für alle Adressen dieser Person übernehmen?");

// Anna Lind with the addresses "Ring 1" (shown) and "Weg 2", born 2 April 1980, and Karl Olsen.
void loadAnnaWithTwoAddresses()
{
    prepareFolder(QStringLiteral("addresstoolbar"));
    records::AddressRecord shown = person("Anna", "Lind", day(1980, 4, 2), "Privat");
    shown.Street = QStringLiteral("Ring 1");
    records::AddressRecord other = shown;
    other.Street = QStringLiteral("Weg 2");
    other.Category = QStringLiteral("Firma");
    load({ shown, other, person("Karl", "Olsen") });
    addresses::AddBirthdayEvents();
    for (int i = 1; i <= records::upperBound(AddressRecords); ++i) {
        if (AddressRecords.at(i).Street == QLatin1String("Ring 1"))
            addresses::CurrentAddressIndex = i;
    }
}

// A click on a toolbar button or, for "O" (Karl Olsen), on the letter index.
void clickMove(addresses::AdressInput &window, const char *key)
{
    if (QLatin1String(key) == QLatin1String("O")) {
        ASSERT_TRUE(window.Navigation[15]->isEnabled());
        QTest::mouseClick(window.Navigation[15], Qt::LeftButton);
    } else {
        clickToolbar(window, key);
    }
}

// The keys whose click stores the shown address before it shows or makes another.
const char *const MovingKeys[] = { "back", "forward", "new_address", "copy_address", "copy_person",
    "paste_address", "new_person", "paste_person", "O" };

// The paste buttons are enabled by a copy made in the window: one made before anything is
// changed asks nothing.
void copyFirstForAPaste(addresses::AdressInput &window, const char *key)
{
    if (QLatin1String(key).startsWith(QLatin1String("paste")))
        clickToolbar(window, "copy_address");
}

} // namespace

// Every way the editor stores the shown address before it shows or makes another (the
// toolbar's moves, copies and pastes, the letter index) asks for a changed birthday or name
// of a person with several addresses as "Speichern" does, so that no click parts a person
// without a word: "Ja" gives it to every address, "Nein" to the shown one alone.
TEST_F(AddressWindow, AToolbarClickAsksForAChangedBirthdayAsASaveDoes)
{
    using Window = addresses::AdressInput;
    const platform::OleDate yearless = day(100, 4, 2);
    struct Case
    {
        const char *key;
        ui::Answer answer;
    };
    std::vector<Case> cases;
    for (const char *key : MovingKeys)
        cases.push_back({ key, ui::Answer::Yes });
    cases.push_back({ "forward", ui::Answer::No });
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.answer == ui::Answer::Yes ? " Ja" : " Nein"));
        loadAnnaWithTwoAddresses();
        dialogs.clear();
        Window window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_EQ(window.TabStrip1->count(), 2);
        copyFirstForAPaste(window, c.key);
        clickBox(window.CheckYear);
        dialogs.answers.push_back(c.answer);
        clickMove(window, c.key);
        EXPECT_EQ(dialogs.texts().count(BirthdayQuestion), 1);
        QTest::mouseClick(window.ButtonSave, Qt::LeftButton);
        EXPECT_EQ(dialogs.texts().count(BirthdayQuestion), 1);
        ASSERT_FALSE(window.isVisible());

        const QMap<QString, platform::OleDate> saved = annasBirthdaysInFile();
        EXPECT_EQ(
            platform::isoDate(saved.value(QStringLiteral("Ring 1"))), platform::isoDate(yearless));
        EXPECT_EQ(platform::isoDate(saved.value(QStringLiteral("Weg 2"))),
            platform::isoDate(c.answer == ui::Answer::Yes ? yearless : day(1980, 4, 2)));
        addresses::CurrentAddressIndex = indexOf("Anna", "Lind");
        Window again;
        int annas = 0;
        for (int i = 1; i <= records::upperBound(AddressRecords); ++i)
            annas += AddressRecords.at(i).FirstName == QLatin1String("Anna") ? 1 : 0;
        EXPECT_EQ(again.TabStrip1->count(), c.answer == ui::Answer::Yes ? annas : 1);
    }
}

// "Abbrechen" at the question of a toolbar click or a letter stores nothing: the window
// stays on the shown address with the form as it was, and no address of the person moved.
TEST_F(AddressWindow, CancelAtAToolbarClicksQuestionStaysWithTheForm)
{
    for (const char *key : MovingKeys) {
        SCOPED_TRACE(key);
        loadAnnaWithTwoAddresses();
        const QByteArray file = testsupport::readBytes(records::CurrentAddressFile);
        dialogs.clear();
        addresses::AdressInput window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        copyFirstForAPaste(window, key);
        clickBox(window.CheckYear);
        dialogs.answers.push_back(ui::Answer::Cancel);
        clickMove(window, key);

        EXPECT_EQ(dialogs.texts().count(BirthdayQuestion), 1);
        EXPECT_EQ(window.TextFirstName->text(), QStringLiteral("Anna"));
        EXPECT_EQ(window.TextAddress->text(), QStringLiteral("Ring 1"));
        EXPECT_TRUE(window.CheckYear->isChecked());
        EXPECT_EQ(window.TabStrip1->count(), 2);
        EXPECT_EQ(window.TabStrip1->currentIndex(), 0);
        int annas = 0;
        for (int i = 1; i <= records::upperBound(AddressRecords); ++i) {
            const records::AddressRecord &a = AddressRecords.at(i);
            EXPECT_EQ(platform::isoDate(a.Birthday),
                platform::isoDate(
                    a.FirstName == QLatin1String("Anna") ? day(1980, 4, 2) : platform::NoDate))
                << i;
            annas += a.FirstName == QLatin1String("Anna") ? 1 : 0;
        }
        EXPECT_EQ(annas, 2);
        window.close();
        EXPECT_EQ(testsupport::readBytes(records::CurrentAddressFile), file);
    }
}

// A name typed for a person of two addresses is asked for at the click on "nächste Person"
// as at a save; "Ja" renames both addresses, and the person stays one.
TEST_F(AddressWindow, AToolbarClickAsksForAChangedName)
{
    loadAnnaWithTwoAddresses();
    addresses::AdressInput window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(window.TextLastName, Qt::LeftButton);
    QTest::keyClick(window.TextLastName, Qt::Key_End);
    QTest::keyClicks(window.TextLastName, QStringLiteral("ner"));
    dialogs.answers.push_back(ui::Answer::Yes);
    clickToolbar(window, "forward");
    EXPECT_EQ(dialogs.texts().count(NameQuestion), 1);
    EXPECT_EQ(window.TextFirstName->text(), QStringLiteral("Karl"));
    QTest::mouseClick(window.ButtonSave, Qt::LeftButton);
    ASSERT_FALSE(window.isVisible());

    records::ReadAddressFile(records::CurrentAddressFile);
    QStringList names;
    for (int i = 1; i <= records::upperBound(AddressRecords); ++i) {
        const records::AddressRecord &a = AddressRecords.at(i);
        if (a.FirstName == QLatin1String("Anna"))
            names << a.LastName + u'|' + a.Street;
    }
    names.sort();
    EXPECT_EQ(names, (QStringList { "Lindner|Ring 1", "Lindner|Weg 2" }));
    addresses::CurrentAddressIndex = indexOf("Anna", "Lindner");
    addresses::AdressInput again;
    EXPECT_EQ(again.TabStrip1->count(), 2);
}

// A pipe or a folder picked as the person's picture is there, but no picture to read: said
// with the reason, not "Bild existiert nicht", and the picture stays; only where nothing is
// at the name is it missing.
TEST_F(AddressWindow, APipeOrAFolderPickedAsThePictureIsSaidWithTheReason)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("addresspicture"));
    addresses::CurrentAddressIndex = indexOf("Karl", "Olsen");
    const QString before = AddressRecords[addresses::CurrentAddressIndex].ImagePath;
    QStringList picks;
    QStringList expected;
    for (const testsupport::NoFile kind : testsupport::EveryNoFile) {
        picks << folder + u'/' + QLatin1String(testsupport::nameOf(kind)) + QStringLiteral(".jpg");
        ASSERT_TRUE(testsupport::makeNoFile(kind, picks.last()));
        expected << testsupport::cannotBeReadText(kind, picks.last());
    }
    picks << folder + QStringLiteral("/fehlt.jpg");
    expected << QStringLiteral("Bild existiert nicht: ") + picks.last();
    auto &dialog = addresses::AdressInput::pictureDialog();
    const auto previous = dialog;
    dialog = [&picks](QWidget *, const QString &) -> std::optional<QString> {
        return picks.takeFirst();
    };
    {
        addresses::AdressInput window;
        window.show();
        auto *change = child<QPushButton>(&window, "ButtonChangePicture");
        ASSERT_NE(change, nullptr);
        for (qsizetype i = 0; i < expected.size(); ++i)
            QTest::mouseClick(change, Qt::LeftButton);
        window.close();
    }
    dialog = previous;
    EXPECT_EQ(dialogs.texts().join(u'|').toStdString(), expected.join(u'|').toStdString());
    EXPECT_EQ(AddressRecords[addresses::CurrentAddressIndex].ImagePath, before);
}

// A birthday typed is taken whole before a click on the toolbar or the letter index acts: a
// date that cannot be is said, and the window stays on the person with the birthday it had.
// "31" typed first made 31.04. of the month shown (31.04.1980 became 31.05.1980's "31"), which
// the click then stored without a word.
TEST_F(AddressWindow, ABirthdayHalfTypedIsNeitherStoredNorLeftByAToolbarClick)
{
    for (const char *key : { "back", "forward", "new_address", "copy_person", "new_person", "O" }) {
        SCOPED_TRACE(key);
        loadAnnaWithTwoAddresses();
        dialogs.clear();
        addresses::AdressInput window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const int shown = addresses::CurrentAddressIndex;
        QLineEdit *line = window.DTPicker1->findChild<QLineEdit *>();
        ASSERT_NE(line, nullptr);
        QApplication::setActiveWindow(&window);
        QTest::mouseClick(line, Qt::LeftButton, {}, line->rect().center());
        QTest::keyClick(window.DTPicker1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(window.DTPicker1, QStringLiteral("31"));
        // Nothing follows the part typed so far.
        EXPECT_EQ(window.DTPicker1->date(), QDate(1980, 4, 2));
        QTest::keyClicks(window.DTPicker1, QStringLiteral(".04.1980"));
        clickMove(window, key);
        // Back in the field, its text chosen whole, once the click is over.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return window.DTPicker1->hasFocus() && line->selectedText() == line->text(); },
            5000));
        EXPECT_EQ(dialogs.texts(),
            QStringList { QStringLiteral("Den 31.04.1980 gibt es nicht. Der April 1980 hat nur 30 "
                                         "Tage.\r\nDas Datum bleibt der 02.04.1980.") });
        EXPECT_EQ(addresses::CurrentAddressIndex, shown);
        EXPECT_EQ(window.TextLastName->text(), QStringLiteral("Lind"));
        EXPECT_EQ(window.DTPicker1->date(), QDate(1980, 4, 2));
        QTest::mouseClick(window.ButtonSave, Qt::LeftButton);
        ASSERT_FALSE(window.isVisible());
        const QMap<QString, platform::OleDate> saved = annasBirthdaysInFile();
        EXPECT_EQ(platform::isoDate(saved.value(QStringLiteral("Ring 1"))),
            platform::isoDate(day(1980, 4, 2)));
    }
}
