/*
 * Drives the window's grid with clicks, keys and direct edits, then checks the names, roles,
 * states and positions that Qt's accessibility interfaces report for it. Each test starts from a
 * holdings file written into a fresh folder, so the expected texts and counts come from that
 * starting table. The tests reach the grid through one accessible interface and its table
 * interface, and ask those for cells by row and column. Where an edit or a move has deferred
 * effects, pending events are processed before the result is read. Interfaces of single cells may
 * be dropped at that point, so cells are fetched again afterwards.
 */
#include <QAccessible>
#include <QTest>
#include <QToolButton>

#include "desktop_test_helpers.h"
#include "grid_accessible.h"
#include "grid_test_helpers.h"
#include "window_fixture.h"

namespace {

// A null cell becomes "<null>" in the list, so a missing interface shows up as a failed comparison
// instead of a crash.
QStringList texts(const QList<QAccessibleInterface*>& cells) {
    QStringList out;
    for (QAccessibleInterface* cell : cells)
        out << (cell ? cell->text(QAccessible::Name) : QStringLiteral("<null>"));
    return out;
}

}  // namespace

// What assistive tools read of the window through Qt's accessibility interfaces.
class GridAccessibilityTest : public WindowFixture {
    Q_OBJECT

    QAccessibleInterface* gridInterface() {
        return QAccessible::queryAccessibleInterface(gridView());
    }
    // Gives null when the grid has no accessible interface, which is why several tests check the
    // result before using it.
    QAccessibleTableInterface* table() {
        QAccessibleInterface* grid = gridInterface();
        return grid ? grid->tableInterface() : nullptr;
    }

private slots:
    void init() {
        startInFreshFolder();
        // The file has to be in place before the window opens, since the window loads it at its
        // start.
        writeBytes(holdingsPath(), startTableBytes());
        openWindow();
    }
    void cleanup() { removeWindowAndFolder(); }

    void toolButtonsAreNamedByTheirHints_data() {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("name");
        QTest::newRow("save") << "SaveBtn"
                              << "Kabuledger.csvとして保存";
        QTest::newRow("delete") << "DelBtn"
                                << "行を削除";
        QTest::newRow("insert") << "InsertBtn"
                                << "行を追加";
        QTest::newRow("calculate") << "CalcBtn"
                                   << "配当金計算";
        QTest::newRow("import") << "ReadCsvBtn"
                                << "SBIからCSVインポート";
    }
    void toolButtonsAreNamedByTheirHints() {
        QFETCH(QString, objectName);
        QFETCH(QString, name);
        QAccessibleInterface* button =
            QAccessible::queryAccessibleInterface(control<QToolButton>(objectName));
        QVERIFY(button);
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), name);
        // The glyph stays the button's text, the hint its tooltip.
        QCOMPARE(control<QToolButton>(objectName)->toolTip(), name);
    }

    // The header cells of the account and the pay months read as they are drawn: their
    // captions while row 0 holds none.
    void theAddedColumnsHeadersReadTheirCaptions() {
        QAccessibleTableInterface* t = table();
        QVERIFY(t);
        QCOMPARE(t->cellAt(0, holdings::kColAccount)->text(QAccessible::Name),
                 QStringLiteral("口座"));
        QCOMPARE(t->columnDescription(holdings::kColPayMonths), QStringLiteral("入金月"));
        // Row 1 is just as empty as row 0 but reads as empty: the caption stands in for header
        // cells only.
        QCOMPARE(t->cellAt(1, holdings::kColAccount)->text(QAccessible::Name), QString());
        // A text written into row 0 takes the caption's place, both in the cell and in the
        // column's description.
        grid().setCells(holdings::kColAccount, 0, QStringLiteral("Konto"));
        QCOMPARE(t->cellAt(0, holdings::kColAccount)->text(QAccessible::Name),
                 QStringLiteral("Konto"));
        QCOMPARE(t->columnDescription(holdings::kColAccount), QStringLiteral("Konto"));
    }

    void theGridIsATableOfItsCells() {
        QAccessibleInterface* grid = gridInterface();
        QVERIFY(grid);
        QCOMPARE(grid->role(), QAccessible::Table);
        QAccessibleTableInterface* t = table();
        QVERIFY(t);
        QCOMPARE(t->rowCount(), 5);
        QCOMPARE(t->columnCount(), 12);
        // The children are all the cells, with the fixed row and column among them: 5 rows x 12
        // columns = 60.
        QCOMPARE(grid->childCount(), 60);

        QAccessibleInterface* name = t->cellAt(2, holdings::kColName);
        QVERIFY(name);
        QCOMPARE(name->role(), QAccessible::Cell);
        QCOMPARE(name->text(QAccessible::Name), QStringLiteral("日本電信電話"));
        QCOMPARE(name->parent(), grid);
        QAccessibleTableCellInterface* cell = name->tableCellInterface();
        QVERIFY(cell);
        QCOMPARE(cell->rowIndex(), 2);
        QCOMPARE(cell->columnIndex(), 2);
        QCOMPARE(texts(cell->columnHeaderCells()), QStringList{QStringLiteral("銘柄")});
        QCOMPARE(texts(cell->rowHeaderCells()), QStringList{QStringLiteral("2")});
        // Children are numbered row by row from the top left cell, so row 2, column 2 is 2 x 12 +
        // 2 = 26; child() below goes the other way.
        QCOMPARE(grid->indexOfChild(name), 2 * 12 + 2);
        QCOMPARE(grid->child(26), name);

        QCOMPARE(t->cellAt(0, holdings::kColShares)->role(), QAccessible::ColumnHeader);
        QCOMPARE(t->cellAt(3, holdings::kColNumber)->role(), QAccessible::RowHeader);
        QCOMPARE(t->columnDescription(holdings::kColShares), QStringLiteral("保有株数"));
        QCOMPARE(t->rowDescription(4), QStringLiteral("4"));
        // The rows are 0 to 4, so row 5 is the first one past the end and gives null.
        QCOMPARE(t->cellAt(5, 0), nullptr);

        // A cell in view has its place on the screen; the one under a point is found.
        const QRect rect = name->rect();
        QVERIFY(!rect.isEmpty());
        QCOMPARE(grid->childAt(rect.center().x(), rect.center().y()), name);
    }

    void theCurrentCellIsTheFocusChild() {
        // clickCell takes the column first, while cellAt takes the row first.
        clickCell(*gridView(), holdings::kColShares, 3);
        QAccessibleInterface* focus = gridInterface()->focusChild();
        QVERIFY(focus);
        QCOMPARE(focus->text(QAccessible::Name), QStringLiteral("200"));
        QVERIFY(focus->state().focused);
        QVERIFY(focus->state().selected);
        QVERIFY(!table()->cellAt(3, holdings::kColName)->state().focused);
        pressKey(Qt::Key_Down);
        // The focus child is asked for again, because the key moved the current cell to row 4 and
        // the earlier interface stands for row 3.
        QCOMPARE(gridInterface()->focusChild()->text(QAccessible::Name), QStringLiteral("50"));
    }

    void theSelectionIsReported() {
        // From column 1, row 2 the two shifted keys stretch the selection over columns 1 to 2 and
        // rows 2 to 3. That makes four cells, listed row by row.
        clickCell(*gridView(), 1, 2);
        pressKey(Qt::Key_Right, Qt::ShiftModifier);
        pressKey(Qt::Key_Down, Qt::ShiftModifier);
        QAccessibleTableInterface* t = table();
        QCOMPARE(t->selectedCellCount(), 4);
        QCOMPARE(texts(t->selectedCells()), (QStringList{"9432", QStringLiteral("日本電信電話"),
                                                         "8306", QStringLiteral("三菱ＵＦＪ")}));
        QVERIFY(t->cellAt(3, 2)->tableCellInterface()->isSelected());
        QVERIFY(!t->cellAt(4, 2)->tableCellInterface()->isSelected());
        QCOMPARE(t->selectedRowCount(), 0);

        // Whole rows: every non-fixed column.
        pressKey(Qt::Key_End, Qt::ShiftModifier);
        // Home without Shift collapses the two-row selection onto row 3, where the current cell
        // is. The next Shift+End then covers that row alone.
        pressKey(Qt::Key_Home);
        pressKey(Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(t->selectedRows(), QList<int>{3});
        QVERIFY(t->isRowSelected(3));
        QVERIFY(!t->isRowSelected(2));
        // One full row fills no column from top to bottom, so no column counts as selected.
        QCOMPARE(t->selectedColumnCount(), 0);
        // The interface refuses to select a row and reports so by returning false.
        QVERIFY(!t->selectRow(1));
    }

    void cellsFollowTheTable() {
        QAccessibleTableInterface* t = table();
        QCOMPARE(t->rowCount(), 5);
        clickCell(*gridView(), 1, 4);
        // The new row goes in at the current row: 2914 moves from row 4 to row 5, and row 4 is
        // left empty.
        click(QStringLiteral("InsertBtn"));
        QCoreApplication::processEvents();
        QCOMPARE(t->rowCount(), 6);
        QCOMPARE(t->cellAt(5, holdings::kColCode)->text(QAccessible::Name), QStringLiteral("2914"));
        QCOMPARE(t->cellAt(4, holdings::kColCode)->text(QAccessible::Name), QString());

        // A cell far out of view is there, but not on the screen.
        grid().setRowCount(500);
        QCoreApplication::processEvents();
        QAccessibleInterface* far = t->cellAt(450, 1);
        QVERIFY(far);
        QVERIFY(far->state().offscreen);
        QVERIFY(far->rect().isEmpty());
    }

    // The window's grid drops the cells' interfaces between events when its row count
    // changed or many were made, and keeps a few while the rows stay.
    void cellInterfacesAreForgottenBetweenEvents() {
        // The cast reaches cellInterfaceCount(), which Qt's own interface class lacks. The local
        // name hides the fixture's grid(), hence this->grid() below.
        auto* grid = dynamic_cast<GridAccessible*>(gridInterface());
        QVERIFY(grid);
        this->grid().setRowCount(600);
        QCoreApplication::processEvents();
        QAccessibleTableInterface* t = table();
        for (int r = 0; r < 500; ++r) {
            for (int c = 0; c < t->columnCount(); ++c)
                QVERIFY(t->cellAt(r, c));
        }
        // No events have run since the loop, so every cell asked for still has its interface: 500
        // rows x 12 columns = 6000.
        QCOMPARE(grid->cellInterfaceCount(), 6000);
        // The row count stays at 600 here, so it is the large number of interfaces that gets them
        // dropped.
        this->grid().moveCurrent({holdings::kColCode, 2}, false);
        QCoreApplication::processEvents();
        QCOMPARE(grid->cellInterfaceCount(), 0);

        QVERIFY(t->cellAt(1, holdings::kColName));
        QVERIFY(t->cellAt(2, holdings::kColName));
        this->grid().moveCurrent({holdings::kColCode, 3}, false);
        QCoreApplication::processEvents();
        // The same kind of move leaves these two alone, as they are few and the rows are
        // unchanged.
        QCOMPARE(grid->cellInterfaceCount(), 2);
        // One row more is enough to drop even two interfaces.
        this->grid().setRowCount(601);
        QCoreApplication::processEvents();
        QCOMPARE(grid->cellInterfaceCount(), 0);
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(GridAccessibilityTest)
#include "grid_accessibility_test.moc"
