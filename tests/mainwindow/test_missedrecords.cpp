// The report of the records missed since the last start: which days it lists, when its
// window comes, and the page it writes.

#include "remindersupport.h"

#include "compute/alarmstate.h"
#include "compute/dateformats.h"
#include "mainwindow/missedrecords.h"
#include "platform/clock.h"
#include "records/calendarfile.h"
#include "settings/languagetables.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

using namespace mainwindow;
using testsupport::at;

namespace {

class MissedRecordsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        compute::DateFormat = QStringLiteral("dd.MM.yyyy");
        settings::CSSListText = QStringLiteral("  td { color: black; }  ");
        setListStyleSheetSource([] { return QStringLiteral(" .weekday { } "); });
        setOldEventsWindow([this] { ++windows; });
        settings::WriteSetting(QStringLiteral("LastAlarmCheck"), QString());
        compute::clearAlarmMemory(); // the start moment is the clock's
        const QString path = testsupport::freshFolder(QStringLiteral("missed")) + "/k.cvk";
        // 2026-03-14 is a Saturday.
        testsupport::writeBytes(path,
            testsupport::alarmCalendarText({ { "2026-03-14", "10:00", 0, "Letzter Start" },
                                               { "2026-03-15", "11:00", 0, "Sonntagsbrunch" },
                                               { "2026-03-16", "09:00", 0, "Montagsrunde" },
                                               { "2026-03-17", "12:00", 0, "Heute" } })
                .toLatin1());
        records::ReadCalendarFile(path);
        oldEventsDocument().open();
        oldEventsDocument().clear();
        oldEventsDocument().close();
    }
    void TearDown() override
    {
        setOldEventsWindow(nullptr);
        setListStyleSheetSource(nullptr);
        records::resizeFresh(records::CalendarRecords, 0);
        platform::Clock::set(at("2026-03-14", "09:30:00"));
    }
    void startOn(const char *lastStart, const char *today, const char *time = "08:00:00")
    {
        settings::SettingLastLoadedDate = QLatin1String(lastStart);
        platform::Clock::set(at(today, time));
        TestIfOldEvents();
    }

    int windows = 0;
};

TEST_F(MissedRecordsTest, AStartThreeDaysLaterListsTheTwoDaysBetween)
{
    // Ended in the evening: the entry of that day had rung.
    settings::WriteSetting(QStringLiteral("LastAlarmCheck"), QStringLiteral("2026-03-14 22:00:00"));
    startOn("2026-03-14", "2026-03-17");
    EXPECT_EQ(missedDayCount(), 2);
    EXPECT_EQ(windows, 1);
    const QString page = oldEventsDocument().text();
    EXPECT_TRUE(page.startsWith(QLatin1String("<html><head>\n<title>Abgelaufen</title>\n"
                                              "<style type=\"text/css\">\n<!--\n"
                                              ".weekday { }\ntd { color: black; }\n-->\n")));
    EXPECT_TRUE(page.contains(QLatin1String("<tr><th style='text-align:left;'>&nbsp;&nbsp;"
                                            "Abgelaufen seit dem letzten Start (14.03.2026) "
                                            "&nbsp;&nbsp;</th></tr>\n")));
    EXPECT_TRUE(
        page.contains(QLatin1String("<td class=\"weekendday\"><span id=\"new_2026-03-15\">")));
    EXPECT_TRUE(page.contains(QLatin1String("<td class=\"weekday\"><span id=\"new_2026-03-16\">")));
    EXPECT_TRUE(page.contains(QLatin1String("Sonntagsbrunch")));
    EXPECT_TRUE(page.contains(QLatin1String("Montagsrunde")));
    EXPECT_FALSE(page.contains(QLatin1String("Letzter Start")));
    EXPECT_FALSE(page.contains(QLatin1String("Heute")));
    EXPECT_LT(page.indexOf(QLatin1String("new_2026-03-15")),
        page.indexOf(QLatin1String("new_2026-03-16")));
    EXPECT_TRUE(page.endsWith(QLatin1String("</tbody>\n</table>\n</body></html>\n")));
}

TEST_F(MissedRecordsTest, NoWindowWithoutMissedEntries)
{
    struct Case
    {
        const char *lastStart;
        const char *today;
        const char *end = ""; // the moment the program last ran, "" when none is stored
    } const cases[] = {
        { "2026-03-17", "2026-03-17" }, // started today already
        // Yesterday, ended after its entry: no day between.
        { "2026-03-16", "2026-03-17", "2026-03-16 22:00:00" },
        { "2026-03-20", "2026-03-17" }, // a date ahead
        { "kein Datum", "2026-03-17" },
        { "2026-03-01", "2026-03-14" }, // twelve days without entries
    };
    for (const Case &c : cases) {
        windows = 0;
        settings::WriteSetting(QStringLiteral("LastAlarmCheck"), QLatin1String(c.end));
        startOn(c.lastStart, c.today);
        EXPECT_EQ(windows, 0) << c.lastStart;
    }
}

TEST_F(MissedRecordsTest, DaysWithoutEntriesGetNoRow)
{
    startOn("2026-03-10", "2026-03-17");
    EXPECT_EQ(missedDayCount(), 6);
    EXPECT_EQ(windows, 1);
    const QString page = oldEventsDocument().text();
    EXPECT_EQ(page.count(QLatin1String("<tr>\n")), 3); // 14, 15 and 16 March
    EXPECT_TRUE(page.contains(QLatin1String("new_2026-03-14")));
    EXPECT_FALSE(page.contains(QLatin1String("new_2026-03-13")));
}

// An alarm of today that came while the program was not running shows in a row for today,
// once: the next start compares with the moment stored at this one.
TEST_F(MissedRecordsTest, AlarmsOfTodayBeforeTheStartShowOnce)
{
    struct Case
    {
        const char *lastStart;
        const char *check; // "" when none is stored
        const char *time; // of the start on 2026-03-17
        bool listed;
        int rows = 1;
    } const cases[] = {
        { "2026-03-17", "2026-03-17 08:00:00", "12:30:00", true },
        { "2026-03-17", "2026-03-17 12:10:00", "12:30:00", false }, // ran until after it
        { "2026-03-17", "2026-03-17 08:00:00", "11:59:59", false }, // not yet due
        { "2026-03-17", "", "12:30:00", false }, // ran today, end unknown
        // From midnight; the day before from its start too, with its entry at 09:00.
        { "2026-03-16", "", "12:30:00", true, 2 },
        { "2026-03-16", "2026-03-16 22:00:00", "12:00:00", true }, // exactly due at the start
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.check) + " " + c.time);
        windows = 0;
        settings::WriteSetting(QStringLiteral("LastAlarmCheck"), QLatin1String(c.check));
        startOn(c.lastStart, "2026-03-17", c.time);
        EXPECT_EQ(windows, c.listed ? 1 : 0);
        if (!c.listed)
            continue;
        const QString page = oldEventsDocument().text();
        EXPECT_TRUE(
            page.contains(QLatin1String("<td class=\"weekday\"><span id=\"new_2026-03-17\">")));
        EXPECT_TRUE(page.contains(QLatin1String("<b>12:00</b>&nbsp;")));
        EXPECT_TRUE(page.contains(QLatin1String("Heute")));
        EXPECT_EQ(page.count(QLatin1String("<tr>\n")), c.rows);

        // The start stores its moment: the next start the same day lists it no more.
        writeAlarmCheck(platform::Now());
        windows = 0;
        startOn(c.lastStart, "2026-03-17", "13:00:00");
        EXPECT_EQ(windows, 0);
    }
}

TEST_F(MissedRecordsTest, AMissedAlarmShowsTheRecordsTimeAndNamesItsOwnMoment)
{
    // The record's time stands before its text, as in every list; the alarm's moment after it,
    // with the record's day when the lead reaches back from another day.
    const QString path = testsupport::freshFolder(QStringLiteral("missed-lead")) + "/k.cvk";
    testsupport::writeBytes(path,
        testsupport::alarmCalendarText({ { "2026-03-17", "11:07", 1, "Zahnarzt anrufen" },
                                           { "2026-03-18", "08:00", 1440, "Morgen frueh" } })
            .toLatin1());
    records::ReadCalendarFile(path);
    startOn("2026-03-16", "2026-03-17", "12:30:00");
    ASSERT_EQ(windows, 1);
    const QString page = oldEventsDocument().text();
    EXPECT_TRUE(
        page.contains(QLatin1String("<b>18.03.2026 08:00</b>&nbsp;Morgen frueh (Alarm 08:00)<br>"
                                    "<b>11:07</b>&nbsp;Zahnarzt anrufen (Alarm 11:06)<br>")))
        << page.toStdString();
    EXPECT_FALSE(page.contains(QLatin1String("<b>11:06</b>")));
}

// The report covers everything after the moment the program last ran, once: the rest of that
// day after its end, the whole days between, and today before the start. What rang while it
// ran was seen and is not listed again.
TEST_F(MissedRecordsTest, EverythingAfterTheProgramLastRanIsListedOnce)
{
    const QString path = testsupport::freshFolder(QStringLiteral("missed-end")) + "/k.cvk";
    testsupport::writeBytes(path,
        testsupport::alarmCalendarText({ { "2026-03-14", "09:00", 0, "Vor dem Ende" },
                                           { "2026-03-14", "10:00", 15, "Vorgewarnt" },
                                           { "2026-03-14", "10:00", 0, "Nach dem Ende" },
                                           { "2026-03-14", "23:30", 0, "Spaet abends" },
                                           // rings on the 14th at 22:00
                                           { "2026-03-15", "11:00", 780, "Brunch" },
                                           // rings on the 16th at 19:00
                                           { "2026-03-17", "07:00", 720, "Frueh heute" } })
            .toLatin1());
    records::ReadCalendarFile(path);

    struct Case
    {
        const char *end; // the moment the program last ran on the 14th; "" when none is stored
        const char *listed;
        const char *seen;
    } const cases[] = {
        { "2026-03-14 09:47:00", "Nach dem Ende|Spaet abends|Brunch|Frueh heute",
            "Vor dem Ende|Vorgewarnt" },
        // Without a stored moment the day counts from its start.
        { "", "Vor dem Ende|Vorgewarnt|Nach dem Ende|Spaet abends|Brunch|Frueh heute", "" },
        // A moment older than the last start: from that start's day.
        { "2026-03-13 20:00:00",
            "Vor dem Ende|Vorgewarnt|Nach dem Ende|Spaet abends|Brunch|Frueh heute", "" },
        { "2026-03-14 23:59:00", "Brunch|Frueh heute",
            "Vor dem Ende|Vorgewarnt|Nach dem Ende|Spaet abends" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.end);
        windows = 0;
        settings::WriteSetting(QStringLiteral("LastAlarmCheck"), QLatin1String(c.end));
        startOn("2026-03-14", "2026-03-17");
        ASSERT_EQ(windows, 1);
        const QString page = oldEventsDocument().text();
        for (const QString &text : QString::fromLatin1(c.listed).split(u'|', Qt::SkipEmptyParts))
            EXPECT_EQ(page.count(text), 1) << text.toStdString();
        for (const QString &text : QString::fromLatin1(c.seen).split(u'|', Qt::SkipEmptyParts))
            EXPECT_EQ(page.count(text), 0) << text.toStdString();
    }

    // The rest of the last day in its own row, before the days after it; an alarm that came
    // on a missed day for an occurrence of today in today's row.
    settings::WriteSetting(QStringLiteral("LastAlarmCheck"), QStringLiteral("2026-03-14 09:47:00"));
    startOn("2026-03-14", "2026-03-17");
    const QString page = oldEventsDocument().text();
    const qsizetype lastDay = page.indexOf(QLatin1String("<span id=\"new_2026-03-14\">"));
    const qsizetype missedDay = page.indexOf(QLatin1String("<span id=\"new_2026-03-15\">"));
    const qsizetype today = page.indexOf(QLatin1String("<span id=\"new_2026-03-17\">"));
    ASSERT_GE(lastDay, 0);
    EXPECT_LT(lastDay, missedDay);
    EXPECT_LT(missedDay, today);
    const qsizetype entry
        = page.indexOf(QLatin1String("<b>10:00</b>&nbsp;Nach dem Ende (Alarm 10:00)<br>"));
    EXPECT_GT(entry, lastDay);
    EXPECT_LT(entry, missedDay);
    EXPECT_GT(
        page.indexOf(QLatin1String("<b>07:00</b>&nbsp;Frueh heute (Alarm 19:00)<br>")), today);
}

} // namespace
