/*
 * Presents the holdings grid to assistive tools as a table whose cell interfaces are made on
 * demand. GridAccessible answers from the view's grid and remembers the ids under which its cells
 * are registered with QAccessible. A cell holds no content, just its view, row and column, and
 * looks the rest up when asked. After each changesShown signal a notifier compares the grid with
 * what it saw last, drops cached cells if needed and then sends the matching events. Wherever a
 * cell goes by one number, that is row * columnCount() + column, header cells included.
 */
#include "grid_accessible.h"

#include <QAccessible>

#include "holdings/column_captions.h"
#include "string_grid_view.h"

namespace {

using holdings::GridCoord;
using holdings::GridRect;

// More cell interfaces than this are forgotten all at once.
constexpr qsizetype kMaxCachedCells = 4096;

// Both edges belong to the rectangle, so a single cell has Left == Right and Top == Bottom.
bool contains(const GridRect& rect, int col, int row) {
    return col >= rect.Left && col <= rect.Right && row >= rect.Top && row <= rect.Bottom;
}

// One cell of the grid, by its position.
class GridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    GridCellAccessible(StringGridView* view, int row, int col)
        : view_(view), row_(row), col_(col) {}

    // QAccessibleInterface
    bool isValid() const override {
        // A tool may still hold the interface after the row or the whole view has gone. `view_` is
        // a QPointer and then turns null, so it must be tested before grid(), which dereferences
        // it.
        return view_ && row_ < grid().RowCount() && col_ < grid().ColCount();
    }
    // A cell has no QObject behind it; QAccessible knows it by the id given at registration.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    // Looked up anew at each call. QAccessible caches the interface it makes for an object, so
    // this leads back to the same GridAccessible, which indexOfChild() relies on when it compares
    // pointers.
    QAccessibleInterface* parent() const override {
        return view_ ? QAccessible::queryAccessibleInterface(view_) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    // Name and Value give the same text. Other kinds of text, and a cell no longer in the grid,
    // give an empty string.
    QString text(QAccessible::Text t) const override {
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value))
            return {};
        const auto col = holdings::GridColumn(col_);
        // A header cell reads as it is drawn.
        if (row_ < grid().FixedRows())
            return holdings::shownHeaderText(col, grid().Cells(col, row_)).toString();
        return grid().Cells(col, row_).toString();
    }
    // Assistive tools do not write cells: every change of the table goes through the
    // window, where it can be undone.
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect local = view_->cellRect(col_, row_);
        if (local.isEmpty())
            return {};
        // The rectangle is relative to the viewport, not to the view with its frame, so its corner
        // is mapped from there.
        return QRect(view_->viewport()->mapToGlobal(local.topLeft()), local.size());
    }

    // Rows are tested first, so the corner cell, which is in both a fixed row and a fixed column,
    // is a column header.
    QAccessible::Role role() const override {
        if (isValid() && row_ < grid().FixedRows())
            return QAccessible::ColumnHeader;
        if (isValid() && col_ < grid().FixedCols())
            return QAccessible::RowHeader;
        return QAccessible::Cell;
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const bool fixed = col_ < grid().FixedCols() || row_ < grid().FixedRows();
        // A cell without a rectangle is marked as not shown but goes on to the flags below, since
        // the current or selected cell may be scrolled out of sight.
        if (view_->cellRect(col_, row_).isEmpty()) {
            s.invisible = true;
            s.offscreen = true;
        }
        if (!fixed) {
            s.focusable = true;
            s.selectable = true;
            s.editable = true;
            s.selected = isSelected();
            // The current cell has the focus only while the view has it; otherwise a cell would
            // claim the focus when another widget holds it.
            s.focused = grid().current() == GridCoord{col_, row_} && view_->hasFocus();
        }
        return s;
    }

    // The pointer travels as void*, so it must first be cast to the second base class, whose part
    // of the object lies at another address than `this`.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override {
        return isValid() && contains(grid().Selection(), col_, row_);
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        QList<QAccessibleInterface*> headers;
        // Header cells have no header of their own. For the others it is the cell in row 0, taken
        // from the table's cellAt() so that it comes from the same cache.
        if (isValid() && grid().FixedRows() > 0 && row_ >= grid().FixedRows())
            headers << tableInterfaceOf()->cellAt(0, col_);
        return headers;
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override {
        QList<QAccessibleInterface*> headers;
        if (isValid() && col_ >= grid().FixedCols())
            headers << tableInterfaceOf()->cellAt(row_, holdings::kColNumber);
        return headers;
    }
    int columnIndex() const override { return col_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    const holdings::HoldingsGrid& grid() const { return view_->grid(); }
    // Valid whenever the cell is.
    QAccessibleTableInterface* tableInterfaceOf() const { return parent()->tableInterface(); }

    QPointer<StringGridView> view_;
    int row_;
    int col_;
};

// Qt asks with the object's class name and then with those of its base classes. Null means that
// this factory has nothing to offer and lets Qt go on looking.
QAccessibleInterface* gridAccessibleFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("StringGridView"))
        return nullptr;
    if (auto* view = qobject_cast<StringGridView*>(object))
        return new GridAccessible(view);
    return nullptr;
}

// Once per program; later calls do nothing.
void installGridAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(gridAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace

// Call this once for a view: a second call would add another connection with a notifier of its
// own, and each event would be sent twice.
void attachGridAccessibility(StringGridView& view) {
    installGridAccessibility();
    // The connection owns the notifier, so it lives exactly as long as the view.
    QObject::connect(&view, &StringGridView::changesShown, &view,
                     [&view, notifier = GridAccessNotifier()]() mutable { notifier.update(view); });
}

// --- The table -------------------------------------------------------------------

GridAccessible::GridAccessible(StringGridView* view)
    : QAccessibleWidget(view, QAccessible::Table) {}

// QAccessible holds the registered cells by id, and they have no QObject whose end would remove
// them, so they must go with the table.
GridAccessible::~GridAccessible() {
    forgetCells();
}

StringGridView* GridAccessible::view() const {
    return static_cast<StringGridView*>(widget());
}

const holdings::HoldingsGrid& GridAccessible::grid() const {
    return view()->grid();
}

// Deletes the interfaces themselves, so a cell pointer obtained earlier must not be used after
// this call. The ids are dropped with them, since they no longer name anything.
void GridAccessible::forgetCells() const {
    for (QAccessible::Id id : std::as_const(cells_))
        QAccessible::deleteAccessibleInterface(id);
    cells_.clear();
}

int GridAccessible::childCount() const {
    return rowCount() * columnCount();
}

// Turns a cell number back into a position: with 10 columns, 37 is row 3, column 7. The range
// check also prevents a division by zero, as a grid without columns has no children.
QAccessibleInterface* GridAccessible::child(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    return cellAt(index / columnCount(), index % columnCount());
}

// The reverse of child(). The parent check turns away cells of another grid and cells whose view
// is gone; the position then comes from the cell itself, with no search of the cache.
int GridAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (!child || child->parent() != this)
        return -1;
    // A cell's interface holds its position; other children there are none.
    auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
    if (!cell)
        return -1;
    return cell->rowIndex() * columnCount() + cell->columnIndex();
}

QAccessibleInterface* GridAccessible::childAt(int x, int y) const {
    const QPoint pos = view()->viewport()->mapFromGlobal(QPoint(x, y));
    if (const std::optional<GridCoord> cell = view()->cellAt(pos))
        return cellAt(cell->row, cell->col);
    return nullptr;
}

// Gives the current cell whether or not the view has the keyboard focus; the cell's state() tells
// the two cases apart.
QAccessibleInterface* GridAccessible::focusChild() const {
    const GridCoord current = grid().current();
    return cellAt(current.row, current.col);
}

void* GridAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

// Makes the interface at the first request and returns the registered one afterwards, so a tool
// gets the same object for a cell until forgetCells() is called. Positions outside the grid give
// null and are not cached.
QAccessibleInterface* GridAccessible::cellAt(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    const int index = row * columnCount() + column;
    if (const auto found = cells_.constFind(index); found != cells_.constEnd())
        return QAccessible::accessibleInterface(*found);
    auto* cell = new GridCellAccessible(view(), row, column);
    cells_.insert(index, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

int GridAccessible::selectedCellCount() const {
    const GridRect s = grid().Selection();
    return s.colCount() * s.rowCount();
}

// Listing a cell creates its interface, so the list ends at kMaxListedCells and may be shorter
// than selectedCellCount(). Both loops test the limit; the inner test alone would leave the outer
// loop stepping through all remaining rows.
QList<QAccessibleInterface*> GridAccessible::selectedCells() const {
    const GridRect s = grid().Selection();
    QList<QAccessibleInterface*> cells;
    for (int r = s.Top; r <= s.Bottom && cells.size() < kMaxListedCells; ++r) {
        for (int c = s.Left; c <= s.Right && cells.size() < kMaxListedCells; ++c)
            cells << cellAt(r, c);
    }
    return cells;
}

// Reads row 0 as the header cell's own text() does, so both ways give a tool the same words.
// Without fixed rows, row 0 is data and there is no description.
QString GridAccessible::columnDescription(int column) const {
    if (grid().FixedRows() == 0 || column < 0 || column >= columnCount())
        return {};
    const auto col = holdings::GridColumn(column);
    return holdings::shownHeaderText(col, grid().Cells(col, 0)).toString();
}

QString GridAccessible::rowDescription(int row) const {
    if (row < 0 || row >= rowCount())
        return {};
    return grid().Cells(holdings::kColNumber, row).toString();
}

int GridAccessible::columnCount() const {
    return grid().ColCount();
}

int GridAccessible::rowCount() const {
    return grid().RowCount();
}

// A row is selected when the selection covers all its cells beyond the fixed columns. With 1 fixed
// column out of 10, columns 1 to 9 select the row and columns 2 to 9 do not.
bool GridAccessible::isRowSelected(int row) const {
    const GridRect s = grid().Selection();
    return row >= s.Top && row <= s.Bottom && s.Left <= grid().FixedCols() &&
           s.Right >= grid().ColCount() - 1;
}

// The same rule turned round: with 1 fixed row out of 50, the selection must reach from row 1 or
// above to row 49.
bool GridAccessible::isColumnSelected(int column) const {
    const GridRect s = grid().Selection();
    return column >= s.Left && column <= s.Right && s.Top <= grid().FixedRows() &&
           s.Bottom >= grid().RowCount() - 1;
}

QList<int> GridAccessible::selectedRows() const {
    const GridRect s = grid().Selection();
    QList<int> rows;
    for (int r = s.Top; r <= s.Bottom && rows.size() < kMaxListedCells; ++r) {
        if (isRowSelected(r))
            rows << r;
    }
    return rows;
}

QList<int> GridAccessible::selectedColumns() const {
    const GridRect s = grid().Selection();
    QList<int> columns;
    for (int c = s.Left; c <= s.Right; ++c) {
        if (isColumnSelected(c))
            columns << c;
    }
    return columns;
}

// The selection is one rectangle, so its rows are all selected or none is, and the top one answers
// for the rest. Unlike selectedRows(), the count has no limit.
int GridAccessible::selectedRowCount() const {
    const GridRect s = grid().Selection();
    return isRowSelected(s.Top) ? s.rowCount() : 0;
}

int GridAccessible::selectedColumnCount() const {
    const GridRect s = grid().Selection();
    return isColumnSelected(s.Left) ? s.colCount() : 0;
}

// Qt calls this when a table model event is sent, as update() does with its ModelReset. The kind
// of change is not looked at; all cells are dropped.
void GridAccessible::modelChange(QAccessibleTableModelChangeEvent*) {
    forgetCells();
}

// --- Notifications ---------------------------------------------------------------

void GridAccessNotifier::update(StringGridView& view) {
    const holdings::HoldingsGrid& grid = view.grid();
    const int rowCount = grid.RowCount();
    const GridCoord current = grid.current();
    const GridRect selection = grid.Selection();
    const bool rowsChanged = rowCount != rowCount_;
    const bool currentMoved = current != current_;
    const bool selectionChanged = selection != selection_;
    // Remembered before the early return below, so that a tool started later is not told of
    // changes made while none was listening.
    rowCount_ = rowCount;
    current_ = current;
    selection_ = selection;
    // The result is null when the view's interface is not a GridAccessible; there are then no
    // cells to drop.
    auto* table = dynamic_cast<GridAccessible*>(QAccessible::queryAccessibleInterface(&view));
    // The cache is trimmed here rather than in cellAt(), where it would delete interfaces a caller
    // is still gathering, as selectedCells() does. It may therefore exceed the limit between two
    // updates.
    if (table && (rowsChanged || table->cellInterfaceCount() > kMaxCachedCells))
        table->forgetCells();
    if (!QAccessible::isActive())
        return;
    // The reset goes out first, so that a tool has dropped its old picture of the table before the
    // focus event names a cell by its number in the new one.
    if (rowsChanged) {
        QAccessibleTableModelChangeEvent reset(&view, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&reset);
    }
    if (currentMoved && view.hasFocus()) {
        QAccessibleEvent focus(&view, QAccessible::Focus);
        // The number must follow the same formula as child(): row 3, column 2 of 10 columns is
        // child 32.
        focus.setChild(current.row * grid.ColCount() + current.col);
        QAccessible::updateAccessibility(&focus);
    }
    // One event stands for the whole selection, however many cells changed; a tool then asks the
    // table for the cells.
    if (selectionChanged) {
        QAccessibleEvent changed(&view, QAccessible::SelectionWithin);
        QAccessible::updateAccessibility(&changed);
    }
}
