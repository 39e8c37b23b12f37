#include "textio/memory_reuse.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QString>
#include <cstdlib>
#include <cstring>

#include "child_process.h"

namespace textio {
namespace {

long minorFaults() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Takes a block of `bytes`, writes every page of it and frees it; returns the page
// faults that took.
long faultsToUseAndFree(std::size_t bytes) {
    const long before = minorFaults();
    auto* block = static_cast<char*>(std::malloc(bytes));
    if (!block)
        return -1;
    for (std::size_t at = 0; at < bytes; at += 4096)
        block[at] = 1;
    // Keeps the writes from being left out.
    const long after = minorFaults() + (block[bytes / 2] == 1 ? 0 : 1);
    std::free(block);
    return after - before;
}

// A block larger than any the allocator keeps by default, freed by one operation and
// taken again by the next: the second use takes almost none of the page faults of the
// first. Run in a child, as the setting holds for the whole process.
TEST(MemoryReuseTest, ALargeBlockFreedIsUsedAgainWithoutNewPages) {
    constexpr std::size_t kBytes = std::size_t{64} << 20;
    const QString result = test::runInChild([] {
        keepFreedMemoryForReuse();
        const long first = faultsToUseAndFree(kBytes);
        const long again = faultsToUseAndFree(kBytes);
        return QString::number(first) + u' ' + QString::number(again);
    });
    const long first = result.section(u' ', 0, 0).toLong();
    const long again = result.section(u' ', 1, 1).toLong();
    // The first use faults in the block: one fault a page, or one per large page.
    EXPECT_GE(first, static_cast<long>(kBytes >> 21)) << result.toStdString();
    EXPECT_LT(again, 64) << result.toStdString();
}

}  // namespace
}  // namespace textio
