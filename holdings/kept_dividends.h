#pragma once

#include <QHash>
#include <QStringView>

#include "holdings_grid.h"

namespace holdings {

// The forecast dividends per share that a table holds, by security code: what an import
// of a download without a dividend column keeps of the table it replaces, so that the
// dividends a user typed survive a monthly import.
class KeptDividends {
public:
    // Keeps none: every code gives an empty text.
    KeptDividends() = default;
    // Indexes rows [1, RowCount) of grid by their kColCode. The grid must stay unchanged
    // while this is used.
    explicit KeptDividends(const HoldingsGrid& grid);

    // The kColDividendPerShare of the first of those rows whose code, without surrounding
    // blanks, is `code` without its own; empty when there is none. An empty code has
    // none: a row without a code is no holding.
    QStringView dividendOf(QStringView code) const;

private:
    const HoldingsGrid* grid_ = nullptr;
    QHash<QStringView, int> rowOfCode_;
};

}  // namespace holdings
