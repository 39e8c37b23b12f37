/*
 * Fills captions into a grid's row 0 or a separate row by the same hasCaption test, so both get
 * the same texts.
 */
#include "column_captions.h"

#include "grid_columns.h"

namespace holdings {

void writeColumnCaptions(HoldingsGrid& grid) {
    for (GridColumn column : kGridColumns)
        if (hasCaption(column))
            grid.setCells(column, 0, columnCaption(column));
}

void writeColumnCaptions(GridRow& row) {
    for (GridColumn column : kGridColumns)
        if (hasCaption(column))
            row[column] = columnCaption(column);
}

}  // namespace holdings
