// The end of the repetitions "Am" in the record editor: a series never ends before it starts
// without a word. The end's day that nobody chose follows a start moved past it; one the user
// chose, or that the record was stored with, is said at "Speichern" (and at "Neu" answered
// "Ja") when it lies before the start, and nothing is stored. A new record's end starts from its
// own start, whatever record the editor showed or was opened for.

#include "actions/clickdispatcher.h"
#include "datefieldinput.h"
#include "dialogtesting.h"
#include "editing/recorddetails_ui.h"
#include "editing/registerediting_ui.h"
#include "editingtesting.h"
#include "mainwindow/viewdispatcher.h"

#include <QApplication>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace editing;
using namespace editingtesting;
using namespace dialogtesting;

namespace {

const QString EndBeforeStart
    = QStringLiteral("Die Wiederholungen enden am 01.03.2027, vor ihrem Start am 10.04.2027.\r\n"
                     "Bitte ein Ende am oder nach dem Start wählen.");

class EndDate : public CalendarFixture
{
protected:
    void SetUp() override
    {
        CalendarFixture::SetUp();
        registerEditing([] { return day("2026-12-17"); });
        mainwindow::DisplayMode = 3;
        mainwindow::CurrentEventIndex = 1;
        mainwindow::CurrentEventDay = platform::NoDate;
    }

    // The record in the editor, shown and taking the keys.
    void open(Record_Details &editor)
    {
        editor.show();
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    }

    // A date typed over the whole text of the field, and Tab.
    static void typeDate(QDateEdit *field, const char *date)
    {
        datefieldinput::enter(field, datefieldinput::WayIn::SelectAll);
        datefieldinput::type(QString::fromLatin1(date), datefieldinput::Keys::Main);
        datefieldinput::tabAway(field);
    }

    // A click on the option's round button.
    static void choose(QRadioButton *option)
    {
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
    }

    // The records as the file holds them; the records in memory, the editor's copy among them,
    // stay as they are.
    static QList<CalendarRecord> storedRecords()
    {
        const QList<CalendarRecord> kept = CalendarRecords;
        records::ReadCalendarFile(records::CurrentCalendarFile);
        const QList<CalendarRecord> read = CalendarRecords;
        CalendarRecords = kept;
        return read;
    }

    static CalendarRecord stored()
    {
        const QList<CalendarRecord> read = storedRecords();
        EXPECT_EQ(records::upperBound(read), 1);
        return read.value(1);
    }

    // The user back in the end's field, its text chosen, once the message is done with.
    static void backInEndField(Record_Details &editor)
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [&editor] {
                QLineEdit *line = datefieldinput::lineOf(editor.DTPicker2);
                return editor.DTPicker2->hasFocus() && line->selectedText() == line->text();
            },
            30000));
    }
};

} // namespace

// A record whose end of repetitions lies on the day it was made (17 December 2026) is moved to
// start on 10 April 2027 and given "Am" without touching its day: the series ended before it
// began and showed on no day at all.
TEST_F(EndDate, AnEndNobodyChoseFollowsTheStart)
{
    store({ record(
        QStringLiteral("none"), "2026-12-17", QStringLiteral("none"), QStringLiteral("Kurs")) });
    Record_Details editor;
    open(editor);
    clickTab(editor.TabStripRecurrence, QStringLiteral("Wöchentlich"));
    typeDate(editor.DTPicker1, "10.04.2027");
    EXPECT_EQ(editor.DTPicker2->date(), QDate(2027, 4, 10));
    choose(editor.OptionEndDate);
    ASSERT_TRUE(editor.OptionEndDate->isChecked());
    QTest::mouseClick(editor.ButtonOK, Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    ASSERT_FALSE(editor.isVisible());
    const CalendarRecord r = stored();
    EXPECT_EQ(r.RecurrenceKind, QStringLiteral("weekly"));
    EXPECT_EQ(iso(r.StartDate), QStringLiteral("2027-04-10"));
    EXPECT_EQ(r.EndKind, QStringLiteral("date"));
    EXPECT_EQ(iso(r.EndDate), QStringLiteral("2027-04-10"));
}

// The start moved by the yearly rule's month (31 January to 31 March) takes the end nobody
// chose with it.
TEST_F(EndDate, AnEndNobodyChoseFollowsAStartTheRuleMoved)
{
    store({ record(
        QStringLiteral("none"), "2027-01-31", QStringLiteral("none"), QStringLiteral("Kurs")) });
    Record_Details editor;
    open(editor);
    clickTab(editor.TabStripRecurrence, QStringLiteral("Jährlich"));
    QTest::mouseClick(editor.TextRecurrenceYearlyExactDay, Qt::LeftButton);
    QTest::keyClick(editor.TextRecurrenceYearlyExactDay, Qt::Key_Tab);
    ASSERT_TRUE(
        QTest::qWaitFor([&editor] { return editor.ComboYearExactMonth->hasFocus(); }, 30000));
    QTest::keyClick(editor.ComboYearExactMonth, Qt::Key_Down);
    QTest::keyClick(editor.ComboYearExactMonth, Qt::Key_Down);
    QTest::keyClick(editor.ComboYearExactMonth, Qt::Key_Tab);
    EXPECT_EQ(editor.DTPicker1->date(), QDate(2027, 3, 31));
    EXPECT_EQ(editor.DTPicker2->date(), QDate(2027, 3, 31));
    choose(editor.OptionEndDate);
    QTest::mouseClick(editor.ButtonOK, Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    ASSERT_FALSE(editor.isVisible());
    const CalendarRecord r = stored();
    EXPECT_EQ(iso(r.StartDate), QStringLiteral("2027-03-31"));
    EXPECT_EQ(iso(r.EndDate), QStringLiteral("2027-03-31"));
}

// An end the user types before the start is said at "Speichern", with the user back in its
// field; the day typed then is stored.
TEST_F(EndDate, AnEndChosenBeforeTheStartIsSaidAndNotStored)
{
    store({ record(
        QStringLiteral("daily"), "2027-04-10", QStringLiteral("none"), QStringLiteral("Kurs")) });
    Record_Details editor;
    open(editor);
    choose(editor.OptionEndDate);
    typeDate(editor.DTPicker2, "01.03.2027");
    ASSERT_TRUE(editor.OptionEndDate->isChecked());
    QTest::mouseClick(editor.ButtonOK, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList(EndBeforeStart));
    dialogs.clear();
    ASSERT_TRUE(editor.isVisible());
    backInEndField(editor);
    EXPECT_EQ(stored().EndKind, QStringLiteral("none"));

    datefieldinput::type(QStringLiteral("01.05.2027"), datefieldinput::Keys::Main);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    ASSERT_FALSE(editor.isVisible());
    const CalendarRecord r = stored();
    EXPECT_EQ(r.EndKind, QStringLiteral("date"));
    EXPECT_EQ(iso(r.EndDate), QStringLiteral("2027-05-01"));
}

// A click anywhere on an end option chooses it: the blank part of the option beside its
// caption took the focus without choosing it, and the series was stored with the end it had.
TEST_F(EndDate, AClickAnywhereOnAnEndOptionChoosesIt)
{
    store({ record(
        QStringLiteral("daily"), "2027-04-10", QStringLiteral("none"), QStringLiteral("Kurs")) });
    Record_Details editor;
    open(editor);
    editor.TextEndOccurrences->setText(QStringLiteral("4"));
    const struct
    {
        QRadioButton *option;
        const char *endKind;
    } options[] = {
        { editor.OptionEndDate, "date" },
        { editor.OptionEndOccurrences, "4" },
        { editor.OptionEndNone, "none" },
    };
    for (const auto &[option, endKind] : options) {
        SCOPED_TRACE(option->text().toStdString());
        for (const int x : { 8, option->width() / 2, option->width() - 2 }) {
            SCOPED_TRACE(x);
            choose(option == editor.OptionEndNone ? editor.OptionEndDate : editor.OptionEndNone);
            ASSERT_FALSE(option->isChecked());
            QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(x, option->height() / 2));
            EXPECT_TRUE(option->isChecked());
            EXPECT_EQ(CalendarRecords.at(0).EndKind, QLatin1String(endKind));
        }
    }
}

// Typing an end date or a count chooses its end, whichever end was chosen before, and the
// record is stored with it: a date typed while "keines" stood was stored as "keines".
TEST_F(EndDate, TypingAnEndChoosesItsOption)
{
    const struct
    {
        const char *field;
        const char *typed;
        const char *endKind;
        QDate endDate;
    } cases[] = {
        { "DTPicker2", "01.05.2027", "date", QDate(2027, 5, 1) },
        { "TextEndOccurrences", "5", "5", QDate(2027, 4, 10) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        store({ record(QStringLiteral("daily"), "2027-04-10", QStringLiteral("none"),
            QStringLiteral("Kurs")) });
        Record_Details editor;
        open(editor);
        ASSERT_TRUE(editor.OptionEndNone->isChecked());
        if (QLatin1String(c.field) == QLatin1String("DTPicker2")) {
            typeDate(editor.DTPicker2, c.typed);
            EXPECT_TRUE(editor.OptionEndDate->isChecked());
        } else {
            QTest::mouseClick(editor.TextEndOccurrences, Qt::LeftButton);
            QTest::keyClick(editor.TextEndOccurrences, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor.TextEndOccurrences, QLatin1String(c.typed));
            QTest::keyClick(editor.TextEndOccurrences, Qt::Key_Tab);
            EXPECT_TRUE(editor.OptionEndOccurrences->isChecked());
        }
        QTest::mouseClick(editor.ButtonOK, Qt::LeftButton);
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
        ASSERT_FALSE(editor.isVisible());
        const CalendarRecord r = stored();
        EXPECT_EQ(r.EndKind, QLatin1String(c.endKind));
        EXPECT_EQ(platform::toQDate(r.EndDate), c.endDate);
    }
}

// The record's stored end stays its own: a start typed past it is said at "Speichern" and at
// "Neu" answered "Ja", and neither stores the series that would end before it begins.
TEST_F(EndDate, AStoredEndIsNotMovedAndAStartPastItIsSaid)
{
    CalendarRecord series = record(
        QStringLiteral("daily"), "2027-01-10", QStringLiteral("date"), QStringLiteral("Kurs"));
    series.EndDate = day("2027-03-01");
    store({ series });
    Record_Details editor;
    open(editor);
    typeDate(editor.DTPicker1, "10.04.2027");
    EXPECT_EQ(editor.DTPicker2->date(), QDate(2027, 3, 1));
    QTest::mouseClick(editor.ButtonOK, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList(EndBeforeStart));
    dialogs.clear();
    ASSERT_TRUE(editor.isVisible());
    backInEndField(editor);

    dialogs.answers.push_back(ui::Answer::Yes);
    QTest::mouseClick(editor.ButtonNext, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(),
        QStringList({ QStringLiteral("Veränderungen am aktuellen Datensatz zuerst speichern?"),
            EndBeforeStart }));
    dialogs.clear();
    ASSERT_TRUE(editor.isVisible());
    backInEndField(editor);
    EXPECT_EQ(iso(CalendarRecords.at(0).StartDate), QStringLiteral("2027-04-10"));
    const CalendarRecord r = stored();
    EXPECT_EQ(iso(r.StartDate), QStringLiteral("2027-01-10"));
    EXPECT_EQ(iso(r.EndDate), QStringLiteral("2027-03-01"));
}

namespace {

// How a new record comes into the record editor while a to-do's editor is open.
enum class NewWay { OpenedOverTheToDo, NeuInTheToDo };

void PrintTo(NewWay way, std::ostream *os)
{
    *os << (way == NewWay::OpenedOverTheToDo ? "a new record's editor opened over the to-do's"
                                             : "\"Neu\" in the to-do's editor");
}

class NewRecordEnd : public EndDate, public testing::WithParamInterface<NewWay>
{
};

void saveAs(QWidget *editor, const char *text)
{
    auto *summary = dialogtesting::child<QPlainTextEdit>(editor, "TextSummary");
    summary->setFocus();
    QTest::keyClicks(summary, QString::fromLatin1(text));
    QTest::mouseClick(dialogtesting::child<QPushButton>(editor, "ButtonOK"), Qt::LeftButton);
}

} // namespace

// An unfinished to-do opened from the day view of 12 April 2026 ends on that day in its editor.
// A new record made while that editor is open ends where it starts, in the editor and in the
// file: it showed and stored the to-do's 12 April under "Am". "Neu" starts the new record now,
// on 14 March 2026.
TEST_P(NewRecordEnd, StartsFromItsOwnStart)
{
    Kept<OleDate> shownDay(mainwindow::DisplayDate);
    mainwindow::DisplayMode = 6;
    mainwindow::DisplayDate = day("2026-04-12");
    store({ record(
        QStringLiteral("todo"), "2026-03-01", QStringLiteral("none"), QStringLiteral("Steuer")) });

    const NewWay way = GetParam();
    QDate todoEnd;
    QDate newStart;
    QDate newEnd;
    bool newShown = false;
    whenShown("Record_Details", [&](QWidget *todoEditor) {
        auto *editor = static_cast<Record_Details *>(todoEditor);
        todoEnd = editor->DTPicker2->date();
        if (way == NewWay::OpenedOverTheToDo) {
            dialogtesting::whenShown(
                "Record_Details",
                [&](QWidget *newEditor) {
                    newShown = true;
                    auto *opened = static_cast<Record_Details *>(newEditor);
                    newStart = opened->DTPicker1->date();
                    newEnd = opened->DTPicker2->date();
                    saveAs(opened, "Zahnarzt");
                },
                editor);
            mainwindow::newEventRecord(day("2026-03-20"), false);
            QTest::mouseClick(editor->ButtonCancel, Qt::LeftButton);
        } else {
            dialogs.answers.push_back(ui::Answer::No);
            QTest::mouseClick(editor->ButtonNext, Qt::LeftButton);
            newShown = true;
            newStart = editor->DTPicker1->date();
            newEnd = editor->DTPicker2->date();
            saveAs(editor, "Zahnarzt");
        }
    });
    platform::PageEvent click;
    click.id = QStringLiteral("todo-ed_1_0");
    click.button = 1;
    actions::mWbrDoc_onmouseup(click);

    EXPECT_EQ(todoEnd, QDate(2026, 4, 12));
    ASSERT_TRUE(newShown);
    const QDate start = way == NewWay::OpenedOverTheToDo ? QDate(2026, 3, 20) : QDate(2026, 3, 14);
    EXPECT_EQ(newStart, start);
    EXPECT_EQ(newEnd, start);
    const QList<CalendarRecord> file = storedRecords();
    ASSERT_EQ(records::upperBound(file), 2);
    // The to-do keeps its own end; the new record ends where it starts.
    EXPECT_EQ(platform::toQDate(file.at(1).EndDate), QDate(2026, 3, 1));
    EXPECT_EQ(file.at(2).Summary, QStringLiteral("Zahnarzt"));
    EXPECT_EQ(platform::toQDate(file.at(2).StartDate), start);
    EXPECT_EQ(platform::toQDate(file.at(2).EndDate), start);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, NewRecordEnd, testing::Values(NewWay::OpenedOverTheToDo, NewWay::NeuInTheToDo));

namespace {

// A new entry, shown on one day and moved to an earlier one before it is stored.
struct MovedBack
{
    const char *opening; // as Ctrl+N opens it on the navigation calendar's day, or "Neu"
    QDate shown;
    const char *typed;
    QDate moved;
};

void PrintTo(const MovedBack &m, std::ostream *os)
{
    *os << m.opening << ", shown on " << m.shown.toString(Qt::ISODate).toStdString()
        << ", moved to " << m.typed;
}

class MovedBackEnd : public EndDate, public testing::WithParamInterface<MovedBack>
{
};

} // namespace

// A new entry whose start is moved back before it is stored ended on the day it was first shown
// with: "Am" kept that day, and the entry was stored ending on it.
TEST_P(MovedBackEnd, FollowsTheStart)
{
    const MovedBack m = GetParam();
    QDate shownStart;
    QDate endAfterMove;
    auto enterAndSave = [&](Record_Details *editor) {
        shownStart = editor->DTPicker1->date();
        typeDate(editor->DTPicker1, m.typed);
        endAfterMove = editor->DTPicker2->date();
        saveAs(editor, "Zahnarzt");
    };
    if (QLatin1String(m.opening) == QLatin1String("Neu")) {
        store({ record(QStringLiteral("none"), "2026-03-20", QStringLiteral("none"),
            QStringLiteral("Kurs")) });
        Record_Details editor;
        open(editor);
        dialogs.answers.push_back(ui::Answer::No);
        QTest::mouseClick(editor.ButtonNext, Qt::LeftButton);
        EXPECT_EQ(dialogs.texts(),
            QStringList(QStringLiteral("Veränderungen am aktuellen Datensatz zuerst speichern?")));
        dialogs.clear();
        enterAndSave(&editor);
        EXPECT_FALSE(editor.isVisible());
    } else {
        store({});
        whenShown("Record_Details",
            [&](QWidget *editor) { enterAndSave(static_cast<Record_Details *>(editor)); });
        mainwindow::newEventRecord(platform::fromQDate(m.shown), false);
    }
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(shownStart, m.shown);
    EXPECT_EQ(endAfterMove, m.moved);
    const QList<CalendarRecord> file = storedRecords();
    ASSERT_FALSE(file.isEmpty());
    const CalendarRecord &stored = file.last();
    EXPECT_EQ(stored.Summary, QStringLiteral("Zahnarzt"));
    EXPECT_EQ(platform::toQDate(stored.StartDate), m.moved);
    EXPECT_EQ(platform::toQDate(stored.EndDate), m.moved);
}

INSTANTIATE_TEST_SUITE_P(Openings, MovedBackEnd,
    testing::Values(MovedBack { "Ctrl+N", QDate(2027, 1, 11), "17.12.2026", QDate(2026, 12, 17) },
        MovedBack { "Neu", QDate(2026, 3, 14), "01.03.2026", QDate(2026, 3, 1) }));
