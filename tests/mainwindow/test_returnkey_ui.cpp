// Return in every dialog of the program presses the dialog's default button, whatever has the
// focus as the dialog opens (a tab strip, a list, a text field) and whichever button has the
// focus after Tab: never a "..." whose chooser would open, never another button. Space still
// presses the button that has the focus. A dialog without a default button takes Return for
// none.
//
// The buttons' own work is cut off while the keys are pressed: what counts is which button
// the key pressed.

#include "actions/colourdayset_ui.h"
#include "addresses/addressdialogs_ui.h"
#include "addresses/addressinput_ui.h"
#include "astro/astroform_ui.h"
#include "diary/dialogs_ui.h"
#include "diary/diary.h"
#include "diary/diaryexport_ui.h"
#include "editing/exceptions_ui.h"
#include "editing/linkwizard_ui.h"
#include "editing/newentrychooser_ui.h"
#include "editing/quickentry_ui.h"
#include "editing/recorddetails_ui.h"
#include "exchange/addressmerge_ui.h"
#include "exchange/birthdaycsv_ui.h"
#include "exchange/csvimport_ui.h"
#include "exchange/exportdialogs_ui.h"
#include "exchange/palmimport_ui.h"
#include "mainwindow/additionalfiles_ui.h"
#include "mainwindow/alarmform_ui.h"
#include "mainwindow/countdown_ui.h"
#include "mainwindow/oldevents_ui.h"
#include "platform/messages.h"
#include "settings/backup_ui.h"
#include "settings/optionsform_ui.h"
#include "windowtesting.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <functional>

#include <gtest/gtest.h>

namespace {

using Check = std::function<void(QDialog *)>;

struct DialogCase
{
    const char *name;
    std::function<void(const Check &)> open;
    // The caption of the button that Return presses; nullptr for none.
    const char *returnButton;
};

void PrintTo(const DialogCase &c, std::ostream *os)
{
    *os << c.name;
}

// A dialog the test makes and shows itself.
template <typename T, typename... Args> std::function<void(const Check &)> built(Args... args)
{
    return [args...](const Check &check) {
        T dialog(args...);
        check(&dialog);
    };
}

// A dialog that a command opens and runs: checked once it is shown, then cancelled.
std::function<void(const Check &)> runBy(std::function<void()> command)
{
    return [command](const Check &check) {
        EXPECT_TRUE(testsupport::checkModal(command, check)) << "the dialog was not shown";
    };
}

const std::vector<DialogCase> &dialogs()
{
    static const std::vector<DialogCase> all {
        { "Exceptions", built<editing::Exceptions>(), "OK" },
        { "EventInput", built<editing::Event_Input>(), "OK" },
        { "ToDoInput", built<editing::ToDo_Input>(), "OK" },
        { "BirthdayInput", built<editing::Birthday_Input>(), "Speichern" },
        { "NewRecordType", built<editing::Select_new_record_type>(), "OK" },
        { "RecordDetails", built<editing::Record_Details>(), "Speichern" },
        { "LinkWizard", built<editing::LinkWizard>(), "OK" },
        { "SpecialDays", built<actions::Add_Delete_SpecialDays>(1), nullptr },
        { "SpecialDaysRange", runBy([] {
             actions::Add_Delete_SpecialDays days(1);
             days.show();
             days.findChild<QPushButton *>(QStringLiteral("ButtonAdd"))->click();
         }),
            "Hinzufügen" },
        { "AlarmWindow", built<mainwindow::AlarmForm>(), "OK" },
        { "OldEvents", built<mainwindow::OldEvents>(nullptr), "OK" },
        { "AdditionalFiles",
            built<mainwindow::AdditionalFilesForm>(QStringList { QStringLiteral("/tmp/a.cvk") }),
            "OK" },
        { "CountdownNotification", built<mainwindow::TimerNotification>(), "OK" },
        { "CountdownText", built<mainwindow::TimerSetText>(), "OK" },
        { "CountdownSound", built<mainwindow::TimerSetSound>(), "OK" },
        { "AddressMerge", built<exchange::ImportZTAddresses>(), "Importieren" },
        { "BirthdayCsv", built<exchange::Import_Birthday_csv>(), "Import" },
        { "CsvFieldSelect", built<exchange::FieldSelect>(), "OK" },
        { "CsvImport", built<exchange::CSV_Import>(), "Import" },
        { "IcalExport", built<exchange::IcalExportDialog>(), "Abbrechen" },
        { "AddressExport", built<exchange::CsvExportDialog>(), "Exportieren" },
        { "Outlook",
            built<exchange::OutlookDialog>(QStringLiteral("Adressen aus Outlook importieren"),
                exchange::OutlookDialog::Run(), nullptr),
            nullptr },
        { "PalmImport", built<exchange::PalmImportForm>(), "Importieren" },
        { "Options", built<settings::OptionsForm>(), "OK" },
        { "Backup", built<settings::Directory_Select>(nullptr, std::function<QStringList()>()),
            "Backup ausführen" },
        { "SunAndMoon", built<astro::AstroForm>(), "Berechnen" },
        { "PasswordChange", runBy([] { diary::showPasswordChange(nullptr); }), "OK" },
        { "DateRange", runBy([] { diary::showDiaryDateDialog(nullptr); }), "Anzeigen" },
        { "DiaryExport", runBy([] { diary::showExportDiary(nullptr); }), "Exportieren" },
        { "DiaryImport", runBy([] { diary::File_import_diary_ZT_Click(nullptr); }), "Importieren" },
        { "DiaryEditor", runBy([] { diary::showDiaryNoteInput(nullptr); }), nullptr },
        { "AddressCategories", built<addresses::CategoryHandling>(), "OK" },
        { "AddressCategoryChoice", built<addresses::SelectCategory>(), "OK" },
        { "BirthdayOptions", built<addresses::BirthdayOptions>(), "OK" },
        { "AddressColumns", built<addresses::AddressColumnSelect>(), "OK" },
        { "AddressInput", built<addresses::AdressInput>(), nullptr },
    };
    return all;
}

// The push buttons of the dialog itself, each shown and able to be pressed.
QList<QPushButton *> buttonsOf(QDialog *dialog)
{
    QList<QPushButton *> buttons;
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->window() != dialog || !button->isVisible())
            continue;
        // A button waiting for a file chosen first still takes the key it is given.
        button->setEnabled(true);
        buttons << button;
    }
    return buttons;
}

QString describe(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        text += u' ' + widget->objectName();
    if (auto *button = qobject_cast<const QPushButton *>(widget))
        text += QStringLiteral(" \"%1\"").arg(button->text());
    return text;
}

class ReturnKey : public ::testing::TestWithParam<DialogCase>
{
protected:
    void SetUp() override { diary::EntryEditMode = QStringLiteral("diary"); }

    testsupport::WindowData data;
    ui::ScopedScriptedDialogs messages;
};

TEST_P(ReturnKey, PressesTheDefaultButtonAndNoOther)
{
    const DialogCase &c = GetParam();
    const QStringList expected
        = c.returnButton ? QStringList { QString::fromUtf8(c.returnButton) } : QStringList();
    bool checked = false;
    c.open([&](QDialog *dialog) {
        checked = true;
        dialog->show();
        QApplication::setActiveWindow(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        QStringList pressed;
        const QList<QPushButton *> buttons = buttonsOf(dialog);
        for (QPushButton *button : buttons) {
            QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
            QObject::connect(button, &QAbstractButton::clicked,
                [&pressed, button] { pressed << button->text(); });
        }

        // The focus as the dialog opens; a field of many lines takes Return for a new line.
        QWidget *focus = QApplication::focusWidget();
        if (!qobject_cast<QTextEdit *>(focus) && !qobject_cast<QPlainTextEdit *>(focus)) {
            QTest::keyClick(focus ? focus : dialog, Qt::Key_Return);
            EXPECT_EQ(pressed.join(u'|').toStdString(), expected.join(u'|').toStdString())
                << "focus on " << describe(focus).toStdString();
        }

        for (QPushButton *button : buttons) {
            button->setFocus(Qt::TabFocusReason);
            if (!button->hasFocus())
                continue;
            pressed.clear();
            QTest::keyClick(button, Qt::Key_Return);
            EXPECT_EQ(pressed.join(u'|').toStdString(), expected.join(u'|').toStdString())
                << "focus on " << describe(button).toStdString();
            pressed.clear();
            QTest::keyClick(button, Qt::Key_Space);
            EXPECT_EQ(pressed.join(u'|').toStdString(), button->text().toStdString())
                << "Space on " << describe(button).toStdString();
        }
    });
    EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(EveryDialog, ReturnKey, ::testing::ValuesIn(dialogs()),
    [](const ::testing::TestParamInfo<DialogCase> &info) { return info.param.name; });

} // namespace
