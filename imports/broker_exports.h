#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "broker_import.h"
#include "broker_line_error.h"
#include "export_layout.h"
#include "holdings/holdings_file.h"
#include "holdings/holdings_grid.h"
#include "holdings/packed_row.h"
#include "holdings_found.h"
#include "kept_cells.h"
#include "textio/file_bytes.h"
#include "walked_holdings.h"

// The import of the brokers' files: any of them, one or several at once read in the
// order given as if they were one file, into the table or into a holdings file.
namespace imports {

// Hands each holding of the file in `layout`, in file order, to onHolding as the row it
// becomes, numbered from firstNumber on: an export of fixed columns by `columns`
// (forEachBrokerHolding, no account), a list of the first broker (forEachSectionedHolding)
// or a download of the second (forEachAssetBalanceHolding) with the dividends of `kept`;
// each with the pay months of `kept`. Throws as those do.
void forEachExportHolding(const textio::FileBytes& file, ExportLayout layout,
                          const BrokerColumns& columns, const KeptCells& kept,
                          const HoldingSink& onHolding, qsizetype firstNumber = 1);

// The same holdings written to the encoder as the lines of the rows they become, numbered
// from firstNumber on, of the encoder's lineFields(). One in code page 932 is read as
// bytes on every processor (writeBrokerHoldingsUtf8, writeWalkedHoldingsUtf8), any other
// as text. Returns how many holdings were written. Throws as forEachExportHolding, after
// the holdings before the failing line were written.
qsizetype writeExportHoldings(const textio::FileBytes& file, ExportLayout layout,
                              const BrokerColumns& columns, const KeptCells& kept,
                              holdings::Utf8HoldingsEncoder& encoder, qsizetype firstNumber = 1);

// The files of one import, each opened once (a pipe gives its bytes only once) and
// recognised (readExportLayout), in the order given.
class ExportFiles {
public:
    // Throws textio::UserError as textio::FileBytes does, for the first file that cannot
    // be opened.
    explicit ExportFiles(const QStringList& paths);

    qsizetype size() const { return static_cast<qsizetype>(files_.size()); }
    const QStringList& paths() const { return paths_; }
    const textio::FileBytes& file(qsizetype i) const {
        return *files_[static_cast<std::size_t>(i)];
    }
    ExportLayout layout(qsizetype i) const { return layouts_[static_cast<std::size_t>(i)]; }
    // Whether any is a download in sections, which keeps the dividends of the table.
    bool anyInSections() const;

    // The error of a line of file i as the import of these files reports it: with more
    // than one, its detail names the file, and the holdings before it count those of the
    // files before (BrokerLineError::inFile).
    BrokerLineError lineOfFile(const BrokerLineError& error, qsizetype i,
                               qsizetype holdingsInFilesBefore) const;

private:
    QStringList paths_;
    std::vector<std::unique_ptr<textio::FileBytes>> files_;
    std::vector<ExportLayout> layouts_;
};

// Writes the holdings of the files, in that order, to the encoder as writeExportHoldings
// writes each, numbered across them; the dividends of the downloads from kept. A line
// that cannot be taken (BrokerLineError) ends them there, counted over all the files: it
// is thrown, named as lineOfFile names it, when no holding of any file came before it or
// unless `partial`; otherwise it is returned, the holdings before it written. Files that
// hold no holding among them all fail as requireHoldingsFound says for `table`. Throws
// textio::UserError as writeExportHoldings does.
std::optional<BrokerLineError> writeExportsHoldings(const ExportFiles& files,
                                                    const BrokerColumns& columns,
                                                    const KeptCells& kept, bool partial,
                                                    EmptyTable table,
                                                    holdings::Utf8HoldingsEncoder& encoder);

// What an import made of the table.
struct BrokerImportResult {
    int holdings = 0;  // the rows 1..holdings it wrote
    // The line that ended the import early, when holdings before it were kept.
    std::optional<BrokerLineError> unreadLine;
};

// Replaces the data rows with the holdings of the files at paths, in that order, each
// opened once and recognised on its own (ExportFiles): every holding as
// forEachExportHolding takes it, `columns` applying to the export of fixed columns alone,
// the downloads in sections taking the dividend per share of the grid's first data row
// of the same code, and every holding that row's pay months (KeptCells); numbered 1, 2,
// ... across the files, the downloads in sections giving each its account, the other
// columns after kColDividendPerShare emptied. Row 0 gets the captions; RowCount becomes
// the number of holdings + 1. Every file is read, decoded and split before the grid is touched, and
// then, counted over all the files:
// - a file that cannot be opened or decoded (malformed UTF-8 after a UTF-8 mark), a
//   line that cannot be taken (BrokerLineError: a field missing, a stock header without
//   one of its captions) before any holding of any file, or no stock holding in any of
//   the files when one is a download in sections (requireHoldingsFound,
//   EmptyTable::Undoable: exports of fixed columns alone without one give the captions and
//   no row) leaves the grid, its row count and its captions exactly as they were and
//   throws textio::UserError;
// - a later such line ends the import there: the holdings before it, those of the files
//   before included, become the table exactly as an import of those lines alone would
//   make it, and the result carries the line's error (ExportFiles::lineOfFile), which the
//   caller shows.
// When `replaced` is given, it receives rows [0, RowCount) as they stood before, once
// the grid is changed: taken out of the grid, not copied.
BrokerImportResult importBrokerExports(holdings::HoldingsGrid& grid, const QStringList& paths,
                                       const BrokerColumns& columns,
                                       std::vector<holdings::PackedRow>* replaced = nullptr);

// The import of the one file at path (importBrokerExports).
BrokerImportResult importBrokerExport(holdings::HoldingsGrid& grid, const QString& path,
                                      const BrokerColumns& columns,
                                      std::vector<holdings::PackedRow>* replaced = nullptr);

}  // namespace imports
