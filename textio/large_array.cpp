#include "large_array.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

namespace textio {

namespace {

constexpr std::size_t kLargePage = 2 * 1024 * 1024;
// Below this an array keeps to the ordinary allocator: aligning it to a large page
// would waste more than its faults cost. A million doubles take about 8 MB.
constexpr std::size_t kLargeArrayBytes = 2 * kLargePage;

}  // namespace

void adviseLargePages(void* data, std::size_t size) {
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (start + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = (start + size) & ~(kLargePage - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void* allocateLarge(std::size_t bytes) {
    void* data = nullptr;
    if (bytes > std::numeric_limits<std::size_t>::max() - kLargePage) {
        // Rounded up, the size would wrap around to a small one.
    } else if (bytes >= kLargeArrayBytes) {
        // aligned_alloc wants a size that is a multiple of the alignment.
        const std::size_t rounded = (bytes + kLargePage - 1) & ~(kLargePage - 1);
        data = std::aligned_alloc(kLargePage, rounded);
        if (data)
            adviseLargePages(data, rounded);
    } else {
        data = std::malloc(bytes == 0 ? 1 : bytes);
    }
    if (!data)
        throw std::bad_alloc();
    return data;
}

void LargeArrayDeleter::operator()(void* data) const {
    std::free(data);
}

}  // namespace textio
