#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>

#include "broker_line_error.h"
#include "export_layout.h"
#include "holdings_file.h"
#include "holdings_grid.h"
#include "kept_dividends.h"
#include "strict_fields.h"
#include "textio/file_bytes.h"
#include "textio/file_error.h"
#include "utf8_holdings.h"

// Filling the grid from the broker's holdings export.
namespace holdings {

// Zero-based positions of the five fields in a line of the export.
struct BrokerColumns {
    int no = 4;       // security code
    int name = 5;     // security name
    int kabusu = 8;   // number of shares held
    int tanka = 10;   // acquisition unit price
    int haitou = 35;  // forecast dividend per share
};

// Writes the fields of one export line at the five positions into kColCode to
// kColDividendPerShare of `row` (every "," removed from the price, kColUnitPrice), the
// line being split exactly as
// splitStrictFields splits it but only as far as the positions need. Other columns are
// left as they are. Throws textio::UserError, without detail, when a position, taken in
// the order no, name, kabusu, tanka, haitou, is negative or not below the line's number
// of fields: "リストのインデックスが範囲を超えています (<position>)" followed by
// ".  TStringList 範囲は 0..<number of fields - 1> です", or ".  TStringList は空です" for
// a line without fields; `row` may then be partly written.
void takeBrokerFields(QStringView line, const BrokerColumns& columns, GridRow& row);

// Reads a Positional export, decoded as textio::decodeText decodes the whole file (UTF-8
// without a mark included), and hands each holding, in file order, to onHolding as the
// row it becomes: its number (1, 2, ...) in kColNumber, the fields at the five positions
// in kColCode to kColDividendPerShare (commas removed from the price only), the columns
// after them empty. The first line is skipped unread. onHolding may move the texts out
// of the row. Throws textio::UserError when the file cannot be read (cannotOpenError)
// or holds malformed UTF-8 after a UTF-8 mark, and BrokerLineError at the first line
// without a field at a position; either possibly after earlier holdings were handed
// over.
void forEachBrokerHolding(const textio::FileBytes& file, const BrokerColumns& columns,
                          const std::function<void(GridRow& row)>& onHolding);

// The same holdings as forEachBrokerHolding gives, for a Positional export in code page
// 932 (no byte-order mark, as the broker writes it), read as bytes and written to the
// encoder in file order: each as the line of the row it becomes, in UTF-8, with columns
// after kColDividendPerShare empty. The lines of each chunk of the export are taken on
// every processor at once. Returns how many holdings were written; nothing, having
// written nothing, for an export that begins with a byte-order mark or is UTF-8 without
// one (textio::isUnmarkedUtf8File): that one goes through forEachBrokerHolding. Throws as
// forEachBrokerHolding, after the holdings before the failing line were written.
std::optional<qsizetype> writeBrokerHoldingsUtf8(const textio::FileBytes& file,
                                                 const BrokerColumns& columns,
                                                 Utf8HoldingsEncoder& encoder);

// The holdings of the export, in its `layout` (readExportLayout), written to the encoder
// as the lines of the rows they become: a Positional export by `columns`, a download in
// sections with the dividends of `kept`. One in code page 932 is read as bytes on every
// processor (writeBrokerHoldingsUtf8, writeSectionedHoldingsUtf8), any other the general
// way. Returns how many holdings were written. Throws as forEachBrokerHolding and
// forEachSectionedHolding, after the holdings before the failing line were written.
qsizetype writeExportHoldings(const textio::FileBytes& file, ExportLayout layout,
                              const BrokerColumns& columns, const KeptDividends& kept,
                              Utf8HoldingsEncoder& encoder);

// What an import made of the table.
struct BrokerImportResult {
    int holdings = 0;  // the rows 1..holdings it wrote
    // The line that ended the import early, when holdings before it were kept.
    std::optional<BrokerLineError> unreadLine;
};

// Replaces the data rows with the holdings of the export at path, which is opened once
// (textio::FileBytes). The file's layout decides what a holding is (readExportLayout):
// - Positional: every line after the first is one holding; its fields at the five
//   positions go into kColCode to kColDividendPerShare (commas removed from the price
//   only);
// - a download in sections: every holding line of its stock sections, as
//   forEachSectionedHolding takes it, with the dividend per share of the grid's first
//   data row of the same code (KeptDividends), since the download has none.
// Each holding's number goes into kColNumber, and the columns after kColDividendPerShare
// in the rows written are emptied. Row 0 gets the captions; RowCount becomes the number
// of holdings + 1. The export is read, decoded and split before the grid is touched, and
// then:
// - a file that cannot be opened or decoded (malformed UTF-8 after a UTF-8 mark), a
//   first holding line that cannot be taken (BrokerLineError: a field missing, or a stock
//   header without one of its captions before any holding), or a download in sections
//   without a stock holding (requireHoldingsFound, EmptyTable::Undoable: a Positional
//   export without one gives the captions and no row) leaves the grid, its row count and
//   its captions exactly as they were and throws textio::UserError;
// - a later such line ends the export there: the holdings of the lines before it become
//   the table exactly as an import of those lines alone would make it, and the result
//   carries the line's error, which the caller shows.
// When `replaced` is given, it receives rows [0, RowCount) as they stood before, once
// the grid is changed: taken out of the grid, not copied.
BrokerImportResult importBrokerExport(HoldingsGrid& grid, const QString& path,
                                      const BrokerColumns& columns,
                                      std::vector<PackedRow>* replaced = nullptr);

}  // namespace holdings
