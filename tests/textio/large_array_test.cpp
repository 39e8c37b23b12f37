#include "textio/large_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>
#include <numeric>

namespace textio {
namespace {

// Arrays below, at and above the size that takes large pages hold what is written to
// every entry; a size that cannot exist is refused rather than wrapped to a small one.
TEST(LargeArray, HoldsEverySizeAndRefusesTheImpossible) {
    for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{1} << 19,
                              (std::size_t{1} << 19) + 3, std::size_t{3} << 20}) {
        LargeArray<std::uint64_t> array = makeLargeArray<std::uint64_t>(count);
        std::iota(array.get(), array.get() + count, std::uint64_t{7});
        for (std::size_t i = 0; i < count; i += 4099)
            ASSERT_EQ(array[i], 7 + i) << count;
    }
    EXPECT_THROW(makeLargeArray<char>(std::numeric_limits<std::size_t>::max() - 5), std::bad_alloc);
    EXPECT_THROW(
        LargeAllocator<std::uint64_t>().allocate(std::numeric_limits<std::size_t>::max() / 4),
        std::bad_array_new_length);

    LargeVector<int> grown;
    for (int i = 0; i < 3'000'000; ++i)
        grown.push_back(i);
    EXPECT_EQ(std::accumulate(grown.begin(), grown.end(), std::int64_t{0}),
              std::int64_t{2'999'999} * 3'000'000 / 2);
}

}  // namespace
}  // namespace textio
