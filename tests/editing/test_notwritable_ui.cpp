// A calendar that was not read whole takes no changes: every editor says so before the user
// types anything, and a new record is not left behind.

#include "editing/registerediting_ui.h"
#include "editingtesting.h"
#include "mainwindow/commands.h"
#include "mainwindow/neweventrecord.h"
#include "platform/messages.h"
#include "records/calendarfile.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

using namespace editingtesting;

TEST_F(CalendarFixture, EditorsRefuseWhileTheCalendarTakesNoChanges)
{
    editing::registerEditing([] { return day("2026-04-02"); });
    store({ record(
        QStringLiteral("none"), "2026-03-20", QStringLiteral("none"), QStringLiteral("Probe")) });
    records::markCalendarNotWritable(records::CurrentCalendarFile);
    ui::ScopedScriptedDialogs dialogs;
    // Should an editor open after all, it is closed so the test ends.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    guard.start(200);

    mainwindow::newEventRecord(day("2026-04-02"), false);
    mainwindow::runCommand(QStringLiteral("Edit_Event"));
    mainwindow::showRecordDetails(1, day("2026-03-20"), false);

    EXPECT_EQ(CalendarRecords.size(), 2);
    ASSERT_EQ(dialogs.messages.size(), 3);
    for (const ui::Message &message : dialogs.messages) {
        EXPECT_TRUE(message.text.contains(records::CurrentCalendarFile));
        EXPECT_TRUE(message.text.contains(QStringLiteral("Speichern unter")));
    }
    records::calendarFileChosen();
}
