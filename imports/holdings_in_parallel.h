#pragma once

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "broker_line_error.h"
#include "holdings/holdings_file.h"
#include "textio/file_bytes.h"
#include "textio/parallel_work.h"

// Taking the holdings of a download's lines chunk by chunk on every processor, for the
// readers that go from a code page 932 file to the lines of the holdings file.
namespace imports {

// Reads a file in code page 932 a chunk of lines at a time (textio::readByteLineBatches)
// and hands each chunk's lines, with the number of its first line (from 1), to onLines,
// in file order. Returns false, having handed over nothing, for a file that begins with a
// byte-order mark or is UTF-8 without one (textio::isUnmarkedUtf8File): that one is read
// as text. Throws what reading the file and onLines throw.
bool forEachCodePage932Chunk(const textio::FileBytes& file,
                             const std::function<void(std::span<const std::string_view> lines,
                                                      qsizetype firstNumber)>& onLines);

// Below this many holdings in a chunk, they are taken on one thread.
inline constexpr qsizetype kParallelHoldings = 2048;

// Takes holdings [0, count) of a chunk, their shares on `workers` threads:
// take(worker, i, out) appends the line of holding i to out and returns whether it holds
// text in kColAccount or kColPayMonths, or throws BrokerLineError for a holding that
// cannot be taken, which ends that thread's share. Then hands the lines to the encoder in
// order, up to the first holding that could not be taken, whose error it throws.
template <typename Take>
void takeHoldingsInOrder(qsizetype count, int workers, Take&& take,
                         holdings::Utf8HoldingsEncoder& encoder) {
    // What one thread made of its share: the lines up to the first holding that is none,
    // whether any holds an account or pay months, and that one's error.
    struct TakenPart {
        std::string lines;
        bool holdAdded = false;
        std::optional<BrokerLineError> error;
    };
    const int shares = count < kParallelHoldings ? 1 : workers;
    std::vector<TakenPart> parts(static_cast<std::size_t>(shares));
    textio::forEachRangeInParallel(count, shares, [&](int part, qsizetype begin, qsizetype end) {
        TakenPart& taken = parts[static_cast<std::size_t>(part)];
        try {
            for (qsizetype i = begin; i < end; ++i)
                taken.holdAdded |= take(part, i, taken.lines);
        } catch (const BrokerLineError& error) {
            taken.error = error;
        }
    });
    for (qsizetype part = 0; part < std::min<qsizetype>(shares, count); ++part) {
        TakenPart& taken = parts[static_cast<std::size_t>(part)];
        encoder.appendLines(taken.lines, taken.holdAdded);
        if (taken.error)
            throw *taken.error;
    }
}

}  // namespace imports
