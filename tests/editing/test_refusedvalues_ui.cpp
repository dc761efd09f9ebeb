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
        Refusal { "ComboEndTime", "25:00", "Falsche Endzeit", "11:00", "12:30", Way::Return },
        Refusal { "ComboEndTime", "10:75", "Falsche Endzeit", "11:00", "12:30", Way::Tab },
        Refusal { "ComboStartTime", "25:00", "Falsche Startzeit", "10:00", "09:30", Way::Return },
        Refusal {
            "ComboStartTime", "10:75", "Falsche Startzeit", "10:00", "09:30", Way::ClickOnSave },
        // While "29" is typed, its "2" is a day the rule takes at once.
        Refusal { "TextRecurrenceYearlyExactDay", "29", nullptr, "2", "12", Way::Return, true }));
