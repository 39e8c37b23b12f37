#include "kept_dividends.h"

namespace holdings {

KeptDividends::KeptDividends(const HoldingsGrid& grid) : grid_(&grid) {
    rowOfCode_.reserve(grid.RowCount());
    for (int row = 1; row < grid.RowCount(); ++row) {
        const QStringView code = grid.Cells(kColCode, row).trimmed();
        // The first row of a code is the one that counts.
        if (!code.isEmpty() && !rowOfCode_.contains(code))
            rowOfCode_.insert(code, row);
    }
}

QStringView KeptDividends::dividendOf(QStringView code) const {
    const auto found = rowOfCode_.constFind(code.trimmed());
    if (found == rowOfCode_.constEnd())
        return {};
    return grid_->Cells(kColDividendPerShare, found.value());
}

}  // namespace holdings
