#pragma once

#include <QtGlobal>
#include <atomic>
#include <functional>
#include <thread>

// Getting a large file onto the disk while it is still being written. A file must be
// on the disk before it takes the place of an old one; flushed only once it is
// complete, a large file keeps its writer waiting for a flush of all of it, since a
// disk that caches writes (a virtual machine's above all) empties that cache only when
// told to. Flushed in stages as it grows, the wait at the end is for the last stage.
namespace textio {

class StagedFlush {
public:
    // How the file is flushed: returns 0, or the errno value of the failure.
    // flushToDisk (file_sync.h) by default.
    using Flush = std::function<int(int fd)>;

    // Bytes handed to the disk without waiting, and bytes between flushes started while
    // the file is written.
    static constexpr qsizetype kWritebackStep = 1024 * 1024;
    static constexpr qsizetype kFlushStep = 16 * 1024 * 1024;

    explicit StagedFlush(int fd, Flush flush = {});
    // Waits for a flush that is still running.
    ~StagedFlush();
    StagedFlush(const StagedFlush&) = delete;
    StagedFlush& operator=(const StagedFlush&) = delete;

    // To be called after each write of `bytes` more to the file, from one thread at a
    // time. Every kWritebackStep bytes are handed to the disk without waiting; every
    // kFlushStep bytes a flush is started on a thread of its own, unless the last is
    // still running, and the writer never waits for one. Returns the errno value of a
    // flush that failed (the file is then not known to be on the disk whatever later
    // flushes say), or 0.
    int written(qsizetype bytes);

    // Waits for a flush that is running, then flushes the whole file. Returns the errno
    // value of the first flush that failed, or 0. A system that cannot flush this file
    // (EINVAL, ENOTSUP, ENOSYS) is no failure: there is nothing to wait for.
    int finish();

private:
    void startFlush();
    void joinFlush();
    void record(int errnoValue);

    int fd_;
    Flush flush_;
    qsizetype end_ = 0;
    qsizetype handedTo_ = 0;
    qsizetype flushStartedAt_ = 0;
    std::thread flushing_;
    std::atomic<bool> running_{false};
    std::atomic<int> failure_{0};
};

}  // namespace textio
