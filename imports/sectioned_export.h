#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "broker_line_error.h"
#include "export_layout.h"
#include "holdings/holdings_file.h"
#include "holdings/packed_row.h"
#include "kept_cells.h"
#include "textio/file_bytes.h"
#include "walked_holdings.h"

// Reading the broker's lists that split the holdings into sections (the layouts
// HoldingsList and Portfolio of ExportLayout).
namespace imports {

// Hands each stock holding of a download in `layout` (HoldingsList or Portfolio), in file
// order, to onHolding as the row it becomes (forEachWalkedHolding, sections::SectionWalker
// says which lines): the fields that its section's header names "銘柄コード", "銘柄名称",
// "保有株数" and "取得単価" (HoldingsList), or "銘柄（コード）", "数量" and "取得単価"
// (Portfolio, whose first names code and name in one field, parted at its first ASCII or
// ideographic blank); kColDividendPerShare and kColPayMonths from kept, by the code;
// kColAccount the short name of its section's title (accountName). Throws as
// forEachWalkedHolding: at a stock header that lacks one of its captions
// ("株式の見出しに「<caption>」の列がありません"), or at a holding line that has no field
// where its header has a caption. The rows are numbered from firstNumber, and onHolding
// is also given the account.
void forEachSectionedHolding(const textio::FileBytes& file, ExportLayout layout,
                             const KeptCells& kept, const HoldingSink& onHolding,
                             qsizetype firstNumber = 1);

// The same holdings of a download in code page 932, read as bytes on every processor
// (writeWalkedHoldingsUtf8, whose contract this is).
std::optional<qsizetype> writeSectionedHoldingsUtf8(const textio::FileBytes& file,
                                                    ExportLayout layout, const KeptCells& kept,
                                                    holdings::Utf8HoldingsEncoder& encoder,
                                                    qsizetype firstNumber = 1);

}  // namespace imports
