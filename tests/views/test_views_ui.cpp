// The calendar pages in the real main window on the offscreen platform: the display menu's
// commands draw them, and resting the pointer on a day of the year view shows its pop-up.

#include "actions/registration_ui.h"
#include "mainwindow/commands.h"
#include "mainwindow/layout.h"
#include "mainwindow/mainform_ui.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/viewdispatcher.h"
#include "records/calendarrecord.h"
#include "views/pageframe.h"
#include "views/registration_ui.h"

#include <QCalendarWidget>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

TEST(ViewsInTheWindow, MenuCommandsDrawAndTheYearViewShowsDays)
{
    mainwindow::MainForm form;
    views::registerViews(form);
    actions::registerActions();
    // The window is not started (no files, no settings loaded): the pages and the pop-up
    // need only its controls.

    // One record on 20 March 2026 (the test clock stands at 14 March 2026).
    records::CalendarRecord party;
    party.RecurrenceKind = QStringLiteral("none");
    party.StartDate = platform::DateSerial(2026, 3, 20) + platform::TimeSerial(19, 0, 0);
    party.StartTime = platform::TimeSerial(19, 0, 0);
    party.EndDate = party.StartDate;
    party.EndTime = party.StartTime;
    party.EndKind = QStringLiteral("none");
    party.Summary = QStringLiteral("Fest");
    party.Text = party.Summary;
    party.Category = QStringLiteral("Termin");
    party.Color = QStringLiteral("#000000");
    party.Id = 1;
    records::CalendarRecords = { records::CalendarRecord(), party };

    struct Case
    {
        const char *item;
        qint16 mode;
    };
    for (const Case &c :
        { Case { "Display_List", 4 }, Case { "Display_Day", 6 }, Case { "Display_Week", 2 },
            Case { "Display_Month_Calendar", 24 }, Case { "Display_year", 5 } }) {
        mainwindow::runCommand(QString::fromLatin1(c.item));
        EXPECT_EQ(mainwindow::DisplayMode, c.mode) << c.item;
        mainwindow::showView(mainwindow::DisplayMode);
        EXPECT_EQ(mainwindow::DisplayMode, c.mode) << c.item;
    }

    auto *popup = qobject_cast<QTextEdit *>(form.control(mainwindow::Control::RTextYearInfo));
    ASSERT_NE(popup, nullptr);
    platform::PageEvent over;
    over.kind = platform::PageEvent::Kind::MouseOver;
    over.id = QStringLiteral("jump_to_day_2026-03-20");
    mainwindow::pageEventHandlers().mWbrDoc_onmouseover(over);
    EXPECT_TRUE(popup->isVisibleTo(&form));
    EXPECT_EQ(popup->toPlainText(), QStringLiteral("Freitag, 20. März 2026\nFest"));
    // A mouse-up anywhere hides it.
    platform::PageEvent up;
    mainwindow::pageEventHandlers().mWbrDoc_onmouseup(up);
    EXPECT_FALSE(popup->isVisibleTo(&form));

    records::CalendarRecords = QList<records::CalendarRecord>(1);
    views::setPageWindow(nullptr);
    mainwindow::pageWriters() = mainwindow::PageWriters();
    mainwindow::pageEventHandlers() = mainwindow::PageEventHandlers();
}

} // namespace
