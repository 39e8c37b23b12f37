#pragma once

#include <QString>
#include <vector>

#include "decimal/number_format.h"
#include "holdings_grid.h"

// Where a table's expected dividends come from, holding by holding, as a chart shows
// them: worked out from the table alone, apart from any drawing.
namespace holdings {

// One code's part of the total (the rows of a code held in several accounts or at
// several brokers together), or the part of all codes past the largest.
struct DividendShare {
    // The code and the name of its first row with a blank between ("7203 架空自動車"),
    // either alone when the other is empty; "その他" for the rest.
    QString label;
    // The code alone, the name where there is no code, "その他" for the rest: for a
    // place too small for the whole label.
    QString shortLabel;
    // The expected dividends of its rows added up in table order; for the rest, those of
    // its codes added up in the order of their first rows.
    double amount = 0;
    // The amount as a percentage of the total (percentOf, as the calculation divides).
    double percent = 0;
    // Both as the table writes them: the amount with its thousands grouped, as the total
    // bar shows one ("12,300"), the percentage with one decimal, as 割合% shows it.
    QString amountText;
    QString percentText;

    friend bool operator==(const DividendShare&, const DividendShare&) = default;
};

struct DividendBreakdown {
    // Largest first, equal amounts in the order of their first rows; "その他" last when
    // there is a rest.
    std::vector<DividendShare> shares;
    // The expected dividends of every row counted, added up in table order as the
    // calculation adds them.
    double total = 0;
    // The total bar's caption of that total, "合計配当金額 = 23,300".
    QString caption;
    // How many rows were counted.
    int holdings = 0;
};

inline constexpr int kLargestShown = 15;

// The breakdown of rows [1, RowCount) whose kColExpectedDividend reads as a number
// (ParseDecimal in `format`, the calculation's own parse); the other rows are left out.
// The rows of one code (without surrounding blanks) are one share; a row without a code
// is one of its own. The `shown` largest shares stand on their own; the others, if any,
// are added up into one share "その他" after them. Zero and negative amounts count as
// any other. Each row is read once and only the shown shares are sorted, so a table of a
// million rows takes one pass. REQUIRES: shown >= 1.
DividendBreakdown breakdownDividends(const HoldingsGrid& grid, const decimal::NumberFormat& format,
                                     int shown = kLargestShown);

}  // namespace holdings
