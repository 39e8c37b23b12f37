/*
 * Collects the dividend texts of a table by security code, from a grid or from UTF-8 file text,
 * and looks them up again. Both constructors hand their rows in order to keepFirst, which copies
 * code and dividend into blocks of characters, so the views in the hash point at those copies.
 */
#include "kept_dividends.h"

#include <algorithm>

namespace holdings {

namespace {

constexpr qsizetype kBlockUnits = 16 * 1024;

// A cell in UTF-16 in `units`, which is reused from cell to cell.
QStringView utf16Of(std::string_view cell, QString& units) {
    const bool ascii = std::all_of(cell.begin(), cell.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
        units = QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size()));
        return units;
    }
    // ASCII takes one UTF-16 unit per byte, so the byte count is the exact length.
    units.resize(static_cast<qsizetype>(cell.size()));
    char16_t* out = reinterpret_cast<char16_t*>(units.data());
    for (const char c : cell)
        *out++ = static_cast<unsigned char>(c);
    return units;
}

}  // namespace

KeptDividends::KeptDividends(const HoldingsGrid& grid) {
    for (int row = 1; row < grid.RowCount(); ++row)
        keepFirst(grid.Cells(kColCode, row), grid.Cells(kColDividendPerShare, row));
}

KeptDividends::KeptDividends(const Utf8HoldingsText& file) {
    Utf8Cells cells;
    // One buffer each, since both views must be valid at once when keepFirst is called.
    QString code;
    QString dividend;
    for (int line = 1; line < file.lineCount(); ++line) {
        cells.read(file.line(line), kColDividendPerShare + 1);
        keepFirst(utf16Of(cells.cell(kColCode), code),
                  utf16Of(cells.cell(kColDividendPerShare), dividend));
    }
}

void KeptDividends::keepFirst(QStringView code, QStringView dividend) {
    code = code.trimmed();
    // A row without a code is no holding.
    if (code.isEmpty() || dividendOfCode_.contains(code))
        return;
    // The key is the trimmed code, which is why dividendOf trims as well.
    const QStringView keptCode = keep(code);
    dividendOfCode_.insert(keptCode, keep(dividend));
}

QStringView KeptDividends::keep(QStringView text) {
    const qsizetype size = text.size();
    if (size == 0)
        return {};
    if (size > roomInLastBlock_) {
        // A text longer than a block gets a block of exactly its size. Otherwise, with 100 units
        // left and a text of 300, a block of 16384 is begun and 16084 units remain.
        const qsizetype units = std::max(kBlockUnits, size);
        blocks_.push_back(
            std::make_unique_for_overwrite<char16_t[]>(static_cast<std::size_t>(units)));
        free_ = blocks_.back().get();
        roomInLastBlock_ = units;
    }
    char16_t* const at = free_;
    std::copy_n(text.utf16(), size, at);
    free_ += size;
    roomInLastBlock_ -= size;
    return {at, size};
}

QStringView KeptDividends::dividendOf(QStringView code) const {
    return dividendOfCode_.value(code.trimmed());
}

}  // namespace holdings
