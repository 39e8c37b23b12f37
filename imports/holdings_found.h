#pragma once

#include <QString>
#include <QStringList>

#include "export_layout.h"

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

// Throws textio::UserError when an import of the file at path (its full path), in
// `layout`, that found `holdings` holdings must not replace the table: none in a list in
// sections (noStockHoldingMessage), or none in the export of fixed columns where the table
// is Final (noHoldingLineMessage).
void requireHoldingsFound(const QString& path, ExportLayout layout, qsizetype holdings,
                          EmptyTable table);

// The same for the files at paths (full paths) imported as one, which found `holdings`
// holdings among them, `inSections` when one of them is a download in sections: the
// message names every file.
void requireHoldingsFound(const QStringList& paths, bool inSections, qsizetype holdings,
                          EmptyTable table);

}  // namespace imports
