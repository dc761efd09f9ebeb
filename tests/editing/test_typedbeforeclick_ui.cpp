// A value typed into a box of the record editor, then a click on something that takes no
// focus (a repetition tab, a text tab, a preview, a toolbar button): what was typed is taken,
// or refused with the box's message, before the click acts, as when the box is left by Tab.
// The repetition tabs rebuilt the boxes from the record and threw a typed time away.

#include "dialogtesting.h"
#include "editing/recorddetails_ui.h"
#include "editing/registerediting_ui.h"
#include "editingtesting.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/htmlview_ui.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

using namespace editing;
using namespace editingtesting;
using namespace dialogtesting;

namespace {

// What is clicked after the typing.
enum class Target { RecurrenceTab, TextTab, Preview, ToolbarButton };

struct TypedThenClicked
{
    const char *kind; // the record's rule
    const char *field;
    const char *typed;
    Target target;
    const char *tab; // the repetition tab clicked
    const char *message; // nullptr for a value taken
    // The record's value the field stands for: as typed when taken, else as it was.
    QString (*value)(const CalendarRecord &);
    const char *stored;
};

void PrintTo(const TypedThenClicked &t, std::ostream *os)
{
    static const char *targets[] = { "repetition tab", "text tab", "preview", "toolbar button" };
    *os << '"' << t.typed << "\" in " << t.field << ", then a click on the "
        << targets[int(t.target)] << ' ' << (t.tab ? t.tab : "");
}

QString hhmm(platform::OleDate time)
{
    return platform::Format(time, QStringLiteral("hh:nn"));
}

QString startTime(const CalendarRecord &r)
{
    return hhmm(r.StartTime);
}

QString endTime(const CalendarRecord &r)
{
    return hhmm(r.EndTime);
}

QString dailyInterval(const CalendarRecord &r)
{
    return QString::number(r.DailyInterval);
}

QString endCount(const CalendarRecord &r)
{
    return r.EndKind;
}

QString priority(const CalendarRecord &r)
{
    return QString::number(r.Priority);
}

class TypedBeforeClick : public CalendarFixture,
                         public testing::WithParamInterface<TypedThenClicked>
{
protected:
    void SetUp() override
    {
        CalendarFixture::SetUp();
        registerEditing([] { return day("2026-12-01"); });
        mainwindow::DisplayMode = 3;
        CalendarRecord stored = record(QString::fromLatin1(GetParam().kind), "2026-12-17",
            QStringLiteral("5"), QStringLiteral("Konzert"));
        stored.StartTime = platform::TimeSerial(18, 0, 0);
        stored.EndTime = platform::TimeSerial(19, 0, 0);
        stored.Weekdays[4] = records::True;
        stored.Priority = 3;
        store({ stored });
        mainwindow::CurrentEventIndex = 1;
        mainwindow::CurrentEventDay = platform::NoDate;
    }
};

// Clicks the target as the user does, where it stands on the screen.
void clickTarget(Record_Details &editor, const TypedThenClicked &t)
{
    switch (t.target) {
    case Target::RecurrenceTab:
        clickTab(editor.TabStripRecurrence, QString::fromUtf8(t.tab));
        return;
    case Target::TextTab: {
        clickTab(editor.TabStripText, QStringLiteral("Text für Standardansicht"));
        return;
    }
    case Target::Preview: {
        QWidget *preview = editor.BrowserText->focusProxy();
        if (!preview)
            preview = editor.BrowserText;
        QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(10, 10));
        return;
    }
    case Target::ToolbarButton: {
        QAction *copy = editor.Toolbar->findChild<QAction *>(QStringLiteral("copy"));
        ASSERT_NE(copy, nullptr);
        QWidget *button = editor.Toolbar->widgetForAction(copy);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        return;
    }
    }
}

} // namespace

TEST_P(TypedBeforeClick, TakesOrRefusesTheValueBeforeTheClickActs)
{
    const TypedThenClicked t = GetParam();
    Record_Details editor;
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    const CalendarRecord &copy = CalendarRecords.at(0);
    const QString before = t.value(copy);
    const int tabBefore = editor.TabStripRecurrence->currentIndex();

    QLineEdit *field = lineOf(&editor, t.field);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->isVisible());
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(t.typed));
    ASSERT_EQ(field->text().toStdString(), t.typed);

    clickTarget(editor, t);
    ASSERT_TRUE(editor.isVisible());
    if (t.message) {
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages.first().text.toStdString(), t.message);
        dialogs.clear();
        // The click went no further, and the user is back in the field with the value kept.
        EXPECT_EQ(editor.TabStripRecurrence->currentIndex(), tabBefore);
        EXPECT_EQ(editor.TabStripText->currentIndex(), 0);
        EXPECT_EQ(t.value(copy).toStdString(), before.toStdString());
        EXPECT_EQ(field->text().toStdString(), before.toStdString());
        ASSERT_TRUE(QTest::qWaitFor([field] { return field->hasFocus(); }, 30000));
        ASSERT_TRUE(
            QTest::qWaitFor([field] { return field->selectedText() == field->text(); }, 30000));
    } else {
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
        // Taken before the click acted: the tab chosen rebuilt the boxes from the record.
        EXPECT_EQ(t.value(copy).toStdString(), t.stored);
        EXPECT_EQ(field->text().toStdString(), t.typed);
        if (t.target == Target::RecurrenceTab) {
            EXPECT_EQ(editor.TabStripRecurrence->tabText(editor.TabStripRecurrence->currentIndex())
                          .toStdString(),
                t.tab);
        } else if (t.target == Target::TextTab) {
            EXPECT_EQ(editor.TabStripText->currentIndex(), 1);
        }
    }

    QTest::mouseClick(editor.ButtonOK, Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    ASSERT_FALSE(editor.isVisible());
    records::ReadCalendarFile(records::CurrentCalendarFile);
    ASSERT_EQ(records::upperBound(CalendarRecords), 1);
    EXPECT_EQ(t.value(CalendarRecords.at(1)).toStdString(), t.stored);
}

INSTANTIATE_TEST_SUITE_P(Boxes, TypedBeforeClick,
    testing::Values(TypedThenClicked { "none", "ComboEndTime", "19:45", Target::RecurrenceTab,
                        "Wöchentlich", nullptr, endTime, "19:45" },
        TypedThenClicked { "none", "ComboEndTime", "19:45", Target::RecurrenceTab, "Täglich",
            nullptr, endTime, "19:45" },
        TypedThenClicked { "weekly", "ComboEndTime", "19:45", Target::RecurrenceTab, "Keine",
            nullptr, endTime, "19:45" },
        TypedThenClicked { "none", "ComboStartTime", "08:10", Target::RecurrenceTab, "Täglich",
            nullptr, startTime, "08:10" },
        TypedThenClicked { "none", "ComboStartTime", "18:30", Target::TextTab, nullptr, nullptr,
            startTime, "18:30" },
        TypedThenClicked {
            "none", "ComboEndTime", "20:15", Target::Preview, nullptr, nullptr, endTime, "20:15" },
        TypedThenClicked { "none", "ComboEndTime", "21:00", Target::ToolbarButton, nullptr, nullptr,
            endTime, "21:00" },
        // A time that is none is refused as when the box is left, and the tab stays.
        TypedThenClicked { "none", "ComboEndTime", "25:00", Target::RecurrenceTab, "Wöchentlich",
            "Falsche Endzeit\r\n"
            "Die Uhrzeit 25:00 gibt es nicht. Die Stunden gehen nur von 00 bis 23.",
            endTime, "19:00" },
        TypedThenClicked { "daily", "ComboStartTime", "10:75", Target::RecurrenceTab, "Keine",
            "Falsche Startzeit\r\n"
            "Die Uhrzeit 10:75 gibt es nicht. Die Minuten gehen nur von 00 bis 59.",
            startTime, "18:00" },
        TypedThenClicked { "none", "TextPriority", "1000", Target::TextTab, nullptr,
            "Prioritität ausserhalb des gültigen Bereichs! (0-999)", priority, "3" },
        // The boxes of the rules and the end count, the whole number typed.
        TypedThenClicked { "daily", "TextRecurrenceDaily", "12", Target::TextTab, nullptr, nullptr,
            dailyInterval, "12" },
        TypedThenClicked { "daily", "TextRecurrenceDaily", "1000", Target::RecurrenceTab,
            "Wöchentlich", "Bitte eine Zahl von 1 bis 999 eingeben.", dailyInterval, "1" },
        TypedThenClicked { "daily", "TextEndOccurrences", "12", Target::RecurrenceTab,
            "Wöchentlich", nullptr, endCount, "12" },
        TypedThenClicked { "daily", "TextEndOccurrences", "10000", Target::RecurrenceTab,
            "Wöchentlich", "Bitte eine Zahl von 1 bis 9999 eingeben.", endCount, "5" }));
