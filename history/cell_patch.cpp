/*
 * Stores cells as three parallel lists (row, column, text), where one index means the same cell in
 * each, and trades their texts with the grid's for undo and redo. A log fills such patches while
 * an operation runs: beginParts opens a patch for each part, changed adds to the part's own patch,
 * and take joins them in order and hands the result over. Row numbers take a shorter path: the
 * cells that differ from plain numbering are kept, and written back over a fresh renumbering.
 */
#include "cell_patch.h"

#include <new>
#include <stdexcept>
#include <utility>

#include "holdings/row_editing.h"

namespace history {

void CellPatch::add(int row, int col, QStringView text) {
    // The text goes first because its length limit is checked here: a std::length_error then
    // leaves all three lists equally long.
    texts_.append(text);
    rows_.push_back(row);
    // One byte holds the column, so an index above 255 would come back as another column.
    cols_.push_back(static_cast<std::uint8_t>(col));
}

void CellPatch::append(const CellPatch& other) {
    texts_.append(other.texts_);
    rows_.insert(rows_.end(), other.rows_.begin(), other.rows_.end());
    cols_.insert(cols_.end(), other.cols_.begin(), other.cols_.end());
}

void CellPatch::reserve(std::size_t cells, std::size_t units) {
    rows_.reserve(cells);
    cols_.reserve(cells);
    texts_.reserve(cells, units);
}

std::size_t CellPatch::bytes() const {
    // Capacities, not sizes: reserved room counts until shrinkToFit gives it back.
    return rows_.capacity() * sizeof(std::int32_t) + cols_.capacity() + texts_.bytes();
}

void CellPatch::shrinkToFit() {
    rows_.shrink_to_fit();
    cols_.shrink_to_fit();
    texts_.shrinkToFit();
}

bool CellPatch::operator==(const CellPatch& other) const {
    if (rows_ != other.rows_ || cols_ != other.cols_)
        return false;
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        if (texts_.at(i) != other.texts_.at(i))
            return false;
    }
    return true;
}

void CellPatch::swapWith(holdings::HoldingsGrid& grid) {
    // The grid's texts first: running out of memory there leaves the grid untouched.
    CompactTexts shown;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        shown.append(grid.Cells(holdings::GridColumn(cols_[i]), rows_[i]));
    // Shrinking may allocate, so it too comes before the first write to the grid.
    shown.shrinkToFit();
    writeTo(grid);
    texts_ = std::move(shown);
}

void CellPatch::writeTo(holdings::HoldingsGrid& grid) const {
    // Texts are written in list order, so of two entries for one cell the later one stays.
    for (std::size_t i = 0; i < rows_.size(); ++i)
        grid.setCells(holdings::GridColumn(cols_[i]), rows_[i], texts_.at(i));
}

namespace {

// Runs keep(); memory running out for it loses the log, not the operation that tells it.
template <typename Keep>
void keepOrLose(std::atomic<bool>& lost, const Keep& keep) {
    try {
        keep();
    } catch (const std::bad_alloc&) {
        lost = true;
    } catch (const std::length_error&) {
        lost = true;
    }
}

}  // namespace

void CellPatchLog::beginParts(int parts, qsizetype cellsPerPart) {
    keepOrLose(lost_, [&] {
        join();
        // Room for the most each part may need: memory that is never written is never
        // given to the process. The first part has room for the cells of all, so that
        // the others join it where it stands.
        parts_.resize(static_cast<std::size_t>(parts));
        // For 4 parts of 1000 cells this reserves 4000, 1000, 1000 and 1000.
        for (std::size_t p = 0; p < parts_.size(); ++p)
            parts_[p].cells.reserve(static_cast<std::size_t>(cellsPerPart) *
                                    (p == 0 ? parts_.size() : 1));
    });
}

void CellPatchLog::join() {
    std::size_t first = 0;
    if (joined_.empty() && !parts_.empty()) {
        joined_ = std::move(parts_.front().cells);
        first = 1;
    }
    // A first part moved into joined_ is already counted here. Parts of 3, 2 and 4 cells with
    // nothing joined before give 3, then 5, then 9.
    std::size_t cells = joined_.size();
    std::size_t units = joined_.textUnits();
    for (std::size_t p = first; p < parts_.size(); ++p) {
        cells += parts_[p].cells.size();
        units += parts_[p].cells.textUnits();
    }
    if (cells != joined_.size()) {
        joined_.reserve(cells, units);
        for (std::size_t p = first; p < parts_.size(); ++p)
            joined_.append(parts_[p].cells);
    }
    parts_.clear();
}

// Takes no lock, so threads may call this at once only with different parts. A negative part turns
// into a huge index in the cast and is refused like one past the end.
void CellPatchLog::changed(int part, int row, holdings::GridColumn col, QStringView before) {
    if (lost_ || static_cast<std::size_t>(part) >= parts_.size())
        return;
    keepOrLose(lost_, [&] { parts_[static_cast<std::size_t>(part)].cells.add(row, col, before); });
}

CellPatch CellPatchLog::take() {
    // If joining fails, joined_ is returned as it stands, so lost() has to be asked after this
    // call.
    keepOrLose(lost_, [this] { join(); });
    return std::exchange(joined_, CellPatch());
}

CellPatch numberExceptions(const holdings::HoldingsGrid& grid, int rowCount) {
    CellPatch exceptions;
    exceptions.add(0, holdings::kColNumber, grid.Cells(holdings::kColNumber, 0));
    holdings::RowNumberCounter<char16_t> number;
    for (int r = 1; r < rowCount; ++r, number.increment()) {
        grid.prefetchRow(r + holdings::HoldingsGrid::kPrefetchAhead);
        const QStringView text = grid.Cells(holdings::kColNumber, r);
        if (text != holdings::rowNumberText(number))
            exceptions.add(r, holdings::kColNumber, text);
    }
    exceptions.shrinkToFit();
    return exceptions;
}

void restoreNumbers(holdings::HoldingsGrid& grid, const CellPatch& exceptions) {
    // Renumbering has to come first, as it would overwrite exceptions already written.
    holdings::RenumberRows(grid);
    exceptions.writeTo(grid);
}

}  // namespace history
