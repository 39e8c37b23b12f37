#pragma once

#include <QString>

#include "holdings_grid.h"

// The dividend calculation: expected dividend, yield and share of the total for every
// data row, and the grand total.
namespace holdings {

struct DividendCalcResult {
    bool ok = false;
    // On success: the total bar's caption, "合計配当金額 = " and the grouped total.
    QString totalCaption;
    // On failure: the message for the user, naming column 5 of the failing row.
    QString failureMessage;
};

// Runs the three passes over rows 1..RowCount-1:
//  1. trims column 5 in place; column 6 := shares x dividend per share (15 digits);
//     column 7 := dividend per share / unit price x 100 (2 decimals; commas in the
//     price are ignored);
//  2. sums column 6 as written into the total;
//  3. column 8 := column 6 / total x 100 (1 decimal).
// A cell that is not a number stops the calculation at once: the cells written so far
// stay written, column 8 changes only once the total is known, and the result carries
// the failure message. Arithmetic itself never fails (x/0 gives INF or NAN).
DividendCalcResult CalculateDividends(HoldingsGrid& grid);

}  // namespace holdings
