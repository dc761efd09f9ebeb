#include "platform/hugepageheap.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace platform {

namespace {

constexpr const char *Tunables = "GLIBC_TUNABLES";
constexpr const char *HugePageHeap = "glibc.malloc.hugetlb=1";
// Only in the environment of the second start: "" when GLIBC_TUNABLES was not set before,
// else "=" and its earlier value.
constexpr const char *TunablesBefore = "CORVESSA_TUNABLES_BEFORE";

void restoreTunables(const char *before)
{
    if (before[0] == '=')
        setenv(Tunables, before + 1, 1);
    else
        unsetenv(Tunables);
}

} // namespace

void startWithHugePageHeap(char **argv)
{
#if defined(__linux__) && defined(__GLIBC__)
    if (const char *before = std::getenv(TunablesBefore)) {
        const std::string earlier = before;
        restoreTunables(earlier.c_str());
        unsetenv(TunablesBefore);
        return;
    }
    const char *current = std::getenv(Tunables);
    if (current && std::strstr(current, "glibc.malloc.hugetlb"))
        return;
    const std::string earlier = current ? std::string("=") + current : std::string();
    const std::string tunables
        = current && *current ? std::string(current) + ':' + HugePageHeap : HugePageHeap;
    setenv(TunablesBefore, earlier.c_str(), 1);
    setenv(Tunables, tunables.c_str(), 1);
    // Started by its own file's path, not by /proc/self/exe: the process's name (in ps, top,
    // pkill) comes from the path's last part.
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0) {
        path[length] = '\0';
        execv(path, argv);
    }
    execv("/proc/self/exe", argv);
    // Not started again: go on as the program is.
    restoreTunables(earlier.c_str());
    unsetenv(TunablesBefore);
#else
    (void)argv;
#endif
}

} // namespace platform
