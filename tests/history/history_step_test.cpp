// The undo engine on its own: a step of each kind of row change, made by the table's own
// operations, goes back to the table before it and forward to the table after it, again
// and again.
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <ostream>
#include <vector>

#include "history/table_history.h"
#include "holdings/row_editing.h"
#include "tests/holdings/grid_test_util.h"

namespace history {
namespace {

using holdings::HoldingsGrid;

// A copy of the grid's state as plain values, so it stays put while the grid changes. Equality
// covers the anchor and current cell too: an undo that restores every text but not the selection
// fails.
struct Table {
    QStringList rows;
    int rowCount = 0;
    holdings::GridCoord anchor;
    holdings::GridCoord current;
    friend bool operator==(const Table&, const Table&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Table;
// failed comparisons then print readable rows.
void PrintTo(const Table& t, std::ostream* os) {
    *os << t.rowCount << " rows, anchor (" << t.anchor.col << ',' << t.anchor.row << "), current ("
        << t.current.col << ',' << t.current.row << "): " << t.rows.join(u'|').toStdString();
}

// Reads rows 0 to RowCount() - 1 only; whatever the grid may keep beyond its row count is not
// compared.
Table tableOf(const HoldingsGrid& grid) {
    Table t{{}, grid.RowCount(), grid.anchor(), grid.current()};
    for (int r = 0; r < grid.RowCount(); ++r)
        t.rows << grid.rowCommaText(r);
    return t;
}

// The shape has to match what the recorded callback does: Removed, 1, 2 announces that rows 1 and
// 2 go.
StepShape shapeOf(RowChange rows, int at, int count, ColumnSet columns = {}) {
    StepShape shape;
    shape.rows = rows;
    shape.at = at;
    shape.count = count;
    shape.columns = columns;
    return shape;
}

TEST(HistoryStep, EachRowChangeGoesBackAndForth) {
    const struct {
        const char* what;
        std::function<void(TableHistory&, HoldingsGrid&)> change;
    } cases[] = {
        {"texts of some cells",
         [](TableHistory& h, HoldingsGrid& g) {
             // The selection moves inside the callback, so undo must bring back the old anchor and
             // current cell along with the name.
             h.record(shapeOf(RowChange::Kept, 0, 0, ColumnSet().set(holdings::kColName)), [&] {
                 g.setCells(holdings::kColName, 2, QStringLiteral("changed"));
                 g.setSelection({2, 2, 2, 2});
             });
         }},
        {"rows inserted",
         [](TableHistory& h, HoldingsGrid& g) {
             h.record(shapeOf(RowChange::Inserted, 2, 2), [&] { holdings::insertRows(g, 2); });
         }},
        {"rows removed",
         [](TableHistory& h, HoldingsGrid& g) {
             // Row 2, which holds the current cell, is among the rows removed.
             h.record(shapeOf(RowChange::Removed, 1, 2), [&] { holdings::deleteRows(g, 1, 2); });
         }},
        {"every data row removed",
         [](TableHistory& h, HoldingsGrid& g) {
             h.record(shapeOf(RowChange::Removed, 1, 4), [&] { holdings::deleteRows(g, 1, 4); });
         }},
        {"rows reordered",
         [](TableHistory& h, HoldingsGrid& g) {
             h.recordReorder(1, false, [&] {
                 // A cycle of three (0 to 3 to 1 to 0) with 2 in place, so the order is not its
                 // own inverse: an undo that merely applied it again would fail.
                 const std::vector<int> order = {3, 0, 2, 1};
                 g.reorderRows(1, order);
                 return order;
             });
         }},
        {"every row replaced by fewer",
         [](TableHistory& h, HoldingsGrid& g) {
             h.recordReplacing([&](std::vector<holdings::PackedRow>& replaced) {
                 std::vector<holdings::PackedRow> rows(2);
                 rows[1] = holdings::PackedRow(holdings::GridRow{QStringLiteral("new")});
                 replaced.reserve(static_cast<std::size_t>(g.RowCount()));
                 // After the exchange `rows` holds the old rows 0 and 1; old rows 2 to 4 follow
                 // them into `replaced`, and must do so before setRowCount(2) cuts them off.
                 g.exchangeRows(0, rows);
                 replaced = std::move(rows);
                 g.moveRowsOut(2, 5, replaced);
                 g.setRowCount(2);
             });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HoldingsGrid grid = holdings::test::gridWithRows(4);
        // Anchor and current cell differ in row and column, so mixing them up shows.
        grid.setSelection({3, 3, 4, 2});  // the current cell in row 2
        TableHistory history(grid);
        const Table before = tableOf(grid);
        c.change(history, grid);
        const Table after = tableOf(grid);
        // A change that did nothing would let the round trips below pass without testing anything.
        ASSERT_NE(after, before);
        ASSERT_EQ(history.undoCount(), 1) << "the change was recorded as one step";
        // The second round undoes a state that redo built, not the original change.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(history.undo());
            EXPECT_EQ(tableOf(grid), before);
            ASSERT_TRUE(history.redo());
            EXPECT_EQ(tableOf(grid), after);
        }
    }
}

}  // namespace
}  // namespace history
