/*
 * Grows the table before an insertion moves rows into the new space, and shrinks it after a
 * deletion has closed the gap, so every move stays inside the row count. Neither step renumbers:
 * RenumberRows is a separate pass to run afterwards.
 */
#include "row_editing.h"

#include <algorithm>
#include <array>
#include <span>

#include "textio/parallel_work.h"

namespace holdings {

void InsertRow(HoldingsGrid& grid) {
    const int r = grid.Row();
    grid.setRowCount(grid.RowCount() + 1);
    // Goes from the bottom up, so that each row is copied before it is overwritten: with r = 2 and
    // 5 rows grown to 6, 4 goes to 5, 3 to 4, 2 to 3.
    for (int i = grid.RowCount() - 1; i > r; --i)
        grid.copyRow(i - 1, i);
    grid.clearRow(r);
}

void insertRows(HoldingsGrid& grid, int count) {
    if (count <= 0)
        return;
    const int r = grid.Row();
    const int oldCount = grid.RowCount();
    grid.setRowCount(oldCount + count);
    grid.moveRows(r, oldCount, count);
    grid.clearRows(r, r + count);
}

void DeleteRow(HoldingsGrid& grid, int t) {
    // Top down here, for the same reason; for the last row the loop does nothing.
    for (int i = t; i <= grid.RowCount() - 2; ++i)
        grid.copyRow(i + 1, i);
    grid.clearRow(grid.RowCount() - 1);
    if (grid.RowCount() - 1 > grid.FixedRows())
        grid.setRowCount(grid.RowCount() - 1);
}

void deleteRows(HoldingsGrid& grid, int t, int count) {
    if (count <= 0)
        return;
    const int oldCount = grid.RowCount();
    grid.moveRows(t + count, oldCount, -count);
    // Emptied before shrinking, since a row may stay: with one fixed row and 4 rows, deleting 3
    // from row 1 leaves 2 rows, the second empty.
    grid.clearRows(oldCount - count, oldCount);
    // Each single deletion shrinks the table until only FixedRows + 1 rows are left.
    grid.setRowCount(std::max(oldCount - count, grid.FixedRows() + 1));
}

void RenumberRows(HoldingsGrid& grid) {
    // Below this many rows the numbering stays on one thread.
    constexpr int kRowsToShare = 16384;
    const int first = 1;
    // Keeps the range empty, not negative, for a table without rows.
    const int end = std::max(grid.RowCount(), first);
    const int parts = textio::workerCountFor(end - first, kRowsToShare);
    grid.rewriteRows(first, end, parts, [](int, int firstRow, std::span<PackedRow> rows) {
        RowNumberCounter<char16_t> number(firstRow);
        for (std::size_t i = 0; i < rows.size(); ++i, number.increment()) {
            if (i + HoldingsGrid::kPrefetchAhead < rows.size())
                rows[i + HoldingsGrid::kPrefetchAhead].prefetch();
            if (rows[i].cell(kColNumber) != rowNumberText(number))
                rows[i].setCell(kColNumber, rowNumberText(number));
        }
    });
}

void FitColumnWidths(HoldingsGrid& grid, const TextWidthFn& textWidth) {
    // Row by row: a row's cells lie together in memory, and a large table is walked once.
    std::array<int, kGridColumnCount> widest;
    // A column without text thus ends at the default width plus 10.
    widest.fill(grid.DefaultColWidth());
    for (int r = 0; r < grid.RowCount(); ++r) {
        grid.prefetchRow(r + HoldingsGrid::kPrefetchAhead);
        for (GridColumn c : kGridColumns) {
            const QStringView text = grid.Cells(c, r);
            if (!text.isEmpty())
                widest[c] = std::max(widest[c], textWidth(text));
        }
    }
    for (GridColumn c : kGridColumns)
        grid.setColWidths(c, widest[c] + 10);
}

}  // namespace holdings
