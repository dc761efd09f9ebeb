// Every box where a value is typed keeps what was typed: a number typed into a box that lists
// numbers (minutes, times, hours, sizes, dates) is not completed to a listed one, and neither
// is a text typed into a box that lists texts.

#include "addresses/addressdialogs_ui.h"
#include "addresses/addressinput_ui.h"
#include "astro/astroform_ui.h"
#include "diary/dialogs_ui.h"
#include "diary/diary.h"
#include "editing/linkwizard_ui.h"
#include "editing/quickentry_ui.h"
#include "editing/recorddetails_ui.h"
#include "exchange/exportdialogs_ui.h"
#include "mainwindow/alarmform_ui.h"
#include "mainwindow/reminderloop.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/messages.h"
#include "records/appstate.h"
#include "records/calendarrecord.h"
#include "records/diaryfile.h"
#include "settings/location.h"
#include "settings/optionsform_ui.h"
#include "settings/settings.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <functional>

#include <gtest/gtest.h>

namespace {

using Check = std::function<void(QWidget *)>;

// A window with the boxes in it that take numbers.
struct BoxWindow
{
    const char *name;
    std::function<void(const Check &)> open;
    QStringList numberBoxes;
};

void PrintTo(const BoxWindow &w, std::ostream *os)
{
    *os << w.name;
}

template <typename T> std::function<void(const Check &)> built()
{
    return [](const Check &check) {
        T window;
        // The sun-and-moon window has a show of its own, for its values.
        static_cast<QWidget &>(window).show();
        check(&window);
    };
}

// The diary's editor is modal: it is checked while it runs, then cancelled.
void openDiaryEditor(const Check &check)
{
    bool seen = false;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!modal)
            return;
        timer.stop();
        seen = true;
        check(modal);
        QTimer::singleShot(0, modal, [modal] { modal->reject(); });
    });
    timer.start();
    const QString mode = diary::EntryEditMode;
    diary::EntryEditMode = QStringLiteral("diary");
    diary::showDiaryNoteInput(nullptr);
    diary::EntryEditMode = mode;
    EXPECT_TRUE(seen) << "the editor was not shown";
}

const QList<BoxWindow> &boxWindows()
{
    static const QList<BoxWindow> windows {
        { "EventInput", built<editing::Event_Input>(),
            { "ComboAlarm", "ComboStartTime", "ComboEndTime", "ComboDuration" } },
        { "ToDoInput", built<editing::ToDo_Input>(), { "ComboPriority" } },
        { "BirthdayInput", built<editing::Birthday_Input>(), {} },
        { "RecordDetails", built<editing::Record_Details>(),
            { "ComboStartTime", "ComboEndTime", "ComboAlarm" } },
        { "LinkWizard", built<editing::LinkWizard>(), { "ComboDiaryDate" } },
        { "AlarmWindow", built<mainwindow::AlarmForm>(), { "ComboMinutes" } },
        { "Options", built<settings::OptionsForm>(), { "ComboDayEnd" } },
        { "DiaryEditor", openDiaryEditor, { "ComboFontSize" } },
        { "SunAndMoon", built<astro::AstroForm>(), {} },
        { "AddressInput", built<addresses::AdressInput>(), {} },
        { "AddressCategoryChoice", built<addresses::SelectCategory>(), {} },
        { "AddressExport", built<exchange::CsvExportDialog>(), {} },
    };
    return windows;
}

// Brings the box into view: the pages of tab widgets that hold it are turned to.
void showBox(QComboBox *box)
{
    for (QWidget *w = box; w && !w->isWindow(); w = w->parentWidget()) {
        if (auto *pages = qobject_cast<QStackedWidget *>(w->parentWidget()))
            pages->setCurrentWidget(w);
    }
}

// The text in the box after it was emptied and the text typed, key by key.
QString typedInto(QComboBox *box, const QString &typed)
{
    showBox(box);
    QApplication::setActiveWindow(box->window());
    QLineEdit *edit = box->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, typed);
    return box->currentText();
}

// What a completion would turn into a listed entry: the first letter of an entry, and all
// of the entry but its last letter (as far as it is ASCII, which the test's keys can type).
// For a box that lists numbers, only entries that begin with a digit.
QStringList prefixesOfEntries(const QComboBox *box, bool numbers)
{
    QStringList typed;
    for (int i = 0; i < box->count() && typed.size() < 4; ++i) {
        const QString entry = box->itemText(i);
        qsizetype ascii = 0;
        while (ascii < entry.size() && entry.at(ascii).unicode() < 128)
            ++ascii;
        const qsizetype longest = std::min(ascii, entry.size() - 1);
        if (longest < 1 || (numbers && !entry.at(0).isDigit()))
            continue;
        for (const QString &prefix : { entry.left(1), entry.left(longest) }) {
            if (!typed.contains(prefix))
                typed << prefix;
        }
    }
    return typed;
}

class TypedBoxes : public ::testing::TestWithParam<BoxWindow>
{
protected:
    void SetUp() override
    {
        records::CalendarRecords = QList<records::CalendarRecord>(2);
        records::CalendarRecords[1].Summary = QStringLiteral("Zahnarzt");
        records::CalendarRecords[1].StartDate = platform::DateSerial(2026, 3, 16);
        records::CalendarRecords[1].EndDate = records::CalendarRecords[1].StartDate;
        records::CalendarRecords[0] = records::CalendarRecords[1];
        mainwindow::AlarmRecordIndex = 1;
        mainwindow::DiaryDate = platform::DateSerial(2026, 3, 16);
        // Diary days for the link wizard's list of dates.
        records::DiaryRecords = QList<records::DiaryRecord>(3);
        records::DiaryRecords[1].EntryDate = platform::DateSerial(2026, 3, 10);
        records::DiaryRecords[2].EntryDate = platform::DateSerial(2026, 11, 2);
        records::DiaryLoaded = true;
        diary::DiaryLocked = false;
        settings::SettingPlaySound = 0;
        // Places for the lists of places.
        settings::Locations = QList<settings::LocationRecord>(3);
        settings::Locations[0].LocationName = QStringLiteral("Frankfurt (Main)");
        settings::Locations[1].LocationName = QStringLiteral("Bernau");
        settings::Locations[2].LocationName = QStringLiteral("Bern");
        settings::CityCount = 2;
    }
    void TearDown() override
    {
        records::CalendarRecords = m_calendar;
        records::DiaryRecords = m_diary;
        records::DiaryLoaded = m_diaryLoaded;
        diary::DiaryLocked = m_diaryLocked;
        mainwindow::AlarmRecordIndex = m_alarmIndex;
        mainwindow::DiaryDate = m_diaryDate;
        settings::SettingPlaySound = m_playSound;
        settings::Locations = m_locations;
        settings::CityCount = m_cityCount;
    }
    ui::ScopedScriptedDialogs dialogs;

private:
    // What the windows read, as the test found it.
    const QList<records::CalendarRecord> m_calendar = records::CalendarRecords;
    const QList<records::DiaryRecord> m_diary = records::DiaryRecords;
    const bool m_diaryLoaded = records::DiaryLoaded;
    const bool m_diaryLocked = diary::DiaryLocked;
    const qint16 m_alarmIndex = mainwindow::AlarmRecordIndex;
    const platform::OleDate m_diaryDate = mainwindow::DiaryDate;
    const qint16 m_playSound = settings::SettingPlaySound;
    const QList<settings::LocationRecord> m_locations = settings::Locations;
    const qint32 m_cityCount = settings::CityCount;
};

TEST_P(TypedBoxes, KeepWhatWasTyped)
{
    const BoxWindow &w = GetParam();
    int checkedNumberBoxes = 0;
    w.open([&](QWidget *window) {
        for (const QString &name : w.numberBoxes) {
            auto *box = window->findChild<QComboBox *>(name);
            ASSERT_NE(box, nullptr) << name.toStdString();
            ASSERT_TRUE(box->isEditable()) << name.toStdString();
            QStringList typed = prefixesOfEntries(box, true);
            // Digits that no entry begins with stay as well.
            typed << QStringLiteral("7") << QStringLiteral("1234");
            for (const QString &digits : typed)
                EXPECT_EQ(typedInto(box, digits).toStdString(), digits.toStdString())
                    << name.toStdString();
            ++checkedNumberBoxes;
        }
        // Every other box that is typed into keeps its text too.
        for (QComboBox *box : window->findChildren<QComboBox *>()) {
            if (!box->isEditable() || box->inherits("QFontComboBox")
                || w.numberBoxes.contains(box->objectName()))
                continue;
            for (const QString &text : prefixesOfEntries(box, false))
                EXPECT_EQ(typedInto(box, text).toStdString(), text.toStdString())
                    << box->objectName().toStdString();
        }
    });
    EXPECT_EQ(checkedNumberBoxes, w.numberBoxes.size());
}

INSTANTIATE_TEST_SUITE_P(EveryBoxWindow, TypedBoxes, ::testing::ValuesIn(boxWindows()),
    [](const ::testing::TestParamInfo<BoxWindow> &info) { return info.param.name; });

} // namespace
