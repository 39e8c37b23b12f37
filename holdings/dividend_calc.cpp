#include "dividend_calc.h"

#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <atomic>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "column_captions.h"
#include "decimal/decimal_format.h"
#include "decimal/decimal_parse.h"
#include "decimal/text_trim.h"
#include "dividend_arithmetic.h"
#include "grid_columns.h"
#include "holdings_file.h"
#include "textio/large_array.h"
#include "textio/parallel_work.h"
#include "textio/user_error.h"
#include "textio/utf8_encoding.h"

namespace holdings {

namespace {

const QString kFailurePrefix = QStringLiteral("空白行もしくは数字以外を取り除いてください:");

// A cell's code units as a standard view: UTF-16 for the table, UTF-8 for the file.
std::u16string_view unitsOf(QStringView text) {
    return {text.utf16(), static_cast<std::size_t>(text.size())};
}
std::string_view unitsOf(std::string_view text) {
    return text;
}

// The price may carry thousands separators; the cell keeps them, only the parsed
// copy loses them. The copy stays on the stack for every ordinary price.
template <typename Text>
std::optional<double> parseWithoutCommas(Text text, const decimal::NumberFormat& format) {
    const auto units = unitsOf(text);
    using Char = typename decltype(units)::value_type;
    if (units.find(Char(',')) == units.npos)
        return decimal::ParseDecimal(units, format);
    QVarLengthArray<Char, 64> digits;
    for (Char c : units) {
        if (c != Char(','))
            digits.append(c);
    }
    return decimal::ParseDecimal(std::basic_string_view<Char>(digits.data(), digits.size()),
                                 format);
}

// The first pass over one row, on its three number cells (the dividend per share
// trimmed). The expected dividend is known once the shares read; the yield once the
// price reads too.
struct RowValues {
    bool complete = false;           // every cell read: both values are known
    std::optional<double> expected;  // dividend per share x shares
    double yield = 0;                // dividend per share / price x 100
    GridColumn unread = kColNumber;  // the cell that did not read, unless complete
};

// Text is a QStringView or the std::string_view of UTF-8 text.
template <typename Text>
RowValues rowValues(Text perShareText, Text sharesText, Text priceText,
                    const decimal::NumberFormat& format) {
    RowValues values;
    values.unread = kColDividendPerShare;
    const std::optional<double> perShare = decimal::ParseDecimal(perShareText, format);
    if (!perShare)
        return values;
    values.unread = kColShares;
    const std::optional<double> shares = decimal::ParseDecimal(sharesText, format);
    if (!shares)
        return values;
    values.expected = product(*perShare, *shares);
    values.unread = kColUnitPrice;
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
    // The total of readBacks[1..rowCount-1], the values read back row by row, unless a
    // row's could not be read back (firstUnreadableRow, or 0 for none). The values stay
    // with their owner, who keeps them while the total is used.
    Total(const double* readBacks, int rowCount, int firstUnreadableRow)
        : readBacks_(readBacks), unreadableRow_(firstUnreadableRow) {
        if (unreadableRow_ != 0)
            return;
        for (int r = 1; r < rowCount; ++r)
            total_ = sum(total_, readBacks_[r]);
    }
    // The first row whose expected dividend could not be read back, or 0.
    int unreadableRow() const { return unreadableRow_; }

    decimal::DecimalText shareOfTotal(int row, const decimal::NumberFormat& format) const {
        return decimal::formatDecimalFixedText(percentOf(readBacks_[row], total_), 1, format);
    }
    QString caption(const decimal::NumberFormat& format) const {
        return totalCaption(total_, format);
    }

private:
    const double* readBacks_;
    double total_ = +0.0;
    int unreadableRow_ = 0;
};

// Rows are calculated on every processor, in parts of the table (the first pass) and
// then in blocks of this many rows (the second).
constexpr qsizetype kRowsPerBlock = 4096;

void appendText(std::string& to, QStringView text, std::string& scratch) {
    to += utf8Of(text, scratch);
}
void appendText(std::u16string& to, QStringView text, std::string&) {
    to.append(text.utf16(), static_cast<std::size_t>(text.size()));
}

// What the first pass learns of the rows of a table: each row's expected dividend as
// written (in UTF-8 or UTF-16, as Char says), the value read back from it and the
// yield. The rows are calculated in parts at once; each part keeps its expected texts
// one after another, as the total needs their text anyway. The arrays are filled by the
// parts, so no one thread takes in all their memory first.
template <typename Char>
class FirstPass {
public:
    using View = std::basic_string_view<Char>;

    explicit FirstPass(int rowCount)
        : expectedEnds_(textio::makeLargeArray<std::size_t>(rowCount)),
          readBacks_(textio::makeLargeArray<double>(rowCount)),
          yields_(textio::makeLargeArray<double>(rowCount)) {}

    // Calculates the data rows, [1, rowCount), on every processor for a large table, each
    // part up to its first row that is not all numbers. newReader() gives each part a
    // function of its own that reads a row's values: read(row) -> RowValues.
    template <typename NewReader>
    void calculate(int rowCount, const decimal::NumberFormat& format, const NewReader& newReader) {
        const qsizetype dataRows = rowCount - 1;
        const int parts = textio::workerCountFor(dataRows, kRowsPerBlock);
        parts_.resize(static_cast<std::size_t>(parts));
        textio::forEachRangeInParallel(dataRows, parts, [&](int p, qsizetype from, qsizetype to) {
            Part& part = parts_[p];
            part.begin = static_cast<int>(from) + 1;
            part.end = static_cast<int>(to) + 1;
            calculatePart(newReader(), format, part);
        });
    }

    // The first row that is not all numbers, or 0.
    int failedRow() const {
        const Part* part = failedPart();
        return part ? part->failedRow : 0;
    }
    // Whether the expected dividend of the failed row is known: its shares read.
    bool failedRowHasExpected() const {
        const Part* part = failedPart();
        return part && part->failedRowHasExpected;
    }
    // The cell of the failed row that did not read.
    GridColumn failedColumn() const {
        const Part* part = failedPart();
        return part ? part->failedColumn : kColNumber;
    }
    // The values read back from the expected dividends, indexed by row, and the first
    // row whose text read back as no number (0 for none). REQUIRES: failedRow() == 0.
    const double* readBacks() const { return readBacks_.get(); }
    int firstUnreadableRow() const {
        for (const Part& part : parts_) {
            if (part.firstUnreadableRow != 0)
                return part.firstUnreadableRow;
        }
        return 0;
    }
    double yield(int r) const { return yields_[r]; }
    // REQUIRES: row r was calculated, or failed with its expected dividend known.
    View expectedText(int r) const {
        const Part& part = partOf(r);
        const std::size_t begin = r == part.begin ? 0 : expectedEnds_[r - 1];
        return View(part.texts).substr(begin, expectedEnds_[r] - begin);
    }

private:
    struct Part {
        int begin = 1, end = 1;
        std::basic_string<Char> texts;
        int failedRow = 0;
        bool failedRowHasExpected = false;
        GridColumn failedColumn = kColNumber;
        int firstUnreadableRow = 0;  // whose expected text reads back as no number
    };

    template <typename Reader>
    void calculatePart(Reader read, const decimal::NumberFormat& format, Part& part) {
        std::string scratch;
        part.texts.reserve(static_cast<std::size_t>(part.end - part.begin) * 16);
        textio::adviseLargePages(part.texts.data(), part.texts.capacity() * sizeof(Char));
        for (int r = part.begin; r < part.end; ++r) {
            const RowValues row = read(r);
            std::optional<decimal::GeneralText> expected;
            if (row.expected) {
                expected = decimal::formatDecimalGeneralReadBack(*row.expected, format);
                appendText(part.texts, expected->text.view(), scratch);
                expectedEnds_[r] = part.texts.size();
            }
            if (!row.complete) {
                part.failedRow = r;
                part.failedRowHasExpected = expected.has_value();
                part.failedColumn = row.unread;
                return;
            }
            if (expected->readBack)
                readBacks_[r] = *expected->readBack;
            else if (part.firstUnreadableRow == 0)
                part.firstUnreadableRow = r;
            yields_[r] = row.yield;
        }
    }

    const Part* failedPart() const {
        for (const Part& part : parts_) {
            if (part.failedRow != 0)
                return &part;
        }
        return nullptr;
    }
    const Part& partOf(int r) const {
        for (const Part& part : parts_) {
            if (r < part.end)
                return part;
        }
        return parts_.back();
    }

    std::vector<Part> parts_;
    textio::LargeArray<std::size_t> expectedEnds_;
    textio::LargeArray<double> readBacks_;
    textio::LargeArray<double> yields_;
};

// The columns a calculation writes, side by side.
constexpr GridColumn kWrittenColumns[] = {kColDividendPerShare, kColExpectedDividend, kColYield,
                                          kColShareOfTotal};
static_assert(kColShareOfTotal - kColDividendPerShare == std::size(kWrittenColumns) - 1);

// Writes what the first pass found into rows [1, end) of the grid, each row at once:
// the trimmed dividend per share, the expected dividend and the yield, and the share of
// the total when the total is given. Row `failedRow`, when not 0, is the last, and
// takes the trimmed dividend per share and its expected dividend if known only. Cells
// that change are told to the log first.
class GridWriter {
public:
    GridWriter(const FirstPass<char16_t>& pass, const Total* total,
               const decimal::NumberFormat& format, CellChangeLog* log)
        : pass_(pass), total_(total), format_(format), log_(log) {}

    void write(HoldingsGrid& grid, int end, int failedRow) {
        const int parts = textio::workerCountFor(end - 1, kRowsPerBlock);
        if (log_)
            log_->beginParts(parts, ((end - 1) / parts + 1) * std::ssize(kWrittenColumns));
        grid.rewriteRows(1, end, parts, [&](int part, int firstRow, std::span<PackedRow> rows) {
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (i + HoldingsGrid::kPrefetchAhead < rows.size())
                    rows[i + HoldingsGrid::kPrefetchAhead].prefetch();
                const int r = firstRow + static_cast<int>(i);
                writeRow(rows[i], part, r, r == failedRow);
            }
        });
    }

private:
    void writeRow(PackedRow& row, int part, int r, bool failed) {
        const QStringView perShare = row.cell(kColDividendPerShare);
        std::array<QStringView, std::size(kWrittenColumns)> texts;
        int count = 1;
        texts[0] = decimal::trimText(perShare);  // into kWrittenColumns[0], and so on
        decimal::DecimalText yield, share;
        if (!failed || pass_.failedRowHasExpected())
            texts[count++] = pass_.expectedText(r);
        if (!failed) {
            yield = decimal::formatDecimalFixedText(pass_.yield(r), 2, format_);
            texts[count++] = yield.view();
            if (total_) {
                share = total_->shareOfTotal(r, format_);
                texts[count++] = share.view();
            }
        }
        // Texts that stay as they are are not written: the dividend per share, untrimmed,
        // is a view of the row itself, and would make the row copy itself.
        int first = 0;
        while (first < count && row.cell(kWrittenColumns[first]) == texts[first])
            ++first;
        if (first == count)
            return;
        if (log_) {
            for (int i = first; i < count; ++i) {
                const GridColumn col = kWrittenColumns[i];
                if (row.cell(col) != texts[i])
                    log_->changed(part, r, col, row.cell(col));
            }
        }
        row.setCells(kWrittenColumns[first],
                     std::span<const QStringView>(texts).subspan(first, count - first));
    }

    const FirstPass<char16_t>& pass_;
    const Total* total_;
    const decimal::NumberFormat& format_;
    CellChangeLog* log_;
};

// The dividend per share as the calculation leaves it. Only ASCII code units are
// trimmed, so trimming the bytes trims the text.
std::string_view trimmedPerShare(const Utf8Cells& row) {
    std::string_view text = row.cell(kColDividendPerShare);
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

}  // namespace

CalculationError::CalculationError(QStringView perShare, int row, GridColumn column)
    : textio::UserError(kFailurePrefix + perShare.toString(),
                        QStringLiteral("行 ") + QString::number(row), Shown::AsMessage),
      row_(row),
      column_(column) {}

QString calculateDividends(HoldingsGrid& grid, const decimal::NumberFormat& format,
                           CellChangeLog* log) {
    const int rowCount = grid.RowCount();
    FirstPass<char16_t> pass(rowCount);
    pass.calculate(rowCount, format, [&grid, &format] {
        return [&grid, &format](int r) {
            grid.prefetchRow(r + HoldingsGrid::kPrefetchAhead);
            return rowValues(decimal::trimText(grid.Cells(kColDividendPerShare, r)),
                             grid.Cells(kColShares, r), grid.Cells(kColUnitPrice, r), format);
        };
    });
    // The rows up to a failing one are written as far as they were calculated.
    if (const int r = pass.failedRow()) {
        GridWriter(pass, nullptr, format, log).write(grid, r + 1, r);
        throw CalculationError(grid.Cells(kColDividendPerShare, r), r, pass.failedColumn());
    }
    const Total total(pass.readBacks(), rowCount, pass.firstUnreadableRow());
    const int unreadableRow = total.unreadableRow();
    GridWriter(pass, unreadableRow ? nullptr : &total, format, log).write(grid, rowCount, 0);
    if (unreadableRow)
        throw CalculationError(grid.Cells(kColDividendPerShare, unreadableRow), unreadableRow,
                               kColExpectedDividend);
    return total.caption(format);
}

QString calculateDividends(const Utf8HoldingsText& file, const decimal::NumberFormat& format,
                           Utf8HoldingsEncoder& encoder) {
    // The table a load gives has a row for every line, and one empty row for none.
    const int rowCount = std::max(file.lineCount(), 1);
    const auto lineOf = [&file](int r) { return r < file.lineCount() ? file.line(r) : ""; };
    const auto failureAt = [&](int row, GridColumn column) {
        Utf8Cells cells;
        cells.read(lineOf(row));
        const std::string_view perShare = trimmedPerShare(cells);
        return CalculationError(textio::fromUtf8Text(perShare), row, column);
    };

    // First every row's values and the total; nothing is written before they are known.
    // The rows are read whole, which tells how many fields the lines take.
    std::atomic<bool> added = false;
    FirstPass<char> pass(rowCount);
    pass.calculate(rowCount, format, [&file, &format, &added] {
        return [&file, &format, &added, cells = Utf8Cells()](int r) mutable {
            cells.read(file.line(r));
            if (cells.holdsAddedColumns())
                added.store(true, std::memory_order_relaxed);
            return rowValues(trimmedPerShare(cells), cells.cell(kColShares),
                             cells.cell(kColUnitPrice), format);
        };
    });
    if (const int r = pass.failedRow())
        throw failureAt(r, pass.failedColumn());
    const Total total(pass.readBacks(), rowCount, pass.firstUnreadableRow());
    if (const int r = total.unreadableRow())
        throw failureAt(r, kColExpectedDividend);
    // A table of one row has no fixed row, and that row decides alone.
    if (file.lineCount() == 1)
        added = fileFieldCountOf(file) > kBasicFieldCount;
    const int fields = added ? kGridColumnCount : kBasicFieldCount;
    const bool captions = added && file.lineCount() > 1;

    struct Scratch {
        Utf8Cells cells;
        std::string yieldText, shareText;
    };
    const int workers = textio::workerCountFor(rowCount, kRowsPerBlock);
    std::vector<Scratch> scratch(static_cast<std::size_t>(workers));
    textio::writeInOrder(
        rowCount, kRowsPerBlock, workers,
        [&](int worker, qsizetype begin, qsizetype end, std::string& out) {
            Scratch& s = scratch[static_cast<std::size_t>(worker)];
            for (int r = static_cast<int>(begin); r < end; ++r) {
                s.cells.read(lineOf(r));
                if (r == 0 && captions)
                    addAddedCaptions(s.cells);
                if (r > 0) {
                    s.cells.setCell(kColDividendPerShare, trimmedPerShare(s.cells));
                    s.cells.setCell(kColExpectedDividend, pass.expectedText(r));
                    s.cells.setCell(
                        kColYield,
                        utf8Of(decimal::formatDecimalFixedText(pass.yield(r), 2, format).view(),
                               s.yieldText));
                    s.cells.setCell(kColShareOfTotal,
                                    utf8Of(total.shareOfTotal(r, format).view(), s.shareText));
                }
                Utf8HoldingsEncoder::appendLine(s.cells, out, fields);
            }
        },
        [&encoder](std::string_view lines) { encoder.appendLines(lines); });
    return total.caption(format);
}

}  // namespace holdings
