#pragma once

#include "holdings_grid.h"

namespace holdings {

// Writes the column captions into row 0: "銘柄No" into column 1 through "割合%" into
// column 8. Columns 0 and 9 are left as they are.
void WriteColumnCaptions(HoldingsGrid& grid);
// The same for a row on its own, the row 0 of a table that is being built.
void WriteColumnCaptions(GridRow& row);

}  // namespace holdings
