#include "table_actions.h"

#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <limits>

#include "holdings/column_captions.h"
#include "holdings/column_sort.h"
#include "holdings/dividend_calc.h"
#include "holdings/holdings_file.h"
#include "holdings/row_editing.h"
#include "holdings/sorted_holdings_file.h"
#include "imports/broker_exports.h"
#include "imports/holdings_found.h"
#include "textio/file_bytes.h"
#include "textio/utf8_encoding.h"

namespace ledger {

namespace {

// Only a file is the holdings file: a folder of that name is none.
bool isHoldingsFile(const QString& path) {
    return QFileInfo(path).isFile();
}

void collapseSelection(holdings::HoldingsGrid& grid) {
    grid.setSelection({grid.Col(), grid.Row(), grid.Col(), grid.Row()});
}

// What an import into the holdings file at holdingsPath keeps of the table it replaces,
// as the window loads it: the header row, whose kColNumber and kColFree outlive the
// import, and whether it is a fixed row; the pay months of its rows and, for a download
// without dividends (withDividends), their dividends. A new table's (nothing, the header
// fixed) where there is no such file or it cannot be read, which is then a notice.
struct ReplacedTable {
    holdings::GridRow header;
    bool headerFixed = true;
    imports::KeptCells kept;
};

ReplacedTable readReplacedTable(const QString& holdingsPath, bool withDividends) {
    ReplacedTable table;
    if (!withDividends) {
        // The rows matter only where they give pay months: mostly the header alone is kept.
        holdings::TopOfTable top = holdings::readTopOfTable(holdingsPath);
        table.header = std::move(top.header);
        table.headerFixed = top.headerFixed;
        if (!top.mayGivePayMonths)
            return table;
    }
    if (const std::optional<holdings::Utf8HoldingsText> file =
            holdings::Utf8HoldingsText::read(holdingsPath)) {
        if (file->lineCount() > 0) {
            const std::string_view first = file->line(0);
            table.header = holdings::rowFromCommaText(textio::fromUtf8Text(first));
        }
        table.headerFixed = file->lineCount() > 1;
        table.kept = imports::KeptCells(*file, withDividends);
    } else {
        holdings::HoldingsGrid grid;
        holdings::LoadGridFromCsv(grid, holdingsPath);
        table.header = grid.rowTexts(0);
        table.headerFixed = grid.FixedRows() > 0;
        table.kept = imports::KeptCells(grid, withDividends);
    }
    return table;
}

ReplacedTable tableBeforeImport(const QString& holdingsPath, bool withDividends, Notices& notices) {
    if (!isHoldingsFile(holdingsPath))
        return {};
    try {
        return readReplacedTable(holdingsPath, withDividends);
    } catch (const textio::UserError& error) {
        // A table that cannot be read keeps nothing for the import; the failure, which
        // names the file, becomes a notice.
        notices.push_back(error);
        return {};
    }
}

}  // namespace

bool loadTableAtStart(holdings::HoldingsGrid& grid, const QString& holdingsPath) {
    if (!isHoldingsFile(holdingsPath)) {
        holdings::writeColumnCaptions(grid);
        return false;
    }
    holdings::LoadGridFromCsv(grid, holdingsPath);
    return true;
}

void saveTable(const holdings::HoldingsGrid& grid, const FileLocation& file) {
    prepareFolder(file);
    holdings::SaveGridToCsv(grid, file.path);
}

std::optional<textio::UserError> importIntoTable(holdings::HoldingsGrid& grid,
                                                 const QStringList& exportPaths,
                                                 const imports::BrokerColumns& columns,
                                                 std::vector<holdings::PackedRow>* replaced) {
    imports::BrokerImportResult result =
        imports::importBrokerExports(grid, exportPaths, columns, replaced);
    if (!result.unreadLine)
        return std::nullopt;
    return std::move(*result.unreadLine);
}

namespace {

// A holdings file that is not in UTF-8 with its mark is loaded into a table as the
// window loads it, changed there and saved.
void changeTableOfFile(const QString& holdingsPath, const FileLocation& out,
                       const std::function<void(holdings::HoldingsGrid&)>& change) {
    holdings::HoldingsGrid grid;
    holdings::LoadGridFromCsv(grid, holdingsPath);
    change(grid);
    saveTable(grid, out);
}

// Replaces the holdings file `out` with the rows that `write` hands the encoder, its
// folder made first where needed.
void writeHoldingsFile(const FileLocation& out,
                       const std::function<void(holdings::Utf8HoldingsEncoder&)>& write) {
    prepareFolder(out);
    holdings::writeHoldingsFile(out.path, write);
}

// The same for the rows of a table whose header is that of `replaced`, which may give
// them pay months, after the holdings of `exports`.
void writeImportedFile(const FileLocation& out, const ReplacedTable& replaced,
                       const imports::ExportFiles& exports,
                       const std::function<void(holdings::Utf8HoldingsEncoder&)>& write) {
    prepareFolder(out);
    // Only the downloads in sections give accounts, and only the table's pay months are
    // kept: without either, the file keeps its ten fields and is written as it is read.
    const bool mayHoldAdded = exports.anyInSections() || replaced.kept.holdsPayMonths();
    holdings::writeHoldingsFile(out.path, replaced.header, replaced.headerFixed, mayHoldAdded,
                                write);
}

}  // namespace

Notices importIntoFile(const FileImport& import) {
    Notices notices;
    // Each opened once for every reading below: a pipe gives its bytes only once.
    const imports::ExportFiles exports(import.exportPaths);
    ReplacedTable replaced =
        tableBeforeImport(import.holdingsPath, exports.anyInSections(), notices);
    holdings::writeColumnCaptions(replaced.header);
    // The rows go to the new file as they are read: a failure part way discards it, and
    // the file is replaced only once the import has ended. No undo gives the table back
    // here: files without a holding fail.
    writeImportedFile(import.out, replaced, exports, [&](holdings::Utf8HoldingsEncoder& encoder) {
        if (std::optional<imports::BrokerLineError> unreadLine =
                imports::writeExportsHoldings(exports, import.columns, replaced.kept,
                                              import.partial, imports::EmptyTable::Final, encoder))
            notices.push_back(std::move(*unreadLine));
    });
    return notices;
}

void loadTable(holdings::HoldingsGrid& grid, const QString& holdingsPath) {
    holdings::LoadGridFromCsv(grid, holdingsPath);
}

bool writeTableCommaText(const QString& holdingsPath,
                         const std::function<void(QByteArrayView utf8)>& sink) {
    return holdings::writeLoadedCommaText(holdingsPath, sink);
}

std::optional<qsizetype> writeTableRows(const QString& holdingsPath,
                                        const holdings::RowFormatter& formatRow,
                                        const std::function<void(QByteArrayView utf8)>& sink) {
    return holdings::writeLoadedUtf8Rows(holdingsPath, formatRow, sink);
}

QString calculateTable(holdings::HoldingsGrid& grid, const decimal::NumberFormat& format,
                       holdings::CellChangeLog* log) {
    return holdings::calculateDividends(grid, format, log);
}

QString calculateFile(const QString& holdingsPath, const FileLocation& out,
                      const decimal::NumberFormat& format) {
    QString caption;
    const std::optional<holdings::Utf8HoldingsText> file =
        holdings::Utf8HoldingsText::read(holdingsPath);
    if (!file) {
        changeTableOfFile(holdingsPath, out, [&](holdings::HoldingsGrid& grid) {
            caption = calculateTable(grid, format);
        });
        return caption;
    }
    writeHoldingsFile(out, [&](holdings::Utf8HoldingsEncoder& encoder) {
        caption = holdings::calculateDividends(*file, format, encoder);
    });
    return caption;
}

void sortFile(const QString& holdingsPath, const FileLocation& out, holdings::GridColumn column,
              const decimal::NumberFormat& format) {
    const std::optional<holdings::Utf8HoldingsText> file =
        holdings::Utf8HoldingsText::read(holdingsPath);
    if (!file) {
        changeTableOfFile(holdingsPath, out, [&](holdings::HoldingsGrid& grid) {
            sortTableByColumn(grid, column, format);
        });
        return;
    }
    writeHoldingsFile(out, [&](holdings::Utf8HoldingsEncoder& encoder) {
        holdings::writeSortedHoldings(*file, column, format, encoder);
    });
}

holdings::DividendBreakdown breakdownDividends(const holdings::HoldingsGrid& grid,
                                               const decimal::NumberFormat& format) {
    return holdings::breakdownDividends(grid, format);
}

holdings::PaymentCalendar paymentCalendar(const holdings::HoldingsGrid& grid,
                                          const decimal::NumberFormat& format,
                                          const holdings::TaxRates& rates) {
    return holdings::paymentCalendar(grid, format, rates);
}

holdings::PaymentCalendar paymentCalendarOfFile(const QString& holdingsPath,
                                                const decimal::NumberFormat& format,
                                                const holdings::TaxRates& rates) {
    if (const std::optional<holdings::Utf8HoldingsText> file =
            holdings::Utf8HoldingsText::read(holdingsPath))
        return holdings::paymentCalendar(*file, format, rates);
    holdings::HoldingsGrid grid;
    holdings::LoadGridFromCsv(grid, holdingsPath);
    return holdings::paymentCalendar(grid, format, rates);
}

holdings::CalendarLines calendarLines(const holdings::HoldingsGrid& grid,
                                      const decimal::NumberFormat& format,
                                      const holdings::TaxRates& rates) {
    return holdings::calendarLines(holdings::paymentCalendar(grid, format, rates), format);
}

QString afterTaxCaption(const holdings::PaymentCalendar& calendar,
                        const decimal::NumberFormat& format) {
    return QStringLiteral("税引後 = ") + holdings::yenGrouped(calendar.year.afterTax, format);
}

Notices unreadablePayMonthsNotices(const holdings::PaymentCalendar& calendar) {
    Notices notices;
    notices.reserve(calendar.unreadable.size());
    for (const holdings::UnreadablePayMonths& row : calendar.unreadable) {
        QString holding = row.code.trimmed();
        const QString name = row.name.trimmed();
        if (!holding.isEmpty() && !name.isEmpty())
            holding += u' ';
        holding += name;
        notices.emplace_back(
            QStringLiteral("入金月が月の並びではないため、未設定に数えました"),
            QStringLiteral("行 %1: %2「%3」").arg(row.row).arg(holding, row.payMonths));
    }
    return notices;
}

std::vector<int> sortTableByColumn(holdings::HoldingsGrid& grid, holdings::GridColumn column,
                                   const decimal::NumberFormat& format) {
    std::vector<int> order = holdings::sortGridByColumn(grid, column, format);
    // Runs after the sort, because the rows bring their old numbers along to their new places.
    holdings::RenumberRows(grid);
    return order;
}

history::StepShape insertRowsAtSelectionShape(const holdings::HoldingsGrid& grid) {
    history::StepShape shape;
    shape.rows = history::RowChange::Inserted;
    shape.at = grid.Row();
    shape.count = grid.Selection().rowCount();
    shape.renumbers = true;
    return shape;
}

void insertRowsAtSelection(holdings::HoldingsGrid& grid) {
    // The selection's height is the number of rows to insert, so it must be read before the
    // selection is collapsed to one cell.
    holdings::insertRows(grid, grid.Selection().rowCount());
    collapseSelection(grid);
    holdings::RenumberRows(grid);
}

history::StepShape deleteSelectedRowsShape(const holdings::HoldingsGrid& grid) {
    history::StepShape shape;
    shape.rows = history::RowChange::Removed;
    shape.at = grid.Selection().Top;
    shape.count = grid.Selection().rowCount();
    shape.renumbers = true;
    return shape;
}

void deleteSelectedRows(holdings::HoldingsGrid& grid) {
    holdings::deleteRows(grid, grid.Selection().Top, grid.Selection().rowCount());
    collapseSelection(grid);
    holdings::RenumberRows(grid);
}

QString copySelection(const holdings::HoldingsGrid& grid) {
    const holdings::GridRect selection = grid.Selection();
    TabTable rows;
    rows.reserve(static_cast<std::size_t>(selection.rowCount()));
    for (int r = selection.Top; r <= selection.Bottom; ++r) {
        QStringList row;
        for (int c = selection.Left; c <= selection.Right; ++c)
            row << grid.Cells(holdings::GridColumn(c), r).toString();
        rows.push_back(std::move(row));
    }
    return formatTabText(rows);
}

PasteArea pasteArea(const holdings::HoldingsGrid& grid, const TabTable& rows) {
    const int left = std::max(grid.Col(), grid.FixedCols());
    const int top = std::max(grid.Row(), grid.FixedRows());
    // Starts at 1 so that rows without cells still give an area one column wide.
    qsizetype widest = 1;
    for (const QStringList& row : rows)
        widest = std::max(widest, row.size());
    const int width = static_cast<int>(std::min<qsizetype>(widest, grid.ColCount() - left));
    // Columns past the right edge are cut off, but rows are not: the table grows for them. The
    // limit here only keeps top + height within int.
    const int height =
        static_cast<int>(std::min<std::size_t>(rows.size(), std::numeric_limits<int>::max() - top));
    // With 10 rows, the paste starting at row 8 and 5 rows of text, the area ends at row 12 and 8
    // + 5 - 10 = 3 rows are added.
    return {{left, top, left + width - 1, top + height - 1},
            std::max(0, top + height - grid.RowCount())};
}

history::StepShape pasteIntoTableShape(const holdings::HoldingsGrid& grid, const TabTable& rows) {
    history::StepShape shape;
    if (rows.empty())
        return shape;
    const PasteArea area = pasteArea(grid, rows);
    for (int c = area.cells.Left; c <= area.cells.Right; ++c)
        shape.columns.set(static_cast<std::size_t>(c));
    shape.firstRow = area.cells.Top;
    shape.endRow = area.cells.Bottom + 1;
    if (area.rowsAdded > 0) {
        shape.rows = history::RowChange::Inserted;
        shape.at = grid.RowCount();
        shape.count = area.rowsAdded;
        shape.renumbers = true;
    }
    return shape;
}

void pasteIntoTable(holdings::HoldingsGrid& grid, const TabTable& rows) {
    if (rows.empty())
        return;
    // Worked out before the table grows, as rowsAdded is measured against the old row count.
    const PasteArea area = pasteArea(grid, rows);
    if (area.rowsAdded > 0) {
        const int oldCount = grid.RowCount();
        grid.setRowCount(oldCount + area.rowsAdded);
        // Rows beyond the row count may still hold texts of their own.
        grid.clearRows(oldCount, oldCount + area.rowsAdded);
    }
    const holdings::GridRect& cells = area.cells;
    for (int r = cells.Top; r <= cells.Bottom; ++r) {
        const QStringList& row = rows[static_cast<std::size_t>(r - cells.Top)];
        for (int c = cells.Left; c <= cells.Right; ++c) {
            const qsizetype field = c - cells.Left;
            // With rows of 3 and 1 cells, the second also empties the two cells beside its own, so
            // no old text stays inside the area.
            grid.setCells(holdings::GridColumn(c), r, field < row.size() ? row[field] : QString());
        }
    }
    // Comes after the cells are set, so it replaces any numbers pasted into the number column; a
    // paste that adds no rows leaves those as pasted.
    if (area.rowsAdded > 0)
        holdings::RenumberRows(grid);
    grid.setSelection({cells.Right, cells.Bottom, cells.Left, cells.Top});
}

}  // namespace ledger
