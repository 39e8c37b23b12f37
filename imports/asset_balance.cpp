#include "asset_balance.h"

#include "asset_balance_walker.h"
#include "holdings/strict_fields.h"

namespace imports {

std::optional<AssetBalanceLayout> assetBalanceLayoutOfFirstLine(QStringView line) {
    holdings::StrictFieldReader reader = holdings::fieldReaderOf(line);
    holdings::FieldSpan field;
    if (!reader.next(field))
        return std::nullopt;
    const QString first = holdings::strictFieldText(line, field, false).trimmed();
    if (first == u"■資産合計欄")
        return AssetBalanceLayout::All;
    if (first == u"■現在の評価額合計［円］")
        return AssetBalanceLayout::JapaneseStocks;
    return std::nullopt;
}

void forEachAssetBalanceHolding(const QString& path, AssetBalanceLayout layout,
                                const holdings::KeptDividends& kept, const HoldingSink& onHolding) {
    AssetBalanceWalker walker(layout);
    forEachWalkedHolding(path, walker, kept, onHolding);
}

bool writeAssetBalanceHoldingsUtf8(const QString& path, AssetBalanceLayout layout,
                                   const holdings::KeptDividends& kept,
                                   holdings::Utf8HoldingsEncoder& encoder) {
    AssetBalanceWalker walker(layout);
    return writeWalkedHoldingsUtf8(path, walker, kept, encoder);
}

}  // namespace imports
