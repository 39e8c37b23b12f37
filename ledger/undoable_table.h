#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "decimal/number_format.h"
#include "file_locations.h"
#include "history/table_history.h"
#include "holdings/dividend_tax.h"
#include "holdings/grid_columns.h"
#include "holdings/holdings_grid.h"
#include "imports/broker_import.h"
#include "textio/user_error.h"

namespace ledger {

// The window's table: each action of table_actions.h run as one undo step of a
// TableHistory, with the shape it has (what it may change), and the saved state
// tracked for the question at close. Each call does, returns and throws what the
// table_actions.h function of the same name does; the history is told when the table is
// loaded or saved.
class UndoableTable {
public:
    explicit UndoableTable(holdings::HoldingsGrid& grid, ::history::HistoryLimits limits = {});

    holdings::HoldingsGrid& grid() { return grid_; }
    ::history::TableHistory& history() { return history_; }

    // Loading and saving: not steps; afterwards the table counts as saved (also when a
    // load at start failed: the table is then what the window starts with).
    bool loadTableAtStart(const QString& holdingsPath);
    void saveTable(const FileLocation& file);

    // The steps.
    std::optional<textio::UserError> importIntoTable(const QStringList& exportPaths,
                                                     const imports::BrokerColumns& columns);
    // The calculation also works out the year's payments after tax at `rates`
    // (paymentCalendar, afterTaxCaption), shown beside the total.
    QString calculateTable(const decimal::NumberFormat& format,
                           const holdings::TaxRates& rates = {});
    void sortTableByColumn(holdings::GridColumn column, const decimal::NumberFormat& format);
    void insertRowsAtSelection();
    void deleteSelectedRows();
    // Pastes tab-separated text (parseTabText, then pasteIntoTable).
    void paste(const QString& tabText);

    // Not a step: the selected cells as tab-separated text.
    QString copySelection() const;

    // The total shown below the table: the last calculation's, as far as undo and redo
    // have gone back and forth since (the caption passed to setTotal before any).
    const QString& total() const { return history_.total(); }
    void setTotal(const QString& total) { history_.setTotal(total); }
    // The total after tax beside it, in the same way: the last calculation's, or empty
    // before any.
    const QString& afterTaxTotal() const { return history_.afterTaxTotal(); }

    bool undo() { return history_.undo(); }
    bool redo() { return history_.redo(); }
    // Whether the table differs from the one loaded or saved last.
    bool isModified() const { return history_.isModified(); }

private:
    holdings::HoldingsGrid& grid_;
    ::history::TableHistory history_;
};

}  // namespace ledger
