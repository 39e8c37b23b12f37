// defaultWorkerCount (parallel_work.h) on POSIX systems.
#include <sched.h>

#include <algorithm>
#include <thread>

#include "parallel_work.h"

namespace textio {

int defaultWorkerCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Pid 0 means the calling thread; an affinity limited to CPUs 0 and 2 gives 2.
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(CPU_COUNT(&set), 1);
    // hardware_concurrency() may return 0 for unknown, which becomes 1.
    return static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
}

}  // namespace textio
