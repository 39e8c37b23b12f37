#pragma once

#include <QString>

#include "cell_changes.h"
#include "decimal/number_format.h"
#include "grid_columns.h"
#include "holdings_file.h"
#include "holdings_grid.h"
#include "textio/user_error.h"
#include "utf8_holdings.h"

// The dividend calculation: expected dividend, yield and share of the total for every
// data row, and the grand total.
namespace holdings {

// Where the calculation stopped: its message "空白行もしくは数字以外を取り除いてください:"
// followed by the row's dividend per share, shown AsMessage, with the row's number
// ("行 N", N the row's index, as column 0 numbers the rows) as its detail; and the cell
// whose text could not be read: kColDividendPerShare, kColShares or kColUnitPrice, or
// kColExpectedDividend when the product written there reads back as no number.
class CalculationError : public textio::UserError {
public:
    CalculationError(QStringView perShare, int row, GridColumn column);
    int row() const { return row_; }
    GridColumn column() const { return column_; }

private:
    int row_;
    GridColumn column_;
};

// Runs the three passes over rows 1..RowCount-1, reading and writing numbers in
// `format`:
//  1. trims column kColDividendPerShare in place; kColExpectedDividend := shares x
//     dividend per share (15 digits); kColYield := dividend per share / unit price x
//     100 (2 decimals; commas in the price are ignored);
//  2. sums the expected dividends as written into the total;
//  3. kColShareOfTotal := expected dividend / total x 100 (1 decimal).
// Returns the total bar's caption, "合計配当金額 = " and the grouped total. A cell that
// is not a number stops the calculation at once: the cells written so far stay
// written, kColShareOfTotal changes only once the total is known, and CalculationError
// names the first such row and cell. Arithmetic itself never fails (x/0 gives INF or
// NAN).
//
// Rows are read and calculated on every processor at once before any is written, and
// then written so, each row once. Every cell that changes is told to `log` first, when
// one is given. The listener of the grid is told once.
QString calculateDividends(HoldingsGrid& grid, const decimal::NumberFormat& format,
                           CellChangeLog* log = nullptr);

// The same calculation of the table that the holdings file loads as, without the table:
// every row after it goes to the encoder in order, row 0 first (a file without lines
// gives one empty row), exactly as the table's save writes the grid's rows after the
// calculation, with the fields its file takes (HoldingsGrid::fileFieldCount).
// Every row is read and calculated before the first goes to the encoder, so a failure
// (CalculationError, as above) hands over nothing. Rows are calculated on every
// processor at once.
QString calculateDividends(const Utf8HoldingsText& file, const decimal::NumberFormat& format,
                           Utf8HoldingsEncoder& encoder);

}  // namespace holdings
