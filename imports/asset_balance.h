#pragma once

#include <QString>
#include <QStringView>
#include <optional>

#include "holdings/holdings_file.h"
#include "kept_dividends.h"
#include "walked_holdings.h"

// The holdings downloads of the second broker, named after their files. Both come in code
// page 932 or in UTF-8, with a byte-order mark or without one; any field may be quoted.
namespace imports {

enum class AssetBalanceLayout {
    // assetbalance(all)_YYYYMMDD_HHMMSS.csv: "■資産合計欄" first and the totals; then the
    // title "■ 保有商品詳細 (すべて）", a header and one line for each product of every
    // kind (種別), its account in 口座; then, after an empty line or a title, other
    // blocks such as "■参考為替レート".
    All,
    // assetbalance(JP)_….csv: "■現在の評価額合計［円］" first and a few more totals lines,
    // each a title; then for each account a title that names it ("■特定口座", a NISA
    // account's), a header, one line for each stock and a totals line whose first fields
    // are empty.
    JapaneseStocks,
};

// The layout of a download whose first line that is not blank is `line`: All when its
// first field, without surrounding blanks, is "■資産合計欄", JapaneseStocks when it is
// "■現在の評価額合計［円］", nothing otherwise.
std::optional<AssetBalanceLayout> assetBalanceLayoutOfFirstLine(QStringView line);

// The layout of the download, read from its first line that is not blank; nothing for a
// file without one, or one that is neither download. Only the start of the file is read.
// A file that cannot be read or decoded is neither: reading it as any file then fails
// with the reason.
std::optional<AssetBalanceLayout> readAssetBalanceLayout(const textio::FileBytes& file);

// Hands each domestic stock of the download (AssetBalanceWalker says which
// lines), in file order, to onHolding as the row it becomes (forEachWalkedHolding): the
// code from 銘柄コード・ティッカー (All) or 銘柄コード, the name from 銘柄 or 銘柄名, the
// shares from 保有数量 or 保有数量［株］, the price from 平均取得価額 or 平均取得価額［円］,
// found by these captions of its section's header in any order; the dividend per share
// kept for its code. Throws as forEachWalkedHolding.
void forEachAssetBalanceHolding(const textio::FileBytes& file, AssetBalanceLayout layout,
                                const imports::KeptDividends& kept, const HoldingSink& onHolding);

// The same holdings of a download in code page 932, read as bytes on every processor
// (writeWalkedHoldingsUtf8, whose contract this is).
std::optional<qsizetype> writeAssetBalanceHoldingsUtf8(const textio::FileBytes& file,
                                                       AssetBalanceLayout layout,
                                                       const imports::KeptDividends& kept,
                                                       holdings::Utf8HoldingsEncoder& encoder);

}  // namespace imports
