/*
 * Exercises undo and redo of the holdings table. An UndoableTable works on a HoldingsGrid: its
 * actions change the grid and leave steps in history(), and undo and redo move the grid between
 * the states around those steps. The tests take TableState snapshots before and after an action
 * and compare them after each move. Large tables of cases run through the same cycle first,
 * followed by tests of cell edits, the saved mark, the limits on depth and bytes, and changes made
 * outside the history. The grid is filled before the UndoableTable is built on it, so that the
 * filling is no step.
 */
#include "history/table_history.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "decimal/number_format.h"
#include "holdings/row_editing.h"
#include "ledger/table_actions.h"
#include "ledger/undoable_table.h"
#include "tests/file_bytes.h"
#include "tests/holdings/grid_test_util.h"

namespace ledger {
namespace {

using holdings::GridCoord;
using holdings::HoldingsGrid;

// The decimal sign comes first, then the grouping sign.
const decimal::NumberFormat kDot{u'.', u','};

// Everything undo must give back: the shown texts, the row count, the fixed rows, the
// current cell and the anchor.
struct TableState {
    // The comma text of each row, header included.
    QStringList rows;
    int rowCount = 0;
    int fixedRows = 0;
    GridCoord anchor;
    GridCoord current;
    // The defaulted comparison covers each member, so one added later is compared without further
    // work, provided stateOf fills it.
    friend bool operator==(const TableState&, const TableState&) = default;
};

// GoogleTest finds this by argument-dependent lookup and prints the snapshot with it when a
// comparison fails, so it has to stay in the namespace of TableState.
void PrintTo(const TableState& s, std::ostream* os) {
    *os << "rows " << s.rowCount << ", fixed " << s.fixedRows << ", anchor (" << s.anchor.col << ','
        << s.anchor.row << "), current (" << s.current.col << ',' << s.current.row << ")\n";
    for (const QString& row : s.rows)
        *os << "  " << row.toStdString() << '\n';
}

// Only rows below RowCount are read. Texts the grid may still hold past its last row are not part
// of the snapshot.
TableState stateOf(const HoldingsGrid& grid) {
    TableState s;
    for (int r = 0; r < grid.RowCount(); ++r)
        s.rows << grid.rowCommaText(r);
    s.rowCount = grid.RowCount();
    s.fixedRows = grid.FixedRows();
    s.anchor = grid.anchor();
    s.current = grid.current();
    return s;
}

// A header row and `dataRows` holdings with numbers that calculate and sort.
void fillHoldings(HoldingsGrid& grid, int dataRows) {
    // Replaces whatever the grid held. With dataRows 0 the header is the only row, and the loop
    // does nothing.
    grid = holdings::test::gridWithRows(dataRows);
    for (int r = 1; r <= dataRows; ++r) {
        // The values run through a cycle of seven: rows 1 to 6 get 200 to 700, row 7 gets 100 and
        // row 8 gets 200 again. Longer tables therefore have ties and are not in order.
        grid.setCells(holdings::kColShares, r, QString::number(100 * (r % 7 + 1)));
        grid.setCells(holdings::kColUnitPrice, r, QStringLiteral("1,%100").arg(r % 10));
        grid.setCells(holdings::kColDividendPerShare, r, QString::number(r % 5 + 1));
    }
    grid.setCells(holdings::kColCode, 0, QStringLiteral("銘柄No"));
    // The rows start with the numbers that renumbering would give them, so a later renumbering
    // changes only rows that moved or were edited by hand.
    holdings::RenumberRows(grid);
}

// setSelection takes the anchor's column and row first, then those of the current cell.
void select(HoldingsGrid& grid, GridCoord anchor, GridCoord current) {
    grid.setSelection({anchor.col, anchor.row, current.col, current.row});
}

// A broker export of `holdings` lines after its header, the five default fields set.
QByteArray brokerExport(int holdings, bool totalLineAtEnd = false) {
    QByteArray text = "header\r\n";
    for (int i = 1; i <= holdings + (totalLineAtEnd ? 1 : 0); ++i) {
        // The total line gets ten entries instead of 40, too few for the fields filled below.
        // ImportsUndone expects the import to end at such a line and to report it.
        const int fields = i > holdings ? 10 : 40;
        QList<QByteArray> line(fields, QByteArray("x"));
        if (fields > 35) {
            line[4] = QByteArray::number(1000 + i);
            line[5] = "N" + QByteArray::number(i);
            line[8] = QByteArray::number(i * 10);
            line[10] = "2,000";
            line[35] = QByteArray::number(i);
        }
        text += line.join(',') + "\r\n";
    }
    return text;
}

// --- Every action: undone, it leaves the table exactly as before; redone, as after ----

struct ActionCase {
    // setUp works on the bare grid before any history exists, while action goes through the
    // UndoableTable and, in UndoRestoresAndRedoRepeats, has to leave exactly one step.
    const char* what;
    std::function<void(HoldingsGrid&)> setUp;
    std::function<void(UndoableTable&)> action;
};

class EveryAction : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    // The file is named by the number of holdings alone, so a second call with the same number
    // overwrites the first file. Files imported together need different numbers.
    QString exportOf(int holdings, bool totalLine = false) {
        const QString path = dir_.filePath(QStringLiteral("export%1.csv").arg(holdings));
        writeBytes(path, brokerExport(holdings, totalLine));
        return path;
    }
};

// The case list is followed by one common check, so a new action needs only a new entry. Its setUp
// must leave a table that the action really changes.
TEST_F(EveryAction, UndoRestoresAndRedoRepeats) {
    const auto numbered = [](int rows) {
        return [rows](HoldingsGrid& g) { fillHoldings(g, rows); };
    };
    // Plays the part of the cell editor: each keystroke writes the whole text straight into the
    // grid, and the calls around them make one step of them all.
    const auto typeInto = [](GridCoord cell, QStringList keystrokes) {
        return [cell, keystrokes](UndoableTable& t) {
            t.history().beginCellEdit(cell);
            for (const QString& text : keystrokes)
                t.grid().setCells(cell, text);
            t.history().endCellEdit();
        };
    };
    const std::vector<ActionCase> cases = {
        {"a cell edited in three keystrokes", numbered(5), typeInto({2, 3}, {"7", "72", "720"})},
        {"a cell emptied", numbered(5), typeInto({1, 1}, {""})},
        {"two rows inserted in the middle",
         [](HoldingsGrid& g) {
             fillHoldings(g, 6);
             // The selection covers rows 3 and 4, so two rows are inserted.
             select(g, {2, 3}, {2, 4});
         },
         [](UndoableTable& t) { t.insertRowsAtSelection(); }},
        {"a row inserted at the last row",
         [](HoldingsGrid& g) {
             fillHoldings(g, 3);
             select(g, {1, 3}, {1, 3});
         },
         [](UndoableTable& t) { t.insertRowsAtSelection(); }},
        {"rows inserted where numbers were edited by hand",
         [](HoldingsGrid& g) {
             fillHoldings(g, 6);
             // Inserting renumbers the rows and overwrites "two" and the empty number, so the step
             // has to keep both old texts. Numbering the rows afresh on undo would lose them.
             g.setCells(holdings::kColNumber, 2, QStringLiteral("two"));
             g.setCells(holdings::kColNumber, 5, QString());
             select(g, {3, 1}, {3, 2});
         },
         [](UndoableTable& t) { t.insertRowsAtSelection(); }},
        {"three rows deleted",
         [](HoldingsGrid& g) {
             fillHoldings(g, 8);
             select(g, {4, 2}, {5, 4});
         },
         [](UndoableTable& t) { t.deleteSelectedRows(); }},
        {"every row deleted: the last one is emptied, not removed",
         [](HoldingsGrid& g) {
             fillHoldings(g, 4);
             select(g, {1, 1}, {9, 4});
         },
         [](UndoableTable& t) { t.deleteSelectedRows(); }},
        {"rows deleted where numbers were edited by hand",
         [](HoldingsGrid& g) {
             fillHoldings(g, 6);
             g.setCells(holdings::kColNumber, 6, QStringLiteral("x"));
             select(g, {1, 2}, {1, 2});
         },
         [](UndoableTable& t) { t.deleteSelectedRows(); }},
        {"calculated", numbered(6), [](UndoableTable& t) { t.calculateTable(kDot); }},
        {"calculated again after a change",
         [](HoldingsGrid& g) {
             fillHoldings(g, 6);
             calculateTable(g, kDot);
             g.setCells(holdings::kColShares, 2, QStringLiteral("5000"));
             g.setCells(holdings::kColDividendPerShare, 3, QStringLiteral(" 8 "));
         },
         [](UndoableTable& t) { t.calculateTable(kDot); }},
        {"calculation stopped by a cell that is no number, cells written so far kept",
         [](HoldingsGrid& g) {
             fillHoldings(g, 6);
             g.setCells(holdings::kColDividendPerShare, 2, QStringLiteral(" 3 "));
             // Row 4 stops the calculation with an exception, but what was written before it stays
             // in the grid. The step has to be recorded all the same, or those cells could not be
             // undone.
             g.setCells(holdings::kColDividendPerShare, 4, QStringLiteral("n/a"));
         },
         [](UndoableTable& t) { EXPECT_THROW(t.calculateTable(kDot), textio::UserError); }},
        // Large enough to be calculated in several parts at once.
        {"a large table calculated", numbered(20000),
         [](UndoableTable& t) { t.calculateTable(kDot); }},
        {"a large table whose calculation stops in a late part",
         [](HoldingsGrid& g) {
             fillHoldings(g, 20000);
             g.setCells(holdings::kColDividendPerShare, 3, QStringLiteral(" 3 "));
             // Row 17000 of 20000 lies far down, so other parts may have finished before it is
             // found. The cells that remain written must all be covered by the one step.
             g.setCells(holdings::kColUnitPrice, 17000, QStringLiteral("n/a"));
         },
         [](UndoableTable& t) { EXPECT_THROW(t.calculateTable(kDot), textio::UserError); }},
        {"sorted by a column", numbered(9),
         [](UndoableTable& t) { t.sortTableByColumn(holdings::kColShares, kDot); }},
        {"sorted by the number column", numbered(5),
         [](UndoableTable& t) { t.sortTableByColumn(holdings::kColNumber, kDot); }},
        {"sorted without a fixed row",
         [](HoldingsGrid& g) {
             // Cutting the table to one row takes away its fixed row, and growing it again leaves
             // it without, so row 0 is sorted with the others.
             g.setRowCount(1);
             g.setRowCount(3);
             for (int r = 0; r < 3; ++r) {
                 g.setCells(holdings::kColCode, r, QStringLiteral("c%1").arg(r));
                 // Gives 0, 2 and 1 for rows 0 to 2, which is in order neither upwards nor
                 // downwards, so a sort has to move rows either way.
                 g.setCells(holdings::kColShares, r, QString::number((r * 5) % 3));
             }
         },
         [](UndoableTable& t) { t.sortTableByColumn(holdings::kColShares, kDot); }},
        {"pasted inside the table",
         [](HoldingsGrid& g) {
             fillHoldings(g, 6);
             select(g, {2, 2}, {2, 2});
         },
         [](UndoableTable& t) { t.paste(QStringLiteral("a\tb\nc\td\n")); }},
        {"pasted past the last row and column",
         [](HoldingsGrid& g) {
             fillHoldings(g, 3);
             // The table ends at row 3, while four lines pasted from row 2 reach down to row 5.
             select(g, {8, 2}, {8, 2});
         },
         [](UndoableTable& t) { t.paste(QStringLiteral("1\t2\t3\n4\n5\t6\n7\t8\t9\n")); }},
        {"pasted past the last row over hidden texts",
         [](HoldingsGrid& g) {
             fillHoldings(g, 6);
             // Rows 3 to 6 were filled before the count is cut to three. The paste runs from row 2
             // to row 4 and so goes over two of the rows that were cut off.
             g.setRowCount(3);
             select(g, {1, 2}, {1, 2});
         },
         [](UndoableTable& t) { t.paste(QStringLiteral("p\nq\nr\n")); }},
    };
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.what);
        HoldingsGrid grid;
        c.setUp(grid);
        UndoableTable table(grid);
        // Makes the state before the action the saved one, so that isModified can be checked on
        // both sides of each undo and redo.
        table.history().markClean();
        const TableState before = stateOf(grid);
        c.action(table);
        const TableState after = stateOf(grid);
        // Guards the case itself: an action that changed nothing would pass the comparisons below
        // without proving anything.
        ASSERT_NE(after, before);
        // Whatever the action does inside, such as adding rows, writing cells and renumbering, the
        // user takes it back in one step.
        EXPECT_EQ(table.history().undoCount(), 1);
        EXPECT_TRUE(table.isModified());

        ASSERT_TRUE(table.undo());
        EXPECT_EQ(stateOf(grid), before);
        EXPECT_FALSE(table.isModified());
        ASSERT_TRUE(table.redo());
        EXPECT_EQ(stateOf(grid), after);
        EXPECT_TRUE(table.isModified());
        // A second undo shows that redo left the step able to be undone again.
        ASSERT_TRUE(table.undo());
        EXPECT_EQ(stateOf(grid), before);
        EXPECT_FALSE(table.undo());
    }
}

TEST_F(EveryAction, ImportsUndone) {
    struct ImportCase {
        const char* what;
        // Data rows only: 0 leaves the header as the table's single row.
        int rowsBefore;
        int holdings;
        bool totalLine;
        int secondFileHoldings;  // of a second file imported with the first; 0: none
    };
    const std::vector<ImportCase> cases = {
        {"into a table of one row, without a fixed row", 0, 4, false, 0},
        {"growing the table", 3, 8, false, 0},
        {"shrinking the table", 8, 2, false, 0},
        {"ended early by a total line", 5, 3, true, 0},
        {"two files in one step", 3, 2, false, 5},
        {"to the header alone, which takes the fixed row", 4, 0, false, 0},
    };
    for (const ImportCase& c : cases) {
        SCOPED_TRACE(c.what);
        HoldingsGrid grid;
        fillHoldings(grid, c.rowsBefore);
        // With no data rows only row 0 exists, so the selection is held to the last row there is.
        const int row = std::min(1, grid.RowCount() - 1);
        select(grid, {3, row}, {4, row});
        UndoableTable table(grid);
        const TableState before = stateOf(grid);
        QStringList files = {exportOf(c.holdings, c.totalLine)};
        if (c.secondFileHoldings > 0)
            files << exportOf(c.secondFileHoldings);
        const std::optional<textio::UserError> unread = table.importIntoTable(files, {});
        // A total line is returned as an error value and not thrown, because the rows read before
        // it have been imported and stay.
        EXPECT_EQ(unread.has_value(), c.totalLine);
        const TableState after = stateOf(grid);
        // One header and the holdings of both files: two files of 2 and 5 give 8 rows. The total
        // line adds none.
        ASSERT_EQ(after.rowCount, c.holdings + c.secondFileHoldings + 1);
        EXPECT_EQ(table.history().undoCount(), 1);
        ASSERT_TRUE(table.undo());
        EXPECT_EQ(stateOf(grid), before);
        ASSERT_TRUE(table.redo());
        EXPECT_EQ(stateOf(grid), after);
        // The rows trade places each time; a third trade still finds them all.
        ASSERT_TRUE(table.undo());
        EXPECT_EQ(stateOf(grid), before);
    }
}

TEST_F(EveryAction, AnImportThatChangesNothingIsNoStep) {
    HoldingsGrid grid;
    fillHoldings(grid, 3);
    UndoableTable table(grid);
    EXPECT_THROW(table.importIntoTable({dir_.filePath(QStringLiteral("missing.csv"))}, {}),
                 textio::UserError);
    // The first file can be read, yet the missing second one must keep it out of the table too, so
    // nothing is left to undo.
    EXPECT_THROW(
        table.importIntoTable({exportOf(2), dir_.filePath(QStringLiteral("missing.csv"))}, {}),
        textio::UserError);
    EXPECT_EQ(table.history().undoCount(), 0);
    EXPECT_FALSE(table.isModified());

    // The same export again leaves the same table.
    table.importIntoTable({exportOf(4)}, {});
    table.history().markClean();
    table.importIntoTable({exportOf(4)}, {});
    // The one step is the first import. The second found the same table and so neither added a
    // step nor moved the table away from its saved state.
    EXPECT_EQ(table.history().undoCount(), 1);
    EXPECT_FALSE(table.isModified());
}

// Rows that a step takes out of the table and puts back bring their accounts and pay
// months with them, also after the table was found to hold none in between: the file
// takes twelve fields again.
TEST_F(EveryAction, RowsPutBackBringTheirAddedColumns) {
    const auto withAccounts = [](HoldingsGrid& grid) {
        fillHoldings(grid, 4);
        // Both columns are emptied in every row first, so that rows 2 and 3 are the only ones that
        // make the file take the added fields.
        for (int r = 0; r < grid.RowCount(); ++r) {
            grid.setCells(holdings::kColAccount, r, QString());
            grid.setCells(holdings::kColPayMonths, r, QString());
        }
        grid.setCells(holdings::kColAccount, 2, QStringLiteral("NISA"));
        grid.setCells(holdings::kColPayMonths, 3, QStringLiteral("6"));
    };
    const std::vector<ActionCase> cases = {
        {"an import", withAccounts,
         [this](UndoableTable& t) { t.importIntoTable({exportOf(3)}, {}); }},
        {"rows deleted", withAccounts,
         [](UndoableTable& t) {
             // Takes out exactly the two rows that hold an account or pay months.
             select(t.grid(), {1, 2}, {1, 3});
             t.deleteSelectedRows();
         }},
    };
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.what);
        HoldingsGrid grid;
        c.setUp(grid);
        UndoableTable table(grid);
        // The added columns count at the start. Without that the change to the basic count below
        // would show nothing.
        ASSERT_EQ(grid.fileFieldCount(), holdings::kGridColumnCount);
        c.action(table);
        // The count has now been worked out for a table without accounts. Undo must not leave that
        // answer standing once the rows are back.
        ASSERT_EQ(grid.fileFieldCount(), holdings::kBasicFieldCount);
        ASSERT_TRUE(table.undo());
        EXPECT_EQ(grid.fileFieldCount(), holdings::kGridColumnCount);
        EXPECT_EQ(grid.Cells(holdings::kColAccount, 2), QStringLiteral("NISA"));
        ASSERT_TRUE(table.redo());
        EXPECT_EQ(grid.fileFieldCount(), holdings::kBasicFieldCount);
        ASSERT_TRUE(table.undo());
        EXPECT_EQ(grid.fileFieldCount(), holdings::kGridColumnCount);
    }
}

// --- A sequence of steps -----------------------------------------------------------

TEST(TableHistory, StepsUndoneInTurnAndRedoneInTurn) {
    HoldingsGrid grid;
    fillHoldings(grid, 10);
    UndoableTable table(grid);
    // Each action after the selection it works on.
    const std::vector<std::pair<std::function<void()>, std::function<void()>>> actions = {
        {[] {}, [&] { table.calculateTable(kDot); }},
        {[] {}, [&] { table.sortTableByColumn(holdings::kColExpectedDividend, kDot); }},
        {[&] {
             select(grid, {2, 4}, {2, 6});
         },
         [&] { table.insertRowsAtSelection(); }},
        {[] {}, [&] { table.paste(QStringLiteral("x\ty\n")); }},
        {[&] {
             select(grid, {1, 2}, {3, 3});
         },
         [&] { table.deleteSelectedRows(); }},
        {[] {}, [&] { table.sortTableByColumn(holdings::kColNumber, kDot); }},
    };
    std::vector<TableState> before;
    std::vector<TableState> after;
    // The name select hides the function of that name inside this loop. The lambdas above were
    // written outside it and still call the function.
    for (const auto& [select, act] : actions) {
        select();
        // Taken after the selection is made, since undo gives back the selection the action
        // started from and not the one left by the action before.
        before.push_back(stateOf(grid));
        act();
        after.push_back(stateOf(grid));
    }
    for (int i = static_cast<int>(actions.size()) - 1; i >= 0; --i) {
        ASSERT_TRUE(table.undo());
        EXPECT_EQ(stateOf(grid), before[i]) << "after undoing step " << i;
    }
    EXPECT_FALSE(table.undo());
    for (std::size_t i = 0; i < actions.size(); ++i) {
        // Each redo must also bring back the selection the action left, though other selections
        // were made between the steps, because the snapshot includes it.
        ASSERT_TRUE(table.redo());
        EXPECT_EQ(stateOf(grid), after[i]) << "after redoing step " << i;
    }
    EXPECT_FALSE(table.redo());
}

TEST(TableHistory, ANewStepDropsTheRedoSteps) {
    HoldingsGrid grid;
    fillHoldings(grid, 4);
    UndoableTable table(grid);
    table.calculateTable(kDot);
    table.sortTableByColumn(holdings::kColShares, kDot);
    ASSERT_TRUE(table.undo());
    EXPECT_EQ(table.history().redoCount(), 1);
    table.paste(QStringLiteral("z"));
    EXPECT_EQ(table.history().redoCount(), 0);
    EXPECT_FALSE(table.redo());
    // The calculation and the paste. The undone sort went with the redo steps.
    EXPECT_EQ(table.history().undoCount(), 2);
}

TEST(TableHistory, AnActionThatChangesNothingIsNoStep) {
    HoldingsGrid grid;
    fillHoldings(grid, 4);
    UndoableTable table(grid);
    table.calculateTable(kDot);
    table.calculateTable(kDot);
    table.sortTableByColumn(holdings::kColShares, kDot);
    table.sortTableByColumn(holdings::kColShares, kDot);
    table.paste(QString());
    // One step for the first calculation and one for the first sort. Their repetitions and the
    // empty paste find nothing to change.
    EXPECT_EQ(table.history().undoCount(), 2);
}

// --- Editing a cell ------------------------------------------------------------------

TEST(TableHistory, AnEditInProgressIsAStepBeforeTheNextAction) {
    HoldingsGrid grid;
    fillHoldings(grid, 4);
    UndoableTable table(grid);
    grid.moveCurrent({2, 2}, false);
    const TableState start = stateOf(grid);
    table.history().beginCellEdit({2, 2});
    grid.setCells(holdings::kColName, 2, QStringLiteral("typed"));
    EXPECT_TRUE(table.isModified());
    // No step has been recorded yet, but an open edit whose text has changed already counts as
    // something to undo.
    EXPECT_TRUE(table.history().canUndo());
    const TableState typed = stateOf(grid);
    // The editor is still open: the insertion makes the edit a step first.
    table.insertRowsAtSelection();
    // Its change closes the editor, which reports it afterwards: no second step.
    table.history().endCellEdit();
    // The first undo takes back the insertion alone and leaves the typed text. The second takes
    // back the edit.
    ASSERT_TRUE(table.undo());
    EXPECT_EQ(stateOf(grid), typed);
    ASSERT_TRUE(table.undo());
    EXPECT_EQ(grid.Cells(holdings::kColName, 2), QStringLiteral("b2"));
    EXPECT_EQ(table.history().undoCount(), 0);
    EXPECT_EQ(stateOf(grid), start);
}

TEST(TableHistory, SavingWhileEditingStartsTheNextEditFromTheSavedText) {
    HoldingsGrid grid;
    fillHoldings(grid, 3);
    UndoableTable table(grid);
    grid.moveCurrent({3, 1}, false);
    table.history().beginCellEdit({3, 1});
    grid.setCells(holdings::kColShares, 1, QStringLiteral("1"));
    // Saving in the middle of an edit ends the step so far, from 200 to "1", and the open edit
    // goes on from "1" as its old text.
    table.history().markClean();
    EXPECT_FALSE(table.isModified());
    grid.setCells(holdings::kColShares, 1, QStringLiteral("12"));
    EXPECT_TRUE(table.isModified());
    // Typing back to the saved text makes the table unmodified again, so the open edit is judged
    // by its text and not by whether a key was pressed.
    grid.setCells(holdings::kColShares, 1, QStringLiteral("1"));
    EXPECT_FALSE(table.isModified());
    grid.setCells(holdings::kColShares, 1, QStringLiteral("12"));
    table.history().endCellEdit();
    // One step from 200 to "1" and one from "1" to "12", although the editor was opened and closed
    // only once.
    EXPECT_EQ(table.history().undoCount(), 2);
    ASSERT_TRUE(table.undo());
    EXPECT_EQ(grid.Cells(holdings::kColShares, 1), QStringLiteral("1"));
    EXPECT_FALSE(table.isModified());
}

TEST(TableHistory, AnEditThatEndsWithTheOldTextIsNoStep) {
    HoldingsGrid grid;
    fillHoldings(grid, 3);
    UndoableTable table(grid);
    table.history().beginCellEdit({2, 1});
    grid.setCells(holdings::kColName, 1, QStringLiteral("x"));
    // "a2" is the text the cell started with. Only the texts at the beginning and the end of the
    // edit count, so the "x" in between leaves no trace.
    grid.setCells(holdings::kColName, 1, QStringLiteral("a2"));
    table.history().endCellEdit();
    EXPECT_EQ(table.history().undoCount(), 0);
    EXPECT_FALSE(table.isModified());
}

// --- The saved state -----------------------------------------------------------------

TEST(TableHistory, UndoingBackToTheSavedTableLeavesNothingUnsaved) {
    HoldingsGrid grid;
    fillHoldings(grid, 4);
    UndoableTable table(grid);
    table.history().markClean();
    table.calculateTable(kDot);
    // This mark replaces the first, so the table as it was before the calculation counts as
    // unsaved from here on.
    table.history().markClean();
    table.sortTableByColumn(holdings::kColShares, kDot);
    EXPECT_TRUE(table.isModified());
    table.undo();
    EXPECT_FALSE(table.isModified());
    // Goes back past the saved table, which is a change like any other: closing now would lose the
    // calculation that was saved.
    table.undo();
    EXPECT_TRUE(table.isModified());
    table.redo();
    EXPECT_FALSE(table.isModified());
    table.redo();
    EXPECT_TRUE(table.isModified());
}

TEST(TableHistory, ASavedTableThatCanNoLongerBeReachedStaysUnsaved) {
    HoldingsGrid grid;
    fillHoldings(grid, 4);
    // The limits are bytes first, then the number of steps. 64 MiB is far more than these pastes
    // need, so the two steps are the limit that takes effect.
    UndoableTable table(grid, {std::size_t{64} << 20, 2});
    table.history().markClean();
    table.paste(QStringLiteral("a"));
    table.paste(QStringLiteral("b"));
    table.paste(QStringLiteral("c"));  // the saved table was before the first of three
    EXPECT_EQ(table.history().undoCount(), 2);
    table.undo();
    table.undo();
    EXPECT_FALSE(table.undo());
    // Two undos lead back only to the table holding "a". The saved one lay before it, and the step
    // leading there has been dropped.
    EXPECT_TRUE(table.isModified());

    // Saved, undone, then a new step where the redo steps were.
    table.redo();
    // Saves the table holding "b". Undo goes back to "a", and pasting "d" drops the redo step that
    // led to "b", so the undo below reaches "a" and never the saved table.
    table.history().markClean();
    table.undo();
    table.paste(QStringLiteral("d"));
    EXPECT_TRUE(table.undo());
    EXPECT_TRUE(table.isModified());
}

// --- Limits --------------------------------------------------------------------------

TEST(TableHistory, DepthIsLimited) {
    HoldingsGrid grid;
    fillHoldings(grid, 4);
    UndoableTable table(grid, {std::size_t{64} << 20, 3});
    for (int i = 0; i < 10; ++i)
        table.paste(QString::number(i));
    EXPECT_EQ(table.history().undoCount(), 3);
    while (table.undo()) {
    }
    // Pastes 0 to 9 go into the same cell and only the last three can be undone, which leaves the
    // text of the seventh, "6".
    EXPECT_EQ(grid.Cells(holdings::kColCode, 1), QStringLiteral("6"));
}

TEST(TableHistory, BytesAreLimitedButTheLastStepIsKept) {
    HoldingsGrid grid;
    fillHoldings(grid, 2000);
    const std::size_t cap = 64 * 1024;
    // The 100 steps allowed are more than this test makes, so only the cap on bytes can drop any.
    UndoableTable table(grid, {cap, 100});
    for (int i = 0; i < 20; ++i) {
        select(grid, {1, 1}, {1, 1});
        table.paste(QString::number(i));
        EXPECT_LE(table.history().bytes(), cap);
    }
    EXPECT_EQ(table.history().undoCount(), 20);
    // Deleting 1,500 rows keeps 15,000 texts, more than the cap: only that step stays.
    select(grid, {1, 1}, {1, 1500});
    const TableState before = stateOf(grid);
    table.deleteSelectedRows();
    // The twenty pastes were dropped to make room. The newest step stays even though it exceeds
    // the cap by itself, so the last action can still be undone.
    EXPECT_EQ(table.history().undoCount(), 1);
    EXPECT_GT(table.history().bytes(), cap);
    ASSERT_TRUE(table.undo());
    EXPECT_EQ(stateOf(grid), before);
    // Undone, the step no longer holds the rows; the texts of redo come back at redo.
    EXPECT_LE(table.history().bytes(), cap);
    ASSERT_TRUE(table.redo());
    // 2,001 rows with the header, less the 1,500 deleted.
    EXPECT_EQ(grid.RowCount(), 501);
}

// What a step of each action keeps on a table of a million rows: only what changed.
TEST(TableHistory, StepsOnAMillionRowsKeepOnlyWhatChanged) {
    constexpr int kRows = 1'000'000;
    HoldingsGrid grid;
    grid.setRowCount(kRows + 1);
    for (int r = 1; r <= kRows; ++r)
        grid.setCells(holdings::kColShares, r, QString::number(r % 1000));
    holdings::RenumberRows(grid);
    // The cap on bytes is set so high that no step is dropped. stepBytes depends on this: a
    // dropped step would lower the total and make its unsigned difference wrong.
    UndoableTable table(grid, {std::size_t{1} << 40, 100});
    // Measures a step by how much the history grows while the action runs.
    const auto stepBytes = [&table](const std::function<void()>& action) {
        const std::size_t before = table.history().bytes();
        action();
        return table.history().bytes() - before;
    };
    select(grid, {1, 10}, {1, 12});
    // Inserting renumbers a million rows, but they held their numbers: nothing is kept.
    EXPECT_LT(stepBytes([&] { table.insertRowsAtSelection(); }), 1024u);
    select(grid, {2, 5}, {2, 5});
    EXPECT_LT(stepBytes([&] { table.paste(QStringLiteral("a\tb")); }), 1024u);
    // A sort keeps the order: four bytes a row.
    EXPECT_LT(stepBytes([&] { table.sortTableByColumn(holdings::kColShares, kDot); }),
              kRows * 4u + 1024u);
    // Deleting ten rows keeps their texts.
    select(grid, {1, 100}, {1, 109});
    // These rows hold little more than a number and a share count each, so 2,048 bytes are enough
    // for ten of them.
    EXPECT_LT(stepBytes([&] { table.deleteSelectedRows(); }), 2048u);
    while (table.undo()) {
    }
    // With all the steps undone, the row count, the last number and a share count from among the
    // sorted rows must be the original ones.
    EXPECT_EQ(grid.RowCount(), kRows + 1);
    EXPECT_EQ(grid.Cells(holdings::kColNumber, kRows), QString::number(kRows));
    EXPECT_EQ(grid.Cells(holdings::kColShares, 999), QStringLiteral("999"));
}

// --- Changes outside the history --------------------------------------------------------

TEST(TableHistory, AGridChangedBehindItsBackIsNotUndone) {
    HoldingsGrid grid;
    fillHoldings(grid, 4);
    UndoableTable table(grid);
    select(grid, {1, 2}, {1, 2});
    table.insertRowsAtSelection();
    // The insertion left six rows. Setting nine directly bypasses the history, so the recorded
    // step no longer fits the grid.
    grid.setRowCount(9);
    EXPECT_FALSE(table.undo());
    EXPECT_EQ(grid.RowCount(), 9);
    // The failed undo leaves the grid as it is and drops the steps, as none of them can be trusted
    // to fit any more. The table still counts as modified.
    EXPECT_EQ(table.history().undoCount(), 0);
    EXPECT_TRUE(table.isModified());
}

TEST(TableHistory, WithoutAFixedRowItStaysWithout) {
    HoldingsGrid grid;
    grid.setRowCount(1);
    // A single row is never fixed, so row 0 is an ordinary row that can be selected, pasted over
    // and deleted.
    ASSERT_EQ(grid.FixedRows(), 0);
    grid.moveCurrent({1, 0}, false);
    UndoableTable table(grid);
    const TableState before = stateOf(grid);
    table.insertRowsAtSelection();
    table.paste(QStringLiteral("a\nb\nc"));
    table.deleteSelectedRows();
    while (table.undo()) {
    }
    // The snapshot includes the number of fixed rows, so a fixed row gained while the table grew
    // and shrank would show here.
    EXPECT_EQ(stateOf(grid), before);
}

}  // namespace
}  // namespace ledger
