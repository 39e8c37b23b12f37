#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

#include "holdings/holdings_grid.h"

class StringGridView;

// What assistive tools (screen readers, magnifiers, test tools) learn of the holdings
// grid through Qt's accessibility interfaces: a table of RowCount rows and ColCount
// columns in the grid's own coordinates (the fixed row and column included), whose
// cells report their text, whether they are selected, current (focused) or in view,
// and their header cells.

// Makes assistive tools see `view` as the table below and tells them what changes in
// it: registers the grid's interfaces with QAccessible::installFactory (once per
// program) and follows the view's changesShown() with a GridAccessNotifier of its own.
// The view does not know of this file: the accessibility depends on the view, never
// the other way round.
// REQUIRES: called once per view, right after it is built, before anything asks for its
// accessible interface (Qt keeps the first one it made).
void attachGridAccessibility(StringGridView& view);

// The grid itself: role Table, one child per cell (index row * ColCount + col), the
// current cell as focus child. Selection through the interface is not offered (the grid
// is selected with the keyboard): selectRow and the like return false.
class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridAccessible(StringGridView* view);
    ~GridAccessible() override;

    // QAccessibleInterface
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    // At most kMaxListedCells cells, row by row from the top left of the selection.
    QList<QAccessibleInterface*> selectedCells() const override;
    // Row 0's text in that column while row 0 is fixed; the row's number.
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    // A row counts as selected when the selection spans all its non-fixed cells, a
    // column when it spans all of its.
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    static constexpr int kMaxListedCells = 10000;

    // The cells' interfaces made so far. GridAccessNotifier forgets them (deletes them)
    // when the row count changes or when there are many, between events, never while a
    // caller may hold one.
    qsizetype cellInterfaceCount() const { return cells_.size(); }
    void forgetCells() const;

private:
    StringGridView* view() const;
    const holdings::HoldingsGrid& grid() const;

    mutable QHash<int, QAccessible::Id> cells_;
};

// Tells assistive tools, when any listens, what changed in the grid since the last
// call: the row count (a table model reset), the current cell (focus) and the selection.
// Meant for the view's changesShown(), which comes from the event loop; forgets the
// cells' interfaces when the row count changed or more than 4,096 were made.
class GridAccessNotifier {
public:
    void update(StringGridView& view);

private:
    int rowCount_ = -1;
    holdings::GridCoord current_{-1, -1};
    holdings::GridRect selection_{-1, -1, -1, -1};
};
