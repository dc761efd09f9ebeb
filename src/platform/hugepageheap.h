#pragma once

namespace platform {

// With large files much of the start goes into page faults of the heap, one for every 4 KiB
// that the records take. glibc can put its heap on transparent huge pages (2 MiB a fault),
// but reads that setting only when a program starts: so the program starts itself once more,
// at once, with the setting in its environment. On that second start the environment is
// put back as it was, so that the programs it starts do not inherit the setting.
// Call it first in main(), before anything else runs. It returns when the heap is set (or
// the user's own setting decides), and when the program cannot be started again.
// A tool that does not follow a new start (valgrind without --trace-children=yes) loses the
// program there: give it GLIBC_TUNABLES=glibc.malloc.hugetlb=0, which this leaves alone.
void startWithHugePageHeap(char **argv);

} // namespace platform
