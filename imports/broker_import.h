#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>

#include "broker_line_error.h"
#include "export_layout.h"
#include "holdings/holdings_file.h"
#include "holdings/holdings_grid.h"
#include "holdings/utf8_holdings.h"
#include "kept_cells.h"
#include "strict_fields.h"
#include "textio/file_bytes.h"
#include "textio/file_error.h"

// The first broker's holdings export of fixed columns: five fields of each line after the
// first, found by their positions.
namespace imports {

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
void takeBrokerFields(QStringView line, const BrokerColumns& columns, holdings::GridRow& row);

// Reads a Positional export, decoded as textio::decodeText decodes the whole file (UTF-8
// without a mark included), and hands each holding, in file order, to onHolding as the
// row it becomes: its number (firstNumber, and on) in kColNumber, the fields at the five
// positions in kColCode to kColDividendPerShare (commas removed from the price only), the
// pay months that `kept` keeps for its code in kColPayMonths, the other columns empty (no
// account). The first line is skipped unread. onHolding may move the texts out of the
// row. Throws textio::UserError when the file cannot be read (cannotOpenError) or holds
// malformed UTF-8 after a UTF-8 mark, and BrokerLineError at the first line without a
// field at a position; either possibly after earlier holdings were handed over.
void forEachBrokerHolding(const textio::FileBytes& file, const BrokerColumns& columns,
                          const KeptCells& kept,
                          const std::function<void(holdings::GridRow& row)>& onHolding,
                          qsizetype firstNumber = 1);

// The same holdings as forEachBrokerHolding gives, for a Positional export in code page
// 932 (no byte-order mark, as the broker writes it), read as bytes and written to the
// encoder in file order: each as the line of the row it becomes, in UTF-8, numbered from
// firstNumber on, of the encoder's lineFields(). The lines of each chunk of the export
// are taken on every processor at once. Returns how many holdings were
// written; nothing, having written nothing, for an export that begins with a byte-order
// mark or is UTF-8 without one (textio::isUnmarkedUtf8File): that one goes through
// forEachBrokerHolding. Throws as forEachBrokerHolding, after the holdings before the
// failing line were written; a line's holdingsBefore counts those of this export alone.
std::optional<qsizetype> writeBrokerHoldingsUtf8(const textio::FileBytes& file,
                                                 const BrokerColumns& columns,
                                                 const KeptCells& kept,
                                                 holdings::Utf8HoldingsEncoder& encoder,
                                                 qsizetype firstNumber = 1);

}  // namespace imports
