#pragma once

// Timing shared by the benchmarks: CPU time of this thread, so that other processes on the
// machine do not count; best and median of a number of rounds.

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

namespace bench {

struct Timing
{
    double best;
    double median;
};

inline Timing time(int rounds, const std::function<void()> &prepare,
                   const std::function<void()> &run)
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

} // namespace bench
