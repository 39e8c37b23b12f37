/*
 * Checks two helpers that share work among threads: writeInOrder, which formats blocks on workers
 * and hands them to a sink in order, and forEachRangeInParallel, which cuts a range into
 * consecutive parts. Items are turned into numbered text, so that a lost, doubled or misplaced
 * item changes the result. The callbacks that may overlap either lock what they share or write to
 * a slot of their own, while the sink appends without a lock and so relies on its calls coming one
 * at a time.
 */
#include "textio/parallel_work.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace textio {
namespace {

// The text every item stands for, so that order and completeness show in the output.
std::string itemText(qsizetype item) {
    // The closing semicolon keeps numbers apart: without it, items 1 and 2 would read like item
    // 12.
    return std::to_string(item) + ";";
}

// The end is exclusive, so an empty range gives an empty text.
std::string textOfItems(qsizetype begin, qsizetype end) {
    std::string text;
    for (qsizetype i = begin; i < end; ++i)
        text += itemText(i);
    return text;
}

struct Split {
    qsizetype count;
    qsizetype itemsPerBlock;
    int workers;
};

class WriteInOrderTest : public ::testing::TestWithParam<Split> {};

TEST_P(WriteInOrderTest, HandsOverEveryItemOnceInOrder) {
    const Split split = GetParam();
    std::string written;
    std::vector<qsizetype> blockSizes;
    std::mutex mutex;
    std::set<int> workersSeen;
    writeInOrder(
        split.count, split.itemsPerBlock, split.workers,
        [&](int worker, qsizetype begin, qsizetype end, std::string& out) {
            // The block's text is appended below, so leftovers of an earlier block in the same
            // buffer would be written twice.
            EXPECT_TRUE(out.empty());
            {
                // Workers may be here at the same time, and a set does not bear that; the out
                // buffer needs no lock, as it is handed to this call.
                std::lock_guard<std::mutex> lock(mutex);
                workersSeen.insert(worker);
            }
            out += textOfItems(begin, end);
        },
        [&](std::string_view bytes) {
            written += bytes;
            blockSizes.push_back(static_cast<qsizetype>(bytes.size()));
        });
    EXPECT_EQ(written, textOfItems(0, split.count));
    // Rounds up, as a last partial block counts: 1000 items by 7 give 1006 / 7 = 143 blocks, the
    // last with 6 items. No items give 0 blocks, so the sink must not be called at all.
    const qsizetype blocks = (split.count + split.itemsPerBlock - 1) / split.itemsPerBlock;
    EXPECT_EQ(static_cast<qsizetype>(blockSizes.size()), blocks);
    // Just the bounds of the numbers are checked, not that all workers took part: 7 items by 3
    // make 3 blocks, too few for 8 workers.
    for (int worker : workersSeen) {
        EXPECT_GE(worker, 0);
        EXPECT_LT(worker, split.workers);
    }
}

// Covers no items, fewer items than a block holds, blocks of one item, more workers than blocks, a
// single worker, and a long run of 1000 blocks.
INSTANTIATE_TEST_SUITE_P(Splits, WriteInOrderTest,
                         ::testing::Values(Split{0, 4, 2}, Split{1, 4, 3}, Split{7, 1, 2},
                                           Split{7, 3, 8}, Split{1000, 7, 1}, Split{1000, 7, 2},
                                           Split{1000, 64, 3}, Split{100000, 100, 4}));

// A failing block ends the work: what reached the sink is exactly the blocks before it,
// and its exception is the one thrown.
TEST(WriteInOrderFailureTest, StopsAtTheFailingBlock) {
    constexpr qsizetype kCount = 5000;
    constexpr qsizetype kPerBlock = 10;
    for (const bool inSink : {false, true}) {
        // The first block, the one after it, and one far enough in that many blocks have passed
        // through the workers before; 237 starts at item 2370 of 5000.
        for (const qsizetype failing : {qsizetype{0}, qsizetype{1}, qsizetype{237}}) {
            std::string written;
            const auto fails = [&](qsizetype begin) { return begin == failing * kPerBlock; };
            try {
                writeInOrder(
                    kCount, kPerBlock, 3,
                    [&](int, qsizetype begin, qsizetype end, std::string& out) {
                        if (!inSink && fails(begin))
                            throw std::runtime_error("block " + std::to_string(failing));
                        out += textOfItems(begin, end);
                    },
                    [&](std::string_view bytes) {
                        // The sink gets no block number, so it knows the block by its first item.
                        // The semicolon makes that exact: "10;" does not match the block that
                        // starts with "100;".
                        if (inSink && bytes.starts_with(itemText(failing * kPerBlock)))
                            throw std::runtime_error("block " + std::to_string(failing));
                        written += bytes;
                    });
                // Does not leave the test, so the text written is still compared below.
                ADD_FAILURE() << "no exception for block " << failing;
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()), "block " + std::to_string(failing));
            }
            // Other workers may have formatted later blocks by the time of the failure; none of
            // that text may reach the sink. For block 0 the expected text is empty.
            EXPECT_EQ(written, textOfItems(0, failing * kPerBlock))
                << (inSink ? "sink" : "format") << " failing at block " << failing;
        }
    }
}

TEST(ForEachRangeInParallelTest, CoversTheRangeInConsecutiveParts) {
    for (const qsizetype count : {qsizetype{0}, qsizetype{1}, qsizetype{5}, qsizetype{1001}}) {
        for (const int parts : {1, 2, 3, 7}) {
            // The -1 marks a part that was not run, since fewer parts than asked for may be used.
            std::vector<std::pair<qsizetype, qsizetype>> ranges(static_cast<std::size_t>(parts),
                                                                {-1, -1});
            forEachRangeInParallel(count, parts, [&](int part, qsizetype begin, qsizetype end) {
                // Needs no lock: the parts write to different entries, and the vector keeps its
                // size.
                ranges[static_cast<std::size_t>(part)] = {begin, end};
            });
            qsizetype next = 0;
            int used = 0;
            for (const auto& [begin, end] : ranges) {
                // Unused parts may stand only at the end. Were a used one to follow a gap, its
                // items would be missing from next, and the check against count would fail.
                if (begin < 0)
                    break;
                ++used;
                EXPECT_EQ(begin, next);
                // The parts must be nearly even: 1001 items in 2 parts allow at most 501 in one,
                // and 5 items in 7 parts at most 1.
                EXPECT_LE(end - begin, count / parts + 1);
                next = end;
            }
            EXPECT_EQ(next, count) << count << " items in " << parts << " parts";
            // Holds for a count of 0 too: the callback must then still run once, with an empty
            // range.
            EXPECT_GE(used, 1);
        }
    }
}

TEST(ForEachRangeInParallelTest, ThrowsTheLowestPartsException) {
    try {
        // Three of the four parts throw, in whatever order the threads reach it; the caller must
        // get part 1's exception even if a later part failed sooner.
        forEachRangeInParallel(100, 4, [](int part, qsizetype, qsizetype) {
            if (part >= 1)
                throw std::runtime_error("part " + std::to_string(part));
        });
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "part 1");
    }
}

}  // namespace
}  // namespace textio
