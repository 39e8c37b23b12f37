#pragma once

#include <QStringList>
#include <vector>

#include "broker_import.h"
#include "holdings/holdings_grid.h"
#include "holdings/packed_row.h"

// An import of several of the brokers' files at once, read in the order given as if they
// were one file.
namespace imports {

// Replaces the data rows with the holdings of the files at paths, in that order, each
// file recognised on its own: the first broker's export of fixed columns and its two
// lists (imports::readExportLayout), the second broker's two downloads
// (AssetBalanceLayout). Each holding is taken as importBrokerExport takes it from a file
// of its layout, `columns` applying to the export of fixed columns alone, and the
// dividends per share of the downloads kept by code from the rows the import replaces;
// the holdings are numbered 1, 2, ... across the files. Row 0 gets the captions,
// RowCount becomes the number of holdings + 1. Every file is read, decoded and split
// before the grid is touched, and then, counted over all the files:
// - a file that cannot be opened or decoded, or a line that cannot be taken
//   (imports::BrokerLineError) before any holding of any file, leaves the grid as it
//   was and throws textio::UserError;
// - a later such line ends the import there: the holdings before it, those of the files
//   before included, become the table, and the result carries the line's error.
// With more than one path, a line's error names its file on the first line of its detail
// (BrokerLineError::inFile). `replaced` as for importBrokerExport.
imports::BrokerImportResult importBrokerExports(
    holdings::HoldingsGrid& grid, const QStringList& paths, const imports::BrokerColumns& columns,
    std::vector<holdings::PackedRow>* replaced = nullptr);

}  // namespace imports
