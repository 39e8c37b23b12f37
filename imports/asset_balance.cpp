/*
 * Pairs an AssetBalanceWalker, which picks the holding lines, with the shared passes over a whole
 * download, giving either rows to a sink or UTF-8 lines to an encoder.
 */
#include "asset_balance.h"

#include "asset_balance_walker.h"

namespace imports {

void forEachAssetBalanceHolding(const textio::FileBytes& file, ExportLayout layout,
                                const KeptCells& kept, const HoldingSink& onHolding,
                                qsizetype firstNumber) {
    // The walker carries its place in a section and the header's column positions from line to
    // line, so a pass starts with a new one.
    AssetBalanceWalker walker(layout);
    forEachWalkedHolding(file, walker, kept, onHolding, firstNumber);
}

std::optional<qsizetype> writeAssetBalanceHoldingsUtf8(const textio::FileBytes& file,
                                                       ExportLayout layout, const KeptCells& kept,
                                                       holdings::Utf8HoldingsEncoder& encoder,
                                                       qsizetype firstNumber) {
    AssetBalanceWalker walker(layout);
    return writeWalkedHoldingsUtf8(file, walker, kept, encoder, firstNumber);
}

}  // namespace imports
