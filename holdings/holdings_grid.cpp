#include "holdings_grid.h"

#include <algorithm>

#include "comma_text.h"

namespace holdings {

namespace {
const QString kEmptyText;
const QString kSingleBlank = QStringLiteral(" ");
}  // namespace

HoldingsGrid::HoldingsGrid() {
    colWidths_.fill(kDefaultColWidth);
}

const QString& HoldingsGrid::Cells(int col, int row) const {
    if (row < 0 || static_cast<size_t>(row) >= rows_.size())
        return kEmptyText;
    return rows_[row][col];
}

void HoldingsGrid::setCells(int col, int row, const QString& text) {
    if (text.isEmpty() && static_cast<size_t>(row) >= rows_.size())
        return;
    storedRow(row)[col] = text;
    changed();
}

GridRow& HoldingsGrid::storedRow(int row) {
    if (static_cast<size_t>(row) >= rows_.size())
        rows_.resize(static_cast<size_t>(row) + 1);
    return rows_[row];
}

void HoldingsGrid::setRowCount(int value) {
    if (value == rowCount_)
        return;
    value = std::max(value, 1);
    if (value <= fixedRows_) {
        fixedRows_ = value - 1;
        current_ = {FixedCols(), fixedRows_};
    }
    rowCount_ = value;
    current_.row = std::min(current_.row, rowCount_ - 1);
    anchor_ = current_;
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

GridRow HoldingsGrid::rowTexts(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= rows_.size())
        return GridRow{};
    return rows_[row];
}

void HoldingsGrid::copyRow(int from, int to) {
    if (from == to)
        return;
    if (static_cast<size_t>(from) >= rows_.size()) {
        clearRow(to);
        return;
    }
    // Grow the storage before taking the source row: growing may move it.
    GridRow& target = storedRow(to);
    target = rows_[from];
    changed();
}

void HoldingsGrid::clearRow(int row) {
    clearRows(row, row + 1);
}

void HoldingsGrid::clearRows(int first, int end) {
    const int stored = static_cast<int>(rows_.size());
    end = std::min(end, stored);
    if (first >= end)
        return;
    for (int r = first; r < end; ++r)
        rows_[r].fill(QString());
    changed();
}

void HoldingsGrid::addToRow(int row, const QString& text) {
    GridRow& cells = storedRow(row);
    auto empty =
        std::find_if(cells.begin(), cells.end(), [](const QString& t) { return t.isEmpty(); });
    if (empty == cells.end())
        return;
    *empty = text.isEmpty() ? kSingleBlank : text;
    changed();
}

QString HoldingsGrid::rowCommaText(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= rows_.size())
        return FormatCommaText(GridRow{});
    return FormatCommaText(rows_[row]);
}

void HoldingsGrid::setRowCommaText(int row, QStringView commaText) {
    const QStringList fields = ParseCommaText(commaText);
    if (fields.isEmpty() && static_cast<size_t>(row) >= rows_.size())
        return;
    GridRow& cells = storedRow(row);
    cells.fill(QString());
    const int used = std::min<int>(fields.size(), kGridColumnCount);
    for (int c = 0; c < used; ++c)
        cells[c] = fields[c].isEmpty() ? kSingleBlank : fields[c];
    changed();
}

void HoldingsGrid::moveRows(int first, int end, int offset) {
    if (offset == 0 || first >= end)
        return;
    // Rows never written read as empty, so only the stored part of the range is
    // moved; the target of the unstored part is emptied instead.
    const int storedEnd = std::min(end, static_cast<int>(rows_.size()));
    if (storedEnd > first) {
        storedRow(storedEnd - 1 + offset);
        auto src = rows_.begin() + first;
        auto srcEnd = rows_.begin() + storedEnd;
        if (offset > 0) {
            std::move_backward(src, srcEnd, srcEnd + offset);
            clearRows(first, std::min(storedEnd, first + offset));
        } else {
            std::move(src, srcEnd, src + offset);
            clearRows(std::max(first, storedEnd + offset), storedEnd);
        }
    }
    if (storedEnd < end)
        clearRows(std::max(first, storedEnd) + offset, end + offset);
    changed();
}

void HoldingsGrid::reorderRows(int first, std::span<const int> order) {
    if (order.empty())
        return;
    storedRow(first + static_cast<int>(order.size()) - 1);
    std::vector<GridRow> reordered(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        reordered[i] = std::move(rows_[first + order[i]]);
    std::move(reordered.begin(), reordered.end(), rows_.begin() + first);
    changed();
}

void HoldingsGrid::setColWidths(int col, int width) {
    colWidths_[col] = width;
    changed();
}

}  // namespace holdings
