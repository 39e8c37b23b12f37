/*
 * Keeps the undo and redo steps of the holdings grid in one deque, where done_ parts the steps to
 * undo from those to redo. A recorded action runs between a capture of the table and makeStep; its
 * step goes through push, which discards the redo steps, and trim, which holds to the limits. An
 * in-place edit is held as a baseline text until commitCellEdit turns it into a step, which has to
 * happen before the table is captured, a step applied or a clean state marked. The sum of dropped_
 * and done_ names the present state, and isModified compares it with cleanPosition_.
 */
#include "table_history.h"

#include <QScopeGuard>
#include <QScopedValueRollback>
#include <algorithm>
#include <new>

#include "history_step.h"
#include "step_recorder.h"

namespace history {

TableHistory::TableHistory(holdings::HoldingsGrid& grid, HistoryLimits limits)
    : grid_(grid), limits_(limits) {}

// Defined here because the header only declares HistoryStep, and destroying the deque of
// unique_ptr needs the complete type.
TableHistory::~TableHistory() = default;

void TableHistory::recordWith(const std::function<void(StepCapture&)>& capture,
                              const std::function<std::vector<int>(StepCapture&)>& act) {
    // Must come before busy_ is set, as commitCellEdit does nothing while it is.
    commitCellEdit();
    const QScopedValueRollback busy(busy_, true);
    StepCapture before;
    capture(before);
    // The totals are taken before the action runs, since it may set new ones; finish compares the
    // two.
    before.frame.before.total = total_;
    before.frame.before.afterTax = afterTax_;
    std::vector<int> order;
    try {
        order = act(before);
    } catch (...) {
        // The exception passes on only after the partial change is a step. With completed false, a
        // renumbering is not taken as done.
        finish(before, {}, false);
        rebaseCellEdit();
        throw;
    }
    finish(before, std::move(order), true);
    rebaseCellEdit();
}

void TableHistory::record(const StepShape& shape, const std::function<void()>& action) {
    recordWith([&](StepCapture& before) { captureBefore(grid_, shape, before); },
               [&](StepCapture&) {
                   action();
                   return std::vector<int>();
               });
}

void TableHistory::recordReorder(int first, bool renumbers,
                                 const std::function<std::vector<int>()>& action) {
    recordWith([&](StepCapture& before) { captureBeforeReorder(grid_, first, renumbers, before); },
               [&](StepCapture& before) {
                   try {
                       return action();
                   } catch (...) {
                       // A sort that fails has not reordered anything.
                       before.frame.rows = RowChange::Kept;
                       throw;
                   }
               });
}

void TableHistory::recordTold(const std::function<void(holdings::CellChangeLog& log)>& action) {
    // No texts are kept before: the log gives them.
    StepShape shape;
    // The range [0, 0) is empty, so no row's text is captured.
    shape.endRow = 0;
    CellPatchLog log;
    recordWith([&](StepCapture& before) { captureBefore(grid_, shape, before); },
               [&](StepCapture& before) {
                   // The guard runs as the lambda is left, also by an exception, and so before
                   // recordWith calls finish. A log that lost entries makes the step unrecordable.
                   const auto handOver = qScopeGuard([&] {
                       before.toldCells = log.take();
                       if (log.lost())
                           before.ok = false;
                   });
                   action(log);
                   return std::vector<int>();
               });
}

void TableHistory::recordReplacing(
    const std::function<void(std::vector<holdings::PackedRow>& replaced)>& action) {
    std::vector<holdings::PackedRow> replaced;
    recordWith([&](StepCapture& before) { captureBeforeReplacing(grid_, before); },
               [&](StepCapture& before) {
                   // The rows replaced are those of the grid as it is now.
                   const bool mayHoldAdded = grid_.mayHoldAddedColumns();
                   // Hands the rows over on a throw as well, so that finish has whatever the
                   // action had already taken out of the grid.
                   const auto handOver = qScopeGuard(
                       [&] { before.keptRows.adopt(std::move(replaced), mayHoldAdded); });
                   action(replaced);
                   return std::vector<int>();
               });
}

void TableHistory::finish(StepCapture& capture, std::vector<int> order, bool completed) {
    // A calculation may change the total after tax alone, when only the accounts or the
    // pay months changed since the last one.
    const bool totalsChanged =
        capture.frame.before.total != total_ || capture.frame.before.afterTax != afterTax_;
    std::unique_ptr<HistoryStep> step;
    switch (makeStep(grid_, capture, std::move(order), completed, totalsChanged, step)) {
        case StepResult::Made:
            step->after.total = total_;
            step->after.afterTax = afterTax_;
            push(std::move(step));
            return;
        case StepResult::Unchanged:
            return;
        case StepResult::Unrecordable:
            forgetAfterUnrecordedChange();
            return;
    }
}

// Without the new baseline, a text written by the action or by undo would later be committed a
// second time, as an edit of the user's.
void TableHistory::rebaseCellEdit() {
    // An editor that stayed open through a change of the table edits on from there.
    if (edit_) {
        edit_->baseline = grid_.Cells(edit_->cell).toString();
        edit_->anchor = grid_.anchor();
        edit_->current = grid_.current();
    }
}

void TableHistory::beginCellEdit(holdings::GridCoord cell) {
    if (busy_)
        return;
    commitCellEdit();
    edit_ = EditSession{cell, grid_.Cells(cell).toString(), grid_.anchor(), grid_.current()};
}

// While busy_ is set the session is dropped without a step, because the change under way is
// recorded or applied as a whole.
void TableHistory::endCellEdit() {
    if (!busy_)
        commitCellEdit();
    edit_.reset();
}

void TableHistory::commitCellEdit() {
    if (!edit_ || busy_)
        return;
    const QStringView text = grid_.Cells(edit_->cell);
    if (text == edit_->baseline)
        return;
    auto step = std::make_unique<HistoryStep>();
    try {
        // An edit of one cell leaves the rows and the totals as they were; only the cursor
        // stood elsewhere when it began.
        step->after = {grid_.RowCount(),
                       grid_.FixedRows(),
                       grid_.anchor(),
                       grid_.current(),
                       total_,
                       afterTax_,
                       {}};
        // Both sides share row count and totals; only the selection is put back to where the edit
        // began.
        step->frame.before = step->after;
        step->frame.before.anchor = edit_->anchor;
        step->frame.before.current = edit_->current;
        step->cells.add(edit_->cell.row, edit_->cell.col, edit_->baseline);
    } catch (const std::bad_alloc&) {
        edit_.reset();
        forgetAfterUnrecordedChange();
        return;
    }
    // Follows the use of the old baseline in the step; typing that goes on in the open editor then
    // counts from the present text as a further step.
    rebaseCellEdit();
    push(std::move(step));
}

bool TableHistory::canUndo() const {
    return done_ > 0 || (edit_ && grid_.Cells(edit_->cell) != edit_->baseline);
}

bool TableHistory::canRedo() const {
    // Ending the edit in progress would make a step, which leaves nothing to redo.
    return redoCount() > 0 && !(edit_ && grid_.Cells(edit_->cell) != edit_->baseline);
}

bool TableHistory::undo() {
    return applyNext(Direction::Back);
}

bool TableHistory::redo() {
    return applyNext(Direction::Forward);
}

bool TableHistory::applyNext(Direction to) {
    // A pending edit becomes a step first: undo then takes back that edit, and redo finds nothing,
    // as push has dropped the redo steps.
    commitCellEdit();
    const bool back = to == Direction::Back;
    if (back ? done_ == 0 : redoCount() == 0)
        return false;
    // With done_ at 3 of 5 steps, undo applies steps_[2] and redo steps_[3].
    HistoryStep& step = *steps_[back ? done_ - 1 : done_];
    // The grid must be in the state the step leads away from.
    const TableSide& from = step.side(back ? Direction::Forward : Direction::Back);
    if (grid_.RowCount() != from.rowCount || grid_.FixedRows() != from.fixedRows) {
        forgetAfterUnrecordedChange();
        return false;
    }
    const QScopedValueRollback busy(busy_, true);
    try {
        step.apply(grid_, to);
    } catch (...) {
        forgetAfterUnrecordedChange();
        rebaseCellEdit();
        throw;
    }
    rebaseCellEdit();
    // Read before trim, which may drop this very step: after redoing the first one, it is the
    // front.
    total_ = step.side(to).total;
    afterTax_ = step.side(to).afterTax;
    done_ += back ? -1 : 1;
    // Needs the new done_ to choose the end to drop from.
    trim();
    return true;
}

void TableHistory::markClean() {
    commitCellEdit();
    cleanPosition_ = position();
}

bool TableHistory::isModified() const {
    if (edit_ && grid_.Cells(edit_->cell) != edit_->baseline)
        return true;
    // An empty cleanPosition_ is unequal to every position, so the table then counts as changed
    // until markClean.
    return cleanPosition_ != position();
}

void TableHistory::clear() {
    // Folding done_ into dropped_ keeps the position: 5 dropped and 2 done become 7 and 0. A clean
    // mark elsewhere can no longer be reached.
    const std::size_t now = position();
    steps_.clear();
    dropped_ = now;
    done_ = 0;
    bytes_ = 0;
    if (cleanPosition_ != now)
        cleanPosition_.reset();
}

void TableHistory::forgetAfterUnrecordedChange() {
    clear();
    // The table is in a state that no position named before.
    ++dropped_;
    cleanPosition_.reset();
}

void TableHistory::push(std::unique_ptr<HistoryStep> step) {
    // Goes through dropBack for its clean mark check. If position 3 was saved and undone to 2, the
    // new step also ends at 3 and would otherwise pass for the saved state.
    while (redoCount() > 0)
        dropBack();
    try {
        steps_.push_back(std::move(step));
    } catch (const std::bad_alloc&) {
        forgetAfterUnrecordedChange();
        return;
    }
    ++done_;
    trim();
}

void TableHistory::trim() {
    // Summed afresh, not adjusted, so sizes that changed when a step was applied are counted.
    bytes_ = 0;
    for (const auto& step : steps_)
        bytes_ += step->bytes();
    while (steps_.size() > 1 && (steps_.size() > static_cast<std::size_t>(limits_.maxSteps) ||
                                 bytes_ > limits_.maxBytes)) {
        // Steps to undo go first, oldest foremost; redo steps are dropped only once done_ is 0.
        if (done_ > 0) {
            dropFront();
        } else {
            dropBack();
        }
    }
}

void TableHistory::dropFront() {
    // The state before the first step can no longer be reached.
    if (cleanPosition_ == dropped_)
        cleanPosition_.reset();
    bytes_ -= steps_.front()->bytes();
    steps_.pop_front();
    // Raising dropped_ while done_ falls leaves the position as it was: 0 + 101 becomes 1 + 100.
    ++dropped_;
    if (done_ > 0)
        --done_;
}

void TableHistory::dropBack() {
    // Nor the state after the last step.
    if (cleanPosition_ == dropped_ + steps_.size())
        cleanPosition_.reset();
    bytes_ -= steps_.back()->bytes();
    steps_.pop_back();
    // Both callers drop redo steps only, so done_ is already within the new size there.
    done_ = std::min(done_, static_cast<int>(steps_.size()));
}

}  // namespace history
