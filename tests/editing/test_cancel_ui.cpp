// "Abbrechen" in the record editor of a stored record, reached from the page's clicks:
// the calendar file keeps its bytes and its time, nothing is said, and the records in memory
// stay those of the file, also where the file cannot be written.

#include "actions/clickdispatcher.h"
#include "dialogtesting.h"
#include "editing/registerediting_ui.h"
#include "editingtesting.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/safefile.h"

#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>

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

class CancelledEditor : public CalendarFixture, public testing::WithParamInterface<Opening>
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
};

} // namespace

TEST_P(CancelledEditor, LeavesTheFileAsItWas)
{
    const QByteArray bytes = testsupport::readBytes(records::CurrentCalendarFile);
    const QDateTime modified = QFileInfo(records::CurrentCalendarFile).lastModified();
    const QList<CalendarRecord> before = CalendarRecords;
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
    EXPECT_EQ(testsupport::readBytes(records::CurrentCalendarFile), bytes);
    EXPECT_EQ(QFileInfo(records::CurrentCalendarFile).lastModified(), modified);
    // The to-do opened with a day to be done on in the editor only.
    ASSERT_EQ(records::upperBound(CalendarRecords), records::upperBound(before));
    for (int i = 1; i < before.size(); ++i) {
        EXPECT_EQ(CalendarRecords.at(i).EndDate, before.at(i).EndDate) << i;
        EXPECT_EQ(CalendarRecords.at(i).Summary, before.at(i).Summary) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Openers, CancelledEditor,
    testing::Values(Opening { "edit_1_0_2026-03-09", true }, Opening { "edit_1_0", true },
        Opening { "todo-ed_2_0", true }, Opening { "list_2", true },
        Opening { "edit_1_0_2026-03-09", false }, Opening { "todo-ed_2_0", false }));
