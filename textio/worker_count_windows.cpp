// defaultWorkerCount (parallel_work.h) on Windows.
#include <windows.h>

#include <algorithm>
#include <bit>
#include <thread>

#include "parallel_work.h"

namespace textio {

int defaultWorkerCount() {
    // The processors of the process's group that it may run on (start /affinity).
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0)
        return std::popcount(static_cast<unsigned long long>(process));
    return static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
}

}  // namespace textio
