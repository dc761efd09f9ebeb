// The day boxes of the monthly and yearly rules of the record editor ("Jeden" [day] [month]):
// the box reads the whole number typed when it is left, never its first digit while it is
// typed; a day the month lacks is said as the date fields say it, and the record keeps the day
// it had. A day taken moves the start, and the other rules' boxes follow the start, so that a
// tab chosen next does not move it back.

#include "dialogtesting.h"
#include "editing/recorddetails_ui.h"
#include "editing/registerediting_ui.h"
#include "editingtesting.h"
#include "mainwindow/viewdispatcher.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QAbstractItemView>
#include <QWheelEvent>
#include <string_view>

using namespace editing;
using namespace editingtesting;
using namespace dialogtesting;

namespace {

// How the day box is left.
enum class Way { Tab, Return, ClickOnSave, ClickOnOtherTab };

struct DayTyped
{
    const char *tab; // "Monatlich" or "Jährlich"
    int monthsOn; // the yearly rule's month chosen that many months after April (before it
                  // when below 0)
    const char *typed;
    Way way;
    const char *message; // what is said, nullptr for a day taken
    const char *shown; // what the box shows afterwards
    const char *start; // the record's start afterwards, and stored
    const char *kind; // the rule stored
};

void PrintTo(const DayTyped &d, std::ostream *os)
{
    static const char *ways[] = { "Tab", "Return", "a click on Speichern", "a click on a tab" };
    *os << '"' << d.typed << "\" on " << d.tab << ", then " << ways[int(d.way)];
}

QString otherTab(const QString &tab)
{
    return tab == u"Monatlich" ? QStringLiteral("Jährlich") : QStringLiteral("Monatlich");
}

// A single record on Saturday, 10 April 2027, opened in the editor.
class RuleDays : public CalendarFixture
{
protected:
    void SetUp() override
    {
        CalendarFixture::SetUp();
        registerEditing([] { return day("2027-03-01"); });
        mainwindow::DisplayMode = 3;
        store({ record(QStringLiteral("none"), "2027-04-10", QStringLiteral("none"),
            QStringLiteral("Termin")) });
        mainwindow::CurrentEventIndex = 1;
        mainwindow::CurrentEventDay = platform::NoDate;
    }
};

class RuleDayBox : public RuleDays, public testing::WithParamInterface<DayTyped>
{
};

} // namespace

TEST_P(RuleDayBox, ReadsTheWholeDayAndKeepsTheStartForADayTheMonthLacks)
{
    const DayTyped d = GetParam();
    const QString tab = QString::fromUtf8(d.tab);
    const bool yearly = tab == u"Jährlich";
    Record_Details editor;
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    const CalendarRecord &copy = CalendarRecords.at(0);
    clickTab(editor.TabStripRecurrence, tab);
    ASSERT_EQ(iso(copy.StartDate).toStdString(), "2027-04-10");
    if (d.monthsOn != 0) {
        // The month chosen with the arrow keys, the list reached by Tab.
        editor.ComboYearExactMonth->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < std::abs(d.monthsOn); ++i)
            QTest::keyClick(editor.ComboYearExactMonth, d.monthsOn > 0 ? Qt::Key_Down : Qt::Key_Up);
    }
    QLineEdit *box
        = yearly ? editor.TextRecurrenceYearlyExactDay : editor.TextRecurrenceMonthlyExactDay;
    // The month stepped to is taken as the list is left for the day box.
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->hasFocus());
    const QString before = iso(copy.StartDate);
    const QString dayBefore = box->text();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);

    // The first digit alone is no day the record takes: neither the start nor the date field
    // follow it.
    const QString typed = QString::fromLatin1(d.typed);
    QTest::keyClicks(box, typed.left(1));
    EXPECT_EQ(iso(copy.StartDate).toStdString(), before.toStdString());
    EXPECT_EQ(editor.DTPicker1->date(), platform::toQDate(copy.StartDate));
    QTest::keyClicks(box, typed.mid(1));
    ASSERT_EQ(box->text(), typed);
    EXPECT_EQ(iso(copy.StartDate).toStdString(), before.toStdString());

    switch (d.way) {
    case Way::Tab:
        QTest::keyClick(box, Qt::Key_Tab);
        break;
    case Way::Return:
        QTest::keyClick(box, Qt::Key_Return);
        break;
    case Way::ClickOnSave:
        QTest::mouseClick(editor.ButtonOK, Qt::LeftButton);
        break;
    case Way::ClickOnOtherTab:
        clickTab(editor.TabStripRecurrence, otherTab(tab));
        break;
    }
    const bool saved = !editor.isVisible();
    if (d.message) {
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages.first().text.toStdString(), d.message);
        EXPECT_EQ(dialogs.messages.first().title, QStringLiteral("Datum"));
        dialogs.clear();
        EXPECT_FALSE(saved);
        // The tab clicked stayed where it was, and the user is back in the box.
        EXPECT_EQ(editor.TabStripRecurrence->tabText(editor.TabStripRecurrence->currentIndex())
                      .toStdString(),
            tab.toStdString());
        EXPECT_EQ(box->text().toStdString(), dayBefore.toStdString());
        ASSERT_TRUE(QTest::qWaitFor([box] { return box->hasFocus(); }, 30000));
        ASSERT_TRUE(QTest::qWaitFor([box] { return box->selectedText() == box->text(); }, 30000));
    } else {
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    }
    if (!saved) {
        // The tab shown is the rule's, the one clicked where the day was taken.
        const QString shownTab = d.way == Way::ClickOnOtherTab && !d.message ? otherTab(tab) : tab;
        EXPECT_EQ(editor.TabStripRecurrence->tabText(editor.TabStripRecurrence->currentIndex())
                      .toStdString(),
            shownTab.toStdString());
        EXPECT_TRUE(editor.TabStripRecurrence->currentWidget()->isAncestorOf(
            d.kind == std::string_view("yearly_exact") ? editor.TextRecurrenceYearlyExactDay
                                                       : editor.TextRecurrenceMonthlyExactDay));
        EXPECT_EQ(box->text().toStdString(), d.shown);
        EXPECT_EQ(iso(copy.StartDate).toStdString(), d.start);
        EXPECT_EQ(editor.DTPicker1->date(), platform::toQDate(copy.StartDate));
        QTest::mouseClick(editor.ButtonOK, Qt::LeftButton);
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
        ASSERT_FALSE(editor.isVisible());
    }

    records::ReadCalendarFile(records::CurrentCalendarFile);
    ASSERT_EQ(records::upperBound(CalendarRecords), 1);
    EXPECT_EQ(iso(CalendarRecords.at(1).StartDate).toStdString(), d.start);
    EXPECT_EQ(CalendarRecords.at(1).RecurrenceKind.toStdString(), d.kind);
}

INSTANTIATE_TEST_SUITE_P(Days, RuleDayBox,
    testing::Values(DayTyped { "Monatlich", 0, "31", Way::Tab,
                        "Den 31.04.2027 gibt es nicht. Der April 2027 hat nur 30 Tage.", "10",
                        "2027-04-10", "monthly_exact" },
        DayTyped { "Monatlich", 0, "32", Way::ClickOnSave,
            "Den 32.04.2027 gibt es nicht. Die Tage gehen nur von 01 bis 31.", "10", "2027-04-10",
            "monthly_exact" },
        DayTyped { "Monatlich", 0, "00", Way::Return,
            "Den 00.04.2027 gibt es nicht. Die Tage gehen nur von 01 bis 31.", "10", "2027-04-10",
            "monthly_exact" },
        DayTyped { "Monatlich", 0, "31", Way::ClickOnOtherTab,
            "Den 31.04.2027 gibt es nicht. Der April 2027 hat nur 30 Tage.", "10", "2027-04-10",
            "monthly_exact" },
        DayTyped { "Jährlich", 0, "31", Way::Tab,
            "Den 31.04.2027 gibt es nicht. Der April 2027 hat nur 30 Tage.", "10", "2027-04-10",
            "yearly_exact" },
        DayTyped { "Jährlich", 0, "32", Way::Return,
            "Den 32.04.2027 gibt es nicht. Die Tage gehen nur von 01 bis 31.", "10", "2027-04-10",
            "yearly_exact" },
        DayTyped { "Jährlich", -2, "31", Way::ClickOnOtherTab,
            "Den 31.02.2027 gibt es nicht. Der Februar 2027 hat nur 28 Tage.", "10", "2027-02-10",
            "yearly_exact" },
        // Days the month has: the whole number is the day, also where its first digit is one.
        DayTyped { "Monatlich", 0, "25", Way::Tab, nullptr, "25", "2027-04-25", "monthly_exact" },
        DayTyped {
            "Monatlich", 0, "30", Way::Return, nullptr, "30", "2027-04-30", "monthly_exact" },
        DayTyped { "Jährlich", 1, "31", Way::Tab, nullptr, "31", "2027-05-31", "yearly_exact" },
        DayTyped {
            "Jährlich", 0, "12", Way::ClickOnSave, nullptr, "12", "2027-04-12", "yearly_exact" },
        // The start the day box moved stays when the other rule's tab is chosen next.
        DayTyped { "Monatlich", 0, "15", Way::ClickOnOtherTab, nullptr, "15", "2027-04-15",
            "yearly_exact" },
        DayTyped { "Jährlich", 1, "31", Way::ClickOnOtherTab, nullptr, "31", "2027-05-31",
            "monthly_exact" }));

// A variable rule's list moves the start to the rule's day (the second Friday, 9 April); the
// yearly rule's day and month then follow the start, and its tab chosen next keeps it.
TEST_F(RuleDays, TheStartAVariableRuleMovedStaysWhenTheYearlyTabIsChosenNext)
{
    Record_Details editor;
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    const CalendarRecord &copy = CalendarRecords.at(0);
    clickTab(editor.TabStripRecurrence, QStringLiteral("Monatlich"));
    QTest::mouseClick(editor.OptionRecurrenceMonthlyVariable, Qt::LeftButton);
    ASSERT_EQ(editor.ComboMonthVarCount->currentText(), QStringLiteral("zweiten"));
    ASSERT_EQ(editor.ComboMonthVarDay->currentText(), QStringLiteral("Samstag"));
    editor.ComboMonthVarDay->setFocus(Qt::TabFocusReason);
    QTest::keyClick(editor.ComboMonthVarDay, Qt::Key_Up);
    ASSERT_EQ(editor.ComboMonthVarDay->currentText(), QStringLiteral("Freitag"));
    EXPECT_EQ(copy.RecurrenceKind, QStringLiteral("monthly_variable"));
    EXPECT_EQ(iso(copy.StartDate).toStdString(), "2027-04-09");

    clickTab(editor.TabStripRecurrence, QStringLiteral("Jährlich"));
    EXPECT_EQ(copy.RecurrenceKind, QStringLiteral("yearly_exact"));
    EXPECT_EQ(iso(copy.StartDate).toStdString(), "2027-04-09");
    EXPECT_EQ(editor.TextRecurrenceYearlyExactDay->text().toStdString(), "9");
    EXPECT_EQ(editor.DTPicker1->date(), QDate(2027, 4, 9));
    QTest::mouseClick(editor.ButtonOK, Qt::LeftButton);
    ASSERT_FALSE(editor.isVisible());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    records::ReadCalendarFile(records::CurrentCalendarFile);
    ASSERT_EQ(records::upperBound(CalendarRecords), 1);
    EXPECT_EQ(iso(CalendarRecords.at(1).StartDate).toStdString(), "2027-04-09");
}

namespace {

// How the yearly rule's month list is stepped or picked, and how the choice is then done.
enum class MonthWay { Keys, Wheel, OpenList };
enum class MonthDone { Tab, Return, ClickOnSave, ClickOnOtherTab, Picked };

struct MonthChosen
{
    const char *name;
    MonthWay way;
    int steps; // months on from January
    MonthDone done;
    const char *message; // nullptr where the month is taken
    const char *start; // the record's start afterwards, and stored
};

void PrintTo(const MonthChosen &m, std::ostream *os)
{
    *os << m.name;
}

class MonthList : public RuleDays, public testing::WithParamInterface<MonthChosen>
{
};

} // namespace

// Every 31 January, "Jährlich": the month list stepped to February with an arrow key or the
// wheel cut the day to the 28th without a word (and going on to March kept the 28th). A step
// is no choice: the month is taken when the choice is done, and a month that lacks the day
// is said as the date fields say it, the record keeping its day and month and the list
// showing that month again.
TEST_P(MonthList, TakesTheMonthWhenChosenAndSaysADayItLacks)
{
    const MonthChosen m = GetParam();
    store({ record(
        QStringLiteral("none"), "2027-01-31", QStringLiteral("none"), QStringLiteral("Termin")) });
    Record_Details editor;
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    const CalendarRecord &copy = CalendarRecords.at(0);
    clickTab(editor.TabStripRecurrence, QStringLiteral("Jährlich"));
    ASSERT_EQ(copy.RecurrenceKind, QStringLiteral("yearly_exact"));
    ASSERT_EQ(editor.TextRecurrenceYearlyExactDay->text(), QStringLiteral("31"));
    QComboBox *list = editor.ComboYearExactMonth;
    ASSERT_EQ(list->currentIndex(), 0);
    QTest::mouseClick(editor.TextRecurrenceYearlyExactDay, Qt::LeftButton);
    QTest::keyClick(editor.TextRecurrenceYearlyExactDay, Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->hasFocus(); }, 30000));

    switch (m.way) {
    case MonthWay::Keys:
        for (int i = 0; i < m.steps; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        break;
    case MonthWay::Wheel:
        for (int i = 0; i < m.steps; ++i) {
            const QPointF at = list->rect().center();
            QWheelEvent wheel(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(list, &wheel);
        }
        break;
    case MonthWay::OpenList:
        QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->view()->isVisible(); }, 30000));
        for (int i = 0; i < m.steps; ++i)
            QTest::keyClick(list->view(), Qt::Key_Down);
        break;
    }
    if (m.way != MonthWay::OpenList) {
        // The steps change nothing and say nothing.
        ASSERT_EQ(list->currentIndex(), m.steps);
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
        EXPECT_EQ(iso(copy.StartDate).toStdString(), "2027-01-31");
        EXPECT_EQ(editor.TextRecurrenceYearlyExactDay->text(), QStringLiteral("31"));
    }

    switch (m.done) {
    case MonthDone::Tab:
        QTest::keyClick(list, Qt::Key_Tab);
        break;
    case MonthDone::Return:
        QTest::keyClick(list, Qt::Key_Return);
        break;
    case MonthDone::ClickOnSave:
        QTest::mouseClick(editor.ButtonOK, Qt::LeftButton);
        break;
    case MonthDone::ClickOnOtherTab:
        clickTab(editor.TabStripRecurrence, QStringLiteral("Monatlich"));
        break;
    case MonthDone::Picked:
        QTest::keyClick(list->view(), Qt::Key_Return);
        break;
    }
    if (m.message) {
        EXPECT_EQ(dialogs.texts(), QStringList(QString::fromUtf8(m.message)));
        dialogs.clear();
        ASSERT_TRUE(editor.isVisible());
        EXPECT_EQ(list->currentIndex(), 0);
        EXPECT_EQ(editor.TextRecurrenceYearlyExactDay->text(), QStringLiteral("31"));
        EXPECT_EQ(editor.TabStripRecurrence->tabText(editor.TabStripRecurrence->currentIndex()),
            QStringLiteral("Jährlich"));
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->hasFocus(); }, 30000));
        // The user goes on once the editor is done with the key or click that led to it.
        QCoreApplication::processEvents();
    } else {
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    }
    if (editor.isVisible()) {
        EXPECT_EQ(iso(copy.StartDate).toStdString(), m.start);
        EXPECT_EQ(editor.DTPicker1->date(), platform::toQDate(copy.StartDate));
        QTest::mouseClick(editor.ButtonOK, Qt::LeftButton);
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
        ASSERT_FALSE(editor.isVisible());
    }
    records::ReadCalendarFile(records::CurrentCalendarFile);
    ASSERT_EQ(records::upperBound(CalendarRecords), 1);
    EXPECT_EQ(iso(CalendarRecords.at(1).StartDate).toStdString(), m.start);
    EXPECT_EQ(CalendarRecords.at(1).RecurrenceKind, QStringLiteral("yearly_exact"));
}

INSTANTIATE_TEST_SUITE_P(Months, MonthList,
    testing::Values(
        MonthChosen { "February with an arrow key, then Tab", MonthWay::Keys, 1, MonthDone::Tab,
            "Den 31.02.2027 gibt es nicht. Der Februar 2027 hat nur 28 Tage.", "2027-01-31" },
        MonthChosen { "April with three arrow keys, then Tab", MonthWay::Keys, 3, MonthDone::Tab,
            "Den 31.04.2027 gibt es nicht. Der April 2027 hat nur 30 Tage.", "2027-01-31" },
        MonthChosen { "February with an arrow key, then Return", MonthWay::Keys, 1,
            MonthDone::Return, "Den 31.02.2027 gibt es nicht. Der Februar 2027 hat nur 28 Tage.",
            "2027-01-31" },
        MonthChosen { "February with the wheel, then a click on Speichern", MonthWay::Wheel, 1,
            MonthDone::ClickOnSave,
            "Den 31.02.2027 gibt es nicht. Der Februar 2027 hat nur 28 Tage.", "2027-01-31" },
        MonthChosen { "February with an arrow key, then a click on a tab", MonthWay::Keys, 1,
            MonthDone::ClickOnOtherTab,
            "Den 31.02.2027 gibt es nicht. Der Februar 2027 hat nur 28 Tage.", "2027-01-31" },
        MonthChosen { "February picked from the open list", MonthWay::OpenList, 1,
            MonthDone::Picked, "Den 31.02.2027 gibt es nicht. Der Februar 2027 hat nur 28 Tage.",
            "2027-01-31" },
        // Through February to March: the day stays the 31st.
        MonthChosen { "March with two arrow keys, then Tab", MonthWay::Keys, 2, MonthDone::Tab,
            nullptr, "2027-03-31" },
        MonthChosen { "March with two arrow keys, then Return", MonthWay::Keys, 2,
            MonthDone::Return, nullptr, "2027-03-31" },
        MonthChosen { "March with the wheel, then a click on Speichern", MonthWay::Wheel, 2,
            MonthDone::ClickOnSave, nullptr, "2027-03-31" },
        MonthChosen { "March picked from the open list", MonthWay::OpenList, 2, MonthDone::Picked,
            nullptr, "2027-03-31" }));
