/*
 * Builds an undo step by comparing the table before an action with the table after it. A capture
 * function runs first and notes the row count, the selection, the kind of row change and, except
 * for a replacement, the texts that may change. After the action, makeStep checks that the row
 * count fits that kind, finds where each old row went and keeps the old texts that differ. It uses
 * the capture up, so each step needs a new one.
 */
#include "step_recorder.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace history {

namespace {

using holdings::HoldingsGrid;

// Whether the grid's row count is the one the captured row change leads to.
bool rowCountAsShaped(const StepFrame& f, int rowCount) {
    switch (f.rows) {
        case RowChange::Kept:
            return true;
        case RowChange::Inserted:
            return rowCount == f.before.rowCount + f.count;
        case RowChange::Removed:
            // At least one row stays below the fixed ones: taking 5 rows from a table of 6 with 1
            // fixed row must leave max(1, 2) = 2 rows.
            return rowCount == std::max(f.before.rowCount - f.count, f.before.fixedRows + 1);
        case RowChange::Reordered:
            return rowCount == f.before.rowCount;
        case RowChange::Replaced:
            return true;
    }
    return false;
}

// Where each row of a reordered range went, from the order: row at + i holds what row
// at + order[i] held. Empty when the order is no permutation of the range.
std::vector<int> positionsOf(const std::vector<int>& order) {
    std::vector<int> positionOf(order.size(), -1);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int from = order[i];
        // The range is checked before `from` serves as an index, and a position already set means
        // a duplicate. Order {2, 0, 1} gives {1, 2, 0}; {0, 0, 1} is refused at its second entry.
        if (from < 0 || static_cast<std::size_t>(from) >= order.size() || positionOf[from] >= 0)
            return {};
        positionOf[from] = static_cast<int>(i);
    }
    return positionOf;
}

bool isIdentity(const std::vector<int>& order) {
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] != static_cast<int>(i))
            return false;
    }
    return true;
}

// The captured texts that differ in the grid now, and the cells of rows that no old row
// became that are not empty now.
void collectChangedCells(const HoldingsGrid& grid, StepCapture& c,
                         const std::vector<int>& positionOf, CellPatch& cells) {
    const StepFrame& f = c.frame;
    // Gives the row that an old row became, or -1 if it was removed. With at = 3 and count = 2, an
    // insertion takes row 3 to 5; a removal takes row 5 to 3 and gives -1 for rows 3 and 4.
    const auto rowAfter = [&f, &positionOf](int p) {
        switch (f.rows) {
            case RowChange::Kept:
                return p;
            case RowChange::Inserted:
                return p < f.at ? p : p + f.count;
            case RowChange::Removed:
                return p < f.at ? p : (p < f.at + f.count ? -1 : p - f.count);
            case RowChange::Reordered:
                return p < f.at ? p : f.at + positionOf[p - f.at];
            case RowChange::Replaced:
                return p;
        }
        return p;
    };
    // Room for every cell that may differ: pages never written take no memory, and the
    // patch is cut to its cells below, where growing it would copy it again and again.
    cells.reserve(c.texts.size());
    std::size_t i = 0;
    for (int p = c.firstRow; p < c.endRow; ++p) {
        const int q = rowAfter(p);
        // The row ahead is held to the last captured one, as rowAfter would otherwise read past
        // the end of positionOf.
        grid.prefetchRow(rowAfter(std::min(p + HoldingsGrid::kPrefetchAhead, c.endRow - 1)));
        for (holdings::GridColumn col : c.columns) {
            // The index moves on for removed rows too: texts were captured row by row and column
            // by column, and skipping one would pair all later texts with the wrong cells.
            const QStringView before = c.texts.at(i++);
            if (q >= 0 && grid.Cells(col, q) != before)
                cells.add(q, col, before);
        }
    }
    // The captured texts are used up, and clearing gives their memory back before the patch is cut
    // to size.
    c.texts.clear();
    // Unless rows were inserted or removed, the new rows are those past the old end; the range is
    // empty if the table did not grow.
    int newFirst = f.before.rowCount;
    int newEnd = grid.RowCount();
    if (f.rows == RowChange::Inserted) {
        newFirst = f.at;
        newEnd = f.at + f.count;
    } else if (f.rows == RowChange::Removed) {
        // Usually equal to newEnd, so nothing is looked at. Where 5 of 6 rows went but 2 remain,
        // the range is row 1 alone, the row that no old one became.
        newFirst = f.before.rowCount - f.count;
    }
    for (int q = newFirst; q < newEnd; ++q) {
        for (holdings::GridColumn col : c.columns) {
            // The text before is empty. Redo puts an inserted row in blank and then fills it from
            // this patch.
            if (!grid.Cells(col, q).isEmpty())
                cells.add(q, col, QStringView());
        }
    }
    cells.shrinkToFit();
}

void captureCommon(const HoldingsGrid& grid, bool renumbers, StepCapture& c) {
    c.frame.before.rowCount = grid.RowCount();
    c.frame.before.fixedRows = grid.FixedRows();
    c.frame.before.anchor = grid.anchor();
    c.frame.before.current = grid.current();
    c.frame.renumbers = renumbers;
}

bool captureTexts(const HoldingsGrid& grid, StepCapture& c) {
    try {
        c.texts.reserve(static_cast<std::size_t>(c.endRow - c.firstRow) * c.columns.size());
        for (int r = c.firstRow; r < c.endRow; ++r) {
            grid.prefetchRow(r + HoldingsGrid::kPrefetchAhead);
            for (holdings::GridColumn col : c.columns)
                c.texts.append(grid.Cells(col, r));
        }
        if (c.frame.rows == RowChange::Removed)
            c.keptRows.keep(grid, c.frame.at, c.frame.count);
        if (c.frame.renumbers)
            c.frame.before.numbers = numberExceptions(grid, c.frame.before.rowCount);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    // Reached only when nothing above threw; makeStep refuses a capture without it.
    c.ok = true;
    return true;
}

}  // namespace

bool captureBefore(const HoldingsGrid& grid, const StepShape& shape, StepCapture& c) {
    captureCommon(grid, shape.renumbers, c);
    StepFrame& f = c.frame;
    const int rowCount = f.before.rowCount;
    // The end is clamped from firstRow up, so the range is never negative: in a table of 10 rows,
    // 8 to 20 becomes 8 to 10, and 12 to 20 becomes the empty 10 to 10.
    c.firstRow = std::clamp(shape.firstRow, 0, rowCount);
    c.endRow = std::clamp(shape.endRow, c.firstRow, rowCount);
    f.at = std::clamp(shape.at, 0, rowCount);
    switch (shape.rows) {
        case RowChange::Inserted:
            f.count = std::max(shape.count, 0);
            f.rows = RowChange::Inserted;
            break;
        case RowChange::Removed:
            // No more rows than there are from `at` down: 5 rows at row 8 of 10 become 2.
            f.count = std::clamp(shape.count, 0, rowCount - f.at);
            f.rows = RowChange::Removed;
            break;
        default:
            // A shape keeps the rows, inserts or removes them; other changes have calls of
            // their own.
            break;
    }
    if (f.count == 0)
        f.rows = RowChange::Kept;
    for (holdings::GridColumn col : holdings::kGridColumns) {
        // When the step renumbers, number cells are left to numberExceptions: captured here, each
        // row whose number shifts would add a cell to the step.
        if (shape.columns.test(col) && !(shape.renumbers && col == holdings::kColNumber))
            c.columns.push_back(col);
    }
    return captureTexts(grid, c);
}

// Sets no count: the length of the range comes from the order later given to makeStep, which has
// to reach from `first` to the last row.
bool captureBeforeReorder(const HoldingsGrid& grid, int first, bool renumbers, StepCapture& c) {
    captureCommon(grid, renumbers, c);
    c.frame.rows = RowChange::Reordered;
    c.frame.at = std::clamp(first, 0, c.frame.before.rowCount);
    return captureTexts(grid, c);
}

// Copies no rows or texts. The old rows have to be in c.keptRows by the time makeStep takes them,
// since undo trades them for the shown ones.
void captureBeforeReplacing(const HoldingsGrid& grid, StepCapture& c) {
    captureCommon(grid, false, c);
    c.frame.rows = RowChange::Replaced;
    c.frame.at = 0;
    c.frame.count = c.frame.before.rowCount;
    c.ok = true;
}

StepResult makeStep(const HoldingsGrid& grid, StepCapture& c, std::vector<int> order,
                    bool completed, bool changedBeside, std::unique_ptr<HistoryStep>& step) {
    const int rowCount = grid.RowCount();
    // Only an import may take the fixed row, by leaving a table of one row.
    const bool fixedRowsKept = grid.FixedRows() == c.frame.before.fixedRows;
    if (!c.ok || (!fixedRowsKept && c.frame.rows != RowChange::Replaced) ||
        !rowCountAsShaped(c.frame, rowCount))
        return StepResult::Unrecordable;
    std::vector<int> positionOf;
    if (c.frame.rows == RowChange::Reordered) {
        // No row moved, so the step needs no order and can still turn out unchanged.
        if (order.empty() || isIdentity(order)) {
            c.frame.rows = RowChange::Kept;
        } else {
            positionOf = positionsOf(order);
            // The order must cover all rows from `at` down: 9 entries for at = 1 in a table of 10.
            // It is not empty here, so empty positions can only mean that it is no permutation.
            if (order.size() != static_cast<std::size_t>(rowCount - c.frame.at) ||
                positionOf.empty())
                return StepResult::Unrecordable;
        }
    }
    try {
        step = std::make_unique<HistoryStep>();
        step->after.rowCount = rowCount;
        step->after.fixedRows = grid.FixedRows();
        step->after.anchor = grid.anchor();
        step->after.current = grid.current();
        step->keptRows = std::move(c.keptRows);
        if (c.frame.rows == RowChange::Reordered)
            step->order = std::move(order);
        // Cells the action told of come first; collectChangedCells adds those found by comparing.
        step->cells = std::move(c.toldCells);
        collectChangedCells(grid, c, positionOf, step->cells);
        if (c.frame.renumbers) {
            // A table just numbered holds only row 0's number cell as an exception.
            step->after.numbers = numberExceptions(grid, completed ? 1 : rowCount);
        }
        // Moved last, because the calls above still read c.frame.
        step->frame = std::move(c.frame);
    } catch (const std::bad_alloc&) {
        step.reset();
        return StepResult::Unrecordable;
    } catch (const std::length_error&) {
        step.reset();
        return StepResult::Unrecordable;
    }
    const StepFrame& f = step->frame;
    // Insertions, removals and real reorderings count as changes by themselves. A replacement is
    // compared through its kept rows, and only after the row counts have proved equal, so that
    // matches stays within the grid's rows.
    const bool unchanged = step->cells.empty() && f.before.rowCount == step->after.rowCount &&
                           fixedRowsKept &&
                           (f.rows == RowChange::Kept ||
                            (f.rows == RowChange::Replaced && step->keptRows.matches(grid, 0))) &&
                           (!f.renumbers || f.before.numbers == step->after.numbers);
    // With changedBeside, a step is made even if cells, rows and numbers are all as before.
    if (unchanged && !changedBeside) {
        step.reset();
        return StepResult::Unchanged;
    }
    return StepResult::Made;
}

}  // namespace history
