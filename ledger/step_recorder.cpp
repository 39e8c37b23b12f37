/*
 * Builds an undo step from two looks at the table, one before an action and one after it. A
 * capture function first notes the row count, the selection and the texts the action may touch;
 * makeStep then checks that the table changed as announced, follows each captured row to where it
 * is now and keeps only the texts that differ. The capture carries the state between the two and
 * serves one step, since makeStep moves its contents out. Where texts are copied or the step is
 * built, running out of memory is reported through the result instead of thrown.
 */
#include "step_recorder.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace ledger {

namespace {

using holdings::HoldingsGrid;

// Whether the grid's row count is the one the captured row change leads to.
bool rowCountAsShaped(const StepCapture& c, int rowCount) {
    switch (c.rows) {
        case RowChange::Kept:
            return true;
        case RowChange::Inserted:
            return rowCount == c.rowCount + c.count;
        case RowChange::Removed:
            // One row below the fixed ones remains: with 10 rows, 1 fixed and 9 removed, the count
            // is max(1, 2) = 2.
            return rowCount == std::max(c.rowCount - c.count, c.fixedRows + 1);
        case RowChange::Reordered:
            return rowCount == c.rowCount;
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
        // An entry out of range or met twice ends it; n entries that pass must fill all n places.
        // The order {2, 0, 1} gives {1, 2, 0}.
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
    const auto rowAfter = [&c, &positionOf](int p) {
        switch (c.rows) {
            case RowChange::Kept:
                return p;
            case RowChange::Inserted:
                return p < c.at ? p : p + c.count;
            case RowChange::Removed:
                // Removed rows have no place now, and their texts are in the kept rows. With at 3
                // and count 2, rows 3 and 4 give -1 and row 5 gives 3.
                return p < c.at ? p : (p < c.at + c.count ? -1 : p - c.count);
            case RowChange::Reordered:
                return p < c.at ? p : c.at + positionOf[p - c.at];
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
        grid.prefetchRow(rowAfter(std::min(p + HoldingsGrid::kPrefetchAhead, c.endRow - 1)));
        for (holdings::GridColumn col : c.columns) {
            // The index must advance even for a removed row, or the texts after it would be
            // matched with the wrong cells.
            const QStringView before = c.texts.at(i++);
            if (q >= 0 && grid.Cells(col, q) != before)
                cells.add(q, col, before);
        }
    }
    c.texts.clear();
    int newFirst = c.rowCount;
    int newEnd = grid.RowCount();
    if (c.rows == RowChange::Inserted) {
        newFirst = c.at;
        newEnd = c.at + c.count;
    } else if (c.rows == RowChange::Removed) {
        // Usually this equals the new row count and the loop below is empty. Where a last row had
        // to stay, 10 rows less 9 gives 1 against a count of 2, so that row is looked at.
        newFirst = c.rowCount - c.count;
    }
    for (int q = newFirst; q < newEnd; ++q) {
        for (holdings::GridColumn col : c.columns) {
            if (!grid.Cells(col, q).isEmpty())
                cells.add(q, col, QStringView());
        }
    }
    cells.shrinkToFit();
}

void captureCommon(const HoldingsGrid& grid, bool renumbers, StepCapture& c) {
    c.fixedRows = grid.FixedRows();
    c.rowCount = grid.RowCount();
    c.anchor = grid.anchor();
    c.current = grid.current();
    c.renumbers = renumbers;
}

bool captureTexts(const HoldingsGrid& grid, StepCapture& c) {
    try {
        c.texts.reserve(static_cast<std::size_t>(c.endRow - c.firstRow) * c.columns.size());
        // The same row and column order as in collectChangedCells, which reads the texts back by a
        // plain running index.
        for (int r = c.firstRow; r < c.endRow; ++r) {
            grid.prefetchRow(r + HoldingsGrid::kPrefetchAhead);
            for (holdings::GridColumn col : c.columns)
                c.texts.append(grid.Cells(col, r));
        }
        if (c.rows == RowChange::Removed)
            c.keptRows.keep(grid, c.at, c.count);
        if (c.renumbers)
            c.numbers = numberExceptions(grid, c.rowCount);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    c.ok = true;
    return true;
}

}  // namespace

bool captureBefore(const HoldingsGrid& grid, const StepShape& shape, StepCapture& c) {
    captureCommon(grid, shape.renumbers, c);
    // Clipped in this order because each bound is a limit for the next: std::clamp needs its lower
    // limit not above its upper one.
    c.firstRow = std::clamp(shape.firstRow, 0, c.rowCount);
    c.endRow = std::clamp(shape.endRow, c.firstRow, c.rowCount);
    c.at = std::clamp(shape.at, 0, c.rowCount);
    switch (shape.rows) {
        case StepShape::Rows::Kept:
            break;
        case StepShape::Rows::Inserted:
            c.count = std::max(shape.count, 0);
            c.rows = RowChange::Inserted;
            break;
        case StepShape::Rows::Removed:
            c.count = std::clamp(shape.count, 0, c.rowCount - c.at);
            c.rows = RowChange::Removed;
            break;
    }
    if (c.count == 0)
        c.rows = RowChange::Kept;
    for (holdings::GridColumn col : holdings::kGridColumns) {
        if (shape.columns.test(col) && !(shape.renumbers && col == holdings::kColNumber))
            c.columns.push_back(col);
    }
    return captureTexts(grid, c);
}

bool captureBeforeReorder(const HoldingsGrid& grid, int first, bool renumbers, StepCapture& c) {
    captureCommon(grid, renumbers, c);
    c.rows = RowChange::Reordered;
    // No text range is set, so captureTexts takes at most the number cells; the order given to
    // makeStep tells the rest.
    c.at = std::clamp(first, 0, c.rowCount);
    return captureTexts(grid, c);
}

void captureBeforeReplacing(const HoldingsGrid& grid, StepCapture& c) {
    captureCommon(grid, false, c);
    c.rows = RowChange::Replaced;
    c.at = 0;
    c.count = c.rowCount;
    c.ok = true;
}

StepResult makeStep(const HoldingsGrid& grid, StepCapture& c, std::vector<int> order,
                    bool completed, std::unique_ptr<HistoryStep>& step) {
    const int rowCount = grid.RowCount();
    if (!c.ok || grid.FixedRows() != c.fixedRows || !rowCountAsShaped(c, rowCount))
        return StepResult::Unrecordable;
    std::vector<int> positionOf;
    if (c.rows == RowChange::Reordered) {
        if (order.empty() || isIdentity(order)) {
            c.rows = RowChange::Kept;
        } else {
            positionOf = positionsOf(order);
            // positionsOf checks the order only against its own length, so it must also cover
            // every row from c.at to the end.
            if (order.size() != static_cast<std::size_t>(rowCount - c.at) || positionOf.empty())
                return StepResult::Unrecordable;
        }
    }
    try {
        step = std::make_unique<HistoryStep>();
        step->fixedRows = c.fixedRows;
        step->rowCountBefore = c.rowCount;
        step->rowCountAfter = rowCount;
        step->anchorBefore = c.anchor;
        step->currentBefore = c.current;
        step->anchorAfter = grid.anchor();
        step->currentAfter = grid.current();
        step->rows = c.rows;
        step->at = c.at;
        step->count = c.count;
        step->keptRows = std::move(c.keptRows);
        if (c.rows == RowChange::Reordered)
            step->order = std::move(order);
        step->cells = std::move(c.toldCells);
        // Works from positionOf, since the order itself may have been moved into the step above.
        // Its finds are added behind the cells the action told of.
        collectChangedCells(grid, c, positionOf, step->cells);
        step->renumbers = c.renumbers;
        // An action cut short may have numbered only some rows, so the whole column is read then.
        if (c.renumbers) {
            step->numbersBefore = std::move(c.numbers);
            // A table just numbered holds only row 0's number cell as an exception.
            step->numbersAfter = numberExceptions(grid, completed ? 1 : rowCount);
        }
    } catch (const std::bad_alloc&) {
        step.reset();
        return StepResult::Unrecordable;
    } catch (const std::length_error&) {
        step.reset();
        return StepResult::Unrecordable;
    }
    // The selection does not count: moving it alone makes no step. For a replaced table, row
    // counts are compared first, so that matches runs on tables of equal height.
    const bool unchanged = step->cells.empty() && step->rowCountBefore == step->rowCountAfter &&
                           (step->rows == RowChange::Kept || (step->rows == RowChange::Replaced &&
                                                              step->keptRows.matches(grid, 0))) &&
                           (!step->renumbers || step->numbersBefore == step->numbersAfter);
    if (unchanged) {
        step.reset();
        return StepResult::Unchanged;
    }
    return StepResult::Made;
}

}  // namespace ledger
