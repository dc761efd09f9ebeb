#include "platform/clock.h"

#include <QMutex>
#include <QMutexLocker>

namespace platform {

namespace {

struct ClockState
{
    QMutex mutex;
    bool set = false;
    QDateTime moment;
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
