#pragma once

#include <memory>
#include <vector>

#include "cell_patch.h"
#include "compact_texts.h"
#include "history_step.h"
#include "holdings/holdings_grid.h"
#include "kept_rows.h"
#include "step_shape.h"

// Making the undo step of an action: what the table is before it, as far as the
// action's shape needs, then the step that the table after it gives.
namespace history {

// What an action's step needs of the table before it, taken before the action runs.
struct StepCapture {
    bool ok = false;
    StepFrame frame;
    int firstRow = 0;
    int endRow = 0;
    std::vector<holdings::GridColumn> columns;
    // Rows [firstRow, endRow) of `columns`, row by row.
    CompactTexts texts;
    // Removed: the rows to be removed; Replaced: every row, as the action hands them over.
    KeptRows keptRows;
    // Cells the action told of itself, with their texts before it; the cells found
    // changed in `columns` come after them.
    CellPatch toldCells;
};

// Takes what `shape` needs of the grid before the action (clipped to the shown rows).
// Returns false, and a capture that makes no step, when memory runs out.
bool captureBefore(const holdings::HoldingsGrid& grid, const StepShape& shape, StepCapture& into);
// The same before an action that rearranges rows [first, RowCount) and, with
// `renumbers`, numbers them anew.
bool captureBeforeReorder(const holdings::HoldingsGrid& grid, int first, bool renumbers,
                          StepCapture& into);

// The same before an action that may rewrite every row and set any row count, and hands
// over the rows it replaced itself, into `keptRows`: nothing is copied before it.
void captureBeforeReplacing(const holdings::HoldingsGrid& grid, StepCapture& into);

enum class StepResult {
    Made,
    // The action changed no text, row count or row order (and nothing beside the table,
    // see makeStep).
    Unchanged,
    // The capture failed, memory ran out, or the grid did not change as the shape says
    // (FixedRows changed, another row count, an order that is no permutation).
    Unrecordable,
};

// The step from the captured table to the grid as it is now, in `step` when Made;
// `order` is the order a reorder applied (empty for none). `completed`: the action
// returned normally, so that one which renumbers has numbered every row and the number
// column need not be read again. `changedBeside`: the action changed what is shown beside
// the table (the totals), so that a step that leaves the table as it was is Made all the
// same. Uses up the capture's texts.
StepResult makeStep(const holdings::HoldingsGrid& grid, StepCapture& capture,
                    std::vector<int> order, bool completed, bool changedBeside,
                    std::unique_ptr<HistoryStep>& step);

}  // namespace history
