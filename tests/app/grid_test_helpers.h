#pragma once

#include <QApplication>
#include <QPoint>
#include <QStringList>
#include <QTest>
#include <QWheelEvent>
#include <cstdlib>

#include "holdings/holdings_grid.h"
#include "holdings/row_editing.h"
#include "string_grid_view.h"

namespace holdings {
// Lets QCOMPARE print both sides of a failed selection comparison.
inline char* toString(const GridRect& r) {
    return QTest::toString(QStringLiteral("GridRect(L%1 T%2 R%3 B%4)")
                               .arg(r.Left)
                               .arg(r.Top)
                               .arg(r.Right)
                               .arg(r.Bottom));
}
}  // namespace holdings

// Cells are written as QPoint(col, row) in test tables so that QCOMPARE prints them.
inline QPoint asPoint(holdings::GridCoord cell) {
    return {cell.col, cell.row};
}

// Gives the grid `dataRows` data rows whose kColCode holds "C1", "C2", ... and
// numbers them.
inline void fillCodes(holdings::HoldingsGrid& grid, int dataRows) {
    grid.setRowCount(dataRows + 1);
    for (int r = 1; r <= dataRows; ++r)
        grid.setCells(holdings::kColCode, r, QStringLiteral("C%1").arg(r));
    holdings::RenumberRows(grid);
}

// Column `col` of every shown row from row 1 on.
inline QStringList columnTexts(const holdings::HoldingsGrid& grid, holdings::GridColumn col) {
    QStringList texts;
    for (int r = 1; r < grid.RowCount(); ++r)
        texts << grid.Cells(col, r).toString();
    return texts;
}

// The ten texts of a row as a list, which QCOMPARE can print.
inline QStringList rowTexts(const holdings::HoldingsGrid& grid, int row) {
    const holdings::GridRow texts = grid.rowTexts(row);
    return QStringList(texts.begin(), texts.end());
}

inline QStringList numbersUpTo(int last) {
    QStringList numbers;
    for (int i = 1; i <= last; ++i)
        numbers << QString::number(i);
    return numbers;
}

inline QPoint cellCentre(const StringGridView& view, int col, int row) {
    return view.cellRect(col, row).center();
}

inline void clickCell(StringGridView& view, int col, int row,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, cellCentre(view, col, row));
}

// A pointer move with the left button held (QTest's own move without a pressed
// button only sets the cursor).
inline void dragTo(StringGridView& view, QPoint pos) {
    QMouseEvent move(QEvent::MouseMove, pos, view.viewport()->mapToGlobal(pos), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
}

// Turns a standard mouse wheel by `notches` steps, one event each; positive turns it
// towards the user, which scrolls down.
inline void turnWheel(StringGridView& view, int notches) {
    const QPoint pos = view.viewport()->rect().center();
    const QPoint step(0, notches > 0 ? -120 : 120);
    for (int i = 0; i < std::abs(notches); ++i) {
        QWheelEvent wheel(pos, view.viewport()->mapToGlobal(pos), QPoint(), step, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &wheel);
    }
}
