// What the address editor keeps: a birthday on 29 February with and without a year, and
// addresses that hold nothing typed, through the editor, the file and a reload.

#include "addresses/addressbook.h"
#include "addresses/addresseditor.h"
#include "addresses/addressinput_ui.h"
#include "addresstesting.h"
#include "compute/dateformats.h"
#include "datefieldinput.h"
#include "platform/messages.h"
#include "settings/languagetables.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace addresstesting;
using addresses::AddressEditor;
using records::AddressRecord;
using records::AddressRecords;

static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

class Entries : public testing::Test
{
protected:
    void SetUp() override
    {
        prepareFolder(QStringLiteral("entries"));
        settings::PhoneLabels = { "Privat", "Geschäft", "Handy", "E-mail", "Fax" };
        settings::SettingDefaultAddressCategory = QStringLiteral("Nicht abgelegt");
        addresses::ClipboardFilled = false;
        AddressRecord anna = person("Anna", "Lind", day(1980, 4, 2));
        anna.Street = QStringLiteral("Ring 1");
        AddressRecord annaWork = anna;
        annaWork.Street = QStringLiteral("Weg 2");
        AddressRecord karl = person("Karl", "Olsen");
        karl.Street = QStringLiteral("K 1");
        load({ anna, annaWork, karl });
        addresses::AddBirthdayEvents();
        fileBefore = testsupport::readBytes(records::CurrentAddressFile);
    }

    void openOn(const QString &first, const QString &street)
    {
        for (int i = 1; i <= records::upperBound(AddressRecords); ++i) {
            if (AddressRecords[i].FirstName == first && AddressRecords[i].Street == street)
                addresses::CurrentAddressIndex = i;
        }
        editor.open();
    }

    // "first last|street|birthday" of every address in the file, sorted.
    static QStringList fileLines()
    {
        records::ReadAddressFile(records::CurrentAddressFile);
        QStringList lines;
        for (int i = 1; i <= records::upperBound(AddressRecords); ++i) {
            const AddressRecord &a = AddressRecords.at(i);
            lines << a.FirstName + u' ' + a.LastName + u'|' + a.Street + u'|'
                    + (addresses::hasBirthday(a.Birthday) ? platform::isoDate(a.Birthday)
                                                          : QString());
        }
        lines.sort();
        return lines;
    }

    // The window on Karl, who has no birthday yet, in front, with a birthday "ohne Jahr".
    static std::unique_ptr<addresses::AdressInput> windowWithoutYear()
    {
        compute::DateFormat = QStringLiteral("dd.MM.yyyy");
        compute::DayMonthFormat = QStringLiteral("dd.MM.");
        addresses::CurrentAddressIndex = indexOf("Karl", "Olsen");
        auto window = std::make_unique<addresses::AdressInput>();
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->CheckBirthday->setChecked(true);
        window->CheckYear->setChecked(true);
        return window;
    }

    ui::ScopedScriptedDialogs dialogs;
    AddressEditor editor;
    QByteArray fileBefore;
};

struct Action
{
    const char *name;
    std::function<void(AddressEditor &)> run;
};

void PrintTo(const Action &action, std::ostream *os)
{
    *os << action.name;
}

class YearlessLeapDay : public Entries, public testing::WithParamInterface<Action>
{
};

} // namespace

// The year 100 that marks a birthday without a year has no 29 February: every action that
// stores the shown address refuses it with the reason and stores nothing.
TEST_P(YearlessLeapDay, IsRefusedByEveryActionThatStores)
{
    addresses::ClipboardFilled = true;
    addresses::ClipboardAddress = AddressRecords.at(indexOf("Karl", "Olsen"));
    openOn("Anna", "Ring 1");
    const QList<AddressRecord> before = AddressRecords;
    editor.form.birthdayTicked = true;
    editor.form.yearless = true;
    editor.form.picker = day(2000, 2, 29);
    GetParam().run(editor);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.first().text.contains(QStringLiteral("29. Februar")));
    EXPECT_TRUE(dialogs.messages.first().text.contains(QStringLiteral("Geburtsjahr")));
    // Still on the address, with the day shown; nothing in memory or in the file changed.
    EXPECT_EQ(editor.form.firstName, QStringLiteral("Anna"));
    EXPECT_EQ(platform::Day(editor.form.picker), 29);
    ASSERT_EQ(AddressRecords.size(), before.size());
    for (int i = 1; i < before.size(); ++i)
        EXPECT_EQ(AddressRecords.at(i).Birthday, before.at(i).Birthday);
    EXPECT_EQ(testsupport::readBytes(records::CurrentAddressFile), fileBefore);
}

INSTANTIATE_TEST_SUITE_P(Actions, YearlessLeapDay,
    testing::Values(Action { "Speichern", [](AddressEditor &e) { e.save(true); } },
        Action { "Übernehmen", [](AddressEditor &e) { e.save(false); } },
        Action { "Reiter", [](AddressEditor &e) { e.selectTab(1); } },
        Action { "vorherige Person", [](AddressEditor &e) { e.previousPerson(); } },
        Action { "nächste Person", [](AddressEditor &e) { e.nextPerson(); } },
        Action { "neue Adresse", [](AddressEditor &e) { e.addAddressToPerson(); } },
        Action { "kopieren", [](AddressEditor &e) { EXPECT_FALSE(e.copyAddress()); } },
        Action { "Adresse einfügen", [](AddressEditor &e) { e.pasteAddress(); } },
        Action { "Neue Person", [](AddressEditor &e) { e.newPerson(); } },
        Action { "Person einfügen", [](AddressEditor &e) { e.pastePerson(); } },
        Action { "Buchstabe", [](AddressEditor &e) { e.jumpToLetter(11); } }));

TEST_F(Entries, TwentyNinthOfFebruaryWithAYearIsKeptThroughTheFile)
{
    openOn("Karl", "K 1");
    editor.form.birthdayTicked = true;
    editor.form.yearless = false;
    editor.form.picker = day(1984, 2, 29);
    ASSERT_EQ(editor.save(true), AddressEditor::SaveResult::Saved);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(testsupport::readBytes(records::CurrentAddressFile).contains("1984-02-29"));
    EXPECT_EQ(fileLines(),
        (QStringList { "Anna Lind|Ring 1|1980-04-02", "Anna Lind|Weg 2|1980-04-02",
            "Karl Olsen|K 1|1984-02-29" }));

    // Opened again after the reload: the same day, with its year.
    addresses::CurrentAddressIndex = indexOf("Karl", "Olsen");
    AddressEditor again;
    again.open();
    EXPECT_TRUE(again.form.birthdayTicked);
    EXPECT_FALSE(again.form.yearless);
    EXPECT_EQ(platform::isoDate(again.form.picker), QStringLiteral("1984-02-29"));

    // Without a year the 28th and 1 March stay what they are.
    again.form.yearless = true;
    again.form.picker = day(2000, 3, 1);
    ASSERT_EQ(again.save(true), AddressEditor::SaveResult::Saved);
    EXPECT_TRUE(fileLines().contains(QStringLiteral("Karl Olsen|K 1|0100-03-01")));
}

TEST_F(Entries, ANewPersonWithNothingTypedIsNotStored)
{
    openOn("Anna", "Ring 1");
    editor.newPerson();
    // Back from the new person to the last one, as if it had been stored behind it.
    editor.previousPerson();
    EXPECT_EQ(editor.form.firstName, QStringLiteral("Karl"));
    editor.newPerson();
    editor.form.category = QStringLiteral("Familie");
    editor.nextPerson();
    EXPECT_EQ(dialogs.texts(), QStringList { "Letzte Person erreicht" });
    editor.jumpToLetter(1);
    editor.newPerson();
    ASSERT_EQ(editor.save(true), AddressEditor::SaveResult::Saved);
    // Not even asked whether to store a person without names.
    EXPECT_EQ(dialogs.messages.size(), 1) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(editor.savedId(), 0);
    EXPECT_EQ(fileLines(),
        (QStringList {
            "Anna Lind|Ring 1|1980-04-02", "Anna Lind|Weg 2|1980-04-02", "Karl Olsen|K 1|" }));

    // "Übernehmen" on it keeps the window on a new, unstored person.
    addresses::CurrentAddressIndex = 0;
    AddressEditor fresh;
    fresh.open();
    ASSERT_EQ(fresh.save(false), AddressEditor::SaveResult::Saved);
    EXPECT_EQ(fresh.form.caption, QStringLiteral("Neuen Geburtstag/Adresse eingeben"));
    EXPECT_EQ(fileLines().size(), 3);

    // One thing typed is enough to keep it.
    addresses::CurrentAddressIndex = 0;
    AddressEditor some;
    some.open();
    some.form.numbers[2] = QStringLiteral("0171 123");
    some.previousPerson();
    ASSERT_EQ(some.save(true), AddressEditor::SaveResult::Saved);
    EXPECT_EQ(fileLines().size(), 4);
}

TEST_F(Entries, AnEmptyNewAddressOfAPersonIsNotStored)
{
    openOn("Anna", "Ring 1");
    ASSERT_EQ(editor.tabRecords().size(), 2);
    editor.addAddressToPerson();
    EXPECT_EQ(editor.tabRecords().size(), 3);
    EXPECT_EQ(editor.currentTab(), 2);
    // Leaving it by another tab drops it, and the tab chosen is shown.
    ASSERT_TRUE(editor.selectTab(1));
    EXPECT_EQ(editor.tabRecords().size(), 2);
    EXPECT_EQ(editor.form.street, QStringLiteral("Weg 2"));
    EXPECT_EQ(editor.currentTab(), 1);

    // Saved while shown, it is left out as well; one with a field of its own is kept.
    editor.addAddressToPerson();
    ASSERT_EQ(editor.save(false), AddressEditor::SaveResult::Saved);
    EXPECT_EQ(fileLines().size(), 3);
    openOn("Anna", "Ring 1");
    editor.addAddressToPerson();
    editor.form.city = QStringLiteral("Köln");
    ASSERT_EQ(editor.save(true), AddressEditor::SaveResult::Saved);
    EXPECT_EQ(fileLines(),
        (QStringList { "Anna Lind|Ring 1|1980-04-02", "Anna Lind|Weg 2|1980-04-02",
            "Anna Lind||1980-04-02", "Karl Olsen|K 1|" }));

    // An address read from the file is never dropped for being empty.
    openOn("Anna", "Ring 1");
    editor.form.street.clear();
    ASSERT_TRUE(editor.selectTab(1));
    ASSERT_EQ(editor.save(true), AddressEditor::SaveResult::Saved);
    EXPECT_EQ(fileLines().size(), 4);
}

// The window as the user drives it: the birthday typed into the picker, "ohne Jahr" ticked.
TEST_F(Entries, TheWindowTakesTheTypedBirthdayOrSaysWhy)
{
    const std::unique_ptr<addresses::AdressInput> shown = windowWithoutYear();
    addresses::AdressInput &window = *shown;
    auto type = [&](const char *keys) {
        window.DTPicker1->setFocus(Qt::TabFocusReason);
        window.DTPicker1->setSelectedSection(QDateTimeEdit::DaySection);
        QTest::keyClicks(window.DTPicker1, QString::fromLatin1(keys));
        window.TextLastName->setFocus(Qt::TabFocusReason);
    };
    type("29.02.");
    EXPECT_EQ(window.DTPicker1->date().month(), 2);
    EXPECT_EQ(window.DTPicker1->date().day(), 29);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    window.ButtonSave->click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.first().text.contains(QStringLiteral("Geburtsjahr")));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(testsupport::readBytes(records::CurrentAddressFile), fileBefore);

    // With its year it is stored as typed, day first, with and without separators.
    window.CheckYear->setChecked(false);
    type("29021984");
    EXPECT_EQ(window.DTPicker1->date(), QDate(1984, 2, 29));
    type("29.02.1988");
    EXPECT_EQ(window.DTPicker1->date(), QDate(1988, 2, 29));
    window.ButtonSave->click();
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(fileLines().contains(QStringLiteral("Karl Olsen|K 1|1988-02-29")));
}

namespace {

using datefieldinput::WayIn;

// A birthday without its year typed in the form the field shows ("dd.MM."), wherever the
// cursor was put.
struct YearlessTyping
{
    WayIn way;
    const char *keys;
    const char *stored;
};

void PrintTo(const YearlessTyping &c, std::ostream *os)
{
    *os << datefieldinput::name(c.way) << ": " << c.keys;
}

class YearlessBirthdayTyped : public Entries, public testing::WithParamInterface<YearlessTyping>
{
};

std::vector<YearlessTyping> yearlessTypings()
{
    std::vector<YearlessTyping> cases;
    for (const WayIn way : { WayIn::ClickDay, WayIn::ClickMonth, WayIn::ClickBehindText,
             WayIn::SelectAll, WayIn::Tab, WayIn::ShiftTab }) {
        cases.push_back({ way, "15.05.", "0100-05-15" });
        cases.push_back({ way, "1.5.", "0100-05-01" });
    }
    cases.push_back({ WayIn::ClickDay, "20", "0100-06-20" });
    cases.push_back({ WayIn::ClickMonth, "11", "0100-11-16" });
    return cases;
}

} // namespace

TEST_P(YearlessBirthdayTyped, IsStoredAsTyped)
{
    const std::unique_ptr<addresses::AdressInput> shown = windowWithoutYear();
    addresses::AdressInput &window = *shown;
    window.DTPicker1->setDate(QDate(2000, 6, 16));
    ASSERT_EQ(datefieldinput::lineOf(window.DTPicker1)->text(), QStringLiteral("16.06."));
    datefieldinput::enter(window.DTPicker1, GetParam().way);
    datefieldinput::type(QString::fromLatin1(GetParam().keys), datefieldinput::Keys::Main);
    datefieldinput::tabAway(window.DTPicker1);
    QTest::mouseClick(window.ButtonSave, Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_TRUE(fileLines().contains(QStringLiteral("Karl Olsen|K 1|") + GetParam().stored))
        << fileLines().join(u',').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Window, YearlessBirthdayTyped, testing::ValuesIn(yearlessTypings()));

TEST_F(Entries, TheWindowDropsAnEmptyNewAddressTabWhenLeft)
{
    addresses::CurrentAddressIndex = indexOf("Anna", "Lind");
    addresses::AdressInput window;
    ASSERT_EQ(window.TabStrip1->count(), 2);
    window.toolbarClick(QStringLiteral("new_address"));
    ASSERT_EQ(window.TabStrip1->count(), 3);
    EXPECT_EQ(window.TabStrip1->currentIndex(), 2);
    window.TabStrip1->setCurrentIndex(1);
    EXPECT_EQ(window.TabStrip1->count(), 2);
    EXPECT_EQ(window.TabStrip1->currentIndex(), 1);
    EXPECT_EQ(window.TextAddress->text(), QStringLiteral("Weg 2"));
    window.ButtonSave->click();
    EXPECT_EQ(fileLines().size(), 3);
}
