#include "dividend_calc.h"

#include <QVarLengthArray>
#include <optional>
#include <vector>

#include "decimal/decimal_format.h"
#include "decimal/decimal_parse.h"
#include "decimal/text_trim.h"
#include "grid_columns.h"
#include "textio/user_error.h"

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

textio::UserError failure(const HoldingsGrid& grid, int row) {
    return textio::UserError(kFailurePrefix + grid.Cells(kColDividendPerShare, row).toString(), {},
                             textio::UserError::Shown::AsMessage);
}

// The price may carry thousands separators; the cell keeps them, only the parsed
// copy loses them. The copy stays on the stack for every ordinary price.
std::optional<double> parseWithoutCommas(QStringView text, const decimal::NumberFormat& format) {
    if (!text.contains(u','))
        return decimal::ParseDecimal(text, format);
    QVarLengthArray<char16_t, 64> digits;
    for (QChar c : text) {
        if (c != u',')
            digits.append(c.unicode());
    }
    return decimal::ParseDecimal(QStringView(digits.data(), digits.size()), format);
}

// Pass 1 for one row; false when a cell is not a number.
bool calculateRow(HoldingsGrid& grid, int r, const decimal::NumberFormat& format) {
    const QStringView perShareText = grid.Cells(kColDividendPerShare, r);
    if (const QStringView trimmed = decimal::trimText(perShareText);
        trimmed.size() != perShareText.size())
        grid.setCells(kColDividendPerShare, r, trimmed);
    const std::optional<double> perShare =
        decimal::ParseDecimal(grid.Cells(kColDividendPerShare, r), format);
    if (!perShare)
        return false;
    const std::optional<double> shares = decimal::ParseDecimal(grid.Cells(kColShares, r), format);
    if (!shares)
        return false;
    grid.setCells(kColExpectedDividend, r,
                  decimal::formatDecimalGeneralText(product(*perShare, *shares), format).view());
    const std::optional<double> price = parseWithoutCommas(grid.Cells(kColUnitPrice, r), format);
    if (!price)
        return false;
    grid.setCells(kColYield, r,
                  decimal::formatDecimalFixedText(percentOf(*perShare, *price), 2, format).view());
    return true;
}

}  // namespace

QString calculateDividends(HoldingsGrid& grid, const decimal::NumberFormat& format) {
    const int rowCount = grid.RowCount();
    // The total adds the expected dividends as written, after their rounding to 15
    // digits, and the shares divide those same values. Each expected dividend is read
    // back right after it is written, saving a walk over a large table; a text that
    // cannot be read back is reported only once every row is calculated, naming the
    // first such row, exactly as a separate summing pass would.
    std::vector<double> expected;
    expected.reserve(rowCount > 1 ? rowCount - 1 : 0);
    double total = +0.0;
    int unreadableRow = 0;
    for (int r = 1; r < rowCount; ++r) {
        if (!calculateRow(grid, r, format))
            throw failure(grid, r);
        if (unreadableRow != 0)
            continue;
        const std::optional<double> value =
            decimal::ParseDecimal(grid.Cells(kColExpectedDividend, r), format);
        if (!value) {
            unreadableRow = r;
            continue;
        }
        expected.push_back(*value);
        total = sum(total, *value);
    }
    if (unreadableRow != 0)
        throw failure(grid, unreadableRow);

    for (int r = 1; r < rowCount; ++r)
        grid.setCells(
            kColShareOfTotal, r,
            decimal::formatDecimalFixedText(percentOf(expected[r - 1], total), 1, format).view());
    return kTotalPrefix + decimal::FormatDecimalGrouped(total, format);
}

}  // namespace holdings
