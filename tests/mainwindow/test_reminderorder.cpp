// The rebuild of the reminder loop against its plain definitions: the calendar ends in the
// order the Shell sort gives by the text of alarmSortKey, and every record's display texts
// are those a fresh build gives, however the records were changed between two rebuilds.

#include "fakehost.h"
#include "remindersupport.h"

#include "compute/displaytexts.h"
#include "mainwindow/reminderloop.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/clock.h"
#include "records/appstate.h"
#include "records/calendarrecord.h"
#include "records/sorts.h"
#include "settings/settings.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

using namespace mainwindow;
using records::CalendarRecord;
using records::CalendarRecords;

namespace {

const QDate Epoch(1899, 12, 30);
const QDateTime Moment(QDate(2026, 3, 14), QTime(9, 30, 0));

class SilentHost : public testsupport::QuietReminderHost
{
public:
    // The moments are chosen so that no alarm comes due: the fields of the sort stay.
    void showAlarmForm() override { ADD_FAILURE() << "no alarm expected"; }
};

// Many records that tie on the alarm and the occurrence, with priorities of different
// widths and signs, summaries that fold, differ only in case or blanks, or are empty.
void makeRecords(int count, unsigned seed, bool distinct = false)
{
    std::mt19937 random(seed);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    static const char *const summaries[] = { "Arzt", "arzt ", " Ärger", "Aerger", "O'Neil", "ONeil",
        "Zahnarzt", "", "   ", "Übung", "uebung", "Straße", "strasse" };
    static const qint32 priorities[] = { 0, 1, 9, 10, 100, -1, -5, -10, -100, 3 };
    records::resizeFresh(CalendarRecords, count);
    for (int i = 1; i <= count; ++i) {
        CalendarRecord &r = CalendarRecords[i];
        const QDate start = QDate(2026, 3, 10).addDays(pick(8));
        r.StartTime = (9 * 4 + pick(12)) / 96.0; // 09:00 .. 11:45
        r.StartDate = Epoch.daysTo(start) + r.StartTime;
        r.EndDate = r.StartDate;
        r.EndTime = r.StartTime + pick(3) / 24.0;
        r.EndKind = QStringLiteral("none");
        r.AlarmBefore = 15 * pick(3);
        r.AddTime = pick(4) == 0 ? records::False : records::True;
        r.AddEndTime = pick(3) == 0 ? records::True : records::False;
        r.Priority = priorities[pick(10)];
        r.Id = i;
        r.Uid = QString::number(i);
        r.Summary = QString::fromUtf8(summaries[pick(13)]);
        if (distinct)
            r.Summary += QString::number(i);
        r.Text = QStringLiteral("Text %1").arg(pick(5));
        switch (pick(4)) {
        case 0:
            r.RecurrenceKind = QStringLiteral("none");
            break;
        case 1:
            r.RecurrenceKind = QStringLiteral("daily");
            r.DailyInterval = 1;
            break;
        case 2:
            r.RecurrenceKind = QStringLiteral("weekly");
            r.WeeklyInterval = 1;
            r.Weekdays[start.dayOfWeek()] = records::True;
            break;
        default:
            r.RecurrenceKind = QStringLiteral("todo");
            break;
        }
    }
}

QList<qint32> ids()
{
    QList<qint32> list;
    for (int i = 1; i <= records::upperBound(CalendarRecords); ++i)
        list << CalendarRecords.at(i).Id;
    return list;
}

// The order the rebuild must give: the records as they stood before it, with the fields it
// computed, sorted by the key's text.
QList<qint32> referenceOrder(const QList<qint32> &before, bool ascending)
{
    QList<std::pair<QString, qint32>> keys(1);
    for (const qint32 id : before) {
        for (int i = 1; i <= records::upperBound(CalendarRecords); ++i) {
            if (CalendarRecords.at(i).Id == id)
                keys.append({ alarmSortKey(CalendarRecords.at(i)), id });
        }
    }
    records::shellSort(keys, int(keys.size()) - 1, [ascending](const auto &a, const auto &b) {
        const int c = a.first.compare(b.first);
        return ascending ? c > 0 : c < 0;
    });
    QList<qint32> order;
    for (int i = 1; i < keys.size(); ++i)
        order << keys.at(i).second;
    return order;
}

class ReminderOrderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings::SettingAlarmBehaviour = QStringLiteral("window");
        settings::SettingShowEventsInTaskbar = 1;
        settings::SettingShowWholeDayInTaskbar = 0;
        DisplayMode = 1;
        platform::Clock::set(Moment);
    }
    void TearDown() override
    {
        records::resizeFresh(CalendarRecords, 0);
        EventListSortAscending = false;
        platform::Clock::set(Moment);
    }

    // A rebuild after a change; checks the order and the display texts it leaves.
    void rebuildAndCheck(bool ascending, const char *what)
    {
        SCOPED_TRACE(what);
        EventListSortAscending = ascending;
        const QList<qint32> before = ids();
        records::AlarmsCurrent = 0;
        Timer1_Timer(host);
        EXPECT_EQ(ids(), referenceOrder(before, ascending));

        QList<CalendarRecord> fresh = CalendarRecords;
        compute::BuildDisplayTexts(fresh, 1, records::upperBound(fresh), platform::Now(), false);
        // The tooltip's record keeps the texts the tooltip built, without the time.
        int tooltipRecords = 0;
        for (int i = 1; i <= records::upperBound(fresh); ++i) {
            const CalendarRecord &r = CalendarRecords.at(i);
            if (r.DisplayText == fresh.at(i).DisplayText
                && r.DisplaySummary == fresh.at(i).DisplaySummary)
                continue;
            ++tooltipRecords;
            compute::BuildDisplayTexts(fresh, i, i, r.NextOccurrence, true);
            EXPECT_EQ(r.DisplayText, fresh.at(i).DisplayText) << i;
            EXPECT_EQ(r.DisplaySummary, fresh.at(i).DisplaySummary) << i;
        }
        EXPECT_LE(tooltipRecords, 1);
    }

    SilentHost host;
};

TEST_F(ReminderOrderTest, RebuildSortsByTheKeyTextAndKeepsDisplayTextsCurrent)
{
    for (const bool ascending : { false, true }) {
        SCOPED_TRACE(ascending);
        makeRecords(400, ascending ? 7 : 11);
        resetReminderLoop();
        rebuildAndCheck(ascending, "from file order");
        rebuildAndCheck(ascending, "nothing changed");

        // Changes of every kind that reach the texts or the order, between two rebuilds.
        CalendarRecords[1].Text[0] = QLatin1Char('X'); // in place
        CalendarRecords[2].Summary += QStringLiteral(" neu");
        CalendarRecords[3].Summary.clear();
        CalendarRecords[4].StartTime += 1.0 / 96;
        CalendarRecords[5].AddTime = CalendarRecords[5].AddTime ? records::False : records::True;
        CalendarRecords[6].AddTime = records::True;
        CalendarRecords[6].AddEndTime
            = CalendarRecords[6].AddEndTime ? records::False : records::True;
        CalendarRecords[7].AddTime = records::True;
        CalendarRecords[7].AddEndTime = records::True;
        CalendarRecords[7].EndTime += 1.0 / 24;
        CalendarRecords[8].Text = QStringLiteral("<b>fett</b> und [[Verweis]]");
        CalendarRecords[9].Summary = QStringLiteral("[[Verweis]]");
        CalendarRecords[10].Priority = -CalendarRecords[10].Priority - 7;
        CalendarRecords[11].AlarmBefore += 30;
        CalendarRecords[11].AlarmTime = 0; // the editor lets the alarm be decided anew
        // An event over midnight, shown for its second day.
        CalendarRecords[12].RecurrenceKind = QStringLiteral("overnight");
        CalendarRecords[12].AddTime = records::True;
        CalendarRecords[12].AddEndTime = records::True;
        CalendarRecords[12].StartDate = Epoch.daysTo(QDate(2026, 3, 13)) + 22.0 / 24;
        CalendarRecords[12].StartTime = 22.0 / 24;
        CalendarRecords[12].EndDate = Epoch.daysTo(QDate(2026, 3, 14)) + 10.0 / 24;
        CalendarRecords[12].EndTime = 10.0 / 24;
        CalendarRecords[12].Rule.reset();
        CalendarRecords[13] = CalendarRecords[14]; // a copy shares every text
        CalendarRecords[13].Id = 100000;
        // Occurrences outside the years the key's four digits hold (damaged data).
        const double days[]
            = { -693899 - 100000.25, -693899 - 400.5, -693899 + 10.75, -693899 + 400.5,
                  2958465 - 400.25, 2958465 - 10.5, 2958465 + 400.75, 2958465 + 100000.5 };
        for (int k = 0; k < 8; ++k) {
            CalendarRecord &r = CalendarRecords[15 + k];
            r.RecurrenceKind = QStringLiteral("none");
            r.StartDate = days[k];
            r.StartTime = days[k] - std::floor(days[k]);
            r.Priority = 5;
            r.AlarmTime = 0;
            r.Rule.reset();
        }
        CalendarRecords.removeAt(20);
        CalendarRecords.insert(30, CalendarRecords.at(40));
        CalendarRecords[30].Id = 100001;
        rebuildAndCheck(ascending, "after changes");

        // The clock moves on: texts stay, occurrences may move to another day.
        platform::Clock::set(Moment.addSecs(20));
        rebuildAndCheck(ascending, "later");
        platform::Clock::set(Moment);
    }
}

TEST_F(ReminderOrderTest, CalendarSortedMeanwhileByAPage)
{
    for (const bool distinct : { true, false }) {
        SCOPED_TRACE(distinct);
        makeRecords(300, 5, distinct);
        resetReminderLoop();
        rebuildAndCheck(false, "first");
        // A page sorts the calendar its own way; the next rebuild starts from that order.
        std::mt19937 random(9);
        std::shuffle(CalendarRecords.begin() + 1, CalendarRecords.end(), random);
        CalendarRecords[3].Text += QStringLiteral(" geändert");
        rebuildAndCheck(false, "shuffled");
        std::reverse(CalendarRecords.begin() + 1, CalendarRecords.end());
        rebuildAndCheck(true, "reversed, ascending");
    }
}

} // namespace
