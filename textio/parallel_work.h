#pragma once

#include <QtGlobal>
#include <functional>
#include <string>
#include <string_view>

// Work over many lines or rows shared among the processors: the same results, in the same
// order, as one thread going through them.
namespace textio {

// How many threads such work uses by default: the processors this process may run on.
int defaultWorkerCount();
// How many threads share work over `items` items: one below fewestToShare, where
// starting threads would cost more than they save, and defaultWorkerCount() from there.
int workerCountFor(qsizetype items, qsizetype fewestToShare);

// Runs work(part, begin, end) for `parts` consecutive ranges that together cover
// [0, count), each on a thread of its own (part 0 on the calling thread), and returns
// once all have returned. Ranges differ in size by one at most; fewer parts are made
// when count is smaller. When parts throw, the exception of the lowest part is thrown
// here once all have stopped.
void forEachRangeInParallel(
    qsizetype count, int parts,
    const std::function<void(int part, qsizetype begin, qsizetype end)>& work);

// Writes the bytes that format(worker, begin, end, out) appends for the items
// [0, count) to sink, in the items' order, with `workers` threads formatting at once:
// blocks of itemsPerBlock items go to the workers in turn, and each worker hands its
// block to sink as soon as the block before it was handed over. `worker` names the
// calling thread (0..workers-1) so that it may keep scratch space of its own; `out`
// comes empty. sink is called for one block at a time. When either throws for a block,
// every block before it still reaches sink and none after it does; the exception of
// the earliest such block is thrown here once all have stopped.
void writeInOrder(
    qsizetype count, qsizetype itemsPerBlock, int workers,
    const std::function<void(int worker, qsizetype begin, qsizetype end, std::string& out)>& format,
    const std::function<void(std::string_view bytes)>& sink);

}  // namespace textio
