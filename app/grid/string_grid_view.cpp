/*
 * Shows the grid in a scroll area and turns mouse, wheel and key input into moves of the current
 * cell, column widths and cell edits. Moves go through moveCurrentTo, which closes the editor,
 * tells the grid and scrolls. Changes come back through the grid's listener, which queues one
 * refresh for a whole batch. A single editor widget is laid over the current cell; editorCell_ is
 * set exactly while it is in use, and its text is written to the grid at each change. Positions
 * come from a GridLayout built afresh from the scroll bars whenever needed.
 */
#include "string_grid_view.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWheelEvent>

#include "cell_editor.h"
#include "grid_navigation.h"
#include "grid_painter.h"

using holdings::GridCoord;

namespace {

// Room above and below a row's text.
constexpr int kRowPadding = 6;
// Angle delta of one notch of a standard mouse wheel.
constexpr int kWheelStep = 120;
// How much of a text textWidth() measures.
constexpr qsizetype kMaxMeasuredUnits = 65536;

// Control, Alt or Meta makes a key a command even if it carries text. Keys such as Escape carry a
// control character, which isPrint() rejects.
bool isTypedText(const QKeyEvent* event) {
    const QString text = event->text();
    const Qt::KeyboardModifiers commandKeys =
        Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return !text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & commandKeys);
}

}  // namespace

StringGridView::StringGridView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Without tracking, move events would come only while a button is held, and the sizing cursor
    // could not follow the pointer.
    viewport()->setMouseTracking(true);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(1);

    // A child of the viewport, so that the rectangles of GridLayout serve as its geometry
    // unchanged.
    editor_ = new CellEditor(viewport());
    editor_->hide();
    connect(editor_, &QLineEdit::textChanged, this, &StringGridView::writeEditorText);
    connect(editor_, &CellEditor::closeRequested, this, &StringGridView::closeEditor);
    connect(editor_, &CellEditor::gridKeyPressed, this, &StringGridView::keyPressEvent);

    shownFixedRows_ = grid_.FixedRows();
    grid_.setChangeListener([this] { onModelChanged(); });
    updateScrollBars();
}

StringGridView::~StringGridView() {
    // The listener captures this, so it must not outlive the view.
    grid_.setChangeListener(nullptr);
}

int StringGridView::textWidth(const QString& text) const {
    if (text.size() <= kMaxMeasuredUnits)
        return fontMetrics().horizontalAdvance(text);
    // Laying out a text costs time in proportion to its length, and the font's
    // fixed-point sums overflow past about 33 million pixels; no column shows more
    // than this much of a text anyway.
    qsizetype length = kMaxMeasuredUnits;
    // A cut between the two halves of a surrogate pair would leave half a character at the end.
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return fontMetrics().horizontalAdvance(text.first(length));
}

int StringGridView::rowHeight() const {
    return fontMetrics().height() + kRowPadding;
}

int StringGridView::leftCol() const {
    // The scroll bar counts from the first scrollable column: with one fixed column, value 3 means
    // column 4.
    return grid_.FixedCols() + horizontalScrollBar()->value();
}

int StringGridView::topRow() const {
    return grid_.FixedRows() + verticalScrollBar()->value();
}

QRect StringGridView::cellRect(int col, int row) const {
    return layout().cellRect({col, row});
}

std::optional<GridCoord> StringGridView::cellAt(QPoint pos) const {
    return layout().cellAt(pos);
}

void StringGridView::scrollToCurrent() {
    ensureCurrentVisible();
}

QBrush StringGridView::fixedCellBrush() const {
    return fixedCellBrush_.value_or(palette().button());
}

void StringGridView::setFixedCellBrush(const QBrush& brush) {
    fixedCellBrush_ = brush;
    viewport()->update();
}

GridLayout StringGridView::layout() const {
    return GridLayout(grid_, leftCol(), topRow(), rowHeight(), viewport()->size());
}

bool StringGridView::isFixed(GridCoord cell) const {
    return cell.col < grid_.FixedCols() || cell.row < grid_.FixedRows();
}

// --- Following the model -------------------------------------------------------

void StringGridView::onModelChanged() {
    // The editor's text may no longer match a grid changed from elsewhere. Changes the editor
    // itself writes are exempt, or the first typed character would close it.
    if (editorCell_ && !editorWriting_)
        closeEditor();
    // An operation may change thousands of cells; they are shown together once it ends.
    if (refreshPending_)
        return;
    refreshPending_ = true;
    QMetaObject::invokeMethod(this, &StringGridView::refresh, Qt::QueuedConnection);
}

void StringGridView::refresh() {
    // Cleared first, so that a change made during the refresh queues another one.
    refreshPending_ = false;
    const bool fixedRowsDropped = grid_.FixedRows() < shownFixedRows_;
    shownFixedRows_ = grid_.FixedRows();
    updateScrollBars();
    if (fixedRowsDropped) {
        verticalScrollBar()->setValue(0);
        horizontalScrollBar()->setValue(0);
    }
    viewport()->update();
    // Emitted last, when the scroll bars already fit the changed grid.
    emit changesShown();
}

void StringGridView::updateScrollBars() {
    const GridLayout l = layout();
    // With 50 rows, one of them fixed, and 3 page rows, maxTopRow() is 47 and the range 0 to 46.
    // Qt pulls a value beyond the new range back into it.
    verticalScrollBar()->setRange(0, l.maxTopRow() - grid_.FixedRows());
    verticalScrollBar()->setPageStep(l.pageRows());
    horizontalScrollBar()->setRange(0, l.maxLeftCol() - grid_.FixedCols());
    horizontalScrollBar()->setPageStep(1);
}

void StringGridView::ensureCurrentVisible() {
    // The ranges come first because setValue() clamps to them: a row just added could not be
    // reached under the old range. The layout is taken afterwards, as the update may itself
    // scroll.
    updateScrollBars();
    const GridLayout l = layout();
    verticalScrollBar()->setValue(l.topRowShowing(grid_.Row()) - grid_.FixedRows());
    horizontalScrollBar()->setValue(l.leftColShowing(grid_.Col()) - grid_.FixedCols());
}

void StringGridView::moveCurrentTo(GridCoord cell, bool keepAnchor) {
    // Moving to the current cell still counts as a change when it would collapse a selection
    // anchored elsewhere. A true non-move, such as Up in the first row, leaves the editor open.
    const bool unchanged = cell == grid_.current() && (keepAnchor || grid_.anchor() == cell);
    if (!unchanged) {
        // Closed before the move, so editingFinished() goes out while the edited cell is still the
        // current one.
        closeEditor();
        grid_.moveCurrent(cell, keepAnchor);
    }
    ensureCurrentVisible();
}

// --- Painting and scrolling --------------------------------------------------

void StringGridView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QPalette& pal = palette();
    const GridColors colors{fixedCellBrush(),
                            pal.color(QPalette::ButtonText),
                            pal.color(QPalette::Dark),
                            pal.color(QPalette::Base),
                            pal.color(QPalette::Text),
                            pal.color(QPalette::Midlight),
                            pal.color(QPalette::Highlight),
                            pal.color(QPalette::HighlightedText)};
    const GridLayout l = layout();
    GridPaintState state;
    state.focused = hasFocus();
    if (columnDrag_) {
        if (const std::optional<int> left = l.columnLeft(columnDrag_->col)) {
            // The edge the release would give: left 50, width 80, pressed at 131 and now at 151
            // puts the line at 150.
            state.sizingLineX =
                *left + columnDrag_->startWidth + columnDrag_->pointerX - columnDrag_->pressX;
        }
    }
    paintGrid(painter, l, grid_, colors, state, event->rect());
}

void StringGridView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    placeEditor();
}

void StringGridView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // Row height comes from the font, so rows, page size and the editor's place all change with
    // it.
    if (event->type() == QEvent::FontChange) {
        updateScrollBars();
        placeEditor();
        viewport()->update();
    }
}

// The offsets are not needed: scrolling goes by whole rows and columns, and the next layout reads
// the scroll bars.
void StringGridView::scrollContentsBy(int, int) {
    placeEditor();
    viewport()->update();
}

// --- Mouse -------------------------------------------------------------------

void StringGridView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const GridLayout l = layout();
    if (l.cellAt(pos) != grid_.current())
        closeEditor();
    setFocus(Qt::MouseFocusReason);
    // Tested before the cell press, because the margin around an edge also covers pixels of the
    // cells beside it.
    if (const std::optional<int> col = l.sizingColumnAt(pos)) {
        columnDrag_ = ColumnDrag{*col, pos.x(), grid_.ColWidths(*col), pos.x()};
        viewport()->update();
        return;
    }
    pressCell(pos, false);
}

void StringGridView::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    // The first press of the double click already did all a press on an edge or a
    // fixed cell does; the second one must not start another click.
    if (layout().sizingColumnAt(pos))
        return;
    pressCell(pos, true);
}

// A press on another cell only makes it current, and a press on the current cell opens the editor,
// so a double click elsewhere does one after the other. For a fixed cell the press is just
// remembered; the click is complete on release.
void StringGridView::pressCell(QPoint pos, bool secondClick) {
    const std::optional<GridCoord> cell = layout().cellAt(pos);
    if (!cell)
        return;
    if (isFixed(*cell)) {
        if (!secondClick)
            pressedFixedCell_ = cell;
        return;
    }
    if (*cell != grid_.current()) {
        moveCurrentTo(*cell, false);
        return;
    }
    if (isEditing())
        return;
    // Editing concerns one cell, so a larger selection shrinks to it first.
    if (grid_.anchor() != *cell)
        grid_.moveCurrent(*cell, false);
    openEditor(EditStart::SelectAll);
}

void StringGridView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    const QPoint pos = event->position().toPoint();
    if (columnDrag_) {
        columnDrag_->pointerX = pos.x();
        viewport()->update();
        return;
    }
    // Leaving the pressed cell cancels the click for good, even if the pointer comes back before
    // the release.
    if (pressedFixedCell_ && layout().cellAt(pos) != pressedFixedCell_)
        pressedFixedCell_.reset();
    if (event->buttons() == Qt::NoButton)
        updateSizingCursor(pos);
}

void StringGridView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    if (columnDrag_) {
        const ColumnDrag drag = *columnDrag_;
        columnDrag_.reset();
        const int width = drag.startWidth + pos.x() - drag.pressX;
        // A drag that would leave one pixel or less is dropped and the column keeps its width:
        // from 80, moving 79 to the left changes nothing.
        if (width > 1)
            grid_.setColWidths(drag.col, width);
        viewport()->update();
        return;
    }
    if (pressedFixedCell_) {
        const GridCoord cell = *pressedFixedCell_;
        pressedFixedCell_.reset();
        if (layout().cellAt(pos) == cell)
            emit fixedCellClick(cell.col, cell.row);
    }
}

void StringGridView::updateSizingCursor(QPoint pos) {
    if (layout().sizingColumnAt(pos)) {
        viewport()->setCursor(Qt::SplitHCursor);
    } else {
        viewport()->unsetCursor();
    }
}

void StringGridView::wheelEvent(QWheelEvent* event) {
    event->accept();
    // High-resolution wheels send fractions of a notch; they add up to whole steps.
    wheelRemainder_ += event->angleDelta().y();
    // Division truncates toward zero, so the remainder keeps its sign: three deltas of 50 make
    // 150, which is one notch with 30 left over.
    const int notches = wheelRemainder_ / kWheelStep;
    wheelRemainder_ -= notches * kWheelStep;
    // A positive delta means the wheel turned away from the user, which moves up, hence the minus
    // sign.
    if (notches != 0)
        moveCurrentTo(cellForWheel(grid_, -notches), false);
}

// --- Keyboard and editing ------------------------------------------------------

void StringGridView::keyPressEvent(QKeyEvent* event) {
    if (const std::optional<GridCoord> target =
            cellForKey(grid_, event->key(), event->modifiers(), layout().pageRows())) {
        event->accept();
        moveCurrentTo(*target, event->modifiers().testFlag(Qt::ShiftModifier));
        return;
    }
    switch (event->key()) {
        case Qt::Key_F2:
            openEditor(EditStart::CaretAtEnd);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            openEditor(EditStart::SelectAll);
            return;
        // Its text is not printable, so the default branch would pass it on; here it opens the
        // editor and deletes the selected text.
        case Qt::Key_Backspace:
            break;
        default:
            if (!isTypedText(event)) {
                QAbstractScrollArea::keyPressEvent(event);
                return;
            }
    }
    // The key replaces the cell's text: it goes to an editor whose whole text is selected.
    if (openEditor(EditStart::SelectAll))
        QCoreApplication::sendEvent(editor_, event);
}

void StringGridView::inputMethodEvent(QInputMethodEvent* event) {
    if (!isEditing() && !openEditor(EditStart::SelectAll))
        return;
    QCoreApplication::sendEvent(editor_, event);
}

// Returns false when no editor is open afterwards. The cell is scrolled into view first, since
// placeEditor() closes an editor whose cell is not shown.
bool StringGridView::openEditor(EditStart how) {
    if (isFixed(grid_.current()))
        return false;
    ensureCurrentVisible();
    const GridCoord cell = grid_.current();
    editorCell_ = cell;
    emit editingStarted(cell.col, cell.row);
    {
        // Keeps writeEditorText() from writing the text just loaded back to the grid as if it had
        // been typed.
        const QScopedValueRollback loading(loadingEditor_, true);
        editor_->setText(grid_.Cells(cell).toString());
    }
    placeEditor();
    // A slot of editingStarted() that changes the grid closes the editor through onModelChanged(),
    // and placeEditor() may close it too; it must not be shown then.
    if (!editorCell_)
        return false;
    editor_->show();
    editor_->setFocus(Qt::OtherFocusReason);
    if (how == EditStart::SelectAll) {
        editor_->selectAll();
    } else {
        editor_->end(false);
    }
    return true;
}

void StringGridView::closeEditor() {
    if (!editorCell_)
        return;
    // Reset before the signal and the focus change, so that a nested call returns at once and
    // editingFinished() is emitted once per edit. Nothing is left to save: the grid already has
    // the text.
    editorCell_.reset();
    emit editingFinished();
    // Take the focus before hiding, or Qt would hand it to the next widget in the chain.
    if (editor_->hasFocus())
        setFocus(Qt::OtherFocusReason);
    editor_->hide();
    viewport()->update();
}

void StringGridView::writeEditorText(const QString& text) {
    if (loadingEditor_ || !editorCell_)
        return;
    // Tells onModelChanged() that the change comes from the editor; the guard restores the flag on
    // every way out.
    const QScopedValueRollback writing(editorWriting_, true);
    grid_.setCells(*editorCell_, text);
}

void StringGridView::placeEditor() {
    if (!editorCell_)
        return;
    const QRect rect = layout().cellRect(*editorCell_);
    // An empty rectangle means the cell was scrolled or resized out of view, which ends the edit.
    if (rect.isEmpty()) {
        closeEditor();
        return;
    }
    editor_->setGeometry(rect);
}
