/*
 * Keeps the table as a vector of packed rows that grows on demand, apart from the shown row count,
 * the fixed rows and the selection. Operations that alter a grid in place finish with changed(),
 * which drops the cached field count and calls the listener. Text coming into the added columns
 * raises mayHoldAddedColumns_; while that is false, fileFieldCount answers without a scan, and the
 * scan itself may lower it again. rowCommaText takes the width of its line from there.
 */
#include "holdings_grid.h"

#include <QScopeGuard>
#include <algorithm>
#include <atomic>

#include "column_captions.h"
#include "comma_text.h"
#include "textio/parallel_work.h"

namespace holdings {

namespace {
const QString kSingleBlank = QStringLiteral(" ");
}  // namespace

HoldingsGrid::HoldingsGrid() {
    colWidths_.fill(kDefaultColWidth);
}

// Members are listed by hand, so a new field must be added here or copies get its default. The
// listener is copied too: changes to the copy call the same function.
HoldingsGrid::HoldingsGrid(const HoldingsGrid& other)
    : rows_(other.rows_),
      rowCount_(other.rowCount_),
      fixedRows_(other.fixedRows_),
      current_(other.current_),
      anchor_(other.anchor_),
      colWidths_(other.colWidths_),
      listener_(other.listener_),
      fileFieldCount_(other.fileFieldCount_),
      mayHoldAddedColumns_(other.mayHoldAddedColumns_) {}

HoldingsGrid& HoldingsGrid::operator=(const HoldingsGrid& other) {
    if (this != &other) {
        // The copy is complete before the noexcept move, so running out of memory leaves this grid
        // as it was.
        HoldingsGrid copy(other);
        *this = std::move(copy);
    }
    return *this;
}

const PackedRow HoldingsGrid::kEmptyRow;

void HoldingsGrid::ensureSlots(int count) {
    // Growing may reallocate, so references into rows_ taken earlier are no longer valid
    // afterwards.
    if (static_cast<size_t>(count) > rows_.size())
        rows_.resize(static_cast<size_t>(count));
}

PackedRow& HoldingsGrid::storedRow(int row) {
    ensureSlots(row + 1);
    return rows_[row];
}

void HoldingsGrid::setCells(GridColumn col, int row, QStringView text) {
    // Returns before storedRow would grow the vector for a row that reads as empty anyway.
    if (text.isEmpty() && Rows(row).isEmpty())
        return;
    storedRow(row).setCell(col, text);
    if (isAddedColumn(col) && !text.isEmpty())
        mayHoldAddedColumns_ = true;
    changed();
}

void HoldingsGrid::setRowCount(int value) {
    if (value == rowCount_)
        return;
    value = std::max(value, 1);
    // With one fixed row, a count of 1 leaves no fixed row and puts the current cell at column 1,
    // row 0.
    if (value <= fixedRows_) {
        fixedRows_ = value - 1;
        current_ = {FixedCols(), fixedRows_};
    }
    rowCount_ = value;
    current_.row = std::min(current_.row, rowCount_ - 1);
    anchor_ = current_;
    changed();
}

void HoldingsGrid::restoreFixedRows(int count) {
    if (count == fixedRows_)
        return;
    fixedRows_ = count;
    // Each end is lowered on its own, so a selection over rows 0 to 3 becomes 1 to 3 when one
    // fixed row returns.
    current_.row = std::max(current_.row, fixedRows_);
    anchor_.row = std::max(anchor_.row, fixedRows_);
    changed();
}

GridRect HoldingsGrid::Selection() const {
    return {std::min(anchor_.col, current_.col), std::min(anchor_.row, current_.row),
            std::max(anchor_.col, current_.col), std::max(anchor_.row, current_.row)};
}

void HoldingsGrid::setSelection(const GridRect& rect) {
    anchor_ = {rect.Left, rect.Top};
    current_ = {rect.Right, rect.Bottom};
    changed();
}

void HoldingsGrid::moveCurrent(GridCoord cell, bool keepAnchor) {
    current_ = cell;
    if (!keepAnchor)
        anchor_ = cell;
    changed();
}

void HoldingsGrid::copyRow(int from, int to) {
    if (from == to)
        return;
    // An empty source needs no storage: clearRow leaves the vector's size alone even when `to`
    // lies past its end.
    if (Rows(from).isEmpty()) {
        clearRow(to);
        return;
    }
    ensureSlots(std::max(from, to) + 1);  // before a reference into the rows is taken
    rows_[to] = rows_[from];
    changed();
}

void HoldingsGrid::clearRow(int row) {
    clearRows(row, row + 1);
}

void HoldingsGrid::clearRows(int first, int end) {
    end = std::min(end, static_cast<int>(rows_.size()));
    if (first >= end)
        return;
    for (int r = first; r < end; ++r)
        rows_[r].clear();
    changed();
}

void HoldingsGrid::addToRow(int row, const QString& text) {
    const PackedRow& cells = Rows(row);
    for (GridColumn c : kGridColumns) {
        if (cells.cell(c).isEmpty()) {
            // The blank keeps an empty field's place: for a, empty, b the third text would
            // otherwise land in the second cell. `cells` must not be read after storedRow, which
            // may reallocate rows_.
            storedRow(row).setCell(c, text.isEmpty() ? QStringView(kSingleBlank) : text);
            mayHoldAddedColumns_ |= isAddedColumn(c);
            changed();
            return;
        }
    }
}

int HoldingsGrid::fileFieldCount() const {
    if (!mayHoldAddedColumns_)
        return kBasicFieldCount;
    if (fileFieldCount_ != 0)
        return fileFieldCount_;
    // Every stored row is gone through, the shown ones below the fixed row to answer, the
    // others to tell whether any row holds such text at all.
    const qsizetype stored = static_cast<qsizetype>(rows_.size());
    std::atomic<bool> shown = false;
    std::atomic<bool> any = false;
    constexpr qsizetype kRowsPerPart = 65536;
    textio::forEachRangeInParallel(
        stored, textio::workerCountFor(stored, kRowsPerPart),
        [&](int, qsizetype from, qsizetype to) {
            for (qsizetype r = from; r < to; ++r) {
                // One shown row settles the answer, so the other threads stop at their next
                // multiple of 1024; `any` was set before `shown`.
                if ((r & 1023) == 0 && shown.load(std::memory_order_relaxed))
                    return;
                prefetchRow(static_cast<int>(r) + kPrefetchAhead);
                if (!rows_[static_cast<std::size_t>(r)].holdsAddedColumns())
                    continue;
                any.store(true, std::memory_order_relaxed);
                if (r >= fixedRows_ && r < rowCount_) {
                    shown.store(true, std::memory_order_relaxed);
                    return;
                }
            }
        });
    // Hidden rows count here but not for the width: text only in row 7 of a table showing 5 gives
    // the basic count, yet the flag stays true because a larger row count can show that row.
    mayHoldAddedColumns_ = any.load();
    fileFieldCount_ = shown.load() ? kGridColumnCount : kBasicFieldCount;
    return fileFieldCount_;
}

QString HoldingsGrid::rowCommaText(int row) const {
    const int fields = fileFieldCount();
    QString text;
    if (row == 0 && fixedRows_ > 0 && fields > kBasicFieldCount)
        PackedRow(withAddedCaptions(rowTexts(0))).appendCommaText(text, fields);
    else
        Rows(row).appendCommaText(text, fields);
    return text;
}

GridRow rowFromCommaText(QStringView commaText) {
    PackedRow row;
    row.assignCommaText(commaText);
    return row.toGridRow();
}

void HoldingsGrid::setRowCommaText(int row, QStringView commaText) {
    PackedRow cells;
    cells.assignCommaText(commaText);
    if (cells.isEmpty() && Rows(row).isEmpty())
        return;
    // Must come before the move, which takes the texts out of `cells`.
    noteRow(cells);
    storedRow(row) = std::move(cells);
    changed();
}

void HoldingsGrid::moveRows(int first, int end, int offset) {
    if (offset == 0 || first >= end)
        return;
    if (static_cast<size_t>(first) >= rows_.size()) {
        // Only empty rows move: their targets become empty.
        clearRows(first + offset, end + offset);
        return;
    }
    ensureSlots(std::max(end, end + offset));
    auto src = rows_.begin() + first;
    auto srcEnd = rows_.begin() + end;
    // A moved-from pointer is null, so vacated rows are left empty.
    if (offset > 0)
        std::move_backward(src, srcEnd, srcEnd + offset);
    else
        std::move(src, srcEnd, src + offset);
    changed();
}

void HoldingsGrid::reorderRows(int first, std::span<const int> order) {
    if (order.empty())
        return;
    ensureSlots(first + static_cast<int>(order.size()));
    std::vector<PackedRow> reordered(order.size());
    // Each row is moved out once, so an index repeated in `order` would find an emptied row. Order
    // {2, 0, 1} puts the third row first.
    for (size_t i = 0; i < order.size(); ++i)
        reordered[i] = std::move(rows_[first + order[i]]);
    std::move(reordered.begin(), reordered.end(), rows_.begin() + first);
    changed();
}

void HoldingsGrid::adoptRows(int first, std::vector<PackedRow> rows,
                             std::optional<bool> holdAdded) {
    // The rows replaced go with `rows`.
    exchangeRows(first, rows, holdAdded);
}

void HoldingsGrid::exchangeRows(int first, std::vector<PackedRow>& rows,
                                std::optional<bool> holdAdded) {
    if (rows.empty())
        return;
    ensureSlots(first + static_cast<int>(rows.size()));
    if (holdAdded) {
        mayHoldAddedColumns_ |= *holdAdded;
    } else {
        // Stops at the first row that raises the flag, and looks at none when it is already true.
        for (std::size_t i = 0; i < rows.size() && !mayHoldAddedColumns_; ++i) {
            if (i + kPrefetchAhead < rows.size())
                rows[i + kPrefetchAhead].prefetch();
            noteRow(rows[i]);
        }
    }
    std::swap_ranges(rows.begin(), rows.end(), rows_.begin() + first);
    changed();
}

void HoldingsGrid::moveRowsOut(int first, int end, std::vector<PackedRow>& out) {
    for (int r = first; r < end; ++r) {
        // Rows never stored still add an empty row, so `out` grows by exactly end - first.
        if (static_cast<size_t>(r) < rows_.size())
            out.push_back(std::move(rows_[r]));  // leaves the row empty
        else
            out.emplace_back();
    }
    changed();
}

void HoldingsGrid::rewriteRows(
    int first, int end, int parts,
    const std::function<void(int part, int firstRow, std::span<PackedRow> rows)>& rewrite) {
    if (first >= end)
        return;
    ensureSlots(end);
    // Set up after ensureSlots, so a failed growth tells the listener nothing. On a normal return
    // it runs after the flag below is updated, so a listener asking for fileFieldCount sees the
    // new state.
    const auto tell = qScopeGuard([this] { changed(); });
    std::atomic<bool> added = false;
    textio::forEachRangeInParallel(end - first, parts, [&](int part, qsizetype from, qsizetype to) {
        const std::span<PackedRow> rows =
            std::span<PackedRow>(rows_).subspan(first + from, to - from);
        rewrite(part, first + static_cast<int>(from), rows);
        // Threads share only this atomic; the plain member is updated once they are done.
        if (std::any_of(rows.begin(), rows.end(),
                        [](const PackedRow& row) { return row.holdsAddedColumns(); }))
            added.store(true, std::memory_order_relaxed);
    });
    mayHoldAddedColumns_ |= added.load();
}

void HoldingsGrid::setColWidths(int col, int width) {
    // The index is not checked. REQUIRES: 0 <= col < ColCount().
    colWidths_[col] = width;
    changed();
}

}  // namespace holdings
