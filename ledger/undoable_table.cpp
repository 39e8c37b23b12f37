/*
 * Puts each action that changes the grid through the history, which gets the change as a callable
 * plus what it needs to undo it: a shape, the replaced rows, a log of cells or the new row order.
 * Loading and saving bypass the steps and move the saved mark instead. Copying only reads the
 * grid.
 */
#include "undoable_table.h"

#include "table_actions.h"

namespace ledger {

// The grid is held by reference, so it must outlive this object.
UndoableTable::UndoableTable(holdings::HoldingsGrid& grid, history::HistoryLimits limits)
    : grid_(grid), history_(grid, limits) {}

bool UndoableTable::loadTableAtStart(const QString& holdingsPath) {
    // Whatever the load leaves, also when it fails, is the table the window starts with.
    const auto startHere = [this] {
        history_.clear();
        history_.markClean();
    };
    try {
        const bool loaded = ledger::loadTableAtStart(grid_, holdingsPath);
        startHere();
        return loaded;
    } catch (...) {
        startHere();
        throw;
    }
}

void UndoableTable::saveTable(const FileLocation& file) {
    // A save that throws never reaches markClean, so the table still counts as modified. The
    // ledger:: prefix is needed because the member of the same name hides the free function.
    ledger::saveTable(grid_, file);
    history_.markClean();
}

std::optional<textio::UserError> UndoableTable::importIntoTable(
    const QStringList& exportPaths, const imports::BrokerColumns& columns) {
    std::optional<textio::UserError> unreadLine;
    // An import that ended early is still a step, since the holdings above the bad line are kept;
    // its error leaves through unreadLine.
    history_.recordReplacing([&](std::vector<holdings::PackedRow>& replaced) {
        unreadLine = ledger::importIntoTable(grid_, exportPaths, columns, &replaced);
    });
    return unreadLine;
}

QString UndoableTable::calculateTable(const decimal::NumberFormat& format,
                                      const holdings::TaxRates& rates) {
    QString total;
    // When the calculation throws, both setters below are skipped, but the cells written until
    // then have been told to the log.
    history_.recordTold([&](holdings::CellChangeLog& log) {
        total = ledger::calculateTable(grid_, format, &log);
        // Only a calculation that completed changes the totals, the two together.
        const QString afterTax =
            afterTaxCaption(ledger::paymentCalendar(grid_, format, rates), format);
        history_.setTotal(total);
        history_.setAfterTaxTotal(afterTax);
    });
    return total;
}

void UndoableTable::sortTableByColumn(holdings::GridColumn column,
                                      const decimal::NumberFormat& format) {
    history_.recordReorder(grid_.FixedRows(), true,
                           [&] { return ledger::sortTableByColumn(grid_, column, format); });
}

void UndoableTable::insertRowsAtSelection() {
    // The shape is an argument, so it is worked out from the selection before the insertion
    // changes it.
    history_.record(insertRowsAtSelectionShape(grid_),
                    [&] { ledger::insertRowsAtSelection(grid_); });
}

void UndoableTable::deleteSelectedRows() {
    history_.record(deleteSelectedRowsShape(grid_), [&] { ledger::deleteSelectedRows(grid_); });
}

void UndoableTable::paste(const QString& tabText) {
    const TabTable rows = parseTabText(tabText);
    // pasteArea requires at least one row, and an empty paste should leave no step.
    if (rows.empty())
        return;
    history_.record(pasteIntoTableShape(grid_, rows), [&] { pasteIntoTable(grid_, rows); });
}

QString UndoableTable::copySelection() const {
    return ledger::copySelection(grid_);
}

}  // namespace ledger
