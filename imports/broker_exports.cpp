/*
 * Sends a broker's download to the reader for its layout and gathers the holdings of several
 * downloads under one running number. Two paths share this dispatch: one writes holdings straight
 * to an encoder, the other stages them as rows and puts them into the grid at the end. ExportFiles
 * opens the files and finds their layouts first. On both paths the first unreadable line ends the
 * reading, and the holdings above it may still be kept. The grid stays as it was until staging is
 * over.
 */
#include "broker_exports.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "asset_balance.h"
#include "holdings/column_captions.h"
#include "holdings/packed_row.h"
#include "sectioned_export.h"

namespace imports {

void forEachExportHolding(const textio::FileBytes& file, ExportLayout layout,
                          const BrokerColumns& columns, const KeptCells& kept,
                          const HoldingSink& onHolding, qsizetype firstNumber) {
    switch (layout) {
        case ExportLayout::Positional:
            // This reader's callback takes the row alone, so the lambda adds the empty second
            // argument that HoldingSink expects.
            forEachBrokerHolding(
                file, columns, kept, [&onHolding](holdings::GridRow& row) { onHolding(row, {}); },
                firstNumber);
            return;
        case ExportLayout::HoldingsList:
        case ExportLayout::Portfolio:
            forEachSectionedHolding(file, layout, kept, onHolding, firstNumber);
            return;
        case ExportLayout::AllHoldings:
        case ExportLayout::JapaneseStocks:
            forEachAssetBalanceHolding(file, layout, kept, onHolding, firstNumber);
            return;
    }
}

qsizetype writeExportHoldings(const textio::FileBytes& file, ExportLayout layout,
                              const BrokerColumns& columns, const KeptCells& kept,
                              holdings::Utf8HoldingsEncoder& encoder, qsizetype firstNumber) {
    // Stays empty when the byte-wise writer gives no count; the rows are then read the general way
    // from the same firstNumber. That second pass starts at the top of the file, so it relies on
    // the first having left nothing in the encoder.
    std::optional<qsizetype> asBytes;
    switch (layout) {
        case ExportLayout::Positional:
            asBytes = writeBrokerHoldingsUtf8(file, columns, kept, encoder, firstNumber);
            break;
        case ExportLayout::HoldingsList:
        case ExportLayout::Portfolio:
            asBytes = writeSectionedHoldingsUtf8(file, layout, kept, encoder, firstNumber);
            break;
        case ExportLayout::AllHoldings:
        case ExportLayout::JapaneseStocks:
            asBytes = writeAssetBalanceHoldingsUtf8(file, layout, kept, encoder, firstNumber);
            break;
    }
    // Tests for a count, not for a count above zero: a file with 0 holdings returns here without a
    // second pass.
    if (asBytes)
        return *asBytes;
    // One object serves all rows. Its texts last only until the next assign, so each row is
    // appended before the following one is taken.
    holdings::Utf8Cells cells;
    qsizetype holdings = 0;
    forEachExportHolding(
        file, layout, columns, kept,
        [&](holdings::GridRow& row, QStringView) {
            cells.assign(row);
            encoder.appendRow(cells);
            ++holdings;
        },
        firstNumber);
    return holdings;
}

ExportFiles::ExportFiles(const QStringList& paths) : paths_(paths) {
    // Index i means the same file in paths_, files_ and layouts_, so the three must keep the same
    // order and length.
    for (const QString& path : paths) {
        files_.push_back(std::make_unique<textio::FileBytes>(path));
        layouts_.push_back(readExportLayout(*files_.back()));
    }
}

bool ExportFiles::anyInSections() const {
    return std::any_of(layouts_.begin(), layouts_.end(), inSections);
}

BrokerLineError ExportFiles::lineOfFile(const BrokerLineError& error, qsizetype i,
                                        qsizetype holdingsInFilesBefore) const {
    // A lone file's error passes unchanged; with several, it is given the file's path and the
    // count of holdings from the files before it.
    return size() > 1 ? error.inFile(paths_[i], holdingsInFilesBefore) : error;
}

std::optional<BrokerLineError> writeExportsHoldings(const ExportFiles& files,
                                                    const BrokerColumns& columns,
                                                    const KeptCells& kept, bool partial,
                                                    EmptyTable table,
                                                    holdings::Utf8HoldingsEncoder& encoder) {
    qsizetype written = 0;
    std::optional<BrokerLineError> unreadLine;
    for (qsizetype i = 0; i < files.size() && !unreadLine; ++i) {
        try {
            // Numbers run on across files: after 3 holdings in the first, the second starts at 4.
            // When the call throws, the addition does not happen, so written still counts only the
            // earlier files, as lineOfFile needs.
            written += writeExportHoldings(files.file(i), files.layout(i), columns, kept, encoder,
                                           written + 1);
        } catch (const BrokerLineError& error) {
            const BrokerLineError line = files.lineOfFile(error, i, written);
            // What the window keeps of such files, a partial import saves.
            if (!partial || line.holdingsBefore() == 0)
                throw line;
            unreadLine = line;
            // Assigned, not added: the count taken from line already includes the earlier files.
            written = line.holdingsBefore();
        }
    }
    requireHoldingsFound(files.paths(), files.anyInSections(), written, table);
    return unreadLine;
}

namespace {

// Makes the staged rows rows 1.. of the grid, the rows they replace going to `replaced`
// when it is given, and writes the captions; `holdAdded` says whether any staged row holds
// an account or pay months.
void placeHoldings(holdings::HoldingsGrid& grid, std::vector<holdings::PackedRow>& staged,
                   bool holdAdded, std::vector<holdings::PackedRow>* replaced) {
    // What can fail for want of memory comes first, and fails before anything has
    // changed: room for the rows replaced, a copy of row 0 (the captions go into it), and
    // the room exchangeRows makes.
    const int holdings = static_cast<int>(staged.size());
    // Taken before exchangeRows, which may make room for more rows; the steps below need the old
    // count.
    const int oldRowCount = grid.RowCount();
    std::vector<holdings::PackedRow> before;
    if (replaced) {
        before.reserve(static_cast<std::size_t>(oldRowCount));
        before.push_back(grid.Rows(0));
    }
    grid.exchangeRows(1, staged, holdAdded);
    if (replaced) {
        // After the exchange, staged holds the grid's former rows. The old count includes row 0,
        // hence the minus one. With 5 old rows and 2 holdings, min(3, 5) - 1 = 2 rows come back
        // from staged, and rows 3 and 4 are moved out of the grid.
        const int exchanged = std::min(holdings + 1, oldRowCount) - 1;
        std::move(staged.begin(), staged.begin() + exchanged, std::back_inserter(before));
        grid.moveRowsOut(holdings + 1, oldRowCount, before);
        *replaced = std::move(before);
    } else {
        grid.clearRows(holdings + 1, oldRowCount);
    }
    // Follows the copy of row 0, so the replaced rows keep the former captions.
    holdings::writeColumnCaptions(grid);
    grid.setRowCount(holdings + 1);
}

}  // namespace

BrokerImportResult importBrokerExports(holdings::HoldingsGrid& grid, const QStringList& paths,
                                       const BrokerColumns& columns,
                                       std::vector<holdings::PackedRow>* replaced) {
    const ExportFiles files(paths);
    // Only downloads in sections need the dividends of the table, every file its pay
    // months; it does not change before the holdings are placed.
    const KeptCells kept(grid, files.anyInSections());
    std::vector<holdings::PackedRow> staged;
    bool holdAdded = false;
    BrokerImportResult result;
    const auto stage = [&](holdings::GridRow& row, QStringView) {
        // One row with an account or pay months is enough to set this for the whole import.
        holdAdded = holdAdded || holdings::fieldCountOf(row) > holdings::kBasicFieldCount;
        staged.emplace_back(row);
    };
    for (qsizetype i = 0; i < files.size() && !result.unreadLine; ++i) {
        // Read before the pass because stage grows the vector during it; the handler needs the
        // count from earlier files only.
        const qsizetype before = static_cast<qsizetype>(staged.size());
        try {
            forEachExportHolding(files.file(i), files.layout(i), columns, kept, stage, before + 1);
        } catch (const BrokerLineError& error) {
            // A trailer must not cost the holdings above it, in this file or the ones
            // before; an import whose very first holding is unreadable takes nothing.
            const BrokerLineError line = files.lineOfFile(error, i, before);
            // Looks at all files so far: if the first gave 3 holdings and the second fails at
            // once, the 3 are kept and the line is reported in the result.
            if (staged.empty())
                throw line;
            result.unreadLine = line;
        }
    }
    // Stands ahead of placeHoldings so that an exception here leaves the grid unchanged.
    requireHoldingsFound(paths, files.anyInSections(), static_cast<qsizetype>(staged.size()),
                         EmptyTable::Undoable);
    // Counted before placeHoldings, which swaps the contents of staged for old rows.
    result.holdings = static_cast<int>(staged.size());
    placeHoldings(grid, staged, holdAdded, replaced);
    return result;
}

BrokerImportResult importBrokerExport(holdings::HoldingsGrid& grid, const QString& path,
                                      const BrokerColumns& columns,
                                      std::vector<holdings::PackedRow>* replaced) {
    return importBrokerExports(grid, QStringList{path}, columns, replaced);
}

}  // namespace imports
