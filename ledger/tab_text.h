#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

// Cells as text on the clipboard, the way spreadsheets exchange them: one line a row,
// the cells of a row separated by tabs.
namespace ledger {

// Rows of cell texts, top to bottom; the rows need not be of one length.
using TabTable = std::vector<QStringList>;

// Reads tab-separated text. A row ends at CR LF, LF or CR; a line break at the very end
// ends the last row and starts none. A cell ends at a tab. A cell that starts with a
// double quote that is closed later is a quoted cell, as spreadsheets write a cell that
// holds tabs, line breaks or quotes: up to the closing quote, tabs and line breaks belong
// to it and "" stands for one quote; whatever follows the closing quote up to the next
// tab or line break is added as it is. A cell whose opening quote is never closed is
// read as unquoted text, quote included. Last, carriage returns, line feeds and NUL
// characters are removed from every cell, as the cell editor removes them, since a cell
// must be one line of the holdings file. An empty text gives no rows; "\n" gives one row
// of one empty cell. Never fails.
TabTable parseTabText(QStringView text);

// Writes rows as tab-separated text: the cells of a row joined by tabs, every row ended
// by LF. A cell that holds a tab, a CR, an LF or a double quote is written in double
// quotes, its quotes doubled, as spreadsheets read it. parseTabText() gives back the rows
// given, less any CR, LF and NUL in their cells (a row of no cells comes back as one
// empty cell).
QString formatTabText(const TabTable& rows);

}  // namespace ledger
