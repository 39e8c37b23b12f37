#include "broker_import.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "code_page_932_fields.h"
#include "column_captions.h"
#include "comma_text.h"
#include "grid_columns.h"
#include "holdings_found.h"
#include "holdings_in_parallel.h"
#include "row_numbers.h"
#include "sectioned_export.h"
#include "strict_fields.h"
#include "textio/code_page_932.h"
#include "textio/file_error.h"
#include "textio/file_reading.h"
#include "textio/parallel_work.h"

namespace holdings {

void takeBrokerFields(QStringView line, const BrokerColumns& columns, GridRow& row) {
    const std::array<std::pair<int, GridColumn>, 5> wanted = {{
        {columns.no, kColCode},
        {columns.name, kColName},
        {columns.kabusu, kColShares},
        {columns.tanka, kColUnitPrice},
        {columns.haitou, kColDividendPerShare},
    }};
    qsizetype last = -1;
    bool anyNegative = false;
    for (const auto& [position, col] : wanted) {
        last = std::max<qsizetype>(last, position);
        anyNegative = anyNegative || position < 0;
    }

    StrictFieldReader reader = fieldReaderOf(line);
    FieldSpan field;
    qsizetype index = 0;
    while (index <= last && reader.next(field)) {
        for (const auto& [position, col] : wanted)
            if (position == index)
                row[col] = strictFieldText(line, field, col == kColUnitPrice);
        ++index;
    }
    if (!anyNegative && index > last)
        return;

    // The message names the line's highest position, so the rest of it is counted.
    while (reader.next(field))
        ++index;
    for (const auto& [position, col] : wanted)
        if (position < 0 || position >= index)
            throw textio::UserError(listIndexMessage(position, index));
}

void forEachBrokerHolding(const textio::FileBytes& file, const BrokerColumns& columns,
                          const std::function<void(GridRow& row)>& onHolding) {
    qsizetype holdings = 0;
    textio::readTextLines(file, [&](qsizetype lineNumber, QStringView line) {
        // The header is never examined: fields are found by position only.
        if (lineNumber == 1)
            return;
        GridRow row;
        row[kColNumber] = rowNumberText(RowNumberCounter<char16_t>(holdings + 1)).toString();
        try {
            takeBrokerFields(line, columns, row);
        } catch (const textio::UserError& error) {
            throw BrokerLineError(error, lineNumber, line, holdings);
        }
        ++holdings;
        onHolding(row);
    });
}

namespace {

// The positions to take, in the order of their columns, and how far into a line they go.
struct WantedFields {
    explicit WantedFields(const BrokerColumns& columns)
        : fields{{{columns.no, kColCode},
                  {columns.name, kColName},
                  {columns.kabusu, kColShares},
                  {columns.tanka, kColUnitPrice},
                  {columns.haitou, kColDividendPerShare}}} {
        for (const auto& [position, col] : fields)
            anyNegative = anyNegative || position < 0;
        byPosition = fields;
        std::stable_sort(byPosition.begin(), byPosition.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    std::array<std::pair<int, GridColumn>, 5> fields;
    // The same, the nearest to the line's start first: a line is read once, in order.
    std::array<std::pair<int, GridColumn>, 5> byPosition;
    bool anyNegative = false;
};

// Takes the holdings of code page 932 lines into rows of the holdings file, each on
// the line it becomes; one per thread, with room of its own.
class Utf8HoldingTaker {
public:
    explicit Utf8HoldingTaker(const BrokerColumns& columns) : columns_(columns), wanted_(columns) {}

    // The line numbered lineNumber, the (lineNumber - 1)th holding, appended to out.
    // Throws BrokerLineError for a line without a field at a position.
    void take(std::string_view line, qsizetype lineNumber, std::string& out) {
        const char* const data = line.data();
        const qsizetype size = static_cast<qsizetype>(line.size());
        StrictFieldReader<char> reader(data, size);
        FieldSpan field;
        qsizetype index = 0;  // of the next field
        bool complete = !wanted_.anyNegative;
        for (const auto& [position, col] : wanted_.byPosition) {
            if (!complete)
                break;
            if (position >= index) {
                index += reader.skipFields(position - index);
                complete = index == position && reader.next(field);
                ++index;
            }
            if (complete)
                appendCodePage932FieldUtf8(
                    std::string_view(data + field.begin,
                                     static_cast<std::size_t>(field.end - field.begin)),
                    field.doubledQuotes, col == kColUnitPrice, texts_[col], units_);
        }
        // Every line before it was a holding, but the header.
        const qsizetype holdingsBefore = lineNumber - 2;
        if (!complete) {
            // A line without a field at a position: the text way names it, exactly.
            const QString text = textio::decodeCodePage932(QByteArrayView(data, size));
            GridRow ignored;
            try {
                takeBrokerFields(text, columns_, ignored);
            } catch (const textio::UserError& error) {
                throw BrokerLineError(error, lineNumber, text, holdingsBefore);
            }
        }
        number_ = RowNumberCounter<char>(static_cast<int>(holdingsBefore + 1));
        row_.setCell(kColNumber, number_.text());
        for (const auto& [position, col] : wanted_.fields)
            row_.setCell(col, texts_[col]);
        Utf8HoldingsEncoder::appendLine(row_, out);
    }

private:
    const BrokerColumns& columns_;
    const WantedFields wanted_;
    Utf8Cells row_;
    RowNumberCounter<char> number_;
    std::array<std::string, kGridColumnCount> texts_;
    std::vector<char16_t> units_;
};

}  // namespace

std::optional<qsizetype> writeBrokerHoldingsUtf8(const textio::FileBytes& file,
                                                 const BrokerColumns& columns,
                                                 Utf8HoldingsEncoder& encoder) {
    const int workers = textio::defaultWorkerCount();
    std::vector<Utf8HoldingTaker> takers(static_cast<std::size_t>(workers),
                                         Utf8HoldingTaker(columns));
    qsizetype holdings = 0;
    const bool taken = forEachCodePage932Chunk(
        file, [&](std::span<const std::string_view> lines, qsizetype firstNumber) {
            // The header is never examined: fields are found by position only.
            if (firstNumber == 1) {
                lines = lines.subspan(1);
                ++firstNumber;
            }
            const auto count = static_cast<qsizetype>(lines.size());
            takeHoldingsInOrder(
                count, workers,
                [&](int worker, qsizetype i, std::string& out) {
                    takers[static_cast<std::size_t>(worker)].take(lines[i], firstNumber + i, out);
                },
                encoder);
            holdings += count;
        });
    return taken ? std::optional<qsizetype>(holdings) : std::nullopt;
}

qsizetype writeExportHoldings(const textio::FileBytes& file, ExportLayout layout,
                              const BrokerColumns& columns, const KeptDividends& kept,
                              Utf8HoldingsEncoder& encoder) {
    const std::optional<qsizetype> asBytes =
        layout == ExportLayout::Positional
            ? writeBrokerHoldingsUtf8(file, columns, encoder)
            : writeSectionedHoldingsUtf8(file, layout, kept, encoder);
    if (asBytes)
        return *asBytes;
    Utf8Cells cells;
    qsizetype holdings = 0;
    const auto appendRow = [&](GridRow& row) {
        cells.assign(row);
        encoder.appendRow(cells);
        ++holdings;
    };
    if (layout == ExportLayout::Positional)
        forEachBrokerHolding(file, columns, appendRow);
    else
        forEachSectionedHolding(file, layout, kept, appendRow);
    return holdings;
}

BrokerImportResult importBrokerExport(HoldingsGrid& grid, const QString& path,
                                      const BrokerColumns& columns,
                                      std::vector<PackedRow>* replaced) {
    std::vector<PackedRow> staged;
    BrokerImportResult result;
    const auto stage = [&staged](GridRow& row) { staged.emplace_back(row); };
    const textio::FileBytes file(path);
    const ExportLayout layout = readExportLayout(file);
    try {
        if (layout == ExportLayout::Positional)
            forEachBrokerHolding(file, columns, stage);
        else
            forEachSectionedHolding(file, layout, KeptDividends(grid), stage);
    } catch (const BrokerLineError& error) {
        // A trailer (a total line, an empty last line) must not cost the holdings above
        // it; a file whose very first holding is unreadable is no export to take.
        if (staged.empty())
            throw;
        result.unreadLine = error;
    }
    requireHoldingsFound(path, layout, static_cast<qsizetype>(staged.size()), EmptyTable::Undoable);

    // Only now is the grid touched. What can fail for want of memory comes first, and
    // fails before anything has changed: room for the rows replaced, a copy of row 0
    // (the captions go into it), and the room exchangeRows makes.
    result.holdings = static_cast<int>(staged.size());
    const int oldRowCount = grid.RowCount();
    std::vector<PackedRow> before;
    if (replaced) {
        before.reserve(static_cast<std::size_t>(oldRowCount));
        before.push_back(grid.Rows(0));
    }
    grid.exchangeRows(1, staged);
    if (replaced) {
        const int exchanged = std::min(result.holdings + 1, oldRowCount) - 1;
        std::move(staged.begin(), staged.begin() + exchanged, std::back_inserter(before));
        grid.moveRowsOut(result.holdings + 1, oldRowCount, before);
        *replaced = std::move(before);
    } else {
        grid.clearRows(result.holdings + 1, oldRowCount);
    }
    writeColumnCaptions(grid);
    grid.setRowCount(result.holdings + 1);
    return result;
}

}  // namespace holdings
