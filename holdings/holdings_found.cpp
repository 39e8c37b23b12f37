/*
 * Stops an import that found no holding by throwing textio::UserError with the message for its
 * layout; a positional export without holdings still passes while the replaced table can be had
 * back.
 */
#include "holdings_found.h"

#include "textio/user_error.h"

namespace holdings {

QString noStockHoldingMessage(const QString& path) {
    return QStringLiteral("「%1」に株式の保有銘柄が見つかりません").arg(path);
}

QString noHoldingLineMessage(const QString& path) {
    return QStringLiteral("「%1」に保有銘柄の行がないため、保有株ファイルは書き換えません")
        .arg(path);
}

void requireHoldingsFound(const QString& path, ExportLayout layout, qsizetype holdings,
                          EmptyTable table) {
    if (holdings > 0)
        return;
    // This test ignores `table`, so even an Undoable import is refused here.
    if (layout != ExportLayout::Positional)
        throw textio::UserError(noStockHoldingMessage(path));
    if (table == EmptyTable::Final)
        throw textio::UserError(noHoldingLineMessage(path));
}

}  // namespace holdings
