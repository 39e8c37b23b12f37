/*
 * Sorts line indices rather than rows, then builds the output text block by block, each worker
 * with cells of its own, and hands the blocks to the encoder in row order. A line whose fields
 * after the number can stand unchanged is copied as bytes; the others are parsed and written
 * again.
 */
#include "sorted_holdings_file.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "column_captions.h"
#include "column_sort.h"
#include "holdings_grid.h"
#include "row_numbers.h"
#include "textio/parallel_work.h"

namespace holdings {

namespace {

constexpr qsizetype kRowsPerBlock = 4096;

}  // namespace

void writeSortedHoldings(const Utf8HoldingsText& file, GridColumn column,
                         const decimal::NumberFormat& format, Utf8HoldingsEncoder& encoder) {
    // Filled by sortedLineOrder, so it can be read only after that call.
    LinesAsRead read;
    const std::vector<int> lines = sortedLineOrder(file, column, format, &read);
    const int fields = read.fieldCount;
    const bool captions = fields > kBasicFieldCount && file.lineCount() > 1;
    const qsizetype count = static_cast<qsizetype>(lines.size());
    const int workers = textio::workerCountFor(count, kRowsPerBlock);
    std::vector<Utf8Cells> cells(static_cast<std::size_t>(workers));
    constexpr int kAhead = HoldingsGrid::kPrefetchAhead;
    textio::writeInOrder(
        count, kRowsPerBlock, workers,
        [&](int worker, qsizetype begin, qsizetype end, std::string& block) {
            Utf8Cells& row = cells[static_cast<std::size_t>(worker)];
            // Every row but row 0 is numbered anew, as RenumberRows numbers the table.
            RowNumberCounter<char> number(static_cast<int>(std::max<qsizetype>(begin, 1)));
            // A block's numbers depend on its begin alone: the block at row 4096 starts counting
            // at 4096, the first one at 1, because row 0 takes no number.
            for (qsizetype r = begin; r < end; ++r) {
                // Where a line lies is fetched first, then the line itself.
                if (r + 2 * kAhead < count)
                    file.prefetchLineSpan(lines[r + 2 * kAhead]);
                if (r + kAhead < count)
                    file.prefetchLine(lines[r + kAhead]);
                const int line = lines[r];
                // An index at or past lineCount has no line in the file and becomes a row of empty
                // text.
                const std::string_view text = line < file.lineCount() ? file.line(line) : "";
                if (r > 0 && !text.empty() && read.restAsReadAt(line)) {
                    // Only the first field changes: "7,1301,..." sorted to row 3 becomes
                    // "3,1301,...".
                    block.append(number.text());
                    block.append(text.substr(text.find(',')));
                    block.append("\r\n", 2);
                } else {
                    row.read(text);
                    if (r > 0)
                        row.setCell(kColNumber, number.text());
                    else if (captions)
                        addAddedCaptions(row);
                    Utf8HoldingsEncoder::appendLine(row, block, fields);
                }
                // Row 0 must not advance the counter, or row 1 would be numbered 2.
                if (r > 0)
                    number.increment();
            }
        },
        [&encoder](std::string_view block) { encoder.appendLines(block); });
}

}  // namespace holdings
