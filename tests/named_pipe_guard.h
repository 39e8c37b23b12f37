#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <thread>

// A named pipe for a test of a program that must not read it. A reader of a pipe waits
// for a writer, so a program that opens it would hang the test for ever: while the
// guard lives, it plays the writer whenever someone has opened the pipe for reading,
// closing it again at once. That reader then reads an empty file and goes on, and the
// test sees what it did, with readerCame() telling that it opened the pipe at all.
class NamedPipeGuard {
public:
    // Makes the pipe at `path`; made() is false when it could not.
    explicit NamedPipeGuard(const QString& path)
        : path_(QFile::encodeName(path)),
          made_(::mkfifo(path_.constData(), 0600) == 0),
          writer_([this] { writeWhileReaderWaits(); }) {}
    NamedPipeGuard(const NamedPipeGuard&) = delete;
    NamedPipeGuard& operator=(const NamedPipeGuard&) = delete;
    ~NamedPipeGuard() {
        stop_ = true;
        writer_.join();
    }

    bool made() const { return made_; }
    bool readerCame() const { return readerCame_; }

private:
    void writeWhileReaderWaits() {
        while (!stop_) {
            // Without a reader, opening for writing without waiting fails (ENXIO).
            const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                readerCame_ = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    const QByteArray path_;
    const bool made_;
    std::atomic<bool> stop_ = false;
    std::atomic<bool> readerCame_ = false;
    std::thread writer_;  // last: it starts once the rest is set
};
