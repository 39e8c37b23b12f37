#include "grid_painter.h"

#include "holdings/column_captions.h"

#include <QPainter>
#include <QStringView>
#include <algorithm>

using holdings::GridCoord;
using holdings::GridRect;

namespace {

// Room between a cell's left edge and its text.
constexpr int kTextIndent = 2;

bool contains(const GridRect& r, GridCoord cell) {
    return cell.col >= r.Left && cell.col <= r.Right && cell.row >= r.Top && cell.row <= r.Bottom;
}

void drawCellLines(QPainter& painter, const QRect& cell, const QColor& color) {
    constexpr int w = GridLayout::kLineWidth;
    painter.fillRect(QRect(cell.right() + 1, cell.top(), w, cell.height() + w), color);
    painter.fillRect(QRect(cell.left(), cell.bottom() + 1, cell.width(), w), color);
}

// The part of a text that can show in `visibleWidth` pixels. A character that shows
// takes a pixel or more and at most two code units, so a longer text is cut where it
// is already out of sight: laying out megabytes of text on every paint would freeze
// the window.
QStringView visiblePart(QStringView text, int visibleWidth) {
    const qsizetype limit = 2 * (static_cast<qsizetype>(std::max(visibleWidth, 0)) + 1);
    return text.size() <= limit ? text : text.first(limit);
}

void drawCellText(QPainter& painter, const QRect& cell, QStringView text, const QColor& color) {
    if (text.isEmpty())
        return;
    painter.setPen(color);
    // drawText cuts whatever does not fit into the rectangle, so a long text ends at
    // the column's edge instead of running into its neighbour.
    const QRect area = cell.adjusted(kTextIndent, 0, 0, 0);
    const int visibleWidth = std::min(area.width(), painter.window().right() - area.left() + 1);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     visiblePart(text, visibleWidth).toString());
}

}  // namespace

void paintGrid(QPainter& painter, const GridLayout& layout, const holdings::HoldingsGrid& grid,
               const GridColors& colors, const GridPaintState& state, QRect exposed) {
    painter.fillRect(exposed, colors.base);
    const GridRect selection = grid.Selection();
    const GridCoord current = grid.current();
    for (const auto& [row, y] : layout.shownRows()) {
        for (const auto& [col, x] : layout.shownCols()) {
            const QRect cell(x, y, grid.ColWidths(col), layout.rowHeight());
            if (!exposed.intersects(cell.adjusted(0, 0, 1, 1)))
                continue;
            const GridCoord here{col, row};
            const QStringView text = grid.Cells(here);
            if (col < grid.FixedCols() || row < grid.FixedRows()) {
                painter.fillRect(cell, colors.fixedCell);
                drawCellLines(painter, cell, colors.fixedLine);
                const QStringView shown =
                    row < grid.FixedRows()
                        ? holdings::shownHeaderText(holdings::GridColumn(col), text)
                        : text;
                drawCellText(painter, cell, shown, colors.fixedText);
                continue;
            }
            const bool selected = contains(selection, here) && here != current;
            painter.fillRect(cell, selected ? colors.highlight : colors.base);
            drawCellLines(painter, cell, colors.line);
            drawCellText(painter, cell, text, selected ? colors.highlightedText : colors.text);
            if (here == current && state.focused) {
                painter.setPen(QPen(colors.text, 1, Qt::DotLine));
                painter.drawRect(cell.adjusted(0, 0, -1, -1));
            }
        }
    }
    if (state.sizingLineX) {
        painter.fillRect(QRect(*state.sizingLineX, 0, 1, painter.window().height()), colors.text);
    }
}
