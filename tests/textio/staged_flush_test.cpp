#include "textio/staged_flush.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace textio {
namespace {

// A flush that answers from a list, one answer per call, and counts its calls. The
// class only counts the bytes it is told of, so no file is needed: the hints it gives
// the system for fd -1 fail, which it ignores.
class ScriptedFlush {
public:
    explicit ScriptedFlush(std::vector<int> answers) : answers_(std::move(answers)) {}

    StagedFlush::Flush function() {
        return [this](int) {
            const int call = calls_.fetch_add(1);
            return call < static_cast<int>(answers_.size()) ? answers_[call] : 0;
        };
    }
    int calls() const { return calls_.load(); }
    // Waits up to a few seconds for the flush to have been called `count` times.
    bool waitForCalls(int count) const {
        for (int i = 0; i < 5000 && calls() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return calls() >= count;
    }

private:
    std::vector<int> answers_;
    std::atomic<int> calls_{0};
};

std::string errnoName(int value) {
    return value == 0 ? "no failure" : std::strerror(value);
}

TEST(StagedFlushTest, TheFirstFailureOfAnyFlushIsReportedAndACannotFlushIsNone) {
    const struct {
        const char* what;
        std::vector<int> answers;  // the staged flush's, then the last one's
        int expected;
    } cases[] = {
        {"both flushes succeed", {0, 0}, 0},
        {"the staged flush fails, the last succeeds", {EIO, 0}, EIO},
        {"the last flush fails", {0, ENOSPC}, ENOSPC},
        {"both fail: the first is kept", {EIO, ENOSPC}, EIO},
        {"the system cannot flush this file", {EINVAL, EINVAL}, 0},
        {"no flush at all here", {ENOSYS, ENOTSUP}, 0},
    };
    for (const auto& c : cases) {
        ScriptedFlush scripted(c.answers);
        StagedFlush flush(-1, scripted.function());
        EXPECT_EQ(flush.written(StagedFlush::kFlushStep - 1), 0) << c.what;
        EXPECT_EQ(scripted.calls(), 0) << c.what << ": no flush before a whole step";
        flush.written(1);
        ASSERT_TRUE(scripted.waitForCalls(1)) << c.what << ": a flush while writing";
        EXPECT_EQ(errnoName(flush.finish()), errnoName(c.expected)) << c.what;
        EXPECT_EQ(scripted.calls(), 2) << c.what;
    }
}

TEST(StagedFlushTest, AFailedStagedFlushStopsTheWriterAtItsNextWrite) {
    ScriptedFlush scripted({EIO});
    StagedFlush flush(-1, scripted.function());
    flush.written(StagedFlush::kFlushStep);
    ASSERT_TRUE(scripted.waitForCalls(1));
    int seen = 0;
    for (int i = 0; i < 5000 && seen == 0; ++i) {
        seen = flush.written(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(errnoName(seen), errnoName(EIO));
}

TEST(StagedFlushTest, TheWriterNeverWaitsForAFlushAndStartsNoSecondBesideIt) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> calls{0};
    StagedFlush flush(-1, [&](int) {
        if (calls.fetch_add(1) == 0)
            released.wait();
        return 0;
    });
    flush.written(StagedFlush::kFlushStep);
    for (int i = 0; i < 5000 && calls.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(calls.load(), 1);
    // The first flush is held: more steps' worth of writing goes on past it.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(flush.written(StagedFlush::kFlushStep), 0);
    EXPECT_EQ(calls.load(), 1);
    release.set_value();
    EXPECT_EQ(flush.finish(), 0);
    EXPECT_EQ(calls.load(), 2);
}

}  // namespace
}  // namespace textio
