// The date fields of the record editor, the exceptions dialog and the quick entries typed
// into day first and from wherever the cursor was put, and birthdays on 29 February with and
// without a year (the year 100) through the editors, the calendar file and a reload.

#include "datefieldinput.h"
#include "dialogtesting.h"
#include "editing/exceptions_ui.h"
#include "editing/quickentry_ui.h"
#include "editing/recorddetails_ui.h"
#include "editing/registerediting_ui.h"
#include "editingtesting.h"
#include "mainwindow/viewdispatcher.h"
#include "settings/languagetables.h"
#include "settings/settings.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>

using namespace editing;
using namespace editingtesting;
using namespace dialogtesting;

static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

static void PrintTo(const QDate &date, std::ostream *os)
{
    *os << date.toString(Qt::ISODate).toStdString();
}

namespace {

// Puts the dialog in front and types the keys into its date field as a user does: into the
// field by the Tab key, day first, then on to another control.
void typeDate(QWidget *dialog, QDateEdit *field, const QString &keys)
{
    if (!dialog->isVisible()) {
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    }
    field->setFocus(Qt::TabFocusReason);
    field->setSelectedSection(field->sectionAt(0));
    QTest::keyClicks(field, keys);
    QWidget *next = field->nextInFocusChain();
    while (next != field
        && (!next->isVisible() || !next->isEnabled() || next->focusPolicy() == Qt::NoFocus
            || field->isAncestorOf(next)))
        next = next->nextInFocusChain();
    next->setFocus(Qt::TabFocusReason);
    ASSERT_FALSE(field->hasFocus());
}

struct DateField
{
    const char *dialog;
    const char *field;
    std::function<std::unique_ptr<QWidget>()> make;
};

void PrintTo(const DateField &f, std::ostream *os)
{
    *os << f.dialog << '.' << f.field;
}

class Fixture : public CalendarFixture
{
protected:
    void SetUp() override
    {
        CalendarFixture::SetUp();
        registerEditing([] { return day("2025-06-15"); });
        settings::EventCategories = { { QStringLiteral("Nicht abgelegt"), 0, 1, 0, QString(), 0 },
            { QStringLiteral("Geburtstag"), 0x00FF00, 1, 0, QString(), 0 } };
        settings::BirthdayTexts[0] = QStringLiteral("%1 hat Geburtstag");
        settings::BirthdayTextExamples[0] = QStringLiteral("Anna hat Geburtstag");
        settings::BirthdayTextCount = 1;
        mainwindow::DisplayMode = 3;
        mainwindow::NewEntryDate = day("2025-06-15");
        CalendarRecord birthday = record(QStringLiteral("yearly_exact"), "0100-03-01",
            QStringLiteral("none"), QStringLiteral("Anna"));
        birthday.Category = QStringLiteral("Geburtstag");
        store({ record(QStringLiteral("none"), "2025-06-15", QStringLiteral("none"),
                    QStringLiteral("Probe")),
            birthday });
        mainwindow::CurrentEventIndex = 1;
        mainwindow::CurrentEventDay = platform::NoDate;
    }

    // The calendar file read again, as after a restart.
    static CalendarRecord reloaded(const QString &summary)
    {
        records::ReadCalendarFile(records::CurrentCalendarFile);
        for (int i = 1; i <= records::upperBound(CalendarRecords); ++i) {
            if (CalendarRecords.at(i).Summary.startsWith(summary))
                return CalendarRecords.at(i);
        }
        ADD_FAILURE() << "no record " << summary.toStdString();
        return {};
    }
};

class TypedDayFirst : public Fixture, public testing::WithParamInterface<DateField>
{
};

} // namespace

TEST_P(TypedDayFirst, EndsWithTheDateTyped)
{
    for (const char *keys : { "29022000", "29.02.2000" }) {
        const std::unique_ptr<QWidget> dialog = GetParam().make();
        auto *field = child<QDateEdit>(dialog.get(), GetParam().field);
        ASSERT_NE(field, nullptr);
        typeDate(dialog.get(), field, QString::fromLatin1(keys));
        EXPECT_EQ(field->date(), QDate(2000, 2, 29)) << keys;
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    }
}

namespace {

// The date fields of the editors and the quick entries.
const DateField dateFields[] = {
    { "Record_Details", "DTPicker1", [] { return std::make_unique<Record_Details>(); } },
    { "Record_Details", "DTPicker2", [] { return std::make_unique<Record_Details>(); } },
    { "Exceptions", "DTPicker1", [] { return std::make_unique<Exceptions>(); } },
    { "Event_Input", "DTPicker1", [] { return std::make_unique<Event_Input>(); } },
    { "Birthday_Input", "DTPicker1", [] { return std::make_unique<Birthday_Input>(); } },
    { "ToDo_Input", "DTPicker1", [] { return std::make_unique<ToDo_Input>(); } },
};

class DropDownCalendar : public Fixture, public testing::WithParamInterface<DateField>
{
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Dialogs, TypedDayFirst, testing::ValuesIn(dateFields));

// The drop-down calendar of a date field, opened by a click on the arrow: a date typed while
// it is open goes into the field (Qt's calendar read the digits as a date of its own, often its
// lowest, 01.01.0100), and Tab takes it; the arrow keys and Enter choose the next day.
TEST_P(DropDownCalendar, PassesATypedDateToTheFieldAndTakesADayByTheArrowKeys)
{
    const std::unique_ptr<QWidget> dialog = GetParam().make();
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    auto *field = child<QDateEdit>(dialog.get(), GetParam().field);
    ASSERT_NE(field, nullptr);

    for (const char *keys : { "15.05.2027", "15.5.2027" }) {
        field->setDate(QDate(2026, 3, 16));
        QAbstractItemView *grid = datefieldinput::openCalendar(field);
        ASSERT_NE(grid, nullptr);
        datefieldinput::typeAtFocus(QString::fromLatin1(keys));
        EXPECT_FALSE(grid->isVisible()) << keys;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(field->date(), QDate(2027, 5, 15)) << keys;
    }
    field->setDate(QDate(2026, 3, 16));
    QAbstractItemView *grid = datefieldinput::openCalendar(field);
    ASSERT_NE(grid, nullptr);
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(field->date(), QDate(2026, 3, 17));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
}

// A date typed into the drop-down calendar whose day or month is none keeps the field's date
// and says so as typed: "15.13.2027" became 15.01.2027 and "32.01.2027" 03.01.2027, without a
// word. Two digits of a year are the year they stand for.
TEST_P(DropDownCalendar, KeepsTheDateAndSaysWhenTheDateTypedIsNone)
{
    const std::unique_ptr<QWidget> dialog = GetParam().make();
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    auto *field = child<QDateEdit>(dialog.get(), GetParam().field);
    ASSERT_NE(field, nullptr);
    const struct
    {
        const char *keys;
        QDate date;
        const char *said;
    } cases[] = {
        { "15.13.2027", QDate(2026, 3, 16),
            "Den 15.13.2027 gibt es nicht. Die Monate gehen nur von 01 bis 12.\r\n"
            "Das Datum bleibt der 16.03.2026." },
        { "32.01.2027", QDate(2026, 3, 16),
            "Den 32.01.2027 gibt es nicht. Die Tage gehen nur von 01 bis 31.\r\n"
            "Das Datum bleibt der 16.03.2026." },
        { "3.6.27", QDate(2027, 6, 3), "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        dialogs.clear();
        field->setDate(QDate(2026, 3, 16));
        ASSERT_NE(datefieldinput::openCalendar(field), nullptr);
        datefieldinput::typeAtFocus(QString::fromLatin1(c.keys));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(field->date(), c.date);
        EXPECT_EQ(dialogs.texts().join(u'|').toStdString(), c.said);
        // The Tab that brought the message goes no further: the user is back in the field.
        if (*c.said) {
            // The offscreen platform gives the closed calendar the activation late.
            dialog->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
            ASSERT_TRUE(QTest::qWaitFor([field] { return field->hasFocus(); }, 30000));
        } else {
            EXPECT_FALSE(field->hasFocus());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DropDownCalendar, testing::ValuesIn(dateFields));

// "Details für Ereignis": a start typed into the drop-down calendar that is no date, and
// Return: the editor says so and stays open, and the start stays; Return stored the record on
// 15 January. A start typed with two digits of a year is stored in that year.
TEST_F(Fixture, RecordEditorKeepsTheStartWhenTheDateTypedIsNone)
{
    CalendarRecord single = record(
        QStringLiteral("none"), "2026-03-16", QStringLiteral("none"), QStringLiteral("Termin"));
    store({ single });
    for (const char *keys : { "15.13.2027", "3.6.27" }) {
        SCOPED_TRACE(keys);
        dialogs.clear();
        mainwindow::CurrentEventIndex = 1;
        Record_Details editor;
        editor.show();
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        ASSERT_NE(datefieldinput::openCalendar(editor.DTPicker1), nullptr);
        datefieldinput::typeAtFocus(QString::fromLatin1(keys));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        const bool none = QLatin1String(keys) == QLatin1String("15.13.2027");
        EXPECT_EQ(editor.isVisible(), none);
        if (none) {
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_TRUE(dialogs.messages.first().text.startsWith(
                QStringLiteral("Den 15.13.2027 gibt es nicht.")));
            EXPECT_EQ(editor.DTPicker1->date(), QDate(2026, 3, 16));
            QTest::mouseClick(editor.ButtonOK, Qt::LeftButton);
            EXPECT_FALSE(editor.isVisible());
        } else {
            EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
        }
        EXPECT_EQ(iso(reloaded(QStringLiteral("Termin")).StartDate),
            none ? QStringLiteral("2026-03-16") : QStringLiteral("2027-06-03"));
    }
}

// "Details für Ereignis": the start typed into its drop-down calendar is the start stored (Qt's
// calendar made it 01.01.0100); a day chosen there with the arrow keys is, too.
TEST_F(Fixture, RecordEditorStoresTheDayTypedOrChosenInTheDropDownCalendar)
{
    CalendarRecord single = record(
        QStringLiteral("none"), "2026-03-16", QStringLiteral("none"), QStringLiteral("Termin"));
    store({ single });
    for (const bool arrow : { true, false }) {
        mainwindow::CurrentEventIndex = 1;
        Record_Details editor;
        editor.show();
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        QAbstractItemView *grid = datefieldinput::openCalendar(editor.DTPicker1);
        ASSERT_NE(grid, nullptr);
        if (arrow) {
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Return);
        } else {
            datefieldinput::typeAtFocus(QStringLiteral("15.05.2027"));
        }
        QTest::mouseClick(editor.ButtonOK, Qt::LeftButton);
        EXPECT_FALSE(editor.isVisible());
        EXPECT_EQ(iso(reloaded(QStringLiteral("Termin")).StartDate),
            arrow ? QStringLiteral("2026-03-23") : QStringLiteral("2027-05-15"));
    }
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
}

TEST_F(Fixture, BirthdayOnTheTwentyNinthWithAYearIsKeptThroughTheFile)
{
    // The quick entry.
    {
        Birthday_Input input;
        input.TextName->setText(QStringLiteral("Bea"));
        typeDate(&input, input.DTPicker1, QStringLiteral("29021984"));
        input.ButtonOK->click();
    }
    // The record editor, on the stored birthday without a year.
    mainwindow::CurrentEventIndex = 2;
    {
        Record_Details editor;
        typeDate(&editor, editor.DTPicker1, QStringLiteral("29.02.1988"));
        editor.ButtonOK->click();
    }
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(iso(reloaded(QStringLiteral("Bea")).StartDate), QStringLiteral("1984-02-29"));
    EXPECT_EQ(iso(reloaded(QStringLiteral("Anna")).StartDate), QStringLiteral("1988-02-29"));
    EXPECT_EQ(occurrences(day("2027-02-27"), day("2028-03-01")),
        (QStringList { "2027-02-28 Anna", "2027-02-28 Bea hat Geburtstag", "2028-02-29 Anna",
            "2028-02-29 Bea hat Geburtstag" }));
}

// The year 100 that marks a birthday without a year has no 29 February: each editor says why.
// A date typed keeps the date the field held, as every day a month lacks does, and the yearly
// rule's day the day it held; February chosen for the 29th keeps the month it had, the list
// showing it again. What the editor shows is the day stored.
TEST_F(Fixture, BirthdayWithoutAYearOnTheTwentyNinthIsRefusedWithItsReason)
{
    auto saidWhy = [this] {
        const bool said = dialogs.messages.size() == 1
            && dialogs.messages.first().text.contains(QStringLiteral("Geburtstag ohne Jahr"))
            && dialogs.messages.first().text.contains(QStringLiteral("Geburtsjahr"));
        dialogs.clear();
        return said;
    };
    {
        Birthday_Input input;
        input.TextName->setText(QStringLiteral("Bea"));
        typeDate(&input, input.DTPicker1, QStringLiteral("29.02.0100"));
        EXPECT_TRUE(saidWhy());
        EXPECT_EQ(input.DTPicker1->date(), QDate(2025, 6, 15));
    }

    // The record editor on the stored birthday without a year (1 March): the start typed,
    // the yearly rule's day typed in February, and February chosen for the 29th.
    for (int variant = 0; variant < 3; ++variant) {
        mainwindow::CurrentEventIndex = 2;
        Record_Details editor;
        ASSERT_EQ(editor.TextSummary->toPlainText(), QStringLiteral("Anna"));
        auto *dayBox = child<QLineEdit>(&editor, "TextRecurrenceYearlyExactDay");
        auto *monthList = child<QComboBox>(&editor, "ComboYearExactMonth");
        // Chosen with the arrow keys, and taken as the list is left.
        auto chooseMonth = [&editor, monthList](int index) {
            editor.show();
            editor.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
            monthList->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(QTest::qWaitFor([monthList] { return monthList->hasFocus(); }, 30000));
            while (monthList->currentIndex() < index)
                QTest::keyClick(monthList, Qt::Key_Down);
            while (monthList->currentIndex() > index)
                QTest::keyClick(monthList, Qt::Key_Up);
            QTest::keyClick(monthList, Qt::Key_Tab);
        };
        if (variant == 0) {
            typeDate(&editor, editor.DTPicker1, QStringLiteral("29020100"));
        } else if (variant == 1) {
            chooseMonth(1);
            EXPECT_TRUE(dialogs.messages.isEmpty());
            dayBox->setText(QStringLiteral("29"));
            emit dayBox->editingFinished();
        } else {
            chooseMonth(0);
            dayBox->setText(QStringLiteral("29"));
            emit dayBox->editingFinished();
            EXPECT_TRUE(dialogs.messages.isEmpty());
            chooseMonth(1);
        }
        EXPECT_TRUE(saidWhy()) << variant;
        const QDate kept[] = { QDate(100, 3, 1), QDate(100, 2, 1), QDate(100, 1, 29) };
        EXPECT_EQ(editor.DTPicker1->date(), kept[variant]) << variant;
        EXPECT_EQ(dayBox->text(), QString::number(kept[variant].day())) << variant;
        EXPECT_EQ(monthList->currentIndex(), kept[variant].month() - 1) << variant;
        // The user clicks "Speichern" once the message is done with.
        QCoreApplication::processEvents();
        editor.ButtonOK->click();
        EXPECT_EQ(iso(reloaded(QStringLiteral("Anna")).StartDate),
            kept[variant].toString(QStringLiteral("yyyy-MM-dd")))
            << variant;
    }
}

// A year typed with three digits or one, almost always a year half typed, is said as typed in
// every date field, and the date stays: "15.5.202" was stored as 15.05.0202 without a word.
TEST_P(TypedDayFirst, SaysAYearOfThreeDigitsAndKeepsTheDate)
{
    const std::unique_ptr<QWidget> dialog = GetParam().make();
    auto *field = child<QDateEdit>(dialog.get(), GetParam().field);
    ASSERT_NE(field, nullptr);
    field->setDate(QDate(2026, 3, 16));
    typeDate(dialog.get(), field, QStringLiteral("15.5.202"));
    EXPECT_EQ(field->date(), QDate(2026, 3, 16));
    EXPECT_EQ(dialogs.texts(),
        QStringList(QStringLiteral("Im Datum 15.05.202 hat das Jahr drei Ziffern. Ein Jahr wird "
                                   "mit vier Ziffern (2027) oder mit zwei (27) eingegeben.\r\n"
                                   "Das Datum bleibt der 16.03.2026.")));
}

namespace {

using datefieldinput::Keys;
using datefieldinput::WayIn;

// A date typed into the record editor's start ("Start") or end of the repetitions ("Am"),
// wherever the cursor was put, and the record saved.
struct EditorTyping
{
    const char *field;
    WayIn way;
    const char *keys;
    const char *stored;
};

void PrintTo(const EditorTyping &c, std::ostream *os)
{
    *os << c.field << ", " << datefieldinput::name(c.way) << ": " << c.keys;
}

class EditorTypedFrom : public Fixture, public testing::WithParamInterface<EditorTyping>
{
};

std::vector<EditorTyping> editorTypings()
{
    std::vector<EditorTyping> cases;
    for (const char *field : { "DTPicker1", "DTPicker2" }) {
        for (const WayIn way : { WayIn::ClickDay, WayIn::ClickMonth, WayIn::ClickYear,
                 WayIn::SelectAll, WayIn::Tab, WayIn::ShiftTab }) {
            cases.push_back({ field, way, "15.05.2027", "2027-05-15" });
            cases.push_back({ field, way, "1.5.2027", "2027-05-01" });
        }
        cases.push_back({ field, WayIn::ClickDay, "20", "2026-03-20" });
        cases.push_back({ field, WayIn::ClickYear, "2028", "2028-03-16" });
    }
    return cases;
}

} // namespace

TEST_P(EditorTypedFrom, StoresTheDateTyped)
{
    const EditorTyping &c = GetParam();
    const bool start = QLatin1String(c.field) == QLatin1String("DTPicker1");
    CalendarRecord series = record(
        QStringLiteral("daily"), "2026-03-16", QStringLiteral("date"), QStringLiteral("Kurs"));
    // The start typed lies before the series' end: one after it is said, not stored.
    const QString otherDay = start ? QStringLiteral("2029-12-31") : QStringLiteral("2026-03-16");
    series.EndDate = day(otherDay.toLatin1().constData());
    store({ series });
    mainwindow::CurrentEventIndex = 1;
    {
        Record_Details editor;
        editor.show();
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        auto *field = child<QDateEdit>(&editor, c.field);
        ASSERT_EQ(field->date(), QDate(2026, 3, 16));
        datefieldinput::enter(field, c.way);
        datefieldinput::type(QString::fromLatin1(c.keys), Keys::Main);
        datefieldinput::tabAway(field);
        QTest::mouseClick(editor.ButtonOK, Qt::LeftButton);
        EXPECT_FALSE(editor.isVisible());
    }
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    const CalendarRecord stored = reloaded(QStringLiteral("Kurs"));
    EXPECT_EQ(iso(start ? stored.StartDate : stored.EndDate), QLatin1String(c.stored));
    EXPECT_EQ(iso(start ? stored.EndDate : stored.StartDate), otherDay);
}

INSTANTIATE_TEST_SUITE_P(Editor, EditorTypedFrom, testing::ValuesIn(editorTypings()));
