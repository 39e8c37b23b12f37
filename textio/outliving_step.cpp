#include "outliving_step.h"

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <memory>

namespace textio {

namespace {

// Far more than a few system calls need, sanitizers included.
constexpr std::size_t kStackBytes = 256 * 1024;

}  // namespace

int runOutlivingAKill(int (*step)(void* context), void* context) {
    struct Call {
        int (*step)(void*);
        void* context;
        int result;
    } call{step, context, 0};
    const auto run = [](void* p) {
        auto* c = static_cast<Call*>(p);
        c->result = c->step(c->context);
        return 0;
    };
    // The new process runs in this one's memory (CLONE_VM), so it copies nothing, and this
    // thread waits until it has ended (CLONE_VFORK), so nothing else of this thread runs
    // meanwhile. Blocked signals keep any handler of this process from running in it. No
    // exit signal: nothing of this process hears of it but the wait below, and a process
    // that outlives this one is reaped by the one it is handed to.
    const std::unique_ptr<char[]> stack(new char[kStackBytes]);
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t child = ::clone(+run, stack.get() + kStackBytes, CLONE_VM | CLONE_VFORK, &call);
    if (child > 0) {
        int status = 0;
        while (::waitpid(child, &status, __WALL) < 0 && errno == EINTR) {
        }
    } else {
        run(&call);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return call.result;
}

}  // namespace textio
