#pragma once

#include <QByteArray>
#include <QString>

#include "holdings/holdings_grid.h"

// Synthetic holdings for benchmarks: realistic codes, Japanese names, share counts,
// prices with thousands separators and dividends, the same for a given index.
namespace bench {

// One line of a broker holdings export with 40 fields: the code at field 4, the name
// at 5, the shares at 8, the price (quoted, with thousands separators) at 10 and the
// dividend per share at 35, as the default column mapping expects.
QString brokerExportLine(int index);

// A whole export: a header line and `lines` holdings, CR LF line ends, code page 932.
QByteArray brokerExportCp932(int lines);

// A 保有証券一覧 download of `holdings` stock holdings, as the broker's web site gives it:
// the holdings shared among four stock accounts, each after its totals block, then a fund
// account; CR LF line ends, code page 932. Holding i has the code, name, shares and price
// (quoted, with thousands separators) of brokerExportLine(i).
QByteArray holdingsListCp932(int holdings);

// The same holdings as holdingsListCp932 in the second broker's download of all holdings:
// its totals, then one line of 18 fields for each holding (kind 国内株式, the account
// one of four), then a fund, a foreign stock and the exchange rates; CR LF line ends,
// code page 932, every field quoted as the broker writes it.
QByteArray allHoldingsCp932(int holdings);

// The same holdings in the second broker's download of Japanese stocks: its totals, then
// the holdings shared among four accounts, each after its title and header and before
// its totals line; lines of 12 fields, CR LF line ends, code page 932.
QByteArray japaneseStocksCp932(int holdings);

// Fills rows 1..rows of the grid with holdings (kColNumber to kColDividendPerShare) and
// sets the row count.
void fillGrid(holdings::HoldingsGrid& grid, int rows);

// Gives every data row an account (NISA, 特定, 一般, ...) and pay months in the ways
// people write them ("6・12", "3,9", "6月 12月", ...; one row in eight none, one in a
// hundred no month list).
void fillAccountsAndPayMonths(holdings::HoldingsGrid& grid);

}  // namespace bench
