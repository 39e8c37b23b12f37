#pragma once

#include <QString>

#include "export_layout.h"

// What an import makes of a file of the broker's in which it finds no holding, for every
// reader alike. A list in sections without a stock holding (its stock sections missing or
// not recognised, funds only) is no list to replace the table with. The export of fixed
// columns without a holding line gives an empty table, which only an import that can be
// taken back may leave.
namespace holdings {

// Whether the table that an import replaces can be had back.
enum class EmptyTable {
    Undoable,  // the window, by undo: an export of fixed columns may leave no row
    Final,     // kabuledger-cli, which replaces the holdings file for good
};

// "「<path>」に株式の保有銘柄が見つかりません"
QString noStockHoldingMessage(const QString& path);
// "「<path>」に保有銘柄の行がないため、保有株ファイルは書き換えません"
QString noHoldingLineMessage(const QString& path);

// Throws textio::UserError when an import of the file at path (its full path), in
// `layout`, that found `holdings` holdings must not replace the table: none in a list in
// sections (noStockHoldingMessage), or none in the export of fixed columns where the table
// is Final (noHoldingLineMessage).
void requireHoldingsFound(const QString& path, ExportLayout layout, qsizetype holdings,
                          EmptyTable table);

}  // namespace holdings
