#include "kept_dividends.h"

#include <algorithm>
#include <vector>

#include "textio/parallel_work.h"
#include "textio/utf8_encoding.h"

namespace imports {

namespace {

// A cell in UTF-16 in `units`, which is reused from cell to cell.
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

}  // namespace

KeptDividends::KeptDividends(const holdings::HoldingsGrid& grid) {
    for (int row = 1; row < grid.RowCount(); ++row)
        keepFirst(grid.Cells(holdings::kColCode, row),
                  grid.Cells(holdings::kColDividendPerShare, row));
}

KeptDividends::KeptDividends(const holdings::Utf8HoldingsText& file) {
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
    for (const std::vector<int>& part : firstLines) {
        for (const int line : part) {
            cells.read(file.line(line), holdings::kColDividendPerShare + 1);
            keepFirst(utf16Of(cells.cell(holdings::kColCode), code),
                      utf16Of(cells.cell(holdings::kColDividendPerShare), dividend));
        }
    }
}

void KeptDividends::keepFirst(QStringView code, QStringView dividend) {
    code = code.trimmed();
    // A row without a code is no holding.
    if (code.isEmpty() || dividendOfCode_.contains(code))
        return;
    const QStringView keptCode = texts_.keep(code);
    dividendOfCode_.insert(keptCode, texts_.keep(dividend));
}

QStringView KeptDividends::dividendOf(QStringView code) const {
    return dividendOfCode_.value(code.trimmed());
}

}  // namespace imports
