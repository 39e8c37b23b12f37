#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "decimal/number_format.h"
#include "file_locations.h"
#include "history/step_shape.h"
#include "holdings/calendar_lines.h"
#include "holdings/cell_changes.h"
#include "holdings/dividend_breakdown.h"
#include "holdings/grid_columns.h"
#include "holdings/holdings_grid.h"
#include "holdings/payment_calendar.h"
#include "imports/broker_import.h"
#include "tab_text.h"
#include "textio/user_error.h"

// What a user does to the holdings table, in one place for both programs: each of the
// window's handlers and each of kabuledger-cli's commands is one of these calls plus
// what only that program does (showing, printing). Every failure is a
// textio::UserError that carries the text the user is shown.
namespace ledger {

// Failures that did not stop an action, in the order they came: the window shows each
// in its error box and goes on; the command line prints them.
using Notices = std::vector<textio::UserError>;

// Loading at start: when a file (not a folder) is at holdingsPath, fills the grid from
// it (LoadGridFromCsv) and returns true, after which the window fits its columns;
// otherwise writes the column captions into row 0 and returns false. Throws as
// LoadGridFromCsv; the grid is then as it was.
bool loadTableAtStart(holdings::HoldingsGrid& grid, const QString& holdingsPath);

// Saving: the shown rows to the holdings file `file` (SaveGridToCsv), replacing it only
// once the new one is whole; its folder is made first when file.createsFolder
// (prepareFolder). Throws as prepareFolder and SaveGridToCsv.
void saveTable(const holdings::HoldingsGrid& grid, const FileLocation& file);

// Importing the brokers' files into the open table, several as one, in the order given
// (imports::importBrokerExports). Returns the error of a later line that ended the
// import early, the holdings above it kept; the window shows it once the table is in
// place. Throws, the table unchanged, when nothing could be imported, or the files hold
// no stock holding among them but in a list in sections; exports of fixed columns without
// holding lines leave the captions and no row.
// With `replaced`, as importBrokerExport.
std::optional<textio::UserError> importIntoTable(
    holdings::HoldingsGrid& grid, const QStringList& exportPaths,
    const imports::BrokerColumns& columns, std::vector<holdings::PackedRow>* replaced = nullptr);

// Importing the brokers' files into a holdings file without holding the table: the file
// `out` gets exactly what the window saves after importing the same files, in the same
// order, into the table of the holdings file at holdingsPath. Of that table, exports of
// fixed columns alone keep the header's columns kColNumber and kColFree and the pay
// months of the rows (KeptCells), so the file is gone through a line at a time and loaded
// only where a row may give pay months (holdings::readTopOfTable); a download in sections
// among them also takes the dividends per share from its rows, so the whole file is
// loaded. The file takes twelve fields a line when a row gets an account or pay months, as
// the window's save does, without holding the rows where none can. A file that
// cannot be read is a notice (one that cannot be decoded names the file and its line in
// its details), and the import goes on as into a new table, as the window does after
// such a file at start. A line of the files that cannot be taken fails the import; with
// `partial` a later one (counted over all the files) ends it instead, and the holdings
// above it are saved with the line's error as a notice (imports::writeExportsHoldings).
// Files without a holding among them fail, exports of fixed columns too
// (requireHoldingsFound, EmptyTable::Final): nothing brings back the file they would
// empty. Each file is opened once (textio::FileBytes), so a pipe reads as a file of its
// bytes does. Nothing is written before every file has been read, the folder of `out`
// included. Throws as importBrokerExports and saveTable.
struct FileImport {
    QStringList exportPaths;
    QString holdingsPath;
    FileLocation out;
    imports::BrokerColumns columns;
    bool partial = false;
};
Notices importIntoFile(const FileImport& import);

// Showing the table that the holdings file loads as: into `grid` (LoadGridFromCsv), or,
// for comma text, line by line without the table (holdings::writeLoadedCommaText, whose
// contract this is). Throw as LoadGridFromCsv.
void loadTable(holdings::HoldingsGrid& grid, const QString& holdingsPath);
bool writeTableCommaText(const QString& holdingsPath,
                         const std::function<void(QByteArrayView utf8)>& sink);
// Any text of each row, line by line without the table, for a holdings file in UTF-8
// (holdings::writeLoadedUtf8Rows, whose contract this is).
std::optional<qsizetype> writeTableRows(const QString& holdingsPath,
                                        const holdings::RowFormatter& formatRow,
                                        const std::function<void(QByteArrayView utf8)>& sink);

// Calculating: expected dividends, yields and shares of the total (calculateDividends),
// numbers read and written in `format`. Returns the total bar's caption. Throws the
// calculation's message (shown AsMessage), the cells written so far kept. Each cell that
// changes is told to `log`, when given, before it does.
QString calculateTable(holdings::HoldingsGrid& grid, const decimal::NumberFormat& format,
                       holdings::CellChangeLog* log = nullptr);

// Calculating a holdings file as the window calculates the table it loads from it, and
// saving the result to `out`: the same bytes as loadTableAtStart's load,
// calculateTable and saveTable give, and the same caption or message. A file in UTF-8
// (as this program writes it) goes from file to file without the table. Nothing is
// written when the calculation fails (a folder of the user's that was made for `out`
// stays). Throws as LoadGridFromCsv, calculateTable and saveTable.
QString calculateFile(const QString& holdingsPath, const FileLocation& out,
                      const decimal::NumberFormat& format);

// Sorting a holdings file as sortTableByColumn sorts the table it loads as, and saving
// the result to `out`; like calculateFile, without the table for a file in UTF-8.
void sortFile(const QString& holdingsPath, const FileLocation& out, holdings::GridColumn column,
              const decimal::NumberFormat& format);

// Seeing where the dividends come from: the breakdown of the table's expected dividends
// (holdings::breakdownDividends), read in `format`, that the chart window draws.
holdings::DividendBreakdown breakdownDividends(const holdings::HoldingsGrid& grid,
                                               const decimal::NumberFormat& format);

// Seeing the money as it arrives: the table's dividends as payments month by month,
// before and after tax (holdings::paymentCalendar), read in `format`.
holdings::PaymentCalendar paymentCalendar(const holdings::HoldingsGrid& grid,
                                          const decimal::NumberFormat& format,
                                          const holdings::TaxRates& rates);
// The same of the table that the holdings file loads as, without the table for a file
// in UTF-8. Throws as LoadGridFromCsv.
holdings::PaymentCalendar paymentCalendarOfFile(const QString& holdingsPath,
                                                const decimal::NumberFormat& format,
                                                const holdings::TaxRates& rates);
// The same as the chart window draws it (holdings::calendarLines).
holdings::CalendarLines calendarLines(const holdings::HoldingsGrid& grid,
                                      const decimal::NumberFormat& format,
                                      const holdings::TaxRates& rates);
// What the window shows beside the total: "税引後 = " and the year's payments after tax,
// their thousands grouped in `format`.
QString afterTaxCaption(const holdings::PaymentCalendar& calendar,
                        const decimal::NumberFormat& format);
// A notice for each row whose pay months are no month list and which the calendar
// counts under 未設定: "入金月が月の並びではないため、未設定に数えました", its detail the
// row's number, code, name and pay months ("行 3: 1001 架空自動車「6と12」").
Notices unreadablePayMonthsNotices(const holdings::PaymentCalendar& calendar);

// Sorting as a click on the header cell of `column` does: the rows by that column's
// numbers, largest first, then numbered anew. Returns the order the rows were put in
// (holdings::sortGridByColumn).
std::vector<int> sortTableByColumn(holdings::HoldingsGrid& grid, holdings::GridColumn column,
                                   const decimal::NumberFormat& format);

// Inserting as many empty rows at the current row as the selection has rows; leaves a
// one-cell selection at the current cell and numbers the rows anew. The shape says what
// it changes, for its undo step.
void insertRowsAtSelection(holdings::HoldingsGrid& grid);
history::StepShape insertRowsAtSelectionShape(const holdings::HoldingsGrid& grid);

// Deleting the selected rows (the caller has asked the user first); leaves a one-cell
// selection at the current cell and numbers the rows anew. The shape as above.
void deleteSelectedRows(holdings::HoldingsGrid& grid);
history::StepShape deleteSelectedRowsShape(const holdings::HoldingsGrid& grid);

// Copying: the selected cells as tab-separated text (formatTabText), for the clipboard.
QString copySelection(const holdings::HoldingsGrid& grid);

// Where pasting `rows` would write: `cells`, the rectangle from the current cell on
// (never a fixed cell), as wide as the widest row but not past the last column and as
// high as there are rows; and how many rows it adds at the end of the table for that.
// REQUIRES: !rows.empty().
struct PasteArea {
    holdings::GridRect cells;
    int rowsAdded = 0;
};
PasteArea pasteArea(const holdings::HoldingsGrid& grid, const TabTable& rows);

// Pasting rows of texts (parseTabText of the clipboard): writes them into pasteArea's
// rectangle, a row's missing cells as empty texts and cells past the last column left
// out. Rows that the rectangle needs past the last row are added at the end, empty, and
// the rows are then numbered anew, as inserting rows does. Afterwards the rectangle is
// selected, the current cell where it was (the anchor at the opposite corner). No rows:
// nothing happens.
void pasteIntoTable(holdings::HoldingsGrid& grid, const TabTable& rows);
// What pasteIntoTable changes, for its undo step: the rectangle and the rows it adds.
history::StepShape pasteIntoTableShape(const holdings::HoldingsGrid& grid, const TabTable& rows);

}  // namespace ledger
