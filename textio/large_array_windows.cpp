// Large arrays (large_array.h) on Windows, which gives large pages only to a program
// that holds the right to lock memory: ordinary memory from the C library.
#include <cstdlib>
#include <new>

#include "large_array.h"

namespace textio {

void adviseLargePages(void*, std::size_t) {}

void* allocateLarge(std::size_t bytes) {
    void* data = std::malloc(bytes == 0 ? 1 : bytes);
    if (!data)
        throw std::bad_alloc();
    return data;
}

void LargeArrayDeleter::operator()(void* data) const {
    std::free(data);
}

}  // namespace textio
