// The navigation calendar beside the page, as a user turns it to another month with its
// arrows, its month menu and its year box: the days with entries of the month it shows are
// bold, also when the chosen day stays in another month.

#include "programfixture.h"

#include <QAction>
#include <QCalendarWidget>
#include <QMenu>
#include <QTest>
#include <QTextCharFormat>
#include <QToolButton>

namespace {

using namespace programtesting;

class SideCalendar : public ProgramFixture
{
protected:
    // Appointments in months away from the test clock's 14 March 2026: on 22 April 2026,
    // 17 June 2026 and 10 June 2031.
    void prepareFiles() override
    {
        const QString calendar = folder + QStringLiteral("/kalender-beispiel.cvk");
        QByteArray text = testsupport::readBytes(calendar);
        QByteArray records;
        int id = 200;
        for (const QDate &day : { QDate(2026, 4, 22), QDate(2026, 6, 17), QDate(2031, 6, 10) }) {
            records += QStringLiteral(
                "  <record>\r\n    <id value=\"%1\" />\r\n    <category>Termin</category>\r\n"
                "    <start><date year=\"%2\" month=\"%3\" day=\"%4\" /><time hour=\"10\" "
                "minute=\"0\" second=\"0\" /></start>\r\n    <end><date year=\"%2\" "
                "month=\"%3\" day=\"%4\" /><time hour=\"11\" minute=\"0\" second=\"0\" />"
                "<none /></end>\r\n    <recurrence><none /></recurrence>\r\n"
                "    <summary>Besuch</summary>\r\n    <text>Besuch</text>\r\n  </record>\r\n\r\n")
                           .arg(id++)
                           .arg(day.year())
                           .arg(day.month())
                           .arg(day.day())
                           .toLatin1();
        }
        text.insert(text.lastIndexOf("</corvessa>"), records);
        testsupport::writeBytes(calendar, text);
    }

    QCalendarWidget *calendar() const { return form->monthView(); }

    bool bold(const QDate &day) const
    {
        return calendar()->dateTextFormat(day).fontWeight() == QFont::Bold;
    }

    QToolButton *headerButton(const char *name) const
    {
        return calendar()->findChild<QToolButton *>(QLatin1String(name));
    }
};

TEST_F(SideCalendar, DaysWithEntriesOfTheMonthShownAreBold)
{
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const QDate chosen = calendar()->selectedDate();
    ASSERT_EQ(chosen, QDate(2026, 3, 14));
    ASSERT_FALSE(bold(QDate(2026, 4, 22)));

    // The arrow to the next month: April, the chosen day stays in March.
    QToolButton *next = headerButton("qt_calendar_nextmonth");
    ASSERT_NE(next, nullptr);
    QTest::mouseClick(next, Qt::LeftButton);
    ASSERT_EQ(calendar()->monthShown(), 4);
    EXPECT_EQ(calendar()->selectedDate(), chosen);
    EXPECT_TRUE(testsupport::waitUntil([&] { return bold(QDate(2026, 4, 22)); }, TimeoutMs));

    // The month menu: June.
    QToolButton *monthButton = headerButton("qt_calendar_monthbutton");
    ASSERT_NE(monthButton, nullptr);
    bool chose = false;
    QTimer::singleShot(0, form.get(), [&chose] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions()) {
            if (action->text() == QStringLiteral("Juni")) {
                chose = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        }
        menu->close();
    });
    QTest::mouseClick(monthButton, Qt::LeftButton);
    ASSERT_TRUE(chose);
    ASSERT_EQ(calendar()->monthShown(), 6);
    ASSERT_EQ(calendar()->yearShown(), 2026);
    EXPECT_TRUE(testsupport::waitUntil([&] { return bold(QDate(2026, 6, 17)); }, TimeoutMs));

    // The year box: 2031 typed and Return, June 2031.
    // The window has the keyboard again once the menu has gone.
    ASSERT_TRUE(
        testsupport::waitUntil([] { return !QApplication::activePopupWidget(); }, TimeoutMs));
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::mouseClick(headerButton("qt_calendar_yearbutton"), Qt::LeftButton);
    QWidget *yearBox = QApplication::focusWidget();
    ASSERT_NE(yearBox, nullptr);
    ASSERT_EQ(yearBox->objectName(), QStringLiteral("qt_calendar_yearedit"));
    QTest::keyClicks(yearBox, QStringLiteral("2031"));
    QTest::keyClick(yearBox, Qt::Key_Return);
    ASSERT_EQ(calendar()->yearShown(), 2031);
    ASSERT_EQ(calendar()->monthShown(), 6);
    EXPECT_EQ(calendar()->selectedDate(), chosen);
    EXPECT_TRUE(testsupport::waitUntil([&] { return bold(QDate(2031, 6, 10)); }, TimeoutMs));
}

} // namespace
