#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>
#include <utility>
#include <vector>

#include "holdings/holdings_grid.h"

// Where the cells of a holdings grid lie in a view of the given size that is scrolled
// so that (leftCol, topRow) is the first scrollable cell shown. Fixed rows and
// columns are always shown first. Every cell is followed by a grid line of
// kLineWidth pixels; all rows have the same height.
//
// Built from the model for each event; its cost depends only on the cells that fit
// into the view, never on the row count.
class GridLayout {
public:
    static constexpr int kLineWidth = 1;
    // A press this close to a column's right edge in the header row grabs that edge.
    static constexpr int kSizingMargin = 2;

    // REQUIRES: leftCol >= FixedCols, topRow >= FixedRows, rowHeight > 0.
    GridLayout(const holdings::HoldingsGrid& grid, int leftCol, int topRow, int rowHeight,
               QSize viewSize);

    // Shown columns and rows with the left or top pixel of their cells, in drawing
    // order: fixed ones first, then the scrollable ones from leftCol or topRow.
    const std::vector<std::pair<int, int>>& shownCols() const { return cols_; }
    const std::vector<std::pair<int, int>>& shownRows() const { return rows_; }

    // The cell's rectangle without its grid line, or an empty rectangle when the
    // cell is not shown.
    QRect cellRect(holdings::GridCoord cell) const;
    // The shown cell under the point (its grid line included), if any.
    std::optional<holdings::GridCoord> cellAt(QPoint point) const;
    // The shown column whose right edge lies within kSizingMargin of the point, when
    // the point lies in the header row (there is none while FixedRows is 0).
    std::optional<int> sizingColumnAt(QPoint point) const;
    // Left pixel of a shown column's cells.
    std::optional<int> columnLeft(int col) const;

    int rowHeight() const { return rowHeight_; }

    // Scrollable rows that fit wholly below the fixed rows; at least 1.
    int pageRows() const;
    // The largest first scrollable row and column worth scrolling to: the last row
    // or column is then shown wholly (as far as it fits).
    int maxTopRow() const;
    int maxLeftCol() const;
    // The first scrollable row and column that show the cell wholly with the least
    // scrolling from the present position.
    int topRowShowing(int row) const;
    int leftColShowing(int col) const;

private:
    int pitch() const { return rowHeight_ + kLineWidth; }
    int fixedRowsHeight() const { return grid_.FixedRows() * pitch(); }
    int fixedColsWidth() const;
    int colPitch(int col) const { return grid_.ColWidths(col) + kLineWidth; }
    // Width left to the scrollable columns.
    int scrollableWidth() const { return size_.width() - fixedColsWidth(); }

    const holdings::HoldingsGrid& grid_;
    int leftCol_;
    int topRow_;
    int rowHeight_;
    QSize size_;
    std::vector<std::pair<int, int>> cols_;
    std::vector<std::pair<int, int>> rows_;
};
