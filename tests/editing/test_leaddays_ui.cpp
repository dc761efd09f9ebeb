// The lead days typed into the quick entries: "99999999999" and Return in "Geburtstage
// eingeben" saved the birthday with no lead day at all, without a word.

#include "editingtesting.h"

#include "editing/quickentry_ui.h"
#include "settings/languagetables.h"
#include "settings/settings.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

using namespace editing;
using namespace editingtesting;

namespace {

class QuickEntryLeadDays : public CalendarFixture
{
protected:
    void SetUp() override
    {
        CalendarFixture::SetUp();
        settings::EventCategories = { { QStringLiteral("Nicht abgelegt"), 0, 1, 0, QString(), 0 } };
        settings::EventTexts[0] = QStringLiteral("Termin: %1");
        settings::EventTextExamples[0] = QStringLiteral("Termin: Zahnarzt");
        settings::EventTextCount = 1;
        settings::BirthdayTexts[0] = QStringLiteral("%1 hat Geburtstag");
        settings::BirthdayTextExamples[0] = QStringLiteral("Anna hat Geburtstag");
        settings::BirthdayTextCount = 1;
        settings::SettingEventRecentTexts.clear();
        settings::SettingDefaultDaysBefore = 3;
    }
};

struct Window
{
    const char *name;
    std::function<std::unique_ptr<QDialog>()> make;
    const char *text; // typed into the box that has the focus as the window opens
};

} // namespace

// As a user types it: the text as the window opens, then a click into the lead days, all of
// it chosen, the count, Return. The window says the range and stays open with the box's text
// chosen; nothing is stored. A count in range typed over it is then stored with the record.
TEST_F(QuickEntryLeadDays, ACountBeyondWhatARecordKeepsIsSaidAndNothingStored)
{
    const Window windows[] = {
        { "Birthday_Input", [] { return std::make_unique<Birthday_Input>(); }, "Bea" },
        { "Event_Input", [] { return std::make_unique<Event_Input>(); }, "Zahnarzt" },
    };
    for (const Window &w : windows) {
        SCOPED_TRACE(w.name);
        dialogs.clear();
        const std::unique_ptr<QDialog> dialog = w.make();
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(w.text));
        auto *days = dialog->findChild<QLineEdit *>(QStringLiteral("TextDaysBefore"));
        ASSERT_NE(days, nullptr);
        QTest::mouseClick(days, Qt::LeftButton);
        QTest::keyClick(days, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("99999999999"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialogs.texts(), QStringList { "Bitte eine Zahl von 0 bis 32767 eingeben." });
        ASSERT_FALSE(dialogs.messages.isEmpty());
        EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Tage vorher anzeigen"));
        EXPECT_EQ(QApplication::focusWidget(), days);
        EXPECT_EQ(days->selectedText(), QStringLiteral("99999999999"));
        EXPECT_EQ(records::upperBound(CalendarRecords), 0);

        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("32767"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialogs.messages.size(), 1);
        ASSERT_EQ(records::upperBound(CalendarRecords), 1);
        EXPECT_EQ(CalendarRecords.at(1).DaysBefore, 32767);
        EXPECT_TRUE(CalendarRecords.at(1).Text.contains(QString::fromLatin1(w.text)));
        CalendarRecords = QList<CalendarRecord>(1);
    }
}

// The appointment entry's alarm box, typed the same way: minutes beyond what the alarm keeps
// are said and nothing is stored; the largest it keeps is stored with the record and stays
// the preset of the next entry.
TEST_F(QuickEntryLeadDays, AlarmMinutesBeyondTheRangeAreSaidAndNothingStored)
{
    Event_Input dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Zahnarzt"));
    auto *alarm = dialog.findChild<QComboBox *>(QStringLiteral("ComboAlarm"));
    ASSERT_TRUE(alarm && alarm->lineEdit());
    QTest::mouseClick(alarm->lineEdit(), Qt::LeftButton);
    QTest::keyClick(alarm->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("99999999999"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialogs.texts(), QStringList { "Bitte eine Zahl von 0 bis 32767 eingeben." });
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Alarm"));
    // An editable list box keeps the focus itself and hands the keys to its line.
    EXPECT_EQ(QApplication::focusWidget(), alarm);
    EXPECT_EQ(alarm->lineEdit()->selectedText(), QStringLiteral("99999999999"));
    EXPECT_EQ(records::upperBound(CalendarRecords), 0);

    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("32767"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(records::upperBound(CalendarRecords), 1);
    EXPECT_EQ(CalendarRecords.at(1).AlarmBefore, 32767);
    EXPECT_EQ(settings::SettingEventInputAlarm, 32767);
}
