#pragma once

// Every window of the program that holds a box to type into, and the one list of the boxes
// among them that take a date, a time or a number: the window, the box, what it takes, the
// range it holds, how its value is taken (Tab, Return, a button) and where the value taken
// is kept. The tests beside it type the slips of each kind into each box and check the list
// against the boxes the windows hold.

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
#include "mainwindow/alarmform.h"
#include "mainwindow/alarmform_ui.h"
#include "mainwindow/countdown_ui.h"
#include "mainwindow/intro_ui.h"
#include "mainwindow/neweventrecord.h"
#include "mainwindow/oldevents_ui.h"
#include "mainwindow/passwordinput_ui.h"
#include "mainwindow/prompts.h"
#include "mainwindow/prompts_ui.h"
#include "platform/messages_ui.h"
#include "platform/oledate.h"
#include "platform/valuebox_ui.h"
#include "records/passwordprompt.h"
#include "settings/backup_ui.h"
#include "settings/optionsform_ui.h"
#include "settings/ranges.h"
#include "settings/settings.h"
#include "windowtesting.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace valueboxes {

using Check = std::function<void(QWidget *window)>;
using Opener = std::function<void(const Check &)>;

struct BoxWindow
{
    const char *name;
    Opener open;
};

inline void PrintTo(const BoxWindow &w, std::ostream *os)
{
    *os << w.name;
}

template <typename T> Opener built()
{
    return [](const Check &check) {
        T window;
        // The sun-and-moon window has a show of its own, for its values.
        static_cast<QWidget &>(window).show();
        check(&window);
    };
}

// A window that a command runs modally: checked while it is shown, then cancelled.
inline Opener modal(std::function<void()> command)
{
    return [command](const Check &check) {
        EXPECT_TRUE(testsupport::checkModal(command, [&](QDialog *d) { check(d); }))
            << "the window was not shown";
    };
}

// The appointment entry starts at midnight, and its duration is typed before its times ("1234"
// is 12:34 in a time box), so that every duration typed fits the day.
inline void openEventInput(const Check &check)
{
    const platform::OleDate preset = mainwindow::NewEntryTime;
    mainwindow::NewEntryTime = 1; // none: 00:00
    editing::Event_Input window;
    mainwindow::NewEntryTime = preset;
    window.show();
    check(&window);
}

// The record editor on a record as the calendar holds one: without recurrence and end.
inline void openRecordEditor(const Check &check)
{
    const qint32 index = mainwindow::CurrentEventIndex;
    mainwindow::CurrentEventIndex = 1;
    records::CalendarRecord &record = records::CalendarRecords[1];
    record.RecurrenceKind = QStringLiteral("none");
    record.EndKind = QStringLiteral("none");
    editing::Record_Details window;
    mainwindow::CurrentEventIndex = index;
    window.show();
    check(&window);
}

inline Opener diaryEditor(const char *mode)
{
    return [mode](const Check &check) {
        const QString kept = diary::EntryEditMode;
        diary::EntryEditMode = QLatin1String(mode);
        modal([] { diary::showDiaryNoteInput(nullptr); })(check);
        diary::EntryEditMode = kept;
    };
}

// The countdown's time box stands in the main window's toolbar; here in a window of its own.
inline void openCountdownPicker(const Check &check)
{
    QDialog host;
    auto *layout = new QVBoxLayout(&host);
    layout->addWidget(new QPushButton(QStringLiteral("davor")));
    layout->addWidget(mainwindow::createCountdownPicker(&host));
    layout->addWidget(new QPushButton(QStringLiteral("danach")));
    host.show();
    check(&host);
}

inline Opener dayCount(mainwindow::DayCountForm::Setting setting)
{
    return [setting](const Check &check) {
        mainwindow::DayCountForm window(setting);
        window.show();
        check(&window);
    };
}

// "Tage hinzufügen" of the special-day set dialog asks for the range of days.
inline void openSpecialDayRange(const Check &check)
{
    actions::Add_Delete_SpecialDays window(1);
    window.show();
    modal([&window] { window.ButtonAdd->click(); })(check);
}

inline const QList<BoxWindow> &everyWindow()
{
    using Setting = mainwindow::DayCountForm::Setting;
    static const QList<BoxWindow> windows {
        { "Options", built<settings::OptionsForm>() },
        { "RecordDetails", openRecordEditor },
        { "EventInput", openEventInput },
        { "ToDoInput", built<editing::ToDo_Input>() },
        { "BirthdayInput", built<editing::Birthday_Input>() },
        { "NewEntryChooser", built<editing::Select_new_record_type>() },
        { "Exceptions", built<editing::Exceptions>() },
        { "LinkWizard", built<editing::LinkWizard>() },
        { "AddressInput", built<addresses::AdressInput>() },
        { "AddressCategories", built<addresses::CategoryHandling>() },
        { "AddressCategoryChoice", built<addresses::SelectCategory>() },
        { "AddressBirthdayOptions", built<addresses::BirthdayOptions>() },
        { "AddressColumns", built<addresses::AddressColumnSelect>() },
        { "DiaryEditor", diaryEditor("diary") },
        { "NoteEditor", diaryEditor("note") },
        { "DiaryDates", modal([] { diary::showDiaryDateDialog(nullptr); }) },
        { "DiaryPassword", modal([] { diary::showPasswordChange(nullptr); }) },
        { "DiaryExport", modal([] { diary::showExportDiary(nullptr); }) },
        { "DiaryImport", modal([] { diary::File_import_diary_ZT_Click(nullptr); }) },
        { "DatePrompt", built<mainwindow::Date_input>() },
        { "DateSortPrompt", built<mainwindow::Select_Date_Sort>() },
        { "SearchPrompt", built<mainwindow::SearchForm>() },
        { "YearPrompt", built<mainwindow::Year_Input>() },
        { "LeadDaysPrompt", dayCount(Setting::GlobalDaysBefore) },
        { "ListBeforePrompt", dayCount(Setting::ListViewBefore) },
        { "ListAfterPrompt", dayCount(Setting::ListViewAfter) },
        { "Countdown", openCountdownPicker },
        { "CountdownText", built<mainwindow::TimerSetText>() },
        { "CountdownSound", built<mainwindow::TimerSetSound>() },
        { "AlarmWindow", built<mainwindow::AlarmForm>() },
        { "SunAndMoon", built<astro::AstroForm>() },
        { "Backup",
            [](const Check &check) {
                settings::Directory_Select window(nullptr, {});
                window.show();
                check(&window);
            } },
        { "SpecialDays",
            [](const Check &check) {
                actions::Add_Delete_SpecialDays window(1);
                window.show();
                check(&window);
            } },
        { "SpecialDayRange", openSpecialDayRange },
        { "AddressImport", built<exchange::ImportZTAddresses>() },
        { "BirthdayImport", built<exchange::Import_Birthday_csv>() },
        { "CsvImport", built<exchange::CSV_Import>() },
        { "CsvFields", built<exchange::FieldSelect>() },
        { "PalmImport", built<exchange::PalmImportForm>() },
        { "IcalExport", built<exchange::IcalExportDialog>() },
        { "AddressExport", built<exchange::CsvExportDialog>() },
        { "CountdownNotice", built<mainwindow::TimerNotification>() },
        { "OldEvents", built<mainwindow::OldEvents>() },
        { "Intro", built<mainwindow::Intro>() },
        { "Outlook",
            [](const Check &check) {
                exchange::OutlookDialog window(QStringLiteral("Outlook Kontakte importieren"),
                    [](const auto &) { return true; });
                window.show();
                check(&window);
            } },
        { "TextPrompt", modal([] {
             ui::QtDialogs dialogs;
             dialogs.input(QStringLiteral("Name der neuen Kategorie:"), QString(), QString());
         }) },
        { "PasswordPrompt", modal([] {
             mainwindow::installPasswordInput();
             records::showPasswordPrompt();
         }) },
        { "AdditionalFiles",
            [](const Check &check) {
                mainwindow::AdditionalFilesForm window({});
                window.show();
                check(&window);
            } },
    };
    return windows;
}

inline const BoxWindow *windowNamed(const QString &name)
{
    for (const BoxWindow &w : everyWindow()) {
        if (name == QLatin1String(w.name))
            return &w;
    }
    return nullptr;
}

// How a value typed is taken: the box left with Tab, Return, or a click on a button.
enum class Leave { Tab, Return, Click };

// Keys typed into a box; "\b" is Backspace. taken: the value then kept (as stored() shows
// it); else the slip is said, with said in the message.
struct Slip
{
    Slip(QString keys, bool taken = false, QString stored = {}, QString said = {})
        : keys(std::move(keys))
        , taken(taken)
        , stored(std::move(stored))
        , said(std::move(said))
    {
    }
    QString keys;
    bool taken = false;
    QString stored;
    QString said;
};

struct ValueBox
{
    const char *window = nullptr;
    const char *box = nullptr;
    platform::Takes takes = platform::Takes::Text;
    double minimum = 0;
    double maximum = 0;
    bool fractions = false;
    // What a slip says; empty for the range's words (numbers) or the field's own (dates, times).
    QString said;
    Leave leave = Leave::Tab;
    const char *button = nullptr; // the button a Click leave clicks
    // The value the window keeps; none: the box's own value in its window.
    std::function<QString()> stored;
    // What the window needs besides the box for a value to be taken (a text for the entry).
    std::function<void(QWidget *window)> prepare;
    // The slips typed; none: those of the box's kind.
    QList<Slip> slips;
    // What the window says when it takes a value ("Als Standard festgelegt"); empty: nothing.
    QString takenSays;
};

inline void PrintTo(const ValueBox &row, std::ostream *os)
{
    *os << row.window << "." << row.box;
}

inline QString number(double value)
{
    return QString::number(value, 'g', 15);
}

// The day field's text of a date kept.
inline QString dateText(platform::OleDate date)
{
    return platform::toQDate(date).toString(QStringLiteral("dd.MM.yyyy"));
}

inline QString timeText(platform::OleDate time)
{
    return platform::Format(time, QStringLiteral("hh:nn"));
}

inline records::CalendarRecord &workingCopy()
{
    return records::CalendarRecords[0];
}

inline records::CalendarRecord &lastRecord()
{
    return records::CalendarRecords.last();
}

// The entry's text, without which it takes nothing.
inline void typeEntryText(QWidget *window)
{
    for (const char *name : { "TextEvent", "TextName" }) {
        if (auto *combo = window->findChild<QComboBox *>(QLatin1String(name)))
            combo->setEditText(QStringLiteral("Zahnarzt"));
        else if (auto *line = window->findChild<QLineEdit *>(QLatin1String(name)))
            line->setText(QStringLiteral("Zahnarzt"));
    }
}

const QList<ValueBox> &valueBoxTable();

} // namespace valueboxes
