#include "parallel_work.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace textio {

namespace {

// Starts each task on a thread of its own, or on the calling thread when the system
// gives no more threads, and waits for all of them. Task 0 always runs on the calling
// thread.
void runTasks(int count, const std::function<void(int task)>& task) {
    std::vector<std::thread> threads;
    std::vector<int> inlineTasks;
    for (int t = 1; t < count; ++t) {
        try {
            threads.emplace_back(task, t);
        } catch (const std::system_error&) {
            inlineTasks.push_back(t);
        }
    }
    // The threads are waited for even when a task here throws: they use what the
    // caller holds.
    std::exception_ptr error;
    try {
        task(0);
        for (int t : inlineTasks)
            task(t);
    } catch (...) {
        error = std::current_exception();
    }
    for (std::thread& thread : threads)
        thread.join();
    if (error)
        std::rethrow_exception(error);
}

// The exception of the lowest-numbered failure, kept from any thread.
class FirstFailure {
public:
    void record(qsizetype index, std::exception_ptr error) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!error_ || index < index_) {
            index_ = index;
            error_ = std::move(error);
        }
    }
    void rethrowIfAny() const {
        if (error_)
            std::rethrow_exception(error_);
    }

private:
    std::mutex mutex_;
    qsizetype index_ = 0;
    std::exception_ptr error_;
};

}  // namespace

int workerCountFor(qsizetype items, qsizetype fewestToShare) {
    return items < fewestToShare ? 1 : defaultWorkerCount();
}

void forEachRangeInParallel(
    qsizetype count, int parts,
    const std::function<void(int part, qsizetype begin, qsizetype end)>& work) {
    parts = static_cast<int>(std::clamp<qsizetype>(std::min<qsizetype>(parts, count), 1,
                                                   std::numeric_limits<int>::max()));
    FirstFailure failure;
    runTasks(parts, [&](int part) {
        try {
            work(part, count * part / parts, count * (part + 1) / parts);
        } catch (...) {
            failure.record(part, std::current_exception());
        }
    });
    failure.rethrowIfAny();
}

namespace {

// Which block may go to the sink next, and the earliest block that failed: blocks
// before that one are still formatted and handed over, none from it on.
class BlockTurns {
public:
    // Waits until `block` is next; false when a block before it or it failed.
    bool waitFor(qsizetype block) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return next_ == block || block >= failedBlock_; });
        return block < failedBlock_;
    }
    bool stoppedBefore(qsizetype block) {
        std::lock_guard<std::mutex> lock(mutex_);
        return block >= failedBlock_;
    }
    void handedOver(qsizetype block) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            next_ = block + 1;
        }
        changed_.notify_all();
    }
    void failed(qsizetype block, std::exception_ptr error) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (block < failedBlock_) {
                failedBlock_ = block;
                error_ = std::move(error);
            }
        }
        changed_.notify_all();
    }
    void rethrowIfFailed() const {
        if (error_)
            std::rethrow_exception(error_);
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    qsizetype next_ = 0;
    qsizetype failedBlock_ = std::numeric_limits<qsizetype>::max();
    std::exception_ptr error_;
};

}  // namespace

void writeInOrder(
    qsizetype count, qsizetype itemsPerBlock, int workers,
    const std::function<void(int worker, qsizetype begin, qsizetype end, std::string& out)>& format,
    const std::function<void(std::string_view bytes)>& sink) {
    itemsPerBlock = std::max<qsizetype>(itemsPerBlock, 1);
    const qsizetype blocks = (count + itemsPerBlock - 1) / itemsPerBlock;
    if (blocks == 0)
        return;
    workers = static_cast<int>(std::clamp<qsizetype>(workers, 1, blocks));
    BlockTurns turns;
    runTasks(workers, [&](int worker) {
        std::string out;
        for (qsizetype block = worker; block < blocks; block += workers) {
            if (turns.stoppedBefore(block))
                return;
            const qsizetype begin = block * itemsPerBlock;
            out.clear();
            try {
                format(worker, begin, std::min(count, begin + itemsPerBlock), out);
                if (!turns.waitFor(block))
                    return;
                sink(out);
            } catch (...) {
                return turns.failed(block, std::current_exception());
            }
            turns.handedOver(block);
        }
    });
    turns.rethrowIfFailed();
}

}  // namespace textio
