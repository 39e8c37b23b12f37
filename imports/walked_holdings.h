#pragma once

#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

#include "holding_walker.h"
#include "holdings/holdings_file.h"
#include "holdings/holdings_grid.h"
#include "kept_cells.h"
#include "textio/file_bytes.h"

// Reading the holdings of a download that a HoldingWalker finds: as text, into rows of
// the table, or, for a download in code page 932, as bytes on every processor, into the
// lines of the holdings file.
namespace imports {

// Where the readers hand each holding: the row it becomes, which the callee may move the
// texts out of, and what the file calls the account it is held in (HoldingWalker::account),
// whose short name the row holds.
using HoldingSink = std::function<void(holdings::GridRow& row, QStringView account)>;

// Reads the file as text, decoded as textio::readTextLines decodes it, and hands
// each holding that the walker finds, in file order, to onHolding as the row it becomes:
// its number (firstNumber, and on) in kColNumber; its code, name, shares and price in kColCode to
// kColUnitPrice, each without surrounding blanks, the shares and the price without ","
// (where code and name share a field, it is parted at its first ASCII or ideographic
// blank); kColDividendPerShare and kColPayMonths from kept, by the code; kColAccount the
// accountName of what the file calls its account (HoldingWalker::account); the other
// columns empty.
// Throws textio::UserError when the file cannot be read or decoded, and
// imports::BrokerLineError, with the line's number and text, at a line that the walker
// throws at or at a holding line that lacks one of its fields (listIndexMessage of the
// first, in the order of HoldingFields::missingIn); either possibly after earlier
// holdings were handed over.
void forEachWalkedHolding(const textio::FileBytes& file, HoldingWalker& walker,
                          const KeptCells& kept, const HoldingSink& onHolding,
                          qsizetype firstNumber = 1);

// The same holdings as forEachWalkedHolding gives, for a download in code page 932 (no
// byte-order mark), read as bytes and written to the encoder in file order, each as the
// line of the row it becomes, numbered from firstNumber on, of the encoder's lineFields().
// The lines of each chunk are walked on
// one thread, and the holdings among them taken on every processor at once. Returns how many
// holdings were written; nothing, having written nothing, for a download that begins with a
// byte-order mark or is UTF-8 without one (textio::isUnmarkedUtf8File): that one goes through
// forEachWalkedHolding. Throws as forEachWalkedHolding, after the holdings before the
// failing line were written; a line's holdingsBefore counts those of this download alone.
std::optional<qsizetype> writeWalkedHoldingsUtf8(const textio::FileBytes& file,
                                                 HoldingWalker& walker, const KeptCells& kept,
                                                 holdings::Utf8HoldingsEncoder& encoder,
                                                 qsizetype firstNumber = 1);

}  // namespace imports
