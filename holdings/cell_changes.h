#pragma once

#include <QStringView>
#include <QtGlobal>

#include "grid_columns.h"

namespace holdings {

// Told of every cell an operation changes, with the text the cell held before, so that
// the change can be taken back. An operation that writes on several threads at once
// reports in parts: it says how many there are before the first cell, each part reports
// its own rows in row order, and the parts cover the rows in order (part 0 first).
class CellChangeLog {
public:
    virtual ~CellChangeLog() = default;
    // cellsPerPart: the most cells any one part will tell of.
    virtual void beginParts(int parts, qsizetype cellsPerPart) = 0;
    // Cell (col, row), written by part `part`, held `before`; called before it changes.
    virtual void changed(int part, int row, GridColumn col, QStringView before) = 0;
};

}  // namespace holdings
