#pragma once

#include <QStringView>

#include "holdings_grid.h"
#include "utf8_holdings.h"

namespace holdings {

// Writes the captions of the columns that have one into row 0 (hasCaption) and empties
// the added columns' cells there, whose captions the holdings file gets once it holds
// those columns (withAddedCaptions); kColNumber and kColFree are left as they are.
void writeColumnCaptions(HoldingsGrid& grid);
// The same for a row on its own, the row 0 of a table that is being built.
void writeColumnCaptions(GridRow& row);

// A header row as a holdings file of twelve fields writes it: the captions of
// kColAccount and kColPayMonths in those of the two cells that are empty.
GridRow withAddedCaptions(GridRow header);
// The same for a header line's cells in UTF-8; the captions are texts of the program's
// own, which stay valid.
void addAddedCaptions(Utf8Cells& header);

// What a header cell of `column` shows that holds `stored`: the stored text, or for an
// added column that holds none, its caption, so that a user sees what to type there.
QStringView shownHeaderText(GridColumn column, QStringView stored);

}  // namespace holdings
