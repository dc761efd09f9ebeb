// The alarm decision the engine takes for today's records, with the clock set: leads that
// cross midnight, decisions right before and after the alarm moment, pages for other days,
// and the answers of the alarm window.

#include "compute/alarmstate.h"
#include "compute/occurrences.h"
#include "platform/clock.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>

using platform::OleDate;
using records::CalendarRecord;

namespace {

const QDate Epoch(1899, 12, 30);

QDateTime moment(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

OleDate value(const char *text)
{
    const QDateTime m = moment(text);
    return Epoch.daysTo(m.date()) + m.time().msecsSinceStartOfDay() / 86400000.0;
}

// Whole seconds, for comparisons free of float noise.
qint64 seconds(OleDate v)
{
    return std::llround(v * 86400);
}

CalendarRecord record(const char *kind, const char *start, int alarmBefore)
{
    CalendarRecord r;
    r.RecurrenceKind = QString::fromLatin1(kind);
    r.StartDate = value(start);
    r.StartTime = r.StartDate - std::floor(r.StartDate);
    r.EndKind = QStringLiteral("none");
    r.AlarmBefore = alarmBefore;
    r.DailyInterval = 1;
    r.WeeklyInterval = 1;
    r.Weekdays[4] = records::True; // Thursday
    return r;
}

class AlarmState : public ::testing::Test
{
protected:
    void TearDown() override
    {
        compute::clearAlarmMemory();
        platform::Clock::set(QDateTime(QDate(2026, 3, 14), QTime(9, 30)));
    }

    // Runs the engine at the moment the clock is set to, as the reminder loop does.
    static void runAt(CalendarRecord &r, const char *now, const char *reference = nullptr)
    {
        platform::Clock::set(moment(now));
        QList<CalendarRecord> list { r };
        compute::ComputeNextOccurrences(list, 0, 0, reference ? value(reference) : platform::Now());
        r = list[0];
    }
};

struct Decision
{
    const char *what;
    const char *kind;
    const char *start;
    int alarmBefore;
    const char *now;
    const char *alarm; // nullptr: no alarm (-1)
};

// 2024-05-06 is a Monday.
const Decision decisions[] = {
    { "today, lead 30", "none", "2024-05-06 15:00:00", 30, "2024-05-06 10:00:00",
        "2024-05-06 14:30:00" },
    { "decided after the alarm moment", "none", "2024-05-06 15:00:00", 30, "2024-05-06 14:45:00",
        nullptr },
    { "decided at the alarm moment", "none", "2024-05-06 15:00:00", 30, "2024-05-06 14:30:00",
        nullptr },
    { "decided a second before", "none", "2024-05-06 15:00:00", 30, "2024-05-06 14:29:59",
        "2024-05-06 14:30:00" },
    { "no lead", "daily", "2024-05-01 15:00:00", 0, "2024-05-06 10:00:00", "2024-05-06 15:00:00" },
    { "weekly, a later day", "weekly", "2024-05-02 09:00:00", 15, "2024-05-06 10:00:00",
        "2024-05-09 08:45:00" },
    // A start at midnight with a lead rings in the evening before (Thursday, decided on
    // Wednesday); today's own midnight occurrence has begun already.
    { "midnight start, lead into the evening", "weekly", "2024-05-02 00:00:00", 30,
        "2024-05-08 10:00:00", "2024-05-08 23:30:00" },
    // Today's midnight occurrence has begun: the lead of tomorrow's rings this evening.
    { "midnight start today, lead", "daily", "2024-05-01 00:00:00", 30, "2024-05-06 10:00:00",
        "2024-05-06 23:30:00" },
    { "lead across midnight, decided before midnight", "none", "2024-05-07 00:15:00", 30,
        "2024-05-06 23:40:00", "2024-05-06 23:45:00" },
    { "lead across midnight, decided after the moment", "none", "2024-05-07 00:15:00", 30,
        "2024-05-06 23:50:00", nullptr },
    { "lead of two days", "none", "2024-05-08 09:00:00", 2880, "2024-05-06 08:00:00",
        "2024-05-06 09:00:00" },
    { "just after midnight, today's early start", "daily", "2024-05-01 00:10:00", 30,
        "2024-05-06 00:00:30", "2024-05-06 23:40:00" },
    // A lead of a day: today's occurrence rang yesterday, tomorrow's rings today.
    { "daily, lead of a day", "daily", "2024-05-01 12:00:00", 1440, "2024-05-06 10:00:00",
        "2024-05-06 12:00:00" },
    { "daily, lead of a day, after its moment", "daily", "2024-05-01 12:00:00", 1440,
        "2024-05-06 12:00:00", "2024-05-07 12:00:00" },
    { "alarm at midnight exactly", "none", "2024-05-07 00:30:00", 30, "2024-05-06 23:59:59",
        "2024-05-07 00:00:00" },
    { "just before midnight, tomorrow's early start", "none", "2024-05-07 00:10:00", 5,
        "2024-05-06 23:59:59", "2024-05-07 00:05:00" },
    { "ended series", "daily", "2024-04-01 15:00:00", 0, "2024-05-06 10:00:00", nullptr },
    { "overnight, second day", "overnight", "2024-05-05 22:00:00", 0, "2024-05-06 10:00:00",
        nullptr },
};

class AlarmDecision : public AlarmState, public ::testing::WithParamInterface<Decision>
{
};

TEST_P(AlarmDecision, ArmsOnlyMomentsAhead)
{
    const Decision &d = GetParam();
    CalendarRecord r = record(d.kind, d.start, d.alarmBefore);
    if (QLatin1String(d.what) == QLatin1String("ended series"))
        r.EndKind = QStringLiteral("3");
    runAt(r, d.now);
    if (d.alarm) {
        EXPECT_EQ(seconds(r.AlarmTime), seconds(value(d.alarm))) << d.what;
        EXPECT_EQ(r.AlarmArmed, 1) << d.what;
    } else {
        EXPECT_EQ(r.AlarmTime, -1) << d.what;
        EXPECT_EQ(r.AlarmArmed, 0) << d.what;
    }
    EXPECT_EQ(r.AlarmSnoozed, 0);
}

INSTANTIATE_TEST_SUITE_P(Decisions, AlarmDecision, ::testing::ValuesIn(decisions));

TEST_F(AlarmState, OpenEndedKindsNeverGetAnAlarm)
{
    for (const char *kind : { "always", "todo" }) {
        CalendarRecord r = record(kind, "2024-05-01 15:00:00", 30);
        runAt(r, "2024-05-06 10:00:00");
        EXPECT_EQ(r.AlarmTime, 0) << kind;
        EXPECT_EQ(r.AlarmArmed, 0) << kind;
    }
}

TEST_F(AlarmState, PagesForOtherDaysLeaveAlarmsUndecided)
{
    CalendarRecord r = record("daily", "2024-05-01 15:00:00", 30);
    runAt(r, "2024-05-06 10:00:00", "2024-05-07 00:00:00");
    EXPECT_EQ(r.AlarmTime, 0);
    runAt(r, "2024-05-06 23:59:59", "2024-05-07 00:00:00");
    EXPECT_EQ(r.AlarmTime, 0);
    // Once the clock passes midnight, the same reference day is today.
    runAt(r, "2024-05-07 00:00:01", "2024-05-07 00:00:00");
    EXPECT_EQ(seconds(r.AlarmTime), seconds(value("2024-05-07 14:30:00")));
}

TEST_F(AlarmState, DecidedAlarmStaysUntilFreshLoad)
{
    CalendarRecord r = record("none", "2024-05-06 15:00:00", 30);
    runAt(r, "2024-05-06 10:00:00");
    const OleDate armed = r.AlarmTime;
    r.StartDate = value("2024-05-06 16:00:00");
    r.StartTime = r.StartDate - std::floor(r.StartDate);
    runAt(r, "2024-05-06 11:00:00");
    EXPECT_EQ(r.AlarmTime, armed);
    EXPECT_EQ(seconds(r.NextOccurrence), seconds(value("2024-05-06 16:00:00")));

    CalendarRecord done = record("none", "2024-05-06 09:00:00", 0);
    runAt(done, "2024-05-06 10:00:00");
    ASSERT_EQ(done.AlarmTime, -1);
    done.StartDate = value("2024-05-06 18:00:00");
    runAt(done, "2024-05-06 10:01:00");
    EXPECT_EQ(done.AlarmTime, -1);
}

TEST_F(AlarmState, ExceptedNextOccurrenceGetsNoAlarm)
{
    CalendarRecord r = record("none", "2024-05-06 15:00:00", 30);
    r.Exceptions = QStringLiteral("2024-05-06|");
    runAt(r, "2024-05-06 10:00:00");
    EXPECT_EQ(std::floor(r.NextOccurrence), 0);
    EXPECT_EQ(r.AlarmTime, -1);
    EXPECT_EQ(r.AlarmArmed, 0);
}

// An end day that is no occurrence must not ring: monthly on the 15th, until the 20th.
TEST_F(AlarmState, EndDayThatIsNoOccurrenceDoesNotRing)
{
    CalendarRecord r = record("monthly_exact", "2024-01-15 18:00:00", 0);
    r.MonthlyExactInterval = 1;
    r.EndKind = QStringLiteral("date");
    r.EndDate = value("2024-03-20 00:00:00");
    runAt(r, "2024-03-20 10:00:00");
    EXPECT_EQ(r.AlarmTime, -1);
}

TEST_F(AlarmState, SnoozedAlarmIsLeftAlone)
{
    CalendarRecord r = record("none", "2024-05-06 15:00:00", 30);
    r.AlarmArmed = 1;
    compute::snoozeAlarm(r, 5, value("2024-05-06 10:00:00"));
    EXPECT_EQ(seconds(r.AlarmTime), seconds(value("2024-05-06 10:05:00")));
    EXPECT_NE(r.AlarmSnoozed, 0);
    runAt(r, "2024-05-06 10:01:00");
    EXPECT_EQ(seconds(r.AlarmTime), seconds(value("2024-05-06 10:05:00")));
    EXPECT_EQ(r.AlarmArmed, 1);
    EXPECT_FALSE(compute::alarmDue(r, value("2024-05-06 10:04:59")));
    EXPECT_TRUE(compute::alarmDue(r, value("2024-05-06 10:05:00")));
}

TEST_F(AlarmState, WindowAnswersEndTheAlarm)
{
    CalendarRecord r = record("none", "2024-05-06 15:00:00", 30);
    runAt(r, "2024-05-06 10:00:00");
    EXPECT_FALSE(compute::alarmDue(r, value("2024-05-06 14:29:59")));
    EXPECT_TRUE(compute::alarmDue(r, value("2024-05-06 14:30:00")));

    CalendarRecord ok = r;
    ok.AlarmSnoozed = records::True;
    compute::acknowledgeAlarm(ok);
    EXPECT_EQ(ok.AlarmTime, -1);
    EXPECT_EQ(ok.AlarmArmed, 0);
    EXPECT_EQ(ok.AlarmSnoozed, 0);
    EXPECT_FALSE(compute::alarmDue(ok, value("2024-05-06 15:00:00")));

    CalendarRecord closed = r;
    compute::dismissAlarm(closed);
    EXPECT_EQ(closed.AlarmTime, -1);
    EXPECT_EQ(closed.AlarmArmed, 0);
    // A later run the same day leaves the dismissed alarm alone.
    runAt(closed, "2024-05-06 14:00:00");
    EXPECT_EQ(closed.AlarmTime, -1);
}

// The reminder loop decides from the moment up to which it has looked, not from now: a
// reload between two ticks loses no alarm whose moment came in between, and an occurrence
// that rang (the clock set back) does not ring again.
TEST_F(AlarmState, DecisionsStartFromTheLoopsHorizon)
{
    CalendarRecord r = record("daily", "2024-05-01 10:00:00", 0);
    compute::AlarmHorizon = value("2024-05-06 09:59:59");
    runAt(r, "2024-05-06 10:00:01");
    EXPECT_EQ(seconds(r.AlarmTime), seconds(value("2024-05-06 10:00:00")));

    CalendarRecord again = record("daily", "2024-05-01 10:00:00", 0);
    compute::markAlarmRung(compute::alarmRecordKey(again), value("2024-05-06 10:00:00"));
    runAt(again, "2024-05-06 10:00:01");
    EXPECT_EQ(seconds(again.AlarmTime), seconds(value("2024-05-07 10:00:00")));
    compute::clearAlarmMemory();
}

TEST_F(AlarmState, NextOccurrenceAlarm)
{
    struct Case
    {
        const char *what;
        const char *kind;
        const char *start;
        int lead;
        const char *exceptions;
        const char *after;
        const char *occurrence; // nullptr: none
        const char *moment;
    } const cases[] = {
        { "lead into the evening before", "daily", "2024-05-01 00:10:00", 30, "",
            "2024-05-06 23:00:00", "2024-05-07 00:10:00", "2024-05-06 23:40:00" },
        { "moment itself is not after", "daily", "2024-05-01 12:00:00", 0, "",
            "2024-05-06 12:00:00", "2024-05-07 12:00:00", "2024-05-07 12:00:00" },
        { "excepted day skipped", "daily", "2024-05-01 12:00:00", 0, "2024-05-07|",
            "2024-05-06 12:00:00", "2024-05-08 12:00:00", "2024-05-08 12:00:00" },
        { "overnight rings for its start", "overnight", "2024-05-06 22:00:00", 0, "",
            "2024-05-06 10:00:00", "2024-05-06 22:00:00", "2024-05-06 22:00:00" },
        { "overnight, second day no alarm", "overnight", "2024-05-06 22:00:00", 0, "",
            "2024-05-06 22:00:00", nullptr, nullptr },
        { "single record passed", "none", "2024-05-06 08:00:00", 0, "", "2024-05-06 09:00:00",
            nullptr, nullptr },
    };
    for (const Case &c : cases) {
        CalendarRecord r = record(c.kind, c.start, c.lead);
        r.Exceptions = QLatin1String(c.exceptions);
        if (QLatin1String(c.kind) == QLatin1String("overnight"))
            r.EndDate = r.StartDate + 1;
        const compute::OccurrenceAlarm a = compute::nextOccurrenceAlarm(r, value(c.after));
        if (!c.occurrence) {
            EXPECT_FALSE(a.valid()) << c.what;
            continue;
        }
        ASSERT_TRUE(a.valid()) << c.what;
        EXPECT_EQ(seconds(a.occurrence), seconds(value(c.occurrence))) << c.what;
        EXPECT_EQ(seconds(a.moment), seconds(value(c.moment))) << c.what;
    }
}

// The alarm memory knows a record by its uid only while that is the uid its file holds; a
// copy that got a uid of its own (a day taken out of a series) is known by source, id and
// summary, as it will be after the next load.
TEST_F(AlarmState, RecordKeyIsTheUidOnlyWhenTheFileHoldsIt)
{
    const QString stored = QStringLiteral("0123456789abcdef0123456789abcdef");
    CalendarRecord r = record("none", "2024-05-06 15:00:00", 0);
    r.Id = 7;
    r.Summary = QStringLiteral("Zahnarzt");
    r.Uid = stored;
    EXPECT_NE(compute::alarmRecordKey(r), stored);
    r.StoredUid = stored;
    EXPECT_EQ(compute::alarmRecordKey(r), stored);
    CalendarRecord copy = r;
    copy.Uid = QStringLiteral("fedcba9876543210fedcba9876543210");
    EXPECT_EQ(compute::alarmRecordKey(copy), QStringLiteral("\n7\nZahnarzt"));
    r.Uid = r.StoredUid = stored.left(31);
    EXPECT_EQ(compute::alarmRecordKey(r), QStringLiteral("\n7\nZahnarzt"));
}

} // namespace
