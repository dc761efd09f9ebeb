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
#include "mainwindow/neweventrecord.h"
#include "platform/messages.h"
#include "settings/optionsform_ui.h"
#include "windowtesting.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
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

// The appointment entry starts at midnight, and its duration is typed before its times ("1234"
// is 12:34 in a time box), so that every duration typed fits the day: one beyond 23:59 is
// cut to fit, as it should be.
void openEventInput(const Check &check)
{
    const platform::OleDate preset = mainwindow::NewEntryTime;
    mainwindow::NewEntryTime = 1; // none: 00:00
    editing::Event_Input window;
    mainwindow::NewEntryTime = preset;
    window.show();
    check(&window);
}

// The diary's editor is modal: it is checked while it runs, then cancelled.
void openDiaryEditor(const Check &check)
{
    const QString mode = diary::EntryEditMode;
    diary::EntryEditMode = QStringLiteral("diary");
    EXPECT_TRUE(testsupport::checkModal([] { diary::showDiaryNoteInput(nullptr); }, check))
        << "the editor was not shown";
    diary::EntryEditMode = mode;
}

const QList<BoxWindow> &boxWindows()
{
    static const QList<BoxWindow> windows {
        { "EventInput", openEventInput,
            { "ComboAlarm", "ComboDuration", "ComboStartTime", "ComboEndTime" } },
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
    testsupport::WindowData data;
    ui::ScopedScriptedDialogs dialogs;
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
