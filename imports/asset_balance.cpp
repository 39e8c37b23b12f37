#include "asset_balance.h"

#include "asset_balance_walker.h"
#include "export_layout.h"
#include "strict_fields.h"
#include "textio/file_reading.h"
#include "textio/user_error.h"

namespace imports {

std::optional<AssetBalanceLayout> assetBalanceLayoutOfFirstLine(QStringView line) {
    imports::StrictFieldReader reader = imports::fieldReaderOf(line);
    imports::FieldSpan field;
    if (!reader.next(field))
        return std::nullopt;
    const QString first = imports::strictFieldText(line, field, false).trimmed();
    if (first == u"■資産合計欄")
        return AssetBalanceLayout::All;
    if (first == u"■現在の評価額合計［円］")
        return AssetBalanceLayout::JapaneseStocks;
    return std::nullopt;
}

std::optional<AssetBalanceLayout> readAssetBalanceLayout(const textio::FileBytes& file) {
    // The first line is near the start: a large file's first chunk need not be read whole.
    constexpr qsizetype kChunkBytes = 64 * 1024;
    std::optional<AssetBalanceLayout> layout;
    try {
        textio::readTextLinesWhile(file, kChunkBytes, [&layout](qsizetype, QStringView line) {
            if (imports::isBlankLine(line))
                return true;
            layout = assetBalanceLayoutOfFirstLine(line);
            return false;
        });
    } catch (const textio::UserError&) {
        return std::nullopt;
    }
    return layout;
}

void forEachAssetBalanceHolding(const textio::FileBytes& file, AssetBalanceLayout layout,
                                const imports::KeptDividends& kept, const HoldingSink& onHolding) {
    AssetBalanceWalker walker(layout);
    forEachWalkedHolding(file, walker, kept, onHolding);
}

std::optional<qsizetype> writeAssetBalanceHoldingsUtf8(const textio::FileBytes& file,
                                                       AssetBalanceLayout layout,
                                                       const imports::KeptDividends& kept,
                                                       holdings::Utf8HoldingsEncoder& encoder) {
    AssetBalanceWalker walker(layout);
    return writeWalkedHoldingsUtf8(file, walker, kept, encoder);
}

}  // namespace imports
