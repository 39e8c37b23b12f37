#include "kept_cells.h"

#include <algorithm>
#include <vector>

#include "holdings/pay_months.h"
#include "textio/parallel_work.h"
#include "textio/utf8_encoding.h"

namespace imports {

namespace {

// A cell in UTF-16 in `units`, which is reused from cell to cell. Most are ASCII, widened
// in place without a text of their own.
QStringView utf16Of(std::string_view cell, QString& units) {
    const bool ascii = std::all_of(cell.begin(), cell.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
        units = textio::fromUtf8Text(cell);
        return units;
    }
    units.resize(static_cast<qsizetype>(cell.size()));
    char16_t* out = reinterpret_cast<char16_t*>(units.data());
    for (const char c : cell)
        *out++ = static_cast<unsigned char>(c);
    return units;
}

// Whether a cell of kColPayMonths gives any: blanks alone, as a load makes of an empty
// field, give none.
bool givesPayMonths(QStringView text) {
    return !text.isEmpty() && holdings::readPayMonths(text).kind != holdings::PayMonths::Kind::None;
}

// Whether a row of [1, RowCount) gives pay months.
bool anyPayMonths(const holdings::HoldingsGrid& grid) {
    if (!grid.mayHoldAddedColumns())
        return false;
    for (int row = 1; row < grid.RowCount(); ++row) {
        grid.prefetchRow(row + holdings::HoldingsGrid::kPrefetchAhead);
        if (givesPayMonths(grid.Cells(holdings::kColPayMonths, row)))
            return true;
    }
    return false;
}

}  // namespace

KeptCells::KeptCells(const holdings::HoldingsGrid& grid, bool dividends) {
    if (!dividends && !anyPayMonths(grid))
        return;
    for (int row = 1; row < grid.RowCount(); ++row) {
        grid.prefetchRow(row + holdings::HoldingsGrid::kPrefetchAhead);
        keepFirst(grid.Cells(holdings::kColCode, row),
                  dividends ? grid.Cells(holdings::kColDividendPerShare, row) : QStringView(),
                  grid.Cells(holdings::kColPayMonths, row));
    }
}

KeptCells::KeptCells(const holdings::Utf8HoldingsText& file, bool dividends) {
    // Each share of the lines finds the first line of each code in it, on a thread of its
    // own; the shares are then joined in order, so the file's first line of a code counts.
    constexpr qsizetype kFewestToShare = 16 * 1024;
    const qsizetype lines = std::max(file.lineCount() - 1, 0);
    const int parts = textio::workerCountFor(lines, kFewestToShare);
    std::vector<std::vector<int>> firstLines(static_cast<std::size_t>(parts));
    textio::forEachRangeInParallel(lines, parts, [&](int part, qsizetype begin, qsizetype end) {
        TextArena seenCodes;
        QHash<QStringView, bool> seen;
        holdings::Utf8Cells cells;
        QString units;
        for (qsizetype i = begin; i < end; ++i) {
            const int line = static_cast<int>(i + 1);
            cells.read(file.line(line), holdings::kColCode + 1);
            const QStringView code = utf16Of(cells.cell(holdings::kColCode), units).trimmed();
            if (code.isEmpty() || seen.contains(code))
                continue;
            seen.insert(seenCodes.keep(code), true);
            firstLines[static_cast<std::size_t>(part)].push_back(line);
        }
    });
    holdings::Utf8Cells cells;
    QString code;
    QString dividend;
    QString payMonths;
    for (const std::vector<int>& part : firstLines) {
        for (const int line : part) {
            cells.read(file.line(line), holdings::kColPayMonths + 1);
            keepFirst(utf16Of(cells.cell(holdings::kColCode), code),
                      dividends ? utf16Of(cells.cell(holdings::kColDividendPerShare), dividend)
                                : QStringView(),
                      utf16Of(cells.cell(holdings::kColPayMonths), payMonths));
        }
    }
}

void KeptCells::keepFirst(QStringView code, QStringView dividend, QStringView payMonths) {
    code = code.trimmed();
    // A row without a code is no holding.
    if (code.isEmpty() || cellsOfCode_.contains(code))
        return;
    if (!givesPayMonths(payMonths))
        payMonths = {};
    const QStringView keptCode = texts_.keep(code);
    cellsOfCode_.insert(keptCode, {texts_.keep(dividend), texts_.keep(payMonths)});
    holdsPayMonths_ = holdsPayMonths_ || !payMonths.isEmpty();
}

KeptCells::Cells KeptCells::ofUtf8(std::string_view code, QString& units) const {
    return of(utf16Of(code, units));
}

}  // namespace imports
