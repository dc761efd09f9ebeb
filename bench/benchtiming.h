#pragma once

// Timing shared by the benchmarks: CPU time of this thread, so that other processes on the
// machine do not count; best and median of a number of rounds. Every benchmark reports its
// results as rows, which `make bench` gathers into one table, and runs once with the real
// clock and the system's time zone and once with a clock set to a fixed moment.

#include "platform/clock.h"

#include <QByteArray>
#include <QDateTime>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Timing
{
    double best;
    double median;
};

inline Timing time(
    int rounds, const std::function<void()> &prepare, const std::function<void()> &run)
{
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        prepare();
        timespec start {};
        timespec end {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
        run();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
        ms.push_back(
            double(end.tv_sec - start.tv_sec) * 1e3 + double(end.tv_nsec - start.tv_nsec) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return { ms.front(), ms[ms.size() / 2] };
}

// One row of the table: what was measured, the value, the aim (0: none) and the unit. The
// runner reads the rows; a reader of the program's own output sees them as they are.
inline void row(const std::string &what, double value, double aim = 0, const char *unit = "ms")
{
    std::printf("ROW\t%s\t%.4f\t%.4f\t%s\n", what.c_str(), value, aim, unit);
    std::fflush(stdout);
}

// The real clock with the system's time zone, unless CORVESSA_BENCH_CLOCK is "set": then
// the clock stands at the given moment, as in the tests.
inline bool useClock(const QDateTime &moment)
{
    // Tells the runner that this benchmark depends on the clock, so it runs it both ways.
    std::printf("CLOCK\n");
    if (qgetenv("CORVESSA_BENCH_CLOCK") == "set") {
        platform::Clock::set(moment);
        return true;
    }
    platform::Clock::useSystemClock();
    return false;
}

} // namespace bench
