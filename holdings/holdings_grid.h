#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "grid_columns.h"
#include "packed_row.h"

namespace holdings {

// The rectangle spanned by the anchor and the current cell, in cell coordinates,
// always with Left <= Right and Top <= Bottom.
struct GridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int rowCount() const { return Bottom - Top + 1; }
    int colCount() const { return Right - Left + 1; }
    friend bool operator==(const GridRect&, const GridRect&) = default;
};

struct GridCoord {
    int col = 0;
    int row = 0;
    friend bool operator==(const GridCoord&, const GridCoord&) = default;
};

// The row that a line of comma text gives: a cleared row with every field added by the
// add rule, so field k lands in column k - 1, an empty field becomes a single blank and
// fields beyond the twelfth are dropped.
GridRow rowFromCommaText(QStringView commaText);

// The holdings table: cell texts of 12 columns, a row count, fixed rows and columns,
// the current cell with its anchor, and column widths. It knows nothing of widgets;
// a view attaches a change listener and draws from it.
//
// Cells are stored independently of RowCount: rows at or beyond RowCount are hidden
// rows that keep their texts and show them again when the row count grows. Storage
// is only taken for rows that were written, so reading any row is always allowed.
class HoldingsGrid {
public:
    static constexpr int kDefaultRowCount = 5;
    static constexpr int kDefaultColWidth = 50;

    HoldingsGrid();
    HoldingsGrid(const HoldingsGrid& other);
    HoldingsGrid& operator=(const HoldingsGrid& other);
    HoldingsGrid(HoldingsGrid&&) noexcept = default;
    HoldingsGrid& operator=(HoldingsGrid&&) noexcept = default;
    ~HoldingsGrid() = default;

    // --- Cells -----------------------------------------------------------------
    // A cell by its column's name (see grid_columns.h), or at a position on the grid
    // (the current cell, a cell under the pointer). REQUIRES: row >= 0, and for a
    // position 0 <= col < ColCount(). Rows beyond RowCount are allowed. A text read is
    // valid until its row changes.
    QStringView Cells(GridColumn col, int row) const { return Rows(row).cell(col); }
    void setCells(GridColumn col, int row, QStringView text);
    void setCells(GridColumn col, int row, const QString& text) {
        setCells(col, row, QStringView(text));
    }
    QStringView Cells(GridCoord cell) const { return Cells(GridColumn(cell.col), cell.row); }
    void setCells(GridCoord cell, QStringView text) {
        setCells(GridColumn(cell.col), cell.row, text);
    }

    int ColCount() const { return kGridColumnCount; }
    int FixedCols() const { return 1; }
    int FixedRows() const { return fixedRows_; }

    // --- Row count -------------------------------------------------------------
    int RowCount() const { return rowCount_; }
    // Sets the number of shown rows by the row-count rule: values below 1 become 1;
    // a value not above FixedRows drops FixedRows to value - 1 and moves the current
    // cell and anchor to (FixedCols, FixedRows); the current row is lowered into the
    // table; every effective change collapses the selection onto the current cell.
    // Setting the present value changes nothing. Hidden rows keep their texts.
    void setRowCount(int value);
    // Gives the table `count` fixed rows again after setRowCount dropped them, as undo
    // does; the current cell and anchor move below them. Setting the present value
    // changes nothing. REQUIRES: 0 <= count < RowCount().
    void restoreFixedRows(int count);

    // --- Current cell, anchor and selection -------------------------------------
    int Col() const { return current_.col; }
    int Row() const { return current_.row; }
    GridCoord current() const { return current_; }
    GridCoord anchor() const { return anchor_; }
    GridRect Selection() const;
    // Puts the anchor at (Left, Top) and the current cell at (Right, Bottom), without check.
    void setSelection(const GridRect& rect);
    // Moves the current cell; the anchor follows unless keepAnchor (a Shift extension).
    // REQUIRES: the cell lies inside the shown grid.
    void moveCurrent(GridCoord cell, bool keepAnchor);

    // --- Row view --------------------------------------------------------------
    // Row i, shown or hidden; a row never written is an empty one.
    const PackedRow& Rows(int row) const {
        if (row < 0 || static_cast<std::size_t>(row) >= rows_.size())
            return kEmptyRow;
        return rows_[static_cast<std::size_t>(row)];
    }
    // Makes row i's texts ready in the processor's cache for a pass over many rows.
    void prefetchRow(int row) const { Rows(row).prefetch(); }
    // How many rows ahead such a pass prefetches: enough to keep several fetches from
    // memory in flight at once.
    static constexpr int kPrefetchAhead = 16;
    // The texts of row i as a copy.
    GridRow rowTexts(int row) const { return Rows(row).toGridRow(); }
    // Writes the texts of row `from` into row `to`; row `from` is left as it was.
    void copyRow(int from, int to);
    // Empties every cell of the row.
    void clearRow(int row);
    // Puts text into the leftmost empty cell of the row; an empty text is stored as
    // a single blank so the cell counts as used; dropped when the row has no empty cell.
    void addToRow(int row, const QString& text);
    // How many fields each line of the table's holdings file has: kGridColumnCount when
    // kColAccount or kColPayMonths holds text in a row of [FixedRows, RowCount), else
    // kBasicFieldCount, so that a table that never held them is written as it always
    // was. Known at once while no row has held such text; else the rows are gone through
    // once after each change, on every processor for a large table. Not to be asked
    // while another thread changes the grid.
    int fileFieldCount() const;
    // The row as a line of the holdings file (quoted where needed): the comma text of its
    // first fileFieldCount() cells; for a fixed row 0, the added columns' captions where
    // it holds none (withAddedCaptions).
    QString rowCommaText(int row) const;
    // Clears the row, then adds every field of the comma text by the add rule.
    void setRowCommaText(int row, QStringView commaText);

    // --- Bulk row moves, used by row insertion and deletion ----------------------
    // Moves rows [first, end) by `offset` rows (positive: down, negative: up) in one
    // pass. Rows of the range that the moved rows do not cover afterwards are empty.
    // REQUIRES: first >= 0, first + offset >= 0.
    void moveRows(int first, int end, int offset);
    // Empties rows [first, end).
    void clearRows(int first, int end);
    // Rearranges rows [first, first + order.size()): row first + i receives what row
    // first + order[i] held. REQUIRES: order is a permutation of 0..order.size()-1.
    void reorderRows(int first, std::span<const int> order);

    // Puts the given rows in place of rows [first, first + rows.size()), taking them
    // over without copying texts; a null row stands for an empty one. Meant for
    // operations that build a whole table before they touch the grid. `holdAdded`, when
    // the caller knows it, says whether any of the rows holds text in the added columns;
    // otherwise each row is looked at.
    void adoptRows(int first, std::vector<PackedRow> rows,
                   std::optional<bool> holdAdded = std::nullopt);
    // Puts the given rows in place of rows [first, first + rows.size()) and leaves in
    // `rows` the ones they replaced, in order; `holdAdded` as for adoptRows. Throws
    // std::bad_alloc, before anything changed, when memory runs out.
    void exchangeRows(int first, std::vector<PackedRow>& rows,
                      std::optional<bool> holdAdded = std::nullopt);
    // Whether any stored row may hold text in the added columns; false: surely none, so
    // that rows taken out of the grid hold none either.
    bool mayHoldAddedColumns() const { return mayHoldAddedColumns_; }
    // Moves rows [first, end) to the end of `out`, leaving them empty. REQUIRES: out has
    // room for them (capacity), so that nothing is allocated.
    void moveRowsOut(int first, int end, std::vector<PackedRow>& out);

    // Runs rewrite(part, firstRow, rows) for `parts` consecutive spans of rows that
    // together cover [first, end), each on a thread of its own; `rows` starts at row
    // firstRow and may be changed at will. The listener is told once, after every call
    // has returned, also when some threw: the exception of the lowest such span goes on.
    // REQUIRES: 0 <= first <= end; nothing else reads or changes the grid meanwhile.
    void rewriteRows(
        int first, int end, int parts,
        const std::function<void(int part, int firstRow, std::span<PackedRow> rows)>& rewrite);

    // --- Column widths ---------------------------------------------------------
    int DefaultColWidth() const { return kDefaultColWidth; }
    int ColWidths(int col) const { return colWidths_[col]; }
    void setColWidths(int col, int width);

    // --- Change notification ---------------------------------------------------
    // Called after every change of cells, row count, fixed rows, current cell,
    // selection or widths. Meant for a view that coalesces redraws; keep it cheap.
    void setChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

private:
    static const PackedRow kEmptyRow;  // what a row past the stored ones reads as

    PackedRow& storedRow(int row);
    void ensureSlots(int count);
    void changed() const {
        fileFieldCount_ = 0;
        if (listener_)
            listener_();
    }
    // Notes a row that comes into the rows stored from outside them: whether it holds
    // text in the added columns. Rows that move or are copied within them need not.
    void noteRow(const PackedRow& row) { mayHoldAddedColumns_ |= row.holdsAddedColumns(); }

    // Each row is one block behind one pointer, so that reordering, inserting and
    // deleting rows move pointers, not texts. A row past the end of the vector holds
    // only empty texts.
    std::vector<PackedRow> rows_;
    int rowCount_ = kDefaultRowCount;
    int fixedRows_ = 1;
    GridCoord current_{1, 1};
    GridCoord anchor_{1, 1};
    std::array<int, kGridColumnCount> colWidths_;
    std::function<void()> listener_;
    // fileFieldCount() once known since the last change; 0 until then.
    mutable int fileFieldCount_ = 0;
    // False while no stored row holds text in the added columns, which is then known
    // without going through the rows; true once one may.
    mutable bool mayHoldAddedColumns_ = false;
};

}  // namespace holdings
