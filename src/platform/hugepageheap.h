#pragma once

namespace platform {

// With large files most of the start goes into page faults of the heap, one for every 4 KiB
// that the records take. glibc can put its heap on transparent huge pages (2 MiB a fault),
// but reads that setting only when a program starts: so the program starts itself once more,
// at once, with the setting in its environment. On that second start the environment is
// put back as it was, so that the programs it starts do not inherit the setting.
// Call it first in main(), before anything else runs. It returns when the heap is set (or
// the user's own setting decides), and when the program cannot be started again.
void startWithHugePageHeap(char **argv);

} // namespace platform
