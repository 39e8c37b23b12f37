#include "staged_flush.h"

#include <cerrno>
#include <system_error>

#include "file_sync.h"

namespace textio {

namespace {

bool cannotFlush(int errnoValue) {
    return errnoValue == EINVAL || errnoValue == ENOTSUP || errnoValue == EOPNOTSUPP ||
           errnoValue == ENOSYS;
}

}  // namespace

StagedFlush::StagedFlush(int fd, Flush flush)
    : fd_(fd), flush_(flush ? std::move(flush) : Flush(flushToDisk)) {}

StagedFlush::~StagedFlush() {
    joinFlush();
}

int StagedFlush::written(qsizetype bytes) {
    end_ += bytes;
    if (end_ - handedTo_ >= kWritebackStep) {
        // Only a hint: a failure here changes nothing, the flushes report.
        startWritingBack(fd_, handedTo_, end_ - handedTo_);
        handedTo_ = end_;
    }
    if (end_ - flushStartedAt_ >= kFlushStep && !running_.load(std::memory_order_acquire))
        startFlush();
    return failure_.load(std::memory_order_acquire);
}

int StagedFlush::finish() {
    joinFlush();
    record(flush_(fd_));
    return failure_.load(std::memory_order_acquire);
}

void StagedFlush::startFlush() {
    joinFlush();
    flushStartedAt_ = end_;
    running_.store(true, std::memory_order_release);
    try {
        flushing_ = std::thread([this] {
            record(flush_(fd_));
            running_.store(false, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        // Without a thread the whole file is flushed at the end, as it would be anyway.
        running_.store(false, std::memory_order_release);
    }
}

void StagedFlush::joinFlush() {
    if (flushing_.joinable())
        flushing_.join();
}

void StagedFlush::record(int errnoValue) {
    // Once a flush has failed, the system may say nothing more of it to later flushes,
    // so the first failure is kept.
    if (errnoValue == 0 || cannotFlush(errnoValue))
        return;
    int none = 0;
    failure_.compare_exchange_strong(none, errnoValue, std::memory_order_acq_rel);
}

}  // namespace textio
