#include "dividend_calc.h"

#include <optional>
#include <vector>

#include "decimal_text.h"
#include "grid_columns.h"

namespace holdings {

namespace {

const QString kFailurePrefix = QStringLiteral("空白行もしくは数字以外を取り除いてください:");
const QString kTotalPrefix = QStringLiteral("合計配当金額 = ");

// The values are kept as doubles, but every operation is carried out in extended
// precision and rounded once when the result is stored.
double product(double a, double b) {
    return static_cast<double>(static_cast<long double>(a) * b);
}
double percentOf(double part, double whole) {
    const long double quotient = static_cast<long double>(part) / whole;
    return static_cast<double>(quotient * 100);
}
double sum(double a, double b) {
    return static_cast<double>(static_cast<long double>(a) + b);
}

DividendCalcResult failure(const HoldingsGrid& grid, int row) {
    return {false, {}, kFailurePrefix + grid.Cells(kColDividendPerShare, row)};
}

QString withoutCommas(QString text) {
    text.remove(u',');
    return text;
}

// Pass 1 for one row; false when a cell is not a number.
bool calculateRow(HoldingsGrid& grid, int r) {
    grid.setCells(kColDividendPerShare, r, TrimText(grid.Cells(kColDividendPerShare, r)));
    const std::optional<double> perShare = ParseDecimal(grid.Cells(kColDividendPerShare, r));
    if (!perShare)
        return false;
    const std::optional<double> shares = ParseDecimal(grid.Cells(kColShares, r));
    if (!shares)
        return false;
    grid.setCells(kColExpectedDividend, r, FormatDecimalGeneral(product(*perShare, *shares)));
    const std::optional<double> price = ParseDecimal(withoutCommas(grid.Cells(kColUnitPrice, r)));
    if (!price)
        return false;
    grid.setCells(kColYield, r, FormatDecimalFixed(percentOf(*perShare, *price), 2));
    return true;
}

}  // namespace

DividendCalcResult CalculateDividends(HoldingsGrid& grid) {
    const int rowCount = grid.RowCount();
    for (int r = 1; r < rowCount; ++r) {
        if (!calculateRow(grid, r))
            return failure(grid, r);
    }

    // The total adds the expected dividends as written, after their rounding to 15
    // digits; the shares divide those same values.
    std::vector<double> expected;
    expected.reserve(rowCount > 1 ? rowCount - 1 : 0);
    double total = +0.0;
    for (int r = 1; r < rowCount; ++r) {
        const std::optional<double> value = ParseDecimal(grid.Cells(kColExpectedDividend, r));
        if (!value)
            return failure(grid, r);
        expected.push_back(*value);
        total = sum(total, *value);
    }
    for (int r = 1; r < rowCount; ++r)
        grid.setCells(kColShareOfTotal, r,
                      FormatDecimalFixed(percentOf(expected[r - 1], total), 1));
    return {true, kTotalPrefix + FormatDecimalGrouped(total), {}};
}

}  // namespace holdings
