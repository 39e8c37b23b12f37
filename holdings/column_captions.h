#pragma once

#include "holdings_grid.h"

namespace holdings {

// Writes every column's caption (columnCaption) into row 0; kColNumber and kColFree,
// which have none, are left as they are.
void writeColumnCaptions(HoldingsGrid& grid);
// The same for a row on its own, the row 0 of a table that is being built.
void writeColumnCaptions(GridRow& row);

}  // namespace holdings
