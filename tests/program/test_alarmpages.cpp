// Alarms in the running program while a list, an address list or an edit page is shown: the
// main window's own one-second timer runs the reminder loop, the clock is moved to the alarm's
// moment, and the alarm window must open at the loop's first tick after it while the page stays
// shown, with the boxes the user ticked on it. (The ticks are counted, not the seconds: a busy
// machine runs a tick late, but a tick that lets the alarm wait is a fault anywhere.) At the
// change of day the list shown is drawn anew at the first tick of the new day. A
// calendar page that the loop draws anew after an alarm stays where the user scrolled it; the
// change of day places it anew.

#include "programfixture.h"

#include "mainwindow/reminderloop.h"
#include "mainwindow/viewdispatcher.h"
#include "pageclicks.h"
#include "platform/clock.h"
#include "records/calendarfile.h"

#include <QElapsedTimer>

using namespace programtesting;

namespace {

const char *const Day = "2026-03-14";

QDateTime at(const char *day, const char *time)
{
    return QDateTime(QDate::fromString(QLatin1String(day), Qt::ISODate),
        QTime::fromString(QLatin1String(time), QStringLiteral("hh:mm:ss")));
}

// A record of the calendar: id, start today at the time, an alarm at the start when asked.
QByteArray recordText(int id, const char *time, bool alarm, const char *text)
{
    const QTime start = QTime::fromString(QLatin1String(time), QStringLiteral("hh:mm"));
    const QString moment = QStringLiteral("<date year=\"2026\" month=\"3\" day=\"14\" /><time "
                                          "hour=\"%1\" minute=\"%2\" second=\"0\" />")
                               .arg(start.hour())
                               .arg(start.minute());
    return QStringLiteral("  <record>\r\n    <id value=\"%1\" />\r\n    <category>Termin</category>"
                          "\r\n    <start>%2</start>\r\n    <end>%2<none /></end>\r\n"
                          "    <recurrence><none />%3<add_time value=\"yes\" /></recurrence>\r\n"
                          "    <summary>%4</summary>\r\n    <text>%4</text>\r\n  </record>\r\n\r\n")
        .arg(QString::number(id), moment,
            alarm ? QStringLiteral("<alarm_before value=\"0\" />") : QString(), QLatin1String(text))
        .toLatin1();
}

// A page of the table, the menu command that shows it, an element only it holds, and the
// alarm that comes while it is shown.
struct PageCase
{
    const char *command;
    qint16 mode;
    const char *mark;
    const char *alarmAt; // "hh:mm"
    const char *alarmText;
};

const PageCase Pages[] = {
    { "Edit_List", 11, "#select_event_all", "10:00", "Alarm Ereignisliste" },
    { "Edit_TodoList", 13, "#select_todo_all", "10:05", "Alarm Aufgabenliste" },
    { "AddressList", 23, "#select_all", "10:10", "Alarm Adressliste" },
    { "TelefonList", 23, "#select_all", "10:15", "Alarm Telefonliste" },
    { "ConfigurableAddressList", 23, "#select_all", "10:20", "Alarm Adressspalten" },
    { "Tool_edit_event_category", 99, "#category-new", "10:25", "Alarm Kategorien" },
    { "Tool_edit_address_columns", 99, "[id^='check-address-column_']", "10:30",
        "Alarm Spaltenseite" },
};

class AlarmPages : public ProgramFixture
{
protected:
    void SetUp() override
    {
        m_clock = platform::Clock::now();
        platform::Clock::set(at(Day, "09:30:00"));
        ProgramFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Every alarm window is seen with the moment it opened and the record it shows, and
        // answered with "OK".
        answers = { { QStringLiteral("mainwindow::AlarmForm"), [this](QWidget *w) {
                         const auto &record
                             = records::CalendarRecords.at(mainwindow::AlarmRecordIndex);
                         alarms << record.Text;
                         if (alarmTick < 0)
                             alarmTick = ticks;
                         static_cast<QDialog *>(w)->reject();
                     } } };
        watchDialogs();
        // Counted after the loop's own handler has run: a tick that opens an alarm window
        // is counted once the window has closed.
        auto *timer = form->findChild<QTimer *>(QStringLiteral("reminderLoopTimer"));
        ASSERT_NE(timer, nullptr);
        QObject::connect(timer, &QTimer::timeout, form.get(), [this] { ++ticks; });
    }

    void TearDown() override
    {
        ProgramFixture::TearDown();
        platform::Clock::set(m_clock);
    }

    void prepareFiles() override
    {
        const QString calendar = folder + QStringLiteral("/kalender-beispiel.cvk");
        QByteArray text = testsupport::readBytes(calendar);
        QByteArray added;
        int id = 200;
        for (const PageCase &c : Pages)
            added += recordText(id++, c.alarmAt, true, c.alarmText);
        added += recordText(210, "11:00", true, "Alarm zwischen den Haken");
        id = 227;
        for (const char *name : { "Haken A", "Haken B", "Haken C" })
            added += recordText(id++, "18:00", false, name);
        text.insert(text.lastIndexOf("</corvessa>"), added);
        testsupport::writeBytes(calendar, text);
    }

    // Lets events run until the condition holds or the loop has ticked the times since the
    // count was set to 0 (or, the timer stopped, the wait has ended); whether it holds.
    template <typename Condition> bool withinTicks(int count, Condition condition)
    {
        QElapsedTimer waited;
        waited.start();
        while (!condition() && ticks < count && waited.elapsed() < TimeoutMs)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        return condition();
    }

    // The clock is set to the moment; the main window's timer must bring the alarm window.
    // The ticks of the loop that ran after the moment before the one that opened the first
    // window (0: the first tick brought it; -1: none came in three ticks).
    int alarmAt(const char *time)
    {
        const qsizetype before = alarms.size();
        alarmTick = -1;
        platform::Clock::set(at(Day, time));
        ticks = 0;
        withinTicks(3, [&] { return alarms.size() > before; });
        // The window has closed and the loop has ticked again since.
        const int since = ticks;
        withinTicks(since + 1, [] { return false; });
        return alarms.size() > before ? alarmTick : -1;
    }

    // Lets the loop ring what is due, until a tick brings no alarm window.
    void answerTheAlarmsDue()
    {
        for (qsizetype before = -1; before != alarms.size();) {
            before = alarms.size();
            ticks = 0;
            withinTicks(1, [] { return false; });
        }
    }

    bool has(const char *selector)
    {
        return evaluate(
            QStringLiteral("document.querySelector(\"%1\") !== null").arg(QLatin1String(selector)))
            .toBool();
    }

    bool checked(const char *id)
    {
        return evaluate(
            QStringLiteral("document.getElementById('%1').checked").arg(QLatin1String(id)))
            .toBool();
    }

    // A real click on the element, scrolled into view first.
    bool clickOn(const char *id)
    {
        evaluate(QStringLiteral("document.getElementById('%1').scrollIntoView({block: 'center'});"
                                " true")
                     .arg(QLatin1String(id)));
        pause(50);
        return testsupport::clickOn(view(), QLatin1String(id)).has_value()
            && view().waitForLoad(TimeoutMs);
    }

    static QList<qint32> recordIds()
    {
        QList<qint32> ids;
        for (int i = 1; i <= records::upperBound(records::CalendarRecords); ++i)
            ids << records::CalendarRecords.at(i).Id;
        return ids;
    }

    QStringList alarms;
    int ticks = 0;
    int alarmTick = -1;

private:
    QDateTime m_clock;
};

TEST_F(AlarmPages, AlarmWindowOpensOnTimeOnEveryPageAndThePageStays)
{
    for (const PageCase &c : Pages) {
        SCOPED_TRACE(c.command);
        mainwindow::runCommand(QLatin1String(c.command));
        ASSERT_TRUE(view().waitForLoad(TimeoutMs));
        ASSERT_EQ(mainwindow::DisplayMode, c.mode);
        ASSERT_TRUE(has(c.mark));
        const quint64 serial = view().document().serial();

        EXPECT_EQ(alarmAt((QByteArray(c.alarmAt) + ":00").constData()), 0)
            << "no alarm window at the first tick";
        EXPECT_EQ(alarms.isEmpty() ? QString() : alarms.last(), QLatin1String(c.alarmText));
        EXPECT_EQ(view().document().serial(), serial) << "the page was drawn anew";
        EXPECT_EQ(mainwindow::DisplayMode, c.mode);
        EXPECT_TRUE(has(c.mark));
    }
}

// Rows ticked, an alarm, then "löschen": the ticked records go and no other.
TEST_F(AlarmPages, TicksSurviveAnAlarmBeforeDeletion)
{
    mainwindow::runCommand(QStringLiteral("Edit_List"));
    ASSERT_TRUE(view().waitForLoad(TimeoutMs));
    ASSERT_TRUE(clickOn("check_227"));
    ASSERT_TRUE(clickOn("check_229"));
    EXPECT_EQ(alarmAt("11:00:00"), 0) << "no alarm window at the first tick";
    EXPECT_TRUE(checked("check_227"));
    EXPECT_FALSE(checked("check_228"));
    EXPECT_TRUE(checked("check_229"));

    dialogs.answers.push_back(ui::Answer::Ok);
    ASSERT_TRUE(clickOn("delete_event_selected"));
    const QList<qint32> ids = recordIds();
    EXPECT_FALSE(ids.contains(227));
    EXPECT_TRUE(ids.contains(228));
    EXPECT_FALSE(ids.contains(229));
    EXPECT_TRUE(ids.contains(210));
    EXPECT_FALSE(has("#check_227"));
    EXPECT_TRUE(has("#check_228"));
}

// At midnight the to-do list shown is drawn anew, and stays the to-do list.
TEST_F(AlarmPages, ChangeOfDayDrawsTheListShownAnew)
{
    platform::Clock::set(at(Day, "23:59:58"));
    answerTheAlarmsDue();
    mainwindow::runCommand(QStringLiteral("Edit_TodoList"));
    ASSERT_TRUE(view().waitForLoad(TimeoutMs));
    const quint64 serial = view().document().serial();
    platform::Clock::set(at("2026-03-15", "00:00:01"));
    ticks = 0;
    // Counted once the tick that draws the page has ended.
    EXPECT_TRUE(withinTicks(2, [&] { return view().document().serial() != serial; }));
    EXPECT_LE(ticks, 1) << "the list was not drawn anew at the first tick of the day";
    ASSERT_TRUE(view().waitForLoad(TimeoutMs));
    EXPECT_EQ(mainwindow::DisplayMode, 13);
    EXPECT_TRUE(has("#select_todo_all"));
}

// A calendar page of the table, the menu command that shows it, and the alarm that makes the
// loop draw it anew.
struct RedrawCase
{
    const char *command;
    qint16 mode;
    const char *alarmAt; // "hh:mm"
};

const RedrawCase Redraws[] = {
    { "Display_Month", 3, "12:00" },
    { "Display_year", 5, "12:05" },
    { "Display_Week", 2, "12:10" },
    { "Display_Day", 6, "12:15" },
    { "Display_Month_Calendar", 24, "12:20" },
    { "Display_List", 4, "12:25" },
    { "Display_Standard", 1, "12:30" },
};

// The calendar pages with the alarms of the table, and a day full enough that every page is
// longer and wider than the window.
class AlarmRedraws : public AlarmPages
{
protected:
    void prepareFiles() override
    {
        AlarmPages::prepareFiles();
        const QString calendar = folder + QStringLiteral("/kalender-beispiel.cvk");
        QByteArray text = testsupport::readBytes(calendar);
        QByteArray added;
        int id = 300;
        for (const RedrawCase &c : Redraws)
            added += recordText(id++, c.alarmAt, true, "Alarm auf der Kalenderseite");
        for (int i = 0; i < 30; ++i)
            added += recordText(id++, "13:00", false, "Noch ein Termin an diesem Tag");
        added += recordText(id++, "14:00", false,
            "<span style='display: inline-block; width: 1500px'>Ein breiter Termin</span>");
        text.insert(text.lastIndexOf("</corvessa>"), added);
        testsupport::writeBytes(calendar, text);
    }

    // The page drawn after the serial, once it has loaded; false when none came in time.
    bool drawnAfter(quint64 serial)
    {
        QElapsedTimer waited;
        waited.start();
        while (view().document().serial() == serial && waited.elapsed() < TimeoutMs)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        return view().document().serial() != serial && view().waitForLoad(TimeoutMs);
    }
};

// The user scrolls a calendar page with the wheel (the month list, which stands at today's
// row, up; every other page down) and a little to the right; an alarm comes, its window is
// answered, and the loop draws the page anew: at the same place.
TEST_F(AlarmRedraws, ThePageDrawnAnewAfterAnAlarmKeepsItsPlace)
{
    // The alarms of the morning are out of the way.
    alarmAt("11:30:00");
    for (const RedrawCase &c : Redraws) {
        SCOPED_TRACE(c.command);
        mainwindow::runCommand(QLatin1String(c.command));
        ASSERT_TRUE(view().waitForLoad(TimeoutMs));
        ASSERT_EQ(mainwindow::DisplayMode, c.mode);
        const std::optional<QPointF> scrolled
            = testsupport::scrollWithWheel(view(), c.mode == 3 ? -2 : 2, 1, TimeoutMs);
        ASSERT_TRUE(scrolled) << "the page does not scroll";
        const quint64 serial = view().document().serial();

        ASSERT_GE(alarmAt((QByteArray(c.alarmAt) + ":00").constData()), 0) << "no alarm window";
        ASSERT_TRUE(drawnAfter(serial)) << "the page was not drawn anew";
        EXPECT_EQ(mainwindow::DisplayMode, c.mode);
        const std::optional<QPointF> kept = testsupport::settledScroll(view(), TimeoutMs);
        ASSERT_TRUE(kept);
        EXPECT_EQ(*kept, *scrolled);
    }
}

// The change of day places the month list anew, at the new day's row, wherever the user had
// scrolled it.
TEST_F(AlarmRedraws, TheChangeOfDayPlacesTheMonthListAtTheNewDay)
{
    platform::Clock::set(at(Day, "23:59:58"));
    answerTheAlarmsDue();
    mainwindow::runCommand(QStringLiteral("Display_Month"));
    ASSERT_TRUE(view().waitForLoad(TimeoutMs));
    const std::optional<QPointF> scrolled = testsupport::scrollWithWheel(view(), -3, 0, TimeoutMs);
    ASSERT_TRUE(scrolled);
    const quint64 serial = view().document().serial();

    platform::Clock::set(at("2026-03-15", "00:00:01"));
    ASSERT_TRUE(drawnAfter(serial));
    const std::optional<QPointF> placed = testsupport::settledScroll(view(), TimeoutMs);
    ASSERT_TRUE(placed);
    const QVariantList row = evaluate(
        QStringLiteral("[document.getElementById('new_2026-03-15').getBoundingClientRect().top"
                       " + window.scrollY, document.scrollingElement.scrollHeight"
                       " - document.scrollingElement.clientHeight]"))
                                 .toList();
    ASSERT_EQ(row.size(), 2);
    EXPECT_NE(placed->y(), scrolled->y());
    EXPECT_NEAR(placed->y(), std::min(row[0].toDouble(), row[1].toDouble()), 1);
}

} // namespace
