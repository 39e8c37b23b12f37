#pragma once

#include <optional>

#include "export_layout.h"
#include "holdings/holdings_file.h"
#include "kept_cells.h"
#include "textio/file_bytes.h"
#include "walked_holdings.h"

// The holdings downloads of the second broker (ExportLayout AllHoldings and
// JapaneseStocks). Both come in code page 932 or in UTF-8, with a byte-order mark or
// without one; any field may be quoted.
namespace imports {

// Hands each domestic stock of the download in `layout`, AllHoldings or JapaneseStocks
// (AssetBalanceWalker says which lines), in file order, to onHolding as the row it
// becomes (forEachWalkedHolding): the code from 銘柄コード・ティッカー (AllHoldings) or
// 銘柄コード, the name from 銘柄 or 銘柄名, the shares from 保有数量 or 保有数量［株］, the
// price from 平均取得価額 or 平均取得価額［円］, found by these captions of its section's
// header in any order; the dividend per share and the pay months kept for its code; the
// short name of its 口座 (AllHoldings) or of its section's title (accountName). Throws as
// forEachWalkedHolding.
void forEachAssetBalanceHolding(const textio::FileBytes& file, ExportLayout layout,
                                const KeptCells& kept, const HoldingSink& onHolding,
                                qsizetype firstNumber = 1);

// The same holdings of a download in code page 932, read as bytes on every processor
// (writeWalkedHoldingsUtf8, whose contract this is).
std::optional<qsizetype> writeAssetBalanceHoldingsUtf8(const textio::FileBytes& file,
                                                       ExportLayout layout, const KeptCells& kept,
                                                       holdings::Utf8HoldingsEncoder& encoder,
                                                       qsizetype firstNumber = 1);

}  // namespace imports
