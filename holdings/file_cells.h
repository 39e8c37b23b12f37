#pragma once

#include <QStringView>
#include <optional>

#include "column_captions.h"
#include "grid_columns.h"
#include "holdings_grid.h"

namespace holdings {

// The cells of a table as its holdings file holds them: each row's first fileFieldCount()
// cells, and a fixed header row of a file of twelve fields with the added columns'
// captions where it holds none (withAddedCaptions). Valid while the table is unchanged.
class FileCells {
public:
    explicit FileCells(const HoldingsGrid& grid) : grid_(grid), fields_(grid.fileFieldCount()) {
        if (fields_ > kBasicFieldCount && grid.FixedRows() > 0)
            header_ = withAddedCaptions(grid.rowTexts(0));
    }

    // How many cells each row has.
    int fields() const { return fields_; }
    // REQUIRES: 0 <= col < fields(), row >= 0.
    QStringView cell(int col, int row) const {
        if (row == 0 && header_)
            return (*header_)[col];
        return grid_.Cells(GridColumn(col), row);
    }

private:
    const HoldingsGrid& grid_;
    int fields_;
    std::optional<GridRow> header_;
};

}  // namespace holdings
