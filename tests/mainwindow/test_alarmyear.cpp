// Days of the reminder loop, one tick a second, around both summer-time changes: every
// alarm the engine's occurrences call for rings once and on time, and every snooze rings
// after its minutes of real time. (bench/bench_alarmyear runs the whole year.)

#include "alarmyear.h"
#include "testsupport.h"

#include <gtest/gtest.h>

namespace alarmyear {

void PrintTo(const alarmyear::Result &r, std::ostream *os)
{
    *os << "expected " << r.expected << ", fired " << r.fired << ", missing " << r.missing
        << ", doubled " << r.doubled << ", late " << r.late << ", unexpected " << r.unexpected
        << ", snoozes " << r.snoozes << " (missing " << r.snoozesMissing << ", off time "
        << r.snoozesLate << ")";
    for (const QString &e : r.examples)
        *os << "\n  " << e.toStdString();
}

} // namespace alarmyear

namespace {

class AlarmDays : public ::testing::TestWithParam<const char *>
{
protected:
    void TearDown() override
    {
        records::resizeFresh(records::CalendarRecords, 0);
        mainwindow::resetReminderLoop();
        platform::Clock::set(QDateTime(QDate(2026, 3, 14), QTime(9, 30)));
    }
};

TEST_P(AlarmDays, EveryOccurrenceRingsOnceAndOnTime)
{
    alarmyear::Options options;
    options.folder = testsupport::freshFolder(QStringLiteral("alarmdays"));
    options.records = 1000;
    const QDate change = QDate::fromString(QLatin1String(GetParam()), Qt::ISODate);
    options.from = QDateTime(change.addDays(-1), QTime(21, 0));
    options.to = QDateTime(change.addDays(1), QTime(3, 0));
    options.seed = uint(change.dayOfYear());

    const alarmyear::Result r = alarmyear::run(options);
    SCOPED_TRACE(::testing::PrintToString(r));
    EXPECT_GT(r.expected, 150);
    EXPECT_GT(r.snoozes, 5);
    EXPECT_EQ(r.fired, r.expected);
    EXPECT_EQ(r.missing, 0);
    EXPECT_EQ(r.doubled, 0);
    EXPECT_EQ(r.late, 0);
    EXPECT_EQ(r.unexpected, 0);
    EXPECT_EQ(r.snoozesMissing, 0);
    EXPECT_EQ(r.snoozesLate, 0);
}

// Summer time begins on 29 March 2026 and ends on 25 October 2026 in Berlin.
INSTANTIATE_TEST_SUITE_P(SummerTime, AlarmDays, ::testing::Values("2026-03-29", "2026-10-25"));

} // namespace
