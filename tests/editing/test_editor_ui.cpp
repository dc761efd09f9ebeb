// The record editor, the exceptions dialog and the new-entry chooser as the user drives
// them under the offscreen platform: controls found by their names, clicked and typed into.

#include "actions/clickdispatcher.h"
#include "datefieldinput.h"
#include "dialogtesting.h"
#include "editing/exceptionlist.h"
#include "editing/exceptions_ui.h"
#include "editing/newentry.h"
#include "editing/recorddetails_ui.h"
#include "editing/registerediting_ui.h"
#include "editingtesting.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/clock.h"
#include "settings/settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace editing;
using namespace editingtesting;
using namespace dialogtesting;

namespace {

// A click that puts the cursor at the position in the box's time, then the keys typed there.
void typeAt(QComboBox *box, int position, const QString &keys)
{
    // The click goes to the line edit inside the combo box, because that is where the caret lives.
    // The keys then go to whichever widget has the focus, so a click that failed to move the focus
    // shows up as text in the wrong place. The window must be active first, or there is no focus
    // widget.
    datefieldinput::clickAt(box->lineEdit(), position);
    QTest::keyClicks(QApplication::focusWidget(), keys);
}

// The id carries the whole request: "new_" with a day and an optional time, or "edit_" with a
// record number and perhaps an occurrence day. Handlers for the dialogs have to be registered with
// whenShown before this call, since the callers check the outcome as soon as it returns.
void clickPage(const QString &id)
{
    platform::PageEvent event;
    event.id = id;
    event.button = 1;
    actions::mWbrDoc_onmouseup(event);
}

class EditorUi : public CalendarFixture
{
protected:
    void SetUp() override
    {
        CalendarFixture::SetUp();
        registerEditing();
        // The chooser opens with the last choice ticked. The setting counts from 1 and the radio
        // buttons from 0, so 1 ticks Option1_0, and choosing Option1_2 leaves 3 behind.
        settings::SettingEventEntrySelect = 1;
        mainwindow::DisplayMode = 3;
    }
};

} // namespace

TEST_F(EditorUi, ANewEntryFromADayClickReachesTheFile)
{
    whenShown("Select_new_record_type", [](QWidget *chooser) {
        EXPECT_TRUE(chooser->windowTitle().startsWith(QStringLiteral("Neuer Eintrag für den ")));
        EXPECT_TRUE(child<QRadioButton>(chooser, "Option1_0")->isChecked());
        click(chooser, "Option1_2");
        // The editor's handler is registered from within the chooser's, before its OK is clicked,
        // because that click is what leads on to the editor.
        whenShown("Record_Details", [](QWidget *editor) {
            EXPECT_EQ(editor->windowTitle(), QStringLiteral("Details für Ereignis"));
            EXPECT_EQ(
                child<QComboBox>(editor, "ComboStartTime")->currentText(), QStringLiteral("14:00"));
            child<QPlainTextEdit>(editor, "TextSummary")
                ->insertPlainText(QStringLiteral("Zahnarzt"));
            // Tab 2 is the weekly rule. No weekday is ticked here, so the one stored must come
            // from the start date.
            child<QTabWidget>(editor, "TabStripRecurrence")->setCurrentIndex(2);
            click(editor, "ButtonOK");
        });
        click(chooser, "ButtonOK");
    });
    clickPage(QStringLiteral("new_2026-03-20 14:00"));

    EXPECT_EQ(NewEntryType, 3);
    EXPECT_EQ(settings::SettingEventEntrySelect, 3);
    // Reading the file again replaces the records in memory, so the checks below see what was
    // written and not what the editor left behind.
    records::ReadCalendarFile(records::CurrentCalendarFile);
    ASSERT_EQ(records::upperBound(CalendarRecords), 1);
    const CalendarRecord &saved = CalendarRecords.at(1);
    EXPECT_EQ(saved.Summary, QStringLiteral("Zahnarzt"));
    EXPECT_EQ(saved.Text, QStringLiteral("Zahnarzt"));
    EXPECT_EQ(saved.RecurrenceKind, QStringLiteral("weekly"));
    EXPECT_EQ(iso(saved.StartDate), QStringLiteral("2026-03-20"));
    EXPECT_EQ(saved.StartTime, platform::TimeSerial(14, 0, 0));
    // Weekdays counts from 1 for Monday, so the Friday 20 March 2026 must set element 5 and no
    // other.
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(saved.Weekdays[i] != 0, i == 5) << i; // Friday
    EXPECT_FALSE(saved.Uid.isEmpty());
}

// A click into the middle of "10:00" and a whole time typed there: that time is stored, not
// the digits run into the old ones. Enter in the end box stores the record.
TEST_F(EditorUi, AWholeTimeTypedIntoATimeBoxIsTheTimeStored)
{
    whenShown("Select_new_record_type", [](QWidget *chooser) {
        click(chooser, "Option1_2");
        whenShown("Record_Details", [](QWidget *editor) {
            // Typing goes through the focus widget, which exists only once the window is active.
            ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
            child<QPlainTextEdit>(editor, "TextSummary")
                ->insertPlainText(QStringLiteral("Zahnarzt"));
            auto *start = child<QComboBox>(editor, "ComboStartTime");
            auto *end = child<QComboBox>(editor, "ComboEndTime");
            ASSERT_EQ(start->currentText(), QStringLiteral("10:00"));
            // Position 3 is just behind the colon of "10:00". Plain insertion there would give
            // "10:11:3000", so the box has to start afresh with the first key.
            typeAt(start, 3, QStringLiteral("11:30"));
            EXPECT_EQ(start->currentText(), QStringLiteral("11:30"));
            // Here the caret stands before the colon and the digits come without one: "1215" must
            // be read as 12:15.
            typeAt(end, 2, QStringLiteral("1215"));
            EXPECT_EQ(end->currentText(), QStringLiteral("12:15"));
            // The focus is still in the end box. Should Enter not close the editor, the Cancel
            // below ends it so that the test does not hang, and the count of records after the
            // reload then fails.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // Enter was the save: the editor has closed.
            if (editor->isVisible())
                click(editor, "ButtonCancel");
        });
        click(chooser, "ButtonOK");
    });
    clickPage(QStringLiteral("new_2026-03-20 10:00"));

    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    records::ReadCalendarFile(records::CurrentCalendarFile);
    ASSERT_EQ(records::upperBound(CalendarRecords), 1);
    EXPECT_EQ(CalendarRecords.at(1).StartTime, platform::TimeSerial(11, 30, 0));
    EXPECT_EQ(CalendarRecords.at(1).EndTime, platform::TimeSerial(12, 15, 0));
}

TEST_F(EditorUi, CancelledChoicesAndEditorsLeaveNoRecord)
{
    // The chooser's close box creates nothing, whatever the last answer was.
    NewEntryType = 3;
    whenShown("Select_new_record_type", [](QWidget *chooser) { chooser->close(); });
    clickPage(QStringLiteral("new_2026-03-20"));
    // Closing the chooser has to reset the type to 0. The 3 set beforehand would otherwise pass
    // for an answer.
    EXPECT_EQ(NewEntryType, 0);
    EXPECT_EQ(records::upperBound(CalendarRecords), 0);

    // A new record left by the editor's close box, and one left after "Neu" answered No.
    whenShown("Record_Details", [](QWidget *editor) { editor->close(); });
    mainwindow::newEventRecord(day("2026-03-20"), false);
    EXPECT_EQ(records::upperBound(CalendarRecords), 0);

    // The answer is queued before the editor opens, ready for the question that "Neu" asks. No
    // drops the first record, and Cancel then drops the fresh one that took its place, so the
    // count stays 0.
    dialogs.answers.push_back(ui::Answer::No);
    whenShown("Record_Details", [](QWidget *editor) {
        click(editor, "ButtonNext");
        click(editor, "ButtonCancel");
    });
    mainwindow::newEventRecord(day("2026-03-20"), true);
    EXPECT_EQ(records::upperBound(CalendarRecords), 0);
}

// After "Neu" the next entry is typed at once: the caret is in the new record's text, as when
// the editor opens, not on the button, where the text went nowhere.
TEST_F(EditorUi, NeuPutsTheCaretIntoTheNewRecordsText)
{
    dialogs.answers.push_back(ui::Answer::No);
    QString typed;
    whenShown("Record_Details", [&typed](QWidget *editor) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Zahnarzt"));
        child<QTabWidget>(editor, "TabStripRecurrence")->setCurrentIndex(2);
        auto *next = child<QPushButton>(editor, "ButtonNext");
        // The button is given the focus on purpose. The caret can then be in the text after the
        // click only if the editor moved it there.
        next->setFocus();
        QTest::mouseClick(next, Qt::LeftButton);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Friseur"));
        // The text is read while the editor is still open and compared after it has closed.
        // "Friseur" alone also shows that "Zahnarzt" was cleared from the box.
        typed = child<QPlainTextEdit>(editor, "TextSummary")->toPlainText();
        click(editor, "ButtonCancel");
    });
    mainwindow::newEventRecord(day("2026-03-20"), true);
    EXPECT_EQ(typed, QStringLiteral("Friseur"));
}

TEST_F(EditorUi, AClickedOccurrenceOffersTheDayScopes)
{
    CalendarRecord series = record(QStringLiteral("weekly"), "2024-03-06", QStringLiteral("none"));
    // 6 March 2024 is a Wednesday, element 3, so the 13th clicked below is the next occurrence of
    // the series.
    series.Weekdays[3] = records::True;
    store({ series });

    whenShown("Record_Details", [](QWidget *editor) {
        EXPECT_TRUE(editor->windowTitle().startsWith(QStringLiteral("Details für Ereignis am ")));
        EXPECT_TRUE(child<QRadioButton>(editor, "OptionSave1")->isEnabled());
        click(editor, "OptionSave1");
        QPlainTextEdit *summary = child<QPlainTextEdit>(editor, "TextSummary");
        // Selecting everything first makes the inserted text replace the old summary instead of
        // adding to it.
        summary->selectAll();
        summary->insertPlainText(QStringLiteral("Nur heute"));
        click(editor, "ButtonOK");
    });
    clickPage(QStringLiteral("edit_1_0_2024-03-13"));
    ASSERT_EQ(records::upperBound(CalendarRecords), 2);
    // Saving for one day splits the series: the stored record keeps its rule and lists the day as
    // an exception, and the changed entry becomes a second record starting on that day. Each date
    // in the exception list is followed by "|".
    EXPECT_EQ(CalendarRecords.at(1).Exceptions, QStringLiteral("2024-03-13|"));
    EXPECT_EQ(CalendarRecords.at(2).Summary, QStringLiteral("Nur heute"));
    EXPECT_EQ(iso(CalendarRecords.at(2).StartDate), QStringLiteral("2024-03-13"));

    // Without an occurrence day only the whole record can be saved.
    whenShown("Record_Details", [](QWidget *editor) {
        EXPECT_FALSE(child<QRadioButton>(editor, "OptionSave1")->isEnabled());
        EXPECT_FALSE(child<QRadioButton>(editor, "OptionSave2")->isEnabled());
        EXPECT_TRUE(child<QRadioButton>(editor, "OptionSave0")->isChecked());
        click(editor, "ButtonCancel");
    });
    clickPage(QStringLiteral("edit_1_0"));
    EXPECT_EQ(records::upperBound(CalendarRecords), 2);

    // An id that names no record opens nothing.
    clickPage(QStringLiteral("edit_7_0_2024-03-13"));
    EXPECT_EQ(records::upperBound(CalendarRecords), 2);
}

TEST_F(EditorUi, EveryRecurrenceTabTakesItsDefaultsFromTheStart)
{
    store({ record(QStringLiteral("none"), "2024-05-10", QStringLiteral("none")) });
    // Both values are set before the editor is built, because it takes its record from them.
    // NoDate means that no single occurrence was clicked.
    mainwindow::CurrentEventIndex = 1;
    mainwindow::CurrentEventDay = platform::NoDate;
    Record_Details editor;
    // Element 0 is the editor's working copy; stored records start at 1. The reference lets each
    // check below read the current state, but it holds only as long as the list is neither resized
    // nor detached.
    const CalendarRecord &copy = CalendarRecords.at(0);
    QTabWidget *tabs = child<QTabWidget>(&editor, "TabStripRecurrence");
    EXPECT_EQ(tabs->currentIndex(), 0);

    struct Case
    {
        int tab;
        const char *kind;
        const char *start;
    };
    // Tab 0 comes last because it is already current: choosing it first would change nothing and
    // send no signal. The start must survive each switch, since all the defaults are derived from
    // it.
    const Case cases[] = {
        { 1, "daily", "2024-05-10" },
        { 2, "weekly", "2024-05-10" },
        { 3, "monthly_exact", "2024-05-10" },
        { 4, "yearly_exact", "2024-05-10" },
        { 5, "always", "2024-05-10" },
        { 6, "todo", "2024-05-10" },
        { 0, "none", "2024-05-10" },
    };
    for (const Case &c : cases) {
        tabs->setCurrentIndex(c.tab);
        EXPECT_EQ(copy.RecurrenceKind, QString::fromLatin1(c.kind)) << c.tab;
        EXPECT_EQ(iso(copy.StartDate), QString::fromLatin1(c.start)) << c.tab;
        const bool repeating = c.tab >= 1 && c.tab <= 4;
        EXPECT_EQ(child<QPushButton>(&editor, "ButtonExceptions")->isEnabled(), repeating);
    }
    // 10 May 2024 is the second Friday of its month, after the 3rd. The check boxes count from 0
    // for Monday, so Friday is number 4 here but element 5 in Weekdays.
    EXPECT_TRUE(child<QCheckBox>(&editor, "CheckWeekly4")->isChecked());
    EXPECT_EQ(
        child<QLineEdit>(&editor, "TextRecurrenceMonthlyExactDay")->text(), QStringLiteral("10"));
    EXPECT_EQ(
        child<QComboBox>(&editor, "ComboMonthVarCount")->currentText(), QStringLiteral("zweiten"));
    EXPECT_EQ(
        child<QComboBox>(&editor, "ComboYearVarDay")->currentText(), QStringLiteral("Freitag"));
    EXPECT_EQ(child<QComboBox>(&editor, "ComboYearVarMonth")->currentText(), QStringLiteral("Mai"));
    EXPECT_EQ(
        child<QComboBox>(&editor, "ComboYearExactMonth")->currentText(), QStringLiteral("Mai"));

    // The variable rules: the first Monday of the start's month, then the last Sunday of June.
    tabs->setCurrentIndex(3);
    click(&editor, "OptionRecurrenceMonthlyVariable");
    QComboBox *count = child<QComboBox>(&editor, "ComboMonthVarCount");
    count->setCurrentIndex(0);
    // Setting the index from code does not send activated, which Qt keeps for a choice by the
    // user, so the test sends it itself.
    emit count->activated(0);
    QComboBox *weekday = child<QComboBox>(&editor, "ComboMonthVarDay");
    // Three entries stand before the weekdays in this list, so 3 is Monday and 9, used below, is
    // Sunday. May 2024 begins on a Wednesday, which makes the 6th its first Monday.
    weekday->setCurrentIndex(3);
    emit weekday->activated(3);
    EXPECT_EQ(copy.RecurrenceKind, QStringLiteral("monthly_variable"));
    EXPECT_EQ(iso(copy.StartDate), QStringLiteral("2024-05-06"));

    tabs->setCurrentIndex(4);
    click(&editor, "OptionRecurrenceYearlyVariable");
    QComboBox *yearCount = child<QComboBox>(&editor, "ComboYearVarCount");
    // Index 4 is "last". With Sunday and June, chosen next, the start moves to the 30th, the last
    // of the Sundays 2, 9, 16, 23 and 30.
    yearCount->setCurrentIndex(4);
    emit yearCount->activated(4);
    QComboBox *yearDay = child<QComboBox>(&editor, "ComboYearVarDay");
    yearDay->setCurrentIndex(9);
    emit yearDay->activated(9);
    QComboBox *month = child<QComboBox>(&editor, "ComboYearVarMonth");
    month->setCurrentIndex(5);
    emit month->activated(5);
    EXPECT_EQ(copy.RecurrenceKind, QStringLiteral("yearly_variable"));
    EXPECT_EQ(iso(copy.StartDate), QStringLiteral("2024-06-30"));

    // An end count below 1 is said, and the end stays as it was (it became 1).
    QLineEdit *endCount = child<QLineEdit>(&editor, "TextEndOccurrences");
    click(&editor, "OptionEndOccurrences");
    // For an end after a number of occurrences, EndKind holds the number itself as text.
    EXPECT_EQ(copy.EndKind, QStringLiteral("10"));
    // Earlier messages are cleared so that the comparison below proves there was exactly one. The
    // editor is shown only now, as the steps before needed no keyboard focus.
    dialogs.clear();
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    endCount->setFocus();
    endCount->selectAll();
    QTest::keyClick(endCount, Qt::Key_0);
    emit endCount->editingFinished();
    EXPECT_EQ(dialogs.texts(),
        QStringList { QStringLiteral("Bitte eine Zahl von 1 bis 9999 eingeben.") });
    EXPECT_EQ(copy.EndKind, QStringLiteral("10"));
    EXPECT_EQ(endCount->text(), QStringLiteral("10"));
    editor.reject();
}

TEST_F(EditorUi, TheExceptionsDialogEditsTheList)
{
    // The dates are deliberately out of order, so that the sorting done on OK can be seen at the
    // end.
    EditedExceptionDates = QStringLiteral("2024-04-01|2024-03-15|");
    {
        Exceptions dialog;
        QListWidget *list = child<QListWidget>(&dialog, "List1");
        ASSERT_EQ(list->count(), 2);
        QDateEdit *picker = child<QDateEdit>(&dialog, "DTPicker1");
        EXPECT_EQ(picker->date(), QDate(2026, 3, 14));
        picker->setDate(QDate(2024, 3, 15));
        click(&dialog, "ButtonAdd");
        // A date already listed is refused with a message and not added: the next new date brings
        // the count to 3, not 4.
        EXPECT_EQ(
            dialogs.texts(), QStringList { QStringLiteral("Datum ist bereits in der Liste") });
        picker->setDate(QDate(2024, 1, 2));
        click(&dialog, "ButtonAdd");
        ASSERT_EQ(list->count(), 3);
        // Deleting goes by the check marks, not by the selected row. The two ticked rows are
        // neighbours, so the second one moves up when the first is removed and must still be
        // found.
        list->item(1)->setCheckState(Qt::Checked);
        list->item(2)->setCheckState(Qt::Checked);
        click(&dialog, "ButtonDelete");
        EXPECT_EQ(list->count(), 1);
        click(&dialog, "ButtonCancel");
    }
    // Cancel throws away both the added date and the deletions: the shared string changes only on
    // OK.
    EXPECT_EQ(EditedExceptionDates, QStringLiteral("2024-04-01|2024-03-15|"));
    {
        Exceptions dialog;
        child<QDateEdit>(&dialog, "DTPicker1")->setDate(QDate(2024, 1, 2));
        click(&dialog, "ButtonAdd");
        click(&dialog, "ButtonOK");
    }
    // The new date was added last and yet comes first, because OK writes the list in ascending
    // order.
    EXPECT_EQ(EditedExceptionDates, QStringLiteral("2024-01-02|2024-03-15|2024-04-01|"));
}

TEST_F(CalendarFixture, NewEventRecordPresetsTheRecordAndDropsItWhenDiscarded)
{
    struct Case
    {
        // A time is a fraction of a day, so 1 is no time of day. It stands for a click without a
        // time, and the start is then taken from the clock.
        OleDate entryTime;
        QTime now;
        // Any value other than 0 asks for a to-do, hence both -1 and 1 among the cases.
        qint16 todo;
        QTime start, end;
        const char *kind;
    };
    // With a duration of 60 minutes, 22:30 ends at 23:30, but 23:30 and 23:00 would reach midnight
    // or pass it and are cut to 23:59. Without an entry time the start falls on a quarter of an
    // hour: 14:52 on the clock gives 14:45.
    const Case cases[] = {
        { platform::TimeSerial(23, 30, 0), QTime(9, 0), 0, QTime(23, 30), QTime(23, 59), "none" },
        { platform::TimeSerial(22, 30, 0), QTime(9, 0), -1, QTime(22, 30), QTime(23, 30), "todo" },
        { platform::TimeSerial(23, 0, 0), QTime(9, 0), 1, QTime(23, 0), QTime(23, 59), "todo" },
        { 1, QTime(14, 52), 0, QTime(14, 45), QTime(15, 45), "none" },
        { 1, QTime(9, 0), 0, QTime(9, 0), QTime(10, 0), "none" },
    };
    settings::SettingDefaultDuration = 60;
    settings::SettingDefaultDaysBefore = 3;
    CalendarRecord seen;
    bool keep = true;
    // The hook stands in for the editor and runs while the new record is in the array. It copies
    // the record for the checks, and answers through DiscardNewEvent, which has to be cleared
    // before each call.
    mainwindow::setRecordDetailsHook([&] {
        EXPECT_TRUE(mainwindow::EventIsNew);
        EXPECT_FALSE(mainwindow::DiscardNewEvent);
        EXPECT_EQ(mainwindow::CurrentEventDay, platform::NoDate);
        seen = CalendarRecords.at(mainwindow::CurrentEventIndex);
        mainwindow::DiscardNewEvent = !keep;
    });
    for (const Case &c : cases) {
        platform::Clock::set(QDateTime(QDate(2026, 3, 14), c.now));
        mainwindow::NewEntryTime = c.entryTime;
        OleDate date = day("2026-03-20");
        qint16 todo = c.todo;
        mainwindow::NewEventRecord(date, todo);
        EXPECT_EQ(seen.RecurrenceKind, QString::fromLatin1(c.kind));
        EXPECT_EQ(platform::toQDateTime(seen.StartTime).time(), c.start);
        EXPECT_EQ(platform::toQDateTime(seen.EndTime).time(), c.end);
        EXPECT_EQ(seen.Category, QStringLiteral("Nicht abgelegt"));
        EXPECT_EQ(seen.Group, 5);
        EXPECT_EQ(seen.DaysBefore, 3);
        EXPECT_EQ(seen.EndKind, QStringLiteral("none"));
    }
    // Kept records get consecutive ids; a discarded one leaves the array as it was.
    ASSERT_EQ(records::upperBound(CalendarRecords), 5);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(CalendarRecords.at(i).Id, i);
    // The hook captured this variable by reference, so the change reaches the one already
    // installed.
    keep = false;
    OleDate date = day("2026-03-21");
    qint16 todo = 0;
    mainwindow::NewEventRecord(date, todo);
    EXPECT_EQ(records::upperBound(CalendarRecords), 5);
    // The flag must not outlive the call, or the next stored record opened would be taken for a
    // new one.
    EXPECT_EQ(mainwindow::EventIsNew, false);
    // The hook refers to local variables of this test, so it has to be removed before they go out
    // of scope.
    mainwindow::setRecordDetailsHook({});
    // The clock is shared by the whole program and the last case left it at 9:00.
    platform::Clock::set(QDateTime(QDate(2026, 3, 14), QTime(9, 30)));
}
