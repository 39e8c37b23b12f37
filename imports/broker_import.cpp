#include "broker_import.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "code_page_932_fields.h"
#include "holdings/grid_columns.h"
#include "holdings/row_numbers.h"
#include "holdings_in_parallel.h"
#include "strict_fields.h"
#include "textio/code_page_932.h"
#include "textio/file_error.h"
#include "textio/file_reading.h"
#include "textio/parallel_work.h"
#include "textio/utf8_encoding.h"

namespace imports {

void takeBrokerFields(QStringView line, const BrokerColumns& columns, holdings::GridRow& row) {
    const std::array<std::pair<int, holdings::GridColumn>, 5> wanted = {{
        {columns.no, holdings::kColCode},
        {columns.name, holdings::kColName},
        {columns.kabusu, holdings::kColShares},
        {columns.tanka, holdings::kColUnitPrice},
        {columns.haitou, holdings::kColDividendPerShare},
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
                row[col] = strictFieldText(line, field, col == holdings::kColUnitPrice);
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
                          const KeptCells& kept,
                          const std::function<void(holdings::GridRow& row)>& onHolding,
                          qsizetype firstNumber) {
    qsizetype holdings = 0;
    textio::readTextLines(file, [&](qsizetype lineNumber, QStringView line) {
        // The header is never examined: fields are found by position only.
        if (lineNumber == 1)
            return;
        holdings::GridRow row;
        row[holdings::kColNumber] =
            holdings::rowNumberText(
                holdings::RowNumberCounter<char16_t>(static_cast<int>(firstNumber + holdings)))
                .toString();
        try {
            takeBrokerFields(line, columns, row);
        } catch (const textio::UserError& error) {
            throw BrokerLineError(error, lineNumber, line, holdings);
        }
        if (kept.holdsPayMonths())
            row[holdings::kColPayMonths] = kept.payMonthsOf(row[holdings::kColCode]).toString();
        ++holdings;
        onHolding(row);
    });
}

namespace {

// The positions to take, in the order of their columns, and how far into a line they go.
struct WantedFields {
    explicit WantedFields(const BrokerColumns& columns)
        : fields{{{columns.no, holdings::kColCode},
                  {columns.name, holdings::kColName},
                  {columns.kabusu, holdings::kColShares},
                  {columns.tanka, holdings::kColUnitPrice},
                  {columns.haitou, holdings::kColDividendPerShare}}} {
        for (const auto& [position, col] : fields)
            anyNegative = anyNegative || position < 0;
        byPosition = fields;
        std::stable_sort(byPosition.begin(), byPosition.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    std::array<std::pair<int, holdings::GridColumn>, 5> fields;
    // The same, the nearest to the line's start first: a line is read once, in order.
    std::array<std::pair<int, holdings::GridColumn>, 5> byPosition;
    bool anyNegative = false;
};

// Takes the holdings of code page 932 lines into rows of the holdings file, each on
// the line it becomes; one per thread, with room of its own.
class Utf8HoldingTaker {
public:
    Utf8HoldingTaker(const BrokerColumns& columns, const KeptCells& kept, qsizetype firstNumber,
                     int fields)
        : columns_(columns),
          wanted_(columns),
          kept_(kept),
          firstNumber_(firstNumber),
          fields_(fields) {}

    // The line numbered lineNumber, the (lineNumber - 1)th holding, appended to out;
    // returns whether it holds pay months. Throws BrokerLineError for a line without a
    // field at a position.
    bool take(std::string_view line, qsizetype lineNumber, std::string& out) {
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
                    field.doubledQuotes, col == holdings::kColUnitPrice, texts_[col], units_);
        }
        // Every line before it was a holding, but the header.
        const qsizetype holdingsBefore = lineNumber - 2;
        if (!complete) {
            // A line without a field at a position: the text way names it, exactly.
            const QString text = textio::decodeCodePage932(QByteArrayView(data, size));
            holdings::GridRow ignored;
            try {
                takeBrokerFields(text, columns_, ignored);
            } catch (const textio::UserError& error) {
                throw BrokerLineError(error, lineNumber, text, holdingsBefore);
            }
        }
        number_ = holdings::RowNumberCounter<char>(static_cast<int>(holdingsBefore + firstNumber_));
        row_.setCell(holdings::kColNumber, number_.text());
        for (const auto& [position, col] : wanted_.fields)
            row_.setCell(col, texts_[col]);
        if (kept_.holdsPayMonths())
            row_.setCell(holdings::kColPayMonths, payMonthsOf(texts_[holdings::kColCode]));
        holdings::Utf8HoldingsEncoder::appendLine(row_, out, fields_);
        return row_.holdsAddedColumns();
    }

private:
    // The pay months kept for a code, in UTF-8.
    std::string_view payMonthsOf(std::string_view code) {
        return holdings::utf8Of(kept_.ofUtf8(code, code_).payMonths, payMonths_);
    }

    const BrokerColumns& columns_;
    const WantedFields wanted_;
    const KeptCells& kept_;
    const qsizetype firstNumber_;  // of the export's first holding
    const int fields_;             // of each line
    holdings::Utf8Cells row_;
    holdings::RowNumberCounter<char> number_;
    std::array<std::string, holdings::kGridColumnCount> texts_;
    std::vector<char16_t> units_;
    QString code_;
    std::string payMonths_;
};

}  // namespace

std::optional<qsizetype> writeBrokerHoldingsUtf8(const textio::FileBytes& file,
                                                 const BrokerColumns& columns,
                                                 const KeptCells& kept,
                                                 holdings::Utf8HoldingsEncoder& encoder,
                                                 qsizetype firstNumber) {
    const int workers = textio::defaultWorkerCount();
    std::vector<Utf8HoldingTaker> takers(
        static_cast<std::size_t>(workers),
        Utf8HoldingTaker(columns, kept, firstNumber, encoder.lineFields()));
    qsizetype holdings = 0;
    const bool taken = forEachCodePage932Chunk(file, [&](std::span<const std::string_view> lines,
                                                         qsizetype firstLine) {
        // The header is never examined: fields are found by position only.
        if (firstLine == 1) {
            lines = lines.subspan(1);
            ++firstLine;
        }
        const auto count = static_cast<qsizetype>(lines.size());
        takeHoldingsInOrder(
            count, workers,
            [&](int worker, qsizetype i, std::string& out) {
                return takers[static_cast<std::size_t>(worker)].take(lines[i], firstLine + i, out);
            },
            encoder);
        holdings += count;
    });
    return taken ? std::optional<qsizetype>(holdings) : std::nullopt;
}

}  // namespace imports
