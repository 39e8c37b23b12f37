#pragma once

#include <QBrush>
#include <QColor>
#include <optional>

#include "grid_layout.h"

class QPainter;

// How the grid's cells are coloured.
struct GridColors {
    QBrush fixedCell;  // background of header and number cells
    QColor fixedText;
    QColor fixedLine;
    QColor base;  // background of data cells and of the area beyond them
    QColor text;
    QColor line;
    QColor highlight;  // selected cells other than the current one
    QColor highlightedText;
};

struct GridPaintState {
    bool focused = false;            // draws the focus frame on the current cell
    std::optional<int> sizingLineX;  // where a column edge is being dragged to
};

// Paints the shown cells of the layout: fixed cells as header cells (an empty header
// cell of an added column with its caption, holdings::shownHeaderText), every text
// left-aligned and cut at its cell's edge. Only cells of the layout are visited.
void paintGrid(QPainter& painter, const GridLayout& layout, const holdings::HoldingsGrid& grid,
               const GridColors& colors, const GridPaintState& state, QRect exposed);
