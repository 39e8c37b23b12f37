#pragma once

#include <QHash>
#include <QStringView>
#include <string_view>

#include "holdings/holdings_grid.h"
#include "holdings/utf8_holdings.h"
#include "text_arena.h"

namespace imports {

// What an import keeps of the table it replaces, by security code, so that what a user
// typed survives a monthly import: the forecast dividend per share, which a download
// without a dividend column takes, and the pay months, which every import takes.
class KeptCells {
public:
    // What is kept of a code.
    struct Cells {
        QStringView dividend;   // kColDividendPerShare
        QStringView payMonths;  // kColPayMonths
    };

    // Keeps none: every code gives empty texts.
    KeptCells() = default;
    // Keeps, for each code of rows [1, RowCount) of grid, the kColPayMonths of the first
    // row with that code and, with `dividends`, its kColDividendPerShare; codes compared
    // without surrounding blanks, a row without a code (no holding) left out, and pay
    // months of blanks alone (what a load makes of an empty field) kept as none. The
    // texts are copied: the grid may change afterwards. Without `dividends`, a table
    // without pay months keeps nothing, which a table that never held text in an added
    // column tells at once.
    KeptCells(const holdings::HoldingsGrid& grid, bool dividends);
    // The same for the table that loading the file gives, read from its bytes: rows
    // [1, RowCount) are its lines after the first.
    KeptCells(const holdings::Utf8HoldingsText& file, bool dividends);
    KeptCells(KeptCells&&) noexcept = default;
    KeptCells& operator=(KeptCells&&) noexcept = default;

    // What is kept for `code`, without its surrounding blanks: empty texts where nothing
    // is. Valid while this lives.
    Cells of(QStringView code) const { return cellsOfCode_.value(code.trimmed()); }
    QStringView payMonthsOf(QStringView code) const { return of(code).payMonths; }
    // The same for a code in UTF-8, taken into UTF-16 in `units`, which a caller reuses
    // from code to code.
    Cells ofUtf8(std::string_view code, QString& units) const;
    // Whether any code keeps pay months; if none does, no import takes any from here.
    bool holdsPayMonths() const { return holdsPayMonths_; }

private:
    // Keeps the cells of a code not kept yet.
    void keepFirst(QStringView code, QStringView dividend, QStringView payMonths);
    // The codes and their cells side by side, so that a look-up touches only them and the
    // index, never the table's rows spread over memory.
    TextArena texts_;
    QHash<QStringView, Cells> cellsOfCode_;
    bool holdsPayMonths_ = false;
};

}  // namespace imports
