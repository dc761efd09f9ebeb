// "Abbrechen" in the record editor of a stored record, reached from the page's clicks:
// the calendar file keeps its bytes and its time, nothing is said, and the records in memory
// stay those of the file, also where the file cannot be written. The editor closes at the
// first click on "Abbrechen", at Esc and at its close box, whatever a field holds.

#include "actions/clickdispatcher.h"
#include "dialogtesting.h"
#include "editing/registerediting_ui.h"
#include "editingtesting.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/safefile.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using namespace editingtesting;
using namespace dialogtesting;

namespace {

struct Opening
{
    const char *id; // the clicked element
    bool fileWritable;
};

void PrintTo(const Opening &o, std::ostream *os)
{
    *os << o.id << (o.fileWritable ? "" : " (file cannot be written)");
}

// Two stored records; the file has a time of its own, so that a rewrite within the same
// second would still show.
class StoredCalendar : public CalendarFixture
{
protected:
    void SetUp() override
    {
        CalendarFixture::SetUp();
        editing::registerEditing([] { return day("2026-03-14"); });
        mainwindow::DisplayMode = 3;
        CalendarRecord todo = record(
            QStringLiteral("todo"), "2026-03-01", QStringLiteral("none"), QStringLiteral("Steuer"));
        todo.EndDate = day("2026-03-01");
        store({ record(QStringLiteral("weekly"), "2026-03-02", QStringLiteral("none")), todo });
        // A time of its own, so that a rewrite within the same second would still show.
        QFile file(records::CurrentCalendarFile);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(
            QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)), QFileDevice::FileModificationTime));
        file.close();
        // The records in memory as the file gives them.
        records::ReadCalendarFile(records::CurrentCalendarFile);
    }
    void TearDown() override { platform::setFailingWritesForTest(false); }

    void rememberCalendar()
    {
        m_bytes = testsupport::readBytes(records::CurrentCalendarFile);
        m_modified = QFileInfo(records::CurrentCalendarFile).lastModified();
        m_records = CalendarRecords;
    }

    // The file as it was, and the records in memory as the file gives them.
    void expectCalendarAsRemembered()
    {
        EXPECT_EQ(testsupport::readBytes(records::CurrentCalendarFile), m_bytes);
        EXPECT_EQ(QFileInfo(records::CurrentCalendarFile).lastModified(), m_modified);
        ASSERT_EQ(records::upperBound(CalendarRecords), records::upperBound(m_records));
        for (int i = 1; i < m_records.size(); ++i) {
            EXPECT_EQ(CalendarRecords.at(i).EndDate, m_records.at(i).EndDate) << i;
            EXPECT_EQ(CalendarRecords.at(i).StartTime, m_records.at(i).StartTime) << i;
            EXPECT_EQ(CalendarRecords.at(i).EndTime, m_records.at(i).EndTime) << i;
            EXPECT_EQ(CalendarRecords.at(i).Priority, m_records.at(i).Priority) << i;
            EXPECT_EQ(CalendarRecords.at(i).Summary, m_records.at(i).Summary) << i;
        }
    }

    QByteArray m_bytes;
    QDateTime m_modified;
    QList<CalendarRecord> m_records;
};

class CancelledEditor : public StoredCalendar, public testing::WithParamInterface<Opening>
{
};

} // namespace

TEST_P(CancelledEditor, LeavesTheFileAsItWas)
{
    rememberCalendar();
    platform::setFailingWritesForTest(!GetParam().fileWritable);

    bool shown = false;
    whenShown("Record_Details", [&shown](QWidget *editor) {
        shown = true;
        // Typed into, then cancelled.
        child<QPlainTextEdit>(editor, "TextSummary")->insertPlainText(QStringLiteral(" neu"));
        click(editor, "ButtonCancel");
    });
    platform::PageEvent event;
    event.id = QString::fromLatin1(GetParam().id);
    event.button = 1;
    actions::mWbrDoc_onmouseup(event);

    EXPECT_TRUE(shown);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    // The to-do opened with a day to be done on in the editor only.
    expectCalendarAsRemembered();
}

INSTANTIATE_TEST_SUITE_P(Openers, CancelledEditor,
    testing::Values(Opening { "edit_1_0_2026-03-09", true }, Opening { "edit_1_0", true },
        Opening { "todo-ed_2_0", true }, Opening { "list_2", true },
        Opening { "edit_1_0_2026-03-09", false }, Opening { "todo-ed_2_0", false }));

namespace {

enum class Way { ClickOnCancel, EscapeKey, CloseBox };

// A field typed into with what it cannot take, then the editor cancelled.
struct HalfTyped
{
    const char *field;
    const char *keys;
    Way way;
};

void PrintTo(const HalfTyped &h, std::ostream *os)
{
    static const char *ways[] = { "a click on Abbrechen", "Esc", "the close box" };
    *os << '"' << h.keys << "\" in " << h.field << ", then " << ways[int(h.way)];
}

class CancelledHalfTyped : public StoredCalendar, public testing::WithParamInterface<HalfTyped>
{
};

void clickPage(const char *id)
{
    platform::PageEvent event;
    event.id = QString::fromLatin1(id);
    event.button = 1;
    actions::mWbrDoc_onmouseup(event);
}

} // namespace

TEST_P(CancelledHalfTyped, ClosesAtOnceWithoutAWord)
{
    rememberCalendar();
    const HalfTyped typed = GetParam();
    bool shown = false;
    bool closedAtOnce = false;
    whenShown("Record_Details", [&](QWidget *editor) {
        shown = true;
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
        QLineEdit *field = lineOf(editor, typed.field);
        ASSERT_NE(field, nullptr);
        // Clicked into, everything selected and typed over, as a user does.
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_TRUE(field->hasFocus());
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QString::fromLatin1(typed.keys));
        ASSERT_EQ(field->text(), QString::fromLatin1(typed.keys));
        switch (typed.way) {
        case Way::ClickOnCancel:
            QTest::mouseClick(child<QPushButton>(editor, "ButtonCancel"), Qt::LeftButton);
            break;
        case Way::EscapeKey:
            QTest::keyClick(field, Qt::Key_Escape);
            break;
        case Way::CloseBox: {
            // As the window system asks a window to close.
            QCloseEvent close;
            QCoreApplication::sendEvent(editor->windowHandle(), &close);
            break;
        }
        }
        closedAtOnce = !editor->isVisible();
        // An editor left open would hold the test: it goes as a second click would take it.
        if (!closedAtOnce)
            QTest::mouseClick(child<QPushButton>(editor, "ButtonCancel"), Qt::LeftButton);
    });
    clickPage("edit_1_0_2026-03-09");

    EXPECT_TRUE(shown);
    EXPECT_TRUE(closedAtOnce);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    expectCalendarAsRemembered();
}

INSTANTIATE_TEST_SUITE_P(Fields, CancelledHalfTyped,
    testing::Values(HalfTyped { "ComboStartTime", "1", Way::ClickOnCancel },
        HalfTyped { "ComboStartTime", "1", Way::EscapeKey },
        HalfTyped { "ComboStartTime", "1", Way::CloseBox },
        HalfTyped { "ComboEndTime", "25:99", Way::ClickOnCancel },
        HalfTyped { "ComboStartTime", "11:30", Way::ClickOnCancel },
        HalfTyped { "TextPriority", "5000", Way::ClickOnCancel },
        HalfTyped { "TextPriority", "5000", Way::EscapeKey }));
