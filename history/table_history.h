#pragma once

#include <QString>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "holdings/cell_changes.h"
#include "holdings/holdings_grid.h"
#include "step_shape.h"

// Undo and redo over the holdings grid: every change a user makes to the table is one
// step, which can be taken back and made again.
namespace history {

struct HistoryStep;
struct StepCapture;
enum class Direction;

// How much a history keeps. When a new step or an undo or redo takes the history past
// either limit, the oldest steps are forgotten (the furthest redo steps when nothing is
// left to undo), but never the last one left: the step just made can always be undone,
// however large. So the history holds at most maxBytes plus one step, and a step holds
// only what its action changed (see StepShape, history_step.h).
struct HistoryLimits {
    std::size_t maxBytes = std::size_t{64} << 20;
    int maxSteps = 100;
};

// The history of one grid. Every change of the grid must go through it (record, the
// cell edit calls, undo, redo), or the steps no longer match the grid: undo and redo
// then find the row count or FixedRows other than the step left them, forget the whole
// history and change nothing.
//
// Undo and redo restore the shown texts, RowCount, FixedRows, the current cell and the
// anchor exactly as they were; rows hidden beyond RowCount are not part of the table
// and may come back empty. Column widths are not kept.
class TableHistory {
public:
    explicit TableHistory(holdings::HoldingsGrid& grid, HistoryLimits limits = {});
    ~TableHistory();
    TableHistory(const TableHistory&) = delete;
    TableHistory& operator=(const TableHistory&) = delete;

    // --- Recording -----------------------------------------------------------------
    // Runs `action`, which changes the grid as `shape` says, as one step; an edit of a
    // cell in progress becomes a step of its own first. A step that changed no text, row
    // count or row order is not kept, and the redo steps stay then. When the action
    // throws, what it changed before is a step all the same, and the exception goes on.
    // When the step cannot be kept (no memory for it, the action did not keep to the
    // shape, FixedRows changed), the whole history is forgotten and the table counts as
    // changed since it was saved; the action's own outcome is unaffected.
    void record(const StepShape& shape, const std::function<void()>& action);
    // The same for an action that only rearranges rows [first, RowCount), as
    // HoldingsGrid::reorderRows(first, order) does, returning that order (empty for none);
    // with `renumbers` it then numbers the rows anew.
    void recordReorder(int first, bool renumbers, const std::function<std::vector<int>()>& action);
    // The same for an action that changes texts of the shown rows only, and tells `log` of
    // every cell it changes before it does: nothing of the table need be kept before it.
    void recordTold(const std::function<void(holdings::CellChangeLog& log)>& action);
    // The same for an action that may rewrite every row and set any row count, as an
    // import does, and hands over rows [0, RowCount) as they stood before into `replaced`
    // once it changes the grid, taken out of it rather than copied. The rows of each
    // state are then kept whole; no texts are compared.
    void recordReplacing(
        const std::function<void(std::vector<holdings::PackedRow>& replaced)>& action);

    // --- Editing a cell ------------------------------------------------------------
    // The in-place editor opened on `cell`: from now on every change of that cell, however
    // many keystrokes, is one step, made when the editing ends (endCellEdit) or when any
    // other call of this history comes first. The selection before the step is the one
    // at this call.
    void beginCellEdit(holdings::GridCoord cell);
    // The editor closed: the cell's change, if any, becomes a step.
    void endCellEdit();

    // --- Undo and redo -------------------------------------------------------------
    bool canUndo() const;
    bool canRedo() const;
    // Takes back the last step (or makes again the last one taken back); returns false
    // when there is none. Throws std::bad_alloc when memory runs out; the whole history
    // is then forgotten and the table may be partly restored.
    bool undo();
    bool redo();

    // --- Saved state -----------------------------------------------------------------
    // The table as it is now is the saved one (loaded or saved).
    void markClean();
    // Whether the table differs from the saved one: a step was made, undone or redone
    // since, and undo and redo have not come back to it; or a cell being edited differs.
    bool isModified() const;

    // Forgets every step; whether the table counts as changed stays as it is.
    void clear();

    // The total shown for the table as it is now, and the total after tax shown beside
    // it. An action sets them (a calculation, to its outcome); undo and redo bring back
    // those each step left.
    const QString& total() const { return total_; }
    void setTotal(const QString& total) { total_ = total; }
    const QString& afterTaxTotal() const { return afterTax_; }
    void setAfterTaxTotal(const QString& afterTax) { afterTax_ = afterTax; }

    int undoCount() const { return done_; }
    int redoCount() const { return static_cast<int>(steps_.size()) - done_; }
    // The memory the steps hold, in bytes.
    std::size_t bytes() const { return bytes_; }

private:
    struct EditSession {
        holdings::GridCoord cell;
        QString baseline;
        holdings::GridCoord anchor;
        holdings::GridCoord current;
    };

    // Captures the table with `capture`, runs `act`, which returns the order it applied
    // (empty for none), and makes the step, also when `act` throws; `act` adds to the
    // capture what its action hands over, on either way out.
    void recordWith(const std::function<void(StepCapture&)>& capture,
                    const std::function<std::vector<int>(StepCapture&)>& act);
    void finish(StepCapture& capture, std::vector<int> order, bool completed);
    // Undo (Back) or redo (Forward).
    bool applyNext(Direction to);
    void commitCellEdit();
    void rebaseCellEdit();
    void push(std::unique_ptr<HistoryStep> step);
    void trim();
    void dropFront();
    void dropBack();
    void forgetAfterUnrecordedChange();
    std::size_t position() const { return dropped_ + static_cast<std::size_t>(done_); }

    holdings::HoldingsGrid& grid_;
    HistoryLimits limits_;
    std::deque<std::unique_ptr<HistoryStep>> steps_;
    // Steps [0, done_) can be undone, [done_, size) redone.
    int done_ = 0;
    // Steps forgotten from the front, and unrecorded changes, so far: the position
    // dropped_ + done_ names a state of the table for as long as it can be reached.
    std::size_t dropped_ = 0;
    std::optional<std::size_t> cleanPosition_{0};
    std::size_t bytes_ = 0;
    std::optional<EditSession> edit_;
    QString total_;
    QString afterTax_;
    // Set while the history itself changes the grid: the editor closing then is no edit.
    bool busy_ = false;
};

}  // namespace history
