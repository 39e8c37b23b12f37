#include "broker_exports.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>

#include "asset_balance.h"
#include "export_layout.h"
#include "holdings/column_captions.h"
#include "holdings/row_numbers.h"
#include "holdings_found.h"
#include "kept_dividends.h"
#include "sectioned_export.h"

namespace imports {

namespace {

using holdings::GridRow;
using holdings::PackedRow;
using imports::BrokerLineError;
using imports::KeptDividends;

// What the files of one import keep of the table they replace: its dividends by code,
// taken from the grid the first time a download without dividends needs them (the grid
// does not change before the holdings are placed).
class KeptOnce {
public:
    explicit KeptOnce(const holdings::HoldingsGrid& grid) : grid_(grid) {}
    const KeptDividends& get() {
        if (!kept_)
            kept_.emplace(grid_);
        return *kept_;
    }

private:
    const holdings::HoldingsGrid& grid_;
    std::optional<KeptDividends> kept_;
};

// Hands each holding of the file to stage, as its layout has them. Returns whether the
// file is a download in sections (any but the export of fixed columns).
bool readHoldings(const textio::FileBytes& file, const imports::BrokerColumns& columns,
                  KeptOnce& kept, const std::function<void(GridRow&)>& stage) {
    if (const std::optional<AssetBalanceLayout> layout = readAssetBalanceLayout(file)) {
        forEachAssetBalanceHolding(file, *layout, kept.get(),
                                   [&stage](GridRow& row, QStringView) { stage(row); });
        return true;
    }
    const imports::ExportLayout layout = imports::readExportLayout(file);
    if (layout == imports::ExportLayout::Positional) {
        imports::forEachBrokerHolding(file, columns, stage);
        return false;
    }
    imports::forEachSectionedHolding(file, layout, kept.get(), stage);
    return true;
}

// Makes the staged rows rows 1.. of the grid, the rows they replace going to `replaced`
// when it is given, and writes the captions.
void placeHoldings(holdings::HoldingsGrid& grid, std::vector<PackedRow>& staged,
                   std::vector<PackedRow>* replaced) {
    // What can fail for want of memory comes first, and fails before anything has
    // changed: room for the rows replaced, a copy of row 0 (the captions go into it), and
    // the room exchangeRows makes.
    const int holdings = static_cast<int>(staged.size());
    const int oldRowCount = grid.RowCount();
    std::vector<PackedRow> before;
    if (replaced) {
        before.reserve(static_cast<std::size_t>(oldRowCount));
        before.push_back(grid.Rows(0));
    }
    grid.exchangeRows(1, staged);
    if (replaced) {
        const int exchanged = std::min(holdings + 1, oldRowCount) - 1;
        std::move(staged.begin(), staged.begin() + exchanged, std::back_inserter(before));
        grid.moveRowsOut(holdings + 1, oldRowCount, before);
        *replaced = std::move(before);
    } else {
        grid.clearRows(holdings + 1, oldRowCount);
    }
    holdings::writeColumnCaptions(grid);
    grid.setRowCount(holdings + 1);
}

}  // namespace

imports::BrokerImportResult importBrokerExports(holdings::HoldingsGrid& grid,
                                                const QStringList& paths,
                                                const imports::BrokerColumns& columns,
                                                std::vector<PackedRow>* replaced) {
    std::vector<PackedRow> staged;
    imports::BrokerImportResult result;
    KeptOnce kept(grid);
    holdings::RowNumberCounter<char16_t> number;
    const auto stage = [&](GridRow& row) {
        row[holdings::kColNumber] = holdings::rowNumberText(number).toString();
        number.increment();
        staged.emplace_back(row);
    };
    bool inSections = false;
    for (const QString& path : paths) {
        const qsizetype before = static_cast<qsizetype>(staged.size());
        const textio::FileBytes file(path);
        try {
            inSections = readHoldings(file, columns, kept, stage) || inSections;
        } catch (const BrokerLineError& error) {
            const BrokerLineError named = paths.size() > 1 ? error.inFile(path, before) : error;
            // A trailer must not cost the holdings above it, in this file or the ones
            // before; an import whose very first holding is unreadable takes nothing.
            if (staged.empty())
                throw named;
            result.unreadLine = named;
            break;
        }
    }
    imports::requireHoldingsFound(paths, inSections, static_cast<qsizetype>(staged.size()),
                                  imports::EmptyTable::Undoable);
    result.holdings = static_cast<int>(staged.size());
    placeHoldings(grid, staged, replaced);
    return result;
}

}  // namespace imports
