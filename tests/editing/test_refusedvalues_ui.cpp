// A value the record editor refuses as its field is left ("1000" for the priority, "25:00"
// for a time): whatever led to the message (Return in the field, Tab, a click on
// "Speichern"), the editor stays open with the focus back in the field, which shows the value
// kept, chosen whole, so that what is typed next replaces it; a second refused value in a
// row is met the same way, and only a value the field takes is stored.

#include "actions/clickdispatcher.h"
#include "dialogtesting.h"
#include "editing/registerediting_ui.h"
#include "editingtesting.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/birthdayyear.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace editingtesting;
using namespace dialogtesting;

namespace {

enum class Way { Return, Tab, ClickOnSave };

struct Refusal
{
    const char *field;
    const char *typed; // refused, twice in a row
    const char *message;
    const char *kept; // what the field shows afterwards
    const char *accepted; // then typed and stored
    Way way;
    bool yearless = false; // a birthday without a year, on the tab "Jährlich"
};

void PrintTo(const Refusal &r, std::ostream *os)
{
    static const char *ways[] = { "Return", "Tab", "a click on Speichern" };
    *os << '"' << r.typed << "\" in " << r.field << ", then " << ways[int(r.way)];
}

class RefusedValue : public CalendarFixture, public testing::WithParamInterface<Refusal>
{
protected:
    void SetUp() override
    {
        CalendarFixture::SetUp();
        editing::registerEditing([] { return day("2026-03-14"); });
        mainwindow::DisplayMode = 3;
        CalendarRecord stored = record(QStringLiteral("none"), "2026-03-02", QStringLiteral("none"),
            QStringLiteral("Zahnarzt"));
        stored.Priority = 3;
        if (GetParam().yearless) {
            stored = record(QStringLiteral("yearly_exact"), "0100-02-10", QStringLiteral("none"),
                QStringLiteral("Anna"));
            stored.Category = QStringLiteral("Geburtstag");
        }
        store({ stored });
    }
};

// Leaves the field the given way; true when the editor is still open afterwards.
bool leave(QWidget *editor, Way way)
{
    switch (way) {
    case Way::Return:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        break;
    case Way::Tab:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        break;
    case Way::ClickOnSave: {
        // The message comes at the press; the button is not left pressed behind it, where a
        // message box takes the release.
        auto *save = child<QPushButton>(editor, "ButtonOK");
        QTest::mousePress(save, Qt::LeftButton);
        EXPECT_FALSE(save->isDown());
        QTest::mouseRelease(save, Qt::LeftButton);
        break;
    }
    }
    return editor->isVisible();
}

// Types the refused value twice, each time leaving the field the case's way, then a value the
// field takes, and Return.
void typeRefusedThenAccepted(
    QWidget *editor, const Refusal &r, const QString &message, ui::ScopedScriptedDialogs &dialogs)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    QLineEdit *field = lineOf(editor, r.field);
    ASSERT_NE(field, nullptr);
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        // The second time the keys go straight on, as a user types after the message.
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(r.typed));
        ASSERT_EQ(field->text().toStdString(), r.typed);
        ASSERT_TRUE(leave(editor, r.way));
        EXPECT_EQ(dialogs.texts(), QStringList(message));
        dialogs.clear();
        EXPECT_EQ(field->text().toStdString(), r.kept);
        ASSERT_TRUE(QTest::qWaitFor([field] { return field->hasFocus(); }, 30000));
        ASSERT_TRUE(QTest::qWaitFor(
            [field, &r] { return field->selectedText() == QString::fromLatin1(r.kept); }, 30000))
            << field->selectedText().toStdString();
        // Nothing was stored meanwhile.
        EXPECT_EQ(CalendarRecords.at(1).Priority, r.yearless ? 0 : 3);
        EXPECT_EQ(CalendarRecords.at(1).StartTime, platform::TimeSerial(10, 0, 0));
        EXPECT_EQ(CalendarRecords.at(1).EndTime, platform::TimeSerial(11, 0, 0));
        EXPECT_EQ(iso(CalendarRecords.at(1).StartDate),
            QString::fromLatin1(r.yearless ? "0100-02-10" : "2026-03-02"));
    }
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(r.accepted));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(editor->isVisible());
}

} // namespace

TEST_P(RefusedValue, KeepsTheEditorOpenWithTheValueKeptInTheField)
{
    const Refusal r = GetParam();
    const QString message
        = r.message ? QString::fromUtf8(r.message) : platform::yearlessLeapDayMessage();
    bool shown = false;
    whenShown("Record_Details", [&](QWidget *editor) {
        shown = true;
        typeRefusedThenAccepted(editor, r, message, dialogs);
        // An editor left open would hold the test.
        if (editor->isVisible())
            QTest::mouseClick(child<QPushButton>(editor, "ButtonCancel"), Qt::LeftButton);
    });
    platform::PageEvent event;
    event.id = QStringLiteral("edit_1_0");
    event.button = 1;
    actions::mWbrDoc_onmouseup(event);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();

    // What the file holds: the value typed last, the others as they were.
    records::ReadCalendarFile(records::CurrentCalendarFile);
    ASSERT_EQ(records::upperBound(CalendarRecords), 1);
    const CalendarRecord &saved = CalendarRecords.at(1);
    const QString field = QString::fromLatin1(r.field);
    EXPECT_EQ(saved.Priority, field == u"TextPriority" ? 7 : r.yearless ? 0 : 3);
    EXPECT_EQ(saved.StartTime,
        field == u"ComboStartTime" ? platform::TimeSerial(9, 30, 0)
                                   : platform::TimeSerial(10, 0, 0));
    EXPECT_EQ(saved.EndTime,
        field == u"ComboEndTime" ? platform::TimeSerial(12, 30, 0)
                                 : platform::TimeSerial(11, 0, 0));
    EXPECT_EQ(iso(saved.StartDate), QString::fromLatin1(r.yearless ? "0100-02-12" : "2026-03-02"));
}

INSTANTIATE_TEST_SUITE_P(Fields, RefusedValue,
    testing::Values(
        Refusal { "TextPriority", "1000", "Prioritität ausserhalb des gültigen Bereichs! (0-999)",
            "3", "7", Way::Return },
        Refusal { "TextPriority", "-1", "Prioritität ausserhalb des gültigen Bereichs! (0-999)",
            "3", "7", Way::Tab },
        Refusal { "TextPriority", "1000", "Prioritität ausserhalb des gültigen Bereichs! (0-999)",
            "3", "7", Way::ClickOnSave },
        Refusal { "ComboEndTime", "25:00",
            "Falsche Endzeit"
            "\r\nDie Uhrzeit 25:00 gibt es nicht. Die Stunden gehen nur von 00 bis 23.",
            "11:00", "12:30", Way::Return },
        Refusal { "ComboEndTime", "10:75",
            "Falsche Endzeit"
            "\r\nDie Uhrzeit 10:75 gibt es nicht. Die Minuten gehen nur von 00 bis 59.",
            "11:00", "12:30", Way::Tab },
        Refusal { "ComboStartTime", "25:00",
            "Falsche Startzeit"
            "\r\nDie Uhrzeit 25:00 gibt es nicht. Die Stunden gehen nur von 00 bis 23.",
            "10:00", "09:30", Way::Return },
        Refusal { "ComboStartTime", "10:75",
            "Falsche Startzeit"
            "\r\nDie Uhrzeit 10:75 gibt es nicht. Die Minuten gehen nur von 00 bis 59.",
            "10:00", "09:30", Way::ClickOnSave },
        // The day is read whole when the box is left: the record keeps its day, the 10th.
        Refusal { "TextRecurrenceYearlyExactDay", "29", nullptr, "10", "12", Way::Return, true }));

namespace {

// A number box of the editor typed beyond its range.
struct RefusedNumber
{
    const char *field;
    const char *kind; // the record's rule, whose tab shows the box
    const char *typed; // refused, twice in a row
    const char *title;
    const char *said; // the range
    const char *kept; // what the box shows afterwards
    const char *accepted; // then typed and stored
    Way way;
    QString (*stored)(const CalendarRecord &); // the record's value the box stands for
};

void PrintTo(const RefusedNumber &r, std::ostream *os)
{
    static const char *ways[] = { "Return", "Tab", "a click on Speichern" };
    *os << '"' << r.typed << "\" in " << r.field << ", then " << ways[int(r.way)];
}

class RefusedNumberBox : public CalendarFixture, public testing::WithParamInterface<RefusedNumber>
{
protected:
    void SetUp() override
    {
        CalendarFixture::SetUp();
        editing::registerEditing([] { return day("2026-03-14"); });
        mainwindow::DisplayMode = 3;
        CalendarRecord stored = record(QString::fromLatin1(GetParam().kind), "2026-03-02",
            QStringLiteral("10"), QStringLiteral("Zahnarzt"));
        stored.MonthlyCount = QStringLiteral("first");
        stored.MonthlyWeekday = QStringLiteral("monday");
        stored.YearlyCount = QStringLiteral("first");
        stored.YearlyWeekday = QStringLiteral("monday");
        stored.Weekdays[1] = records::True;
        store({ stored });
    }
};

QString number(qint64 value)
{
    return QString::number(value);
}

} // namespace

// The lead days, the intervals of every rule, the end count and the alarm typed beyond what
// they can mean ("99999999999" was stored as 2147483647 without a word): the range is said,
// and whatever led to the message, the editor stays open with the box showing the number it
// held, chosen whole; the rule does not keep the digits typed before ("100" of "1000"). The
// largest number of the range is taken.
TEST_P(RefusedNumberBox, IsSaidWithTheRangeAndNothingIsStored)
{
    const RefusedNumber r = GetParam();
    const QString before = r.stored(CalendarRecords.at(1));
    bool shown = false;
    whenShown("Record_Details", [&](QWidget *editor) {
        shown = true;
        [&] {
            ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
            QLineEdit *field = lineOf(editor, r.field);
            ASSERT_NE(field, nullptr);
            ASSERT_TRUE(field->isVisible());
            QTest::mouseClick(field, Qt::LeftButton);
            ASSERT_TRUE(field->hasFocus());
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            for (int attempt = 1; attempt <= 2; ++attempt) {
                SCOPED_TRACE(attempt);
                QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(r.typed));
                ASSERT_EQ(field->text().toStdString(), r.typed);
                ASSERT_TRUE(leave(editor, r.way));
                ASSERT_EQ(dialogs.messages.size(), 1);
                EXPECT_EQ(dialogs.messages.first().text.toStdString(), r.said);
                EXPECT_EQ(dialogs.messages.first().title.toStdString(), r.title);
                dialogs.clear();
                EXPECT_EQ(field->text().toStdString(), r.kept);
                ASSERT_TRUE(QTest::qWaitFor([field] { return field->hasFocus(); }, 30000));
                ASSERT_TRUE(QTest::qWaitFor(
                    [field, &r] { return field->selectedText() == QLatin1String(r.kept); }, 30000))
                    << field->selectedText().toStdString();
                EXPECT_EQ(r.stored(CalendarRecords.at(1)), before);
            }
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(r.accepted));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_FALSE(editor->isVisible());
        }();
        if (editor->isVisible())
            QTest::mouseClick(child<QPushButton>(editor, "ButtonCancel"), Qt::LeftButton);
    });
    platform::PageEvent event;
    event.id = QStringLiteral("edit_1_0");
    event.button = 1;
    actions::mWbrDoc_onmouseup(event);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();

    records::ReadCalendarFile(records::CurrentCalendarFile);
    ASSERT_EQ(records::upperBound(CalendarRecords), 1);
    EXPECT_EQ(r.stored(CalendarRecords.at(1)).toStdString(), r.accepted);
}

INSTANTIATE_TEST_SUITE_P(Boxes, RefusedNumberBox,
    testing::Values(RefusedNumber { "TextDaysBefore", "none", "99999999999", "Tage vorher",
                        "Bitte eine Zahl von 0 bis 32767 eingeben.", "0", "12", Way::Return,
                        [](const CalendarRecord &r) { return number(r.DaysBefore); } },
        RefusedNumber { "TextDaysBefore", "none", "32768", "Tage vorher",
            "Bitte eine Zahl von 0 bis 32767 eingeben.", "0", "32767", Way::ClickOnSave,
            [](const CalendarRecord &r) { return number(r.DaysBefore); } },
        RefusedNumber { "TextRecurrenceDaily", "daily", "1000", "Wiederholung",
            "Bitte eine Zahl von 1 bis 999 eingeben.", "1", "999", Way::Return,
            [](const CalendarRecord &r) { return number(r.DailyInterval); } },
        RefusedNumber { "TextRecurrenceWeekly", "weekly", "99999999999", "Wiederholung",
            "Bitte eine Zahl von 1 bis 999 eingeben.", "1", "2", Way::ClickOnSave,
            [](const CalendarRecord &r) { return number(r.WeeklyInterval); } },
        RefusedNumber { "TextRecurrenceMonthlyExactValue", "monthly_exact", "1000", "Wiederholung",
            "Bitte eine Zahl von 1 bis 999 eingeben.", "1", "3", Way::Tab,
            [](const CalendarRecord &r) { return number(r.MonthlyExactInterval); } },
        RefusedNumber { "TextRecurrenceMonthlyVariableValue", "monthly_variable", "1000",
            "Wiederholung", "Bitte eine Zahl von 1 bis 999 eingeben.", "1", "4", Way::Return,
            [](const CalendarRecord &r) { return number(r.MonthlyVariableInterval); } },
        RefusedNumber { "TextRecurrenceYearlyExactValue", "yearly_exact", "1000", "Wiederholung",
            "Bitte eine Zahl von 1 bis 999 eingeben.", "1", "5", Way::ClickOnSave,
            [](const CalendarRecord &r) { return number(r.YearlyExactInterval); } },
        RefusedNumber { "TextRecurrenceYearlyVariableValue", "yearly_variable", "1000",
            "Wiederholung", "Bitte eine Zahl von 1 bis 999 eingeben.", "1", "6", Way::Tab,
            [](const CalendarRecord &r) { return number(r.YearlyVariableInterval); } },
        RefusedNumber { "TextEndOccurrences", "daily", "10000", "Ende der Wiederholungen",
            "Bitte eine Zahl von 1 bis 9999 eingeben.", "10", "9999", Way::Return,
            [](const CalendarRecord &r) { return r.EndKind; } },
        RefusedNumber { "TextEndOccurrences", "weekly", "99999999999", "Ende der Wiederholungen",
            "Bitte eine Zahl von 1 bis 9999 eingeben.", "10", "7", Way::ClickOnSave,
            [](const CalendarRecord &r) { return r.EndKind; } },
        RefusedNumber { "ComboAlarm", "none", "99999999999", "Alarm",
            "Bitte eine Zahl von 0 bis 32767 eingeben.", "0", "45", Way::Tab,
            [](const CalendarRecord &r) { return number(r.AlarmBefore); } },
        RefusedNumber { "ComboAlarm", "daily", "-40000", "Alarm",
            "Bitte eine Zahl von 0 bis 32767 eingeben.", "0", "90", Way::ClickOnSave,
            [](const CalendarRecord &r) { return number(r.AlarmBefore); } }));

// Numbers beyond the ranges that a record brought along from its file are no slip: a box left
// as it showed them says nothing, and the record keeps them.
TEST_F(CalendarFixture, NumbersBeyondTheRangesOfAStoredRecordAreKeptWhenNotTyped)
{
    editing::registerEditing([] { return day("2026-03-14"); });
    mainwindow::DisplayMode = 3;
    CalendarRecord stored = record(
        QStringLiteral("daily"), "2026-03-02", QStringLiteral("20000"), QStringLiteral("Pille"));
    stored.DailyInterval = 1500;
    stored.DaysBefore = 40000;
    store({ stored });
    bool shown = false;
    whenShown("Record_Details", [&](QWidget *editor) {
        shown = true;
        [&] {
            ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
            for (const char *name :
                { "TextRecurrenceDaily", "TextEndOccurrences", "TextDaysBefore" }) {
                QLineEdit *field = lineOf(editor, name);
                ASSERT_NE(field, nullptr);
                QTest::mouseClick(field, Qt::LeftButton);
                ASSERT_TRUE(field->hasFocus()) << name;
                QTest::keyClick(field, Qt::Key_Tab);
            }
            QTest::mouseClick(child<QPushButton>(editor, "ButtonOK"), Qt::LeftButton);
            EXPECT_FALSE(editor->isVisible());
        }();
        if (editor->isVisible())
            QTest::mouseClick(child<QPushButton>(editor, "ButtonCancel"), Qt::LeftButton);
    });
    platform::PageEvent event;
    event.id = QStringLiteral("edit_1_0");
    event.button = 1;
    actions::mWbrDoc_onmouseup(event);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    records::ReadCalendarFile(records::CurrentCalendarFile);
    ASSERT_EQ(records::upperBound(CalendarRecords), 1);
    EXPECT_EQ(CalendarRecords.at(1).DailyInterval, 1500);
    EXPECT_EQ(CalendarRecords.at(1).DaysBefore, 40000);
    EXPECT_EQ(CalendarRecords.at(1).EndKind, QStringLiteral("20000"));
}
