#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "broker_line_error.h"
#include "export_layout.h"
#include "holdings_file.h"
#include "kept_dividends.h"
#include "packed_row.h"
#include "textio/file_bytes.h"

// Reading the broker's downloads that split the holdings into sections (the layouts
// HoldingsList and Portfolio of ExportLayout).
namespace holdings {

// Hands each stock holding of a download in `layout` (not Positional), in file order, to
// onHolding as the row it becomes: its number (1, 2, ...) in kColNumber; the fields that
// its section's header names "銘柄コード", "銘柄名称", "保有株数" and "取得単価"
// (HoldingsList), or "銘柄（コード）", "数量" and "取得単価" (Portfolio, whose first names
// code and name in one field, parted at its first ASCII or ideographic blank), into
// kColCode to kColUnitPrice, each without surrounding blanks and the shares and the price
// without ","; kColDividendPerShare from kept (by the code); the columns after it empty.
// onHolding may move the texts out of the row.
//
// A section begins with its title alone on a line; a title that begins with "株式" and
// ends with a closing parenthesis opens a stock section, whose next line that is not
// blank is its header and whose every further line is a holding, up to a blank line, a
// line that holds only a title or a total ("…合計"), or the end of the file. Every other
// line (opening lines, totals blocks, funds and any other section) is passed over.
//
// Throws textio::UserError when the file cannot be read or decoded, and
// BrokerLineError, with the line's number and text, at a stock header that lacks one of
// its captions ("株式の見出しに「<caption>」の列がありません") or at a holding line that
// has no field where its header has a caption (the message of listIndexMessage for the
// first such position, in the order code, name, shares, price); either possibly after
// earlier holdings were handed over.
void forEachSectionedHolding(const textio::FileBytes& file, ExportLayout layout,
                             const KeptDividends& kept,
                             const std::function<void(GridRow& row)>& onHolding);

// The same holdings as forEachSectionedHolding gives, for a download in code page 932 (no
// byte-order mark, as the broker writes it), read as bytes and written to the encoder in
// file order: each as the line of the row it becomes, in UTF-8. The lines of each chunk
// are sorted into sections on one thread, and the holdings among them taken on every
// processor at once. Returns how many holdings were written; nothing, having written
// nothing, for a download that begins with a byte-order mark or is UTF-8 without one
// (textio::isUnmarkedUtf8File): that one goes through forEachSectionedHolding. Throws as
// forEachSectionedHolding, after the holdings before the failing line were written.
std::optional<qsizetype> writeSectionedHoldingsUtf8(const textio::FileBytes& file,
                                                    ExportLayout layout, const KeptDividends& kept,
                                                    Utf8HoldingsEncoder& encoder);

}  // namespace holdings
