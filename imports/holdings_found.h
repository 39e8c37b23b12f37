#pragma once

#include <QString>
#include <QStringList>

// What an import makes of a file of the broker's in which it finds no holding, for every
// reader alike. A list in sections without a stock holding (its stock sections missing or
// not recognised, funds only) is no list to replace the table with. The export of fixed
// columns without a holding line gives an empty table, which only an import that can be
// taken back may leave.
namespace imports {

// Whether the table that an import replaces can be had back.
enum class EmptyTable {
    Undoable,  // the window, by undo: an export of fixed columns may leave no row
    Final,     // kabuledger-cli, which replaces the holdings file for good
};

// "「<path>」に株式の保有銘柄が見つかりません"
QString noStockHoldingMessage(const QString& path);
// "「<path>」に保有銘柄の行がないため、保有株ファイルは書き換えません"
QString noHoldingLineMessage(const QString& path);
// The same for several files imported as one: each path in its own quotes, "「<path>」、
// 「<path>」…".
QString noStockHoldingMessage(const QStringList& paths);
QString noHoldingLineMessage(const QStringList& paths);

// Throws textio::UserError when an import of the files at paths (full paths) as one,
// which found `holdings` holdings among them, must not replace the table: none where one
// of them is a list in sections (`inSections`; noStockHoldingMessage), or none in exports
// of fixed columns where the table is Final (noHoldingLineMessage). The message names
// every file.
void requireHoldingsFound(const QStringList& paths, bool inSections, qsizetype holdings,
                          EmptyTable table);

}  // namespace imports
