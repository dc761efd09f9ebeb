// The clock that tests set: fixed moments, moving on, and the way back to the system clock.

#include "platform/clock.h"

#include <gtest/gtest.h>

using platform::Clock;

namespace {

// Every test here leaves the clock as the test main set it.
class ClockTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Both are read before a test touches the clock. The moment in m_saved is used again only
        // if the clock was set.
        m_wasSet = Clock::isSet();
        m_saved = Clock::now();
    }
    void TearDown() override
    {
        // A clock that was running goes back to running: setting it to m_saved would leave it
        // standing at the moment SetUp read.
        if (m_wasSet)
            Clock::set(m_saved);
        else
            Clock::useSystemClock();
    }

private:
    bool m_wasSet = false;
    QDateTime m_saved;
};

} // namespace

TEST_F(ClockTest, SetClockStandsStillUntilAdvanced)
{
    const QDateTime moment(QDate(2024, 12, 31), QTime(23, 59, 30));
    Clock::set(moment);
    EXPECT_TRUE(Clock::isSet());
    EXPECT_EQ(Clock::now(), moment);
    // The second reading shows that reading does not move a set clock.
    EXPECT_EQ(Clock::now(), moment);

    struct Step
    {
        qint64 milliseconds;
        QDateTime expected;
    };
    // The steps add up, each starting where the one before ended: 23:59:30 and 29,999 ms give
    // 23:59:59.999, 1 ms more crosses into 2025, and 60,000 ms back from midnight is 23:59 of the
    // old year. Changing one step shifts every moment expected after it.
    const Step steps[] = {
        { 29'999, QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999)) },
        { 1, QDateTime(QDate(2025, 1, 1), QTime(0, 0)) },
        { -60'000, QDateTime(QDate(2024, 12, 31), QTime(23, 59)) },
        { 0, QDateTime(QDate(2024, 12, 31), QTime(23, 59)) },
        { 3 * 86'400'000LL, QDateTime(QDate(2025, 1, 3), QTime(23, 59)) },
    };
    for (const Step &step : steps) {
        Clock::advance(step.milliseconds);
        EXPECT_EQ(Clock::now(), step.expected) << step.milliseconds;
    }

    // Setting a clock that is already set replaces its moment, with all that was advanced.
    Clock::set(QDateTime(QDate(2026, 3, 14), QTime(9, 30)));
    EXPECT_EQ(Clock::now(), QDateTime(QDate(2026, 3, 14), QTime(9, 30)));
}

TEST_F(ClockTest, BackToTheSystemClock)
{
    Clock::set(QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
    Clock::useSystemClock();
    EXPECT_FALSE(Clock::isSet());
    // The running clock has no exact value to expect, so its reading must lie between two of the
    // system's, taken in this order.
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = Clock::now();
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

TEST_F(ClockTest, AdvancingTheSystemClockFixesIt)
{
    Clock::useSystemClock();
    const QDateTime before = QDateTime::currentDateTime();
    // Advancing starts from the system time at this call, so the result lies between the readings
    // around it, each an hour later.
    Clock::advance(3'600'000);
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_TRUE(Clock::isSet());
    const QDateTime fixed = Clock::now();
    EXPECT_LE(before.addSecs(3600), fixed);
    EXPECT_LE(fixed, after.addSecs(3600));
    EXPECT_EQ(Clock::now(), fixed);
}

TEST_F(ClockTest, MillisecondsSinceTheEpochInUniversalTime)
{
    // The tests run with TZ=Europe/Berlin: one hour ahead in winter, two in summer.
    struct Case
    {
        // Without a time zone given, this is local time, so the expected values hold only under
        // the TZ named above.
        QDateTime local;
        QDateTime utc;
    } const cases[] = {
        { QDateTime(QDate(2026, 3, 14), QTime(9, 30)),
            QDateTime(QDate(2026, 3, 14), QTime(8, 30), Qt::UTC) },
        { QDateTime(QDate(2026, 7, 1), QTime(12, 0, 0, 250)),
            QDateTime(QDate(2026, 7, 1), QTime(10, 0, 0, 250), Qt::UTC) },
    };
    for (const Case &c : cases) {
        Clock::set(c.local);
        EXPECT_EQ(Clock::msecsSinceEpoch(), c.utc.toMSecsSinceEpoch())
            << c.local.toString().toStdString();
    }

    // The running clock must count from the same epoch, again held between two system readings.
    Clock::useSystemClock();
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const qint64 now = Clock::msecsSinceEpoch();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}
