#pragma once

#include <QHash>
#include <QStringView>

#include "holdings/holdings_grid.h"
#include "holdings/utf8_holdings.h"
#include "text_arena.h"

namespace imports {

// The forecast dividends per share that a table holds, by security code: what an import
// of a download without a dividend column keeps of the table it replaces, so that the
// dividends a user typed survive a monthly import.
class KeptDividends {
public:
    // Keeps none: every code gives an empty text.
    KeptDividends() = default;
    // Keeps, for each code of rows [1, RowCount) of grid, the kColDividendPerShare of the
    // first row with that code; codes compared without surrounding blanks, and a row
    // without a code (no holding) left out. The texts are copied: the grid may change
    // afterwards.
    explicit KeptDividends(const holdings::HoldingsGrid& grid);
    // The same for the table that loading the file gives, read from its bytes: rows
    // [1, RowCount) are its lines after the first.
    explicit KeptDividends(const holdings::Utf8HoldingsText& file);
    KeptDividends(KeptDividends&&) noexcept = default;
    KeptDividends& operator=(KeptDividends&&) noexcept = default;

    // The dividend kept for `code`, without its surrounding blanks; empty when there is
    // none. Valid while this lives.
    QStringView dividendOf(QStringView code) const;

private:
    // Keeps the dividend of a code not kept yet.
    void keepFirst(QStringView code, QStringView dividend);
    // The codes and dividends side by side, so that a look-up touches only them and the
    // index, never the table's rows spread over memory.
    TextArena texts_;
    QHash<QStringView, QStringView> dividendOfCode_;
};

}  // namespace imports
