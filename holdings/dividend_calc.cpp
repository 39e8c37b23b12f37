#include "dividend_calc.h"

#include <QVarLengthArray>
#include <optional>
#include <string>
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

textio::UserError failure(QStringView perShare) {
    return textio::UserError(kFailurePrefix + perShare.toString(), {},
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

// The first pass over one row, on its three number cells (the dividend per share
// trimmed). The expected dividend is known once the shares read; the yield once the
// price reads too.
struct RowValues {
    bool complete = false;           // every cell read: both values are known
    std::optional<double> expected;  // dividend per share x shares
    double yield = 0;                // dividend per share / price x 100
};

RowValues rowValues(QStringView perShareText, QStringView sharesText, QStringView priceText,
                    const decimal::NumberFormat& format) {
    RowValues values;
    const std::optional<double> perShare = decimal::ParseDecimal(perShareText, format);
    if (!perShare)
        return values;
    const std::optional<double> shares = decimal::ParseDecimal(sharesText, format);
    if (!shares)
        return values;
    values.expected = product(*perShare, *shares);
    const std::optional<double> price = parseWithoutCommas(priceText, format);
    if (!price)
        return values;
    values.yield = percentOf(*perShare, *price);
    values.complete = true;
    return values;
}

// The total adds the expected dividends as written, after their rounding to 15
// digits, and the shares divide those same values: each is read back from the text
// written for it. A text that cannot be read back is reported only once every row is
// calculated, naming the first such row.
class Total {
public:
    explicit Total(int rows) { readBack_.reserve(rows > 0 ? rows : 0); }

    void add(int row, std::optional<double> readBack) {
        if (unreadableRow_ != 0)
            return;
        if (!readBack) {
            unreadableRow_ = row;
            return;
        }
        readBack_.push_back(*readBack);
        total_ = sum(total_, *readBack);
    }
    // The first row whose expected dividend could not be read back, or 0.
    int unreadableRow() const { return unreadableRow_; }

    decimal::DecimalText shareOfTotal(int row, const decimal::NumberFormat& format) const {
        return decimal::formatDecimalFixedText(percentOf(readBack_[row - 1], total_), 1, format);
    }
    QString caption(const decimal::NumberFormat& format) const {
        return kTotalPrefix + decimal::FormatDecimalGrouped(total_, format);
    }

private:
    std::vector<double> readBack_;
    double total_ = +0.0;
    int unreadableRow_ = 0;
};

}  // namespace

QString calculateDividends(HoldingsGrid& grid, const decimal::NumberFormat& format) {
    const int rowCount = grid.RowCount();
    Total total(rowCount - 1);
    for (int r = 1; r < rowCount; ++r) {
        grid.prefetchRow(r + HoldingsGrid::kPrefetchAhead);
        const QStringView perShareText = grid.Cells(kColDividendPerShare, r);
        if (const QStringView trimmed = decimal::trimText(perShareText);
            trimmed.size() != perShareText.size())
            grid.setCells(kColDividendPerShare, r, trimmed);
        const RowValues values =
            rowValues(grid.Cells(kColDividendPerShare, r), grid.Cells(kColShares, r),
                      grid.Cells(kColUnitPrice, r), format);
        std::optional<decimal::GeneralText> expected;
        if (values.expected) {
            expected = decimal::formatDecimalGeneralReadBack(*values.expected, format);
            grid.setCells(kColExpectedDividend, r, expected->text.view());
        }
        if (!values.complete)
            throw failure(grid.Cells(kColDividendPerShare, r));
        grid.setCells(kColYield, r,
                      decimal::formatDecimalFixedText(values.yield, 2, format).view());
        total.add(r, expected->readBack);
    }
    if (const int r = total.unreadableRow())
        throw failure(grid.Cells(kColDividendPerShare, r));

    for (int r = 1; r < rowCount; ++r) {
        grid.prefetchRow(r + HoldingsGrid::kPrefetchAhead);
        grid.setCells(kColShareOfTotal, r, total.shareOfTotal(r, format).view());
    }
    return total.caption(format);
}

QString calculateDividends(const Utf8HoldingsText& file, const decimal::NumberFormat& format,
                           const std::function<void(const Utf8Cells& row)>& onRow) {
    // The table a load gives has a row for every line, and one empty row for none.
    const int rowCount = std::max(file.lineCount(), 1);
    const auto lineOf = [&file](int r) { return r < file.lineCount() ? file.line(r) : ""; };
    Utf8Cells cells;
    QVarLengthArray<char16_t, 64> perShare, shares, price;
    const auto trimmedPerShare = [&](const Utf8Cells& row) {
        // Only ASCII code units are trimmed, so trimming the bytes trims the text.
        std::string_view text = row.cell(kColDividendPerShare);
        while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
            text.remove_prefix(1);
        while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
            text.remove_suffix(1);
        return text;
    };

    // First every row's values and the total; nothing is written before they are known.
    // The expected dividends are kept as written, one after another, as the total needs
    // their text anyway.
    std::string expectedTexts, expectedText;
    std::vector<std::size_t> expectedEnds(static_cast<std::size_t>(rowCount));
    std::vector<double> yields(static_cast<std::size_t>(rowCount));
    Total total(rowCount - 1);
    for (int r = 1; r < rowCount; ++r) {
        cells.read(lineOf(r));
        const QStringView perShareText = utf16Of(trimmedPerShare(cells), perShare);
        const RowValues row = rowValues(perShareText, utf16Of(cells.cell(kColShares), shares),
                                        utf16Of(cells.cell(kColUnitPrice), price), format);
        if (!row.complete)
            throw failure(perShareText);
        const decimal::GeneralText expected =
            decimal::formatDecimalGeneralReadBack(*row.expected, format);
        total.add(r, expected.readBack);
        expectedTexts += utf8Of(expected.text.view(), expectedText);
        expectedEnds[r] = expectedTexts.size();
        yields[r] = row.yield;
    }
    if (const int r = total.unreadableRow()) {
        cells.read(lineOf(r));
        throw failure(utf16Of(trimmedPerShare(cells), perShare));
    }

    const std::string_view allExpected(expectedTexts);
    std::string yieldText, shareText;
    for (int r = 0; r < rowCount; ++r) {
        cells.read(lineOf(r));
        if (r > 0) {
            cells.setCell(kColDividendPerShare, trimmedPerShare(cells));
            cells.setCell(
                kColExpectedDividend,
                allExpected.substr(expectedEnds[r - 1], expectedEnds[r] - expectedEnds[r - 1]));
            cells.setCell(
                kColYield,
                utf8Of(decimal::formatDecimalFixedText(yields[r], 2, format).view(), yieldText));
            cells.setCell(kColShareOfTotal,
                          utf8Of(total.shareOfTotal(r, format).view(), shareText));
        }
        onRow(cells);
    }
    return total.caption(format);
}

}  // namespace holdings
