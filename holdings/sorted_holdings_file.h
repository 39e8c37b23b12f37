#pragma once

#include "decimal/number_format.h"
#include "grid_columns.h"
#include "holdings_file.h"
#include "utf8_holdings.h"

namespace holdings {

// Writes the table that the holdings file loads as, sorted by `column` as a click on its
// header cell sorts it (sortGridByColumn, then RenumberRows), to the encoder, without the
// table: the same lines as loading the file, sorting the table and saving it give. The
// lines are taken in sortedLineOrder's order and written on every processor, a block of
// rows at a time.
void writeSortedHoldings(const Utf8HoldingsText& file, GridColumn column,
                         const decimal::NumberFormat& format, Utf8HoldingsEncoder& encoder);

}  // namespace holdings
