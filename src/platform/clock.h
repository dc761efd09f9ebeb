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
