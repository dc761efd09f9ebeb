#pragma once

// The one clock of the program. Everything that asks for the current moment asks here, so
// that tests can set the time, move it on, and run reminders across midnight.

#include <QDateTime>

namespace platform {

class Clock
{
public:
    // The current local date and time (the system clock, or the moment a test set, as it was
    // given). Safe to call from any thread.
    static QDateTime now();
    // The current local time as whole seconds since 1970-01-01 00:00 local time (the set
    // moment when a test set one). Cheap: the system's offset from UTC is asked once a
    // minute, since it can change only on a minute's boundary; the pages ask the clock
    // thousands of times a drawing.
    static qint64 localSecondsSinceEpoch();
    // The current moment as milliseconds since 1970-01-01 00:00 UTC (the set moment's when a
    // test set one): now().toMSecsSinceEpoch() without the two conversions through the
    // local time, which the reminder loop would pay every second.
    static qint64 msecsSinceEpoch();
    // Tests: fix the clock at a moment; it stands still until advanced or set again.
    static void set(const QDateTime &moment);
    // Moves a set clock on (or back, for a negative count); on the system clock it fixes the
    // clock at the system time moved on.
    static void advance(qint64 milliseconds);
    // Back to the system clock.
    static void useSystemClock();
    static bool isSet();
};

} // namespace platform
