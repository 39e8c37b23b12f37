#pragma once

// The ten columns of the holdings grid and what each one holds.
namespace holdings {

enum GridColumn : int {
    kColNumber = 0,            // row number of the data row
    kColCode = 1,              // security code
    kColName = 2,              // security name
    kColShares = 3,            // number of shares held
    kColUnitPrice = 4,         // acquisition unit price
    kColDividendPerShare = 5,  // forecast dividend per share
    kColExpectedDividend = 6,  // shares x dividend per share
    kColYield = 7,             // yield in percent
    kColShareOfTotal = 8,      // share of the total expected dividend in percent
    kColFree = 9,              // the user's own notes; no operation writes it
};

inline constexpr int kGridColumnCount = 10;

}  // namespace holdings
