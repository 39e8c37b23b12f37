#include "textio/outliving_step.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>

#include "tests/file_bytes.h"

namespace textio {
namespace {

// What the step below needs: where to say it has begun, where to wait for leave to go
// on, and the rename it then makes.
struct Rename {
    int begun;
    int goOn;
    const char* from;
    const char* to;
};

int renameWhenLetGo(void* context) {
    const Rename& r = *static_cast<const Rename*>(context);
    char c = 's';
    if (::write(r.begun, &c, 1) != 1 || ::read(r.goOn, &c, 1) != 1)
        return EPIPE;
    return std::rename(r.from, r.to) == 0 ? 0 : errno;
}

// A process killed while its step runs is gone at once, and the step goes on to its end
// all the same; the step's process holds the killed one's files until it ends.
TEST(runOutlivingAKill, TheStepGoesOnToItsEndWhenItsProcessIsKilled) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray from = QFile::encodeName(dir.filePath("new"));
    const QByteArray to = QFile::encodeName(dir.filePath("file"));
    writeBytes(QFile::decodeName(from), "new");
    int begun[2], goOn[2], held[2];
    ASSERT_EQ(::pipe(begun) | ::pipe(goOn) | ::pipe(held), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(begun[0]);
        ::close(goOn[1]);
        ::close(held[0]);
        Rename step{begun[1], goOn[0], from.constData(), to.constData()};
        ::_exit(runOutlivingAKill(renameWhenLetGo, &step));
    }
    ::close(begun[1]);
    ::close(goOn[0]);
    ::close(held[1]);
    char c = 0;
    ASSERT_EQ(::read(begun[0], &c, 1), 1);  // the step runs and waits
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(readBytes(QFile::decodeName(to)), "<cannot read>");

    // The step still reads what it waits for; were it gone, the write would fail.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    EXPECT_EQ(::write(goOn[1], "g", 1), 1);
    std::signal(SIGPIPE, previous);
    EXPECT_EQ(::read(held[0], &c, 1), 0);  // the step's process has ended
    EXPECT_EQ(readBytes(QFile::decodeName(to)), "new");
    EXPECT_FALSE(QFile::exists(QFile::decodeName(from)));
    for (int fd : {begun[0], goOn[1], held[0]})
        ::close(fd);
}

// Without a kill, the step runs once and its result comes back.
TEST(runOutlivingAKill, GivesTheStepsResult) {
    int calls = 0;
    const auto step = [](void* context) {
        ++*static_cast<int*>(context);
        return EXDEV;
    };
    EXPECT_EQ(runOutlivingAKill(+step, &calls), EXDEV);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace textio
