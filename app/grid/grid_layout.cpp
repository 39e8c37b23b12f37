/*
 * Converts between cells and pixels for one scroll position and view size. The constructor lists
 * the columns and rows that start inside the view; column lookups search that list, while row
 * positions follow from the uniform row pitch. The paging and scrolling functions work from the
 * grid's counts and widths instead, so they also answer for cells out of view. The grid is held by
 * reference and the lists are not updated, so a layout serves only until the grid, the scroll
 * position or the view changes.
 */
#include "grid_layout.h"

#include <algorithm>
#include <cstdlib>

using holdings::GridCoord;

GridLayout::GridLayout(const holdings::HoldingsGrid& grid, int leftCol, int topRow, int rowHeight,
                       QSize viewSize)
    : grid_(grid), leftCol_(leftCol), topRow_(topRow), rowHeight_(rowHeight), size_(viewSize) {
    int x = 0;
    for (int c = 0; c < grid.FixedCols() && x < size_.width(); ++c) {
        cols_.emplace_back(c, x);
        x += colPitch(c);
    }
    // The list ends with the first column that reaches the view's edge, even if it is cut there:
    // at width 100 and a pitch of 41, columns start at 0, 41 and 82.
    for (int c = leftCol; c < grid.ColCount() && x < size_.width(); ++c) {
        cols_.emplace_back(c, x);
        x += colPitch(c);
    }
    int y = 0;
    for (int r = 0; r < grid.FixedRows() && y < size_.height(); ++r) {
        rows_.emplace_back(r, y);
        y += pitch();
    }
    for (int r = topRow; r < grid.RowCount() && y < size_.height(); ++r) {
        rows_.emplace_back(r, y);
        y += pitch();
    }
}

int GridLayout::fixedColsWidth() const {
    int width = 0;
    for (int c = 0; c < grid_.FixedCols(); ++c)
        width += colPitch(c);
    return width;
}

std::optional<int> GridLayout::columnLeft(int col) const {
    for (const auto& [c, x] : cols_) {
        if (c == col)
            return x;
    }
    return std::nullopt;
}

QRect GridLayout::cellRect(GridCoord cell) const {
    const std::optional<int> x = columnLeft(cell.col);
    if (!x)
        return {};
    int y = 0;
    if (cell.row < grid_.FixedRows()) {
        y = cell.row * pitch();
    } else if (cell.row >= topRow_ && cell.row < grid_.RowCount()) {
        y = fixedRowsHeight() + (cell.row - topRow_) * pitch();
    } else {
        return {};
    }
    if (y >= size_.height())
        return {};
    return QRect(*x, y, grid_.ColWidths(cell.col), rowHeight_);
}

std::optional<GridCoord> GridLayout::cellAt(QPoint point) const {
    if (point.x() < 0 || point.y() < 0 || point.y() >= size_.height())
        return std::nullopt;
    int row = 0;
    if (point.y() < fixedRowsHeight()) {
        row = point.y() / pitch();
    } else {
        // With a pitch of 21, one fixed row and topRow 5, y = 70 gives 5 + 49 / 21 = row 7.
        row = topRow_ + (point.y() - fixedRowsHeight()) / pitch();
        if (row >= grid_.RowCount())
            return std::nullopt;
    }
    for (const auto& [c, x] : cols_) {
        if (point.x() >= x && point.x() < x + colPitch(c))
            return GridCoord{c, row};
    }
    return std::nullopt;
}

std::optional<int> GridLayout::sizingColumnAt(QPoint point) const {
    if (grid_.FixedRows() == 0 || point.y() < 0 || point.y() >= fixedRowsHeight()) {
        return std::nullopt;
    }
    std::optional<int> nearest;
    // Starting one past the margin lets a distance of exactly kSizingMargin count; on a tie the
    // column listed first wins.
    int nearestDistance = kSizingMargin + 1;
    for (const auto& [c, x] : cols_) {
        const int distance = std::abs(point.x() - (x + grid_.ColWidths(c)));
        if (distance < nearestDistance) {
            nearest = c;
            nearestDistance = distance;
        }
    }
    return nearest;
}

int GridLayout::pageRows() const {
    return std::max(1, (size_.height() - fixedRowsHeight()) / pitch());
}

int GridLayout::maxTopRow() const {
    return std::max(grid_.FixedRows(), grid_.RowCount() - pageRows());
}

int GridLayout::maxLeftCol() const {
    int col = grid_.ColCount() - 1;
    int width = colPitch(col);
    // Steps back from the last column while the one before it still fits whole: with 100 pixels
    // and pitches of 41, two columns (82) fit and a third (123) does not.
    while (col > grid_.FixedCols() && width + colPitch(col - 1) <= scrollableWidth()) {
        --col;
        width += colPitch(col);
    }
    return std::max(col, grid_.FixedCols());
}

int GridLayout::topRowShowing(int row) const {
    if (row < grid_.FixedRows())
        return topRow_;
    if (row < topRow_)
        return row;
    if (row >= topRow_ + pageRows())
        return row - pageRows() + 1;
    return topRow_;
}

int GridLayout::leftColShowing(int col) const {
    if (col < grid_.FixedCols())
        return leftCol_;
    if (col < leftCol_)
        return col;
    int left = leftCol_;
    int width = 0;
    for (int c = left; c <= col; ++c)
        width += colPitch(c);
    // Drops columns from the left until col fits; a column wider than the view ends up first,
    // shown from its left edge.
    while (left < col && width > scrollableWidth()) {
        width -= colPitch(left);
        ++left;
    }
    return left;
}
