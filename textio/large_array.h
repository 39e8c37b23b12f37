#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

// Arrays of many megabytes, such as one entry for every line of a large file, are
// taken from memory that the system backs with large pages where it offers them on
// request. Their first touch then costs a fraction of the page faults, which on some
// machines cost more than the work done on the entries. Only speed changes; where the
// system offers no large pages they are ordinary memory.
namespace textio {

// Asks for large pages under the whole large pages that [data, data + size) covers.
void adviseLargePages(void* data, std::size_t size);

struct LargeArrayDeleter {
    void operator()(void* data) const;
};

template <typename T>
using LargeArray = std::unique_ptr<T[], LargeArrayDeleter>;

void* allocateLarge(std::size_t bytes);

// Room for `count` items of a type that may live in raw memory, left unwritten: each
// item must be written before it is read. Throws std::bad_alloc when the memory is not
// there.
template <typename T>
LargeArray<T> makeLargeArray(std::size_t count) {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    return LargeArray<T>(static_cast<T*>(allocateLarge(count * sizeof(T))));
}

// An allocator for containers that may grow to many megabytes: their large blocks take
// large pages as the arrays above do, their small ones come from the ordinary allocator.
template <typename T>
struct LargeAllocator {
    using value_type = T;

    LargeAllocator() = default;
    template <typename U>
    LargeAllocator(const LargeAllocator<U>&) {}

    T* allocate(std::size_t count) {
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(allocateLarge(count * sizeof(T)));
    }
    void deallocate(T* data, std::size_t) { LargeArrayDeleter()(data); }

    friend bool operator==(const LargeAllocator&, const LargeAllocator&) { return true; }
};

template <typename T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

}  // namespace textio
