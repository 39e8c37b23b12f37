/*
 * Handles the header row in two states: a table in memory has its added columns' header cells
 * emptied, while a header going to the file gets captions in those cells. Filling touches only
 * empty cells, so a text already standing there is kept, and filling twice changes nothing more.
 */
#include "column_captions.h"

#include <string_view>

#include "grid_columns.h"

namespace holdings {

namespace {

// The captions of the added columns, as the holdings file holds them.
constexpr std::string_view kAccountCaptionUtf8 = "\xE5\x8F\xA3\xE5\xBA\xA7";  // 口座
constexpr std::string_view kPayMonthsCaptionUtf8 =
    "\xE5\x85\xA5\xE9\x87\x91\xE6\x9C\x88";  // 入金月

}  // namespace

void writeColumnCaptions(HoldingsGrid& grid) {
    for (GridColumn column : kGridColumns) {
        if (hasCaption(column))
            grid.setCells(column, 0, columnCaption(column));
        else if (isAddedColumn(column))
            grid.setCells(column, 0, QString());
    }
}

void writeColumnCaptions(GridRow& row) {
    for (GridColumn column : kGridColumns) {
        if (hasCaption(column))
            row[column] = columnCaption(column);
        else if (isAddedColumn(column))
            row[column].clear();
    }
}

// Works on its own copy, so a caller that passes its row without moving it keeps that row
// unchanged.
GridRow withAddedCaptions(GridRow header) {
    for (GridColumn column : {kColAccount, kColPayMonths})
        if (header[column].isEmpty())
            header[column] = columnCaption(column);
    return header;
}

void addAddedCaptions(Utf8Cells& header) {
    if (header.cell(kColAccount).empty())
        header.setCell(kColAccount, kAccountCaptionUtf8);
    if (header.cell(kColPayMonths).empty())
        header.setCell(kColPayMonths, kPayMonthsCaptionUtf8);
}

// The result owns no text: it views either the caller's `stored` or the caption table, so `stored`
// must outlive it.
QStringView shownHeaderText(GridColumn column, QStringView stored) {
    // An empty cell of a column that is not an added one stays empty here.
    if (!stored.isEmpty() || !isAddedColumn(column))
        return stored;
    return QStringView(kColumnCaptions[column]);
}

}  // namespace holdings
