#pragma once

// How the process takes memory from the system and gives it back.
namespace textio {

// Keeps the memory that the process frees for its own next use instead of handing it
// back to the system: blocks of any size come from the process's heap, which never
// shrinks. Memory the system hands out anew must first be cleared by it, and on some
// machines (virtual ones above all) that costs more than the work done in it: every
// operation on a large table would pay for it again. The process then stays at the
// largest size it has reached. Call once at the start, before threads are started.
void keepFreedMemoryForReuse();

}  // namespace textio
