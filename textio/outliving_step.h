#pragma once

// Running a step that must not be cut in two by a kill of the process, such as the two
// system calls that put a new file in an old one's place: a process can be killed
// (SIGKILL included) between any two of its system calls, and nothing it does itself
// can stop that.
namespace textio {

// Runs step(context) in a process of its own that shares this one's memory, on a stack
// of its own, while the calling thread waits for it; returns what the step returned.
// When this process is killed meanwhile, the step still runs to its end: the kill ends
// this process, not that one. The step's process holds this process's open files (a
// copy of its descriptor table) until the step ends, so a caller that reads this
// process's output to its end has also waited for the step.
// REQUIRES: the step only makes system calls that are safe in a child process of a
// threaded program (the async-signal-safe ones: linkat, renameat, unlink, ...): it
// allocates no memory and takes no lock. It runs with every signal blocked. Where no
// such process can be started, the step runs in this process instead.
int runOutlivingAKill(int (*step)(void* context), void* context);

}  // namespace textio
