/*
 * Answers with the system time, or with a fixed moment once set() or advance() has put one into
 * the state shared by the whole program. Each method of Clock holds that state's mutex for its
 * whole run, so the flag, the moment and the cached offset are read and changed together.
 * useSystemClock() drops the moment again.
 */
#include "platform/clock.h"

#include <QMutex>
#include <QMutexLocker>

#include <limits>

namespace platform {

namespace {

struct ClockState
{
    QMutex mutex;
    bool set = false;
    QDateTime moment;
    // The system's offset from UTC in the UTC minute it was asked for.
    qint64 offsetMinute = std::numeric_limits<qint64>::min();
    qint64 offsetSeconds = 0;
};

ClockState &state()
{
    static ClockState clock;
    return clock;
}

} // namespace

QDateTime Clock::now()
{
    ClockState &s = state();
    QMutexLocker lock(&s.mutex);
    return s.set ? s.moment : QDateTime::currentDateTime();
}

qint64 Clock::localSecondsSinceEpoch()
{
    ClockState &s = state();
    QMutexLocker lock(&s.mutex);
    if (s.set) {
        // The set moment's own date and time, as it was given.
        return QDate(1970, 1, 1).daysTo(s.moment.date()) * 86400
            + s.moment.time().msecsSinceStartOfDay() / 1000;
    }
    const qint64 utcMs = QDateTime::currentMSecsSinceEpoch();
    // Rounds down before 1970 too, where plain division would round towards zero: -1 ms gives
    // second -1, and that gives minute -1, not 0.
    const qint64 utcSeconds = utcMs >= 0 ? utcMs / 1000 : -((-utcMs + 999) / 1000);
    const qint64 minute = utcSeconds >= 0 ? utcSeconds / 60 : -((-utcSeconds + 59) / 60);
    if (minute != s.offsetMinute) {
        s.offsetSeconds = QDateTime::fromSecsSinceEpoch(utcSeconds).offsetFromUtc();
        s.offsetMinute = minute;
    }
    return utcSeconds + s.offsetSeconds;
}

qint64 Clock::msecsSinceEpoch()
{
    ClockState &s = state();
    QMutexLocker lock(&s.mutex);
    return s.set ? s.moment.toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

void Clock::set(const QDateTime &moment)
{
    ClockState &s = state();
    QMutexLocker lock(&s.mutex);
    s.set = true;
    s.moment = moment;
}

void Clock::advance(qint64 milliseconds)
{
    ClockState &s = state();
    QMutexLocker lock(&s.mutex);
    if (!s.set) {
        // Reads the system time directly: now() would lock the mutex already held here, and a
        // QMutex is not recursive.
        s.set = true;
        s.moment = QDateTime::currentDateTime();
    }
    s.moment = s.moment.addMSecs(milliseconds);
}

void Clock::useSystemClock()
{
    ClockState &s = state();
    QMutexLocker lock(&s.mutex);
    s.set = false;
    s.moment = QDateTime();
}

bool Clock::isSet()
{
    ClockState &s = state();
    QMutexLocker lock(&s.mutex);
    return s.set;
}

} // namespace platform
