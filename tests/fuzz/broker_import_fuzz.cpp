// The broker import on any file: the grid holds exactly the holdings of the lines before
// the first bad one (all of them when there is none), and that line's message comes with
// it; a text that cannot be decoded, or a bad first holding, leaves the grid as it was.
#include <QStringList>
#include <functional>
#include <optional>
#include <string>

#include "fuzz_support.h"
#include "holdings/broker_import.h"
#include "holdings/column_captions.h"
#include "textio/file_error.h"
#include "textio/line_splitting.h"
#include "textio/text_decoding.h"

namespace {

constexpr int kFilledRows = 9;  // rows 7 and 8 hidden

holdings::HoldingsGrid filledGrid() {
    holdings::HoldingsGrid grid;
    grid.setRowCount(7);
    for (int row = 0; row < kFilledRows; ++row)
        for (holdings::GridColumn col : holdings::kGridColumns)
            grid.setCells(col, row, QStringLiteral("r%1c%2").arg(row).arg(col));
    grid.setSelection({2, 3, 4, 5});
    return grid;
}

struct Outcome {
    std::optional<holdings::HoldingsGrid> grid;  // the expected grid, when the table changes
    QString message;                             // of the failure, if any
    QString detail;
};

// What the import must do, worked out from the whole file decoded at once and the take
// of one line, which the strict split target checks on its own.
Outcome expectedOutcome(const holdings::HoldingsGrid& before, QByteArrayView bytes,
                        const holdings::BrokerColumns& columns) {
    QString text;
    try {
        text = textio::decodeText(bytes);
    } catch (const textio::UserError& error) {
        return {std::nullopt, error.message(), error.detail()};
    }
    holdings::HoldingsGrid grid = before;
    int holdingCount = 0;
    std::optional<Outcome> failure;
    qsizetype lineNumber = 0;
    textio::forEachLine(text, [&](QStringView line) {
        if (++lineNumber == 1)
            return true;
        holdings::GridRow row;
        row[holdings::kColNumber] = QString::number(holdingCount + 1);
        try {
            holdings::takeBrokerFields(line, columns, row);
        } catch (const textio::UserError& error) {
            const QString detail = QStringLiteral("行 %1: ").arg(lineNumber) + line.toString();
            failure = Outcome{std::nullopt, error.message(), detail};
            return false;
        }
        ++holdingCount;
        for (holdings::GridColumn col : holdings::kGridColumns)
            grid.setCells(col, holdingCount, row[col]);
        return true;
    });
    if (failure && holdingCount == 0)
        return *failure;
    for (int row = holdingCount + 1; row < before.RowCount(); ++row)
        grid.clearRow(row);
    holdings::writeColumnCaptions(grid);
    grid.setRowCount(holdingCount + 1);
    Outcome outcome = failure ? *failure : Outcome{};
    outcome.grid = grid;
    return outcome;
}

void checkImport(holdings::HoldingsGrid& grid, const QString& path, QByteArrayView bytes,
                 const holdings::BrokerColumns& columns) {
    const holdings::HoldingsGrid before = grid;
    const Outcome expected = expectedOutcome(before, bytes, columns);
    const int rowsToCompare = kFilledRows + static_cast<int>(bytes.size()) + 2;
    holdings::BrokerImportResult result;
    try {
        result = holdings::importBrokerExport(grid, path, columns);
    } catch (const textio::UserError& error) {
        fuzz::require(!expected.grid, "the import fails only where a line or the text is bad");
        fuzz::require(error.message() == expected.message, "the failure's message");
        fuzz::require(error.detail() == expected.detail, "the failure names the bad line");
        fuzz::require(fuzz::sameGrid(grid, before, rowsToCompare),
                      "a failed import changes nothing");
        return;
    }
    fuzz::require(expected.grid.has_value(), "a bad first line or text fails the import");
    fuzz::require(fuzz::sameGrid(grid, *expected.grid, rowsToCompare),
                  "the grid holds the holdings before the first bad line");
    fuzz::require(result.unreadLine.has_value() == !expected.message.isEmpty(),
                  "a bad later line is reported");
    if (result.unreadLine) {
        fuzz::require(result.unreadLine->message() == expected.message, "the bad line's message");
        fuzz::require(result.unreadLine->detail() == expected.detail, "it names the bad line");
    }
}

// Each holding and the failure of a run, as comparable text.
struct Walk {
    QStringList rows;  // each holding's row as UTF-8 comma text
    QString failure;   // message, detail and holdings before the bad line
    friend bool operator==(const Walk&, const Walk&) = default;
};

template <typename Run>
Walk walkOf(Run&& run) {
    Walk walk;
    try {
        run(walk.rows);
    } catch (const holdings::BrokerLineError& error) {
        walk.failure = error.message() + u'|' + error.detail() + u'|' +
                       QString::number(error.holdingsBefore());
    } catch (const textio::UserError& error) {
        walk.failure = error.message();
    }
    return walk;
}

// The lines, without their breaks, that write() hands an encoder, into rows.
void collectLines(QStringList& rows,
                  const std::function<void(holdings::Utf8HoldingsEncoder&)>& write) {
    QByteArray bytes;
    holdings::Utf8HoldingsEncoder encoder([&bytes](QByteArrayView piece) { bytes += piece; });
    // The lines written before a failure count too.
    const auto collect = [&] {
        encoder.finish();
        rows = QString::fromUtf8(bytes.sliced(3)).split(QStringLiteral("\r\n"));
        rows.removeLast();  // after the last break
    };
    try {
        write(encoder);
    } catch (...) {
        collect();
        throw;
    }
    collect();
}

// A code page 932 export read as bytes gives the rows that reading it as text gives; any
// other is left to the text way, with nothing written.
void checkBytesEqualText(const QString& path, QByteArrayView input,
                         const holdings::BrokerColumns& columns) {
    holdings::Utf8Cells cells;
    bool tookBytes = false;
    const Walk bytes = walkOf([&](QStringList& rows) {
        collectLines(rows, [&](holdings::Utf8HoldingsEncoder& encoder) {
            tookBytes = holdings::writeBrokerHoldingsUtf8(path, columns, encoder);
        });
    });
    const bool codePage932 = textio::textEncoding(input) == textio::TextEncoding::CodePage932;
    fuzz::require(tookBytes || !bytes.failure.isEmpty() || !codePage932,
                  "an export in code page 932 is taken as bytes");
    if (!tookBytes && bytes.failure.isEmpty()) {
        fuzz::require(bytes.rows.isEmpty(), "an export left to the text way gives no row");
        return;  // an export with a byte-order mark, or in UTF-8 without one
    }
    fuzz::require(codePage932, "only an export in code page 932 is taken as bytes");
    const Walk text = walkOf([&](QStringList& rows) {
        collectLines(rows, [&](holdings::Utf8HoldingsEncoder& encoder) {
            holdings::forEachBrokerHolding(path, columns, [&](holdings::GridRow& row) {
                cells.assign(row);
                encoder.appendRow(cells);
            });
        });
    });
    fuzz::require(bytes == text, "the export read as bytes gives what it gives read as text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes = fuzz::bytesOf(data, size);
    static const QString path = fuzz::scratchPath(QStringLiteral("export.csv"));
    fuzz::writeScratchFile(path, bytes);
    holdings::HoldingsGrid grid = filledGrid();
    checkImport(grid, path, bytes, holdings::BrokerColumns{});
    // Again on the result, with positions that short lines hold.
    checkImport(grid, path, bytes, holdings::BrokerColumns{0, 1, 2, 3, 4});
    checkBytesEqualText(path, bytes, holdings::BrokerColumns{});
    checkBytesEqualText(path, bytes, holdings::BrokerColumns{0, 1, 2, 3, 4});
    return 0;
}
