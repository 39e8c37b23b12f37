/*
 * Turns an import that found no holding into an error or lets it pass, with the overloads for
 * several paths reusing the wording of those for one.
 */
#include "holdings_found.h"

#include "textio/user_error.h"

namespace imports {

QString noStockHoldingMessage(const QString& path) {
    return QStringLiteral("「%1」に株式の保有銘柄が見つかりません").arg(path);
}

QString noHoldingLineMessage(const QString& path) {
    return QStringLiteral("「%1」に保有銘柄の行がないため、保有株ファイルは書き換えません")
        .arg(path);
}

namespace {

// The paths as one path of the messages: "a」、「b" between the message's own quotes.
QString quotedSideBySide(const QStringList& paths) {
    // A single path comes out unchanged, so its message is the same as from the overload for one
    // path.
    return paths.join(QStringLiteral("」、「"));
}

}  // namespace

QString noStockHoldingMessage(const QStringList& paths) {
    return noStockHoldingMessage(quotedSideBySide(paths));
}

QString noHoldingLineMessage(const QStringList& paths) {
    return noHoldingLineMessage(quotedSideBySide(paths));
}

void requireHoldingsFound(const QStringList& paths, bool inSections, qsizetype holdings,
                          EmptyTable table) {
    if (holdings > 0)
        return;
    // Tested before the table: a list in sections without holdings throws even where the table is
    // Undoable.
    if (inSections)
        throw textio::UserError(noStockHoldingMessage(paths));
    if (table == EmptyTable::Final)
        throw textio::UserError(noHoldingLineMessage(paths));
}

}  // namespace imports
