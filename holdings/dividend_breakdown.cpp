#include "dividend_breakdown.h"

#include <algorithm>
#include <optional>

#include "decimal/decimal_parse.h"
#include "dividend_arithmetic.h"

namespace holdings {

namespace {

QString labelOf(const HoldingsGrid& grid, int row) {
    const QStringView code = grid.Cells(kColCode, row).trimmed();
    const QStringView name = grid.Cells(kColName, row).trimmed();
    if (code.isEmpty() || name.isEmpty())
        return code.isEmpty() ? name.toString() : code.toString();
    return code.toString() + u' ' + name.toString();
}

}  // namespace

DividendBreakdown breakdownDividends(const HoldingsGrid& grid, const decimal::NumberFormat& format,
                                     int shown) {
    // The counted rows in table order, with their amounts.
    std::vector<int> rows;
    std::vector<double> amounts;
    DividendBreakdown breakdown;
    for (int row = 1; row < grid.RowCount(); ++row) {
        grid.prefetchRow(row + HoldingsGrid::kPrefetchAhead);
        const std::optional<double> amount =
            decimal::ParseDecimal(grid.Cells(kColExpectedDividend, row), format);
        if (!amount)
            continue;
        rows.push_back(row);
        amounts.push_back(*amount);
        breakdown.total = sum(breakdown.total, *amount);
    }
    breakdown.holdings = static_cast<int>(rows.size());
    breakdown.caption = totalCaption(breakdown.total, format);

    // The largest `shown` of the counted rows, by their place among them.
    std::vector<int> order(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    const std::size_t own = std::min(order.size(), static_cast<std::size_t>(shown));
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(own), order.end(),
                      [&amounts](int a, int b) {
                          return amounts[a] > amounts[b] || (amounts[a] == amounts[b] && a < b);
                      });
    std::vector<bool> ownShare(rows.size(), false);
    for (std::size_t i = 0; i < own; ++i) {
        const int k = order[i];
        ownShare[static_cast<std::size_t>(k)] = true;
        breakdown.shares.push_back(
            {labelOf(grid, rows[static_cast<std::size_t>(k)]), amounts[static_cast<std::size_t>(k)],
             percentOf(amounts[static_cast<std::size_t>(k)], breakdown.total)});
    }
    if (own < rows.size()) {
        double rest = 0;
        for (std::size_t k = 0; k < rows.size(); ++k)
            if (!ownShare[k])
                rest = sum(rest, amounts[k]);
        breakdown.shares.push_back(
            {QStringLiteral("その他"), rest, percentOf(rest, breakdown.total)});
    }
    return breakdown;
}

}  // namespace holdings
