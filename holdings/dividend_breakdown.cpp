/*
 * Turns the table into the shares of a dividend chart in one pass over the rows and a partial
 * sort. The pass merges rows of the same code into two parallel vectors, first row and amount,
 * while a hash maps each code to its place in them. Percentages need the finished total, so shares
 * are built only after the pass. Names are read back from the grid at that point, and only for the
 * shares that stand alone.
 */
#include "dividend_breakdown.h"

#include <QHash>
#include <algorithm>
#include <optional>
#include <utility>

#include "decimal/decimal_format.h"
#include "decimal/decimal_parse.h"
#include "dividend_arithmetic.h"

namespace holdings {

namespace {

DividendShare shareOf(QString label, QString shortLabel, double amount, double total,
                      const decimal::NumberFormat& format) {
    // Kept unrounded in the share; only its text is cut to one decimal, so 1 of 3 gives 33.33...
    // and "33.3".
    const double percent = percentOf(amount, total);
    return {std::move(label),
            std::move(shortLabel),
            amount,
            percent,
            decimal::FormatDecimalGrouped(amount, format),
            decimal::FormatDecimalFixed(percent, 1, format)};
}

DividendShare holdingShare(const HoldingsGrid& grid, int row, double amount, double total,
                           const decimal::NumberFormat& format) {
    const QString code = grid.Cells(kColCode, row).trimmed().toString();
    const QString name = grid.Cells(kColName, row).trimmed().toString();
    // With both empty, the label and the short label are empty too.
    if (code.isEmpty() || name.isEmpty()) {
        const QString alone = code.isEmpty() ? name : code;
        return shareOf(alone, alone, amount, total, format);
    }
    return shareOf(code + u' ' + name, code, amount, total, format);
}

}  // namespace

DividendBreakdown breakdownDividends(const HoldingsGrid& grid, const decimal::NumberFormat& format,
                                     int shown) {
    // The counted codes in the order of their first rows, each with that row and the
    // amounts of its rows added up in table order. A row without a code is one of its own.
    std::vector<int> firstRows;
    std::vector<double> amounts;
    // The keys are views, not copies, so the cell text they point to must stay in place while the
    // map is used.
    QHash<QStringView, int> codeAt;
    DividendBreakdown breakdown;
    for (int row = 1; row < grid.RowCount(); ++row) {
        grid.prefetchRow(row + HoldingsGrid::kPrefetchAhead);
        const std::optional<double> amount =
            decimal::ParseDecimal(grid.Cells(kColExpectedDividend, row), format);
        if (!amount)
            continue;
        ++breakdown.holdings;
        // Each addition rounds to double, so the total is summed row by row and not from the
        // merged amounts, which could differ in the last digits.
        breakdown.total = sum(breakdown.total, *amount);
        const QStringView code = grid.Cells(kColCode, row).trimmed();
        if (!code.isEmpty()) {
            const auto found = codeAt.constFind(code);
            if (found != codeAt.constEnd()) {
                double& codeAmount = amounts[static_cast<std::size_t>(*found)];
                codeAmount = sum(codeAmount, *amount);
                continue;
            }
            // The size before the push below is the new code's place: codes A, B, A with 100, 50,
            // 30 leave amounts {130, 50}.
            codeAt.insert(code, static_cast<int>(firstRows.size()));
        }
        firstRows.push_back(row);
        amounts.push_back(*amount);
    }
    breakdown.caption = totalCaption(breakdown.total, format);

    // The largest `shown` of the counted codes, by their place among them; equal amounts
    // in table order.
    std::vector<int> order(firstRows.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    const std::size_t own = std::min(order.size(), static_cast<std::size_t>(shown));
    // This sort is not stable, so the comparison itself settles ties by place.
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(own), order.end(),
                      [&amounts](int a, int b) {
                          return amounts[a] > amounts[b] || (amounts[a] == amounts[b] && a < b);
                      });
    std::vector<bool> ownShare(firstRows.size(), false);
    for (std::size_t i = 0; i < own; ++i) {
        const auto k = static_cast<std::size_t>(order[i]);
        ownShare[k] = true;
        breakdown.shares.push_back(
            holdingShare(grid, firstRows[k], amounts[k], breakdown.total, format));
    }
    if (own < firstRows.size()) {
        double restAmount = 0;
        // Goes by place because the sort leaves the tail of `order` in no specified order, and the
        // rounded sum depends on the order of adding.
        for (std::size_t k = 0; k < firstRows.size(); ++k)
            if (!ownShare[k])
                restAmount = sum(restAmount, amounts[k]);
        const QString rest = QStringLiteral("その他");
        breakdown.shares.push_back(shareOf(rest, rest, restAmount, breakdown.total, format));
    }
    return breakdown;
}

}  // namespace holdings
