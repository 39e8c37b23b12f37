#pragma once

#include <QString>
#include <QStringList>
#include <ostream>

#include "holdings/holdings_grid.h"

// Lets gtest print Qt strings and grid coordinates when an expectation fails.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[' << l.join(QStringLiteral("|")).toStdString() << ']';
}
inline void PrintTo(QStringView s, std::ostream* os) {
    PrintTo(s.toString(), os);
}
// A cell (a view into the grid) against a literal in a test's source, which is UTF-8.
inline bool operator==(QStringView cell, const char* literal) {
    return cell == QString::fromUtf8(literal);
}
QT_END_NAMESPACE

namespace holdings {
inline void PrintTo(const GridCoord& c, std::ostream* os) {
    *os << '(' << c.col << ',' << c.row << ')';
}
inline void PrintTo(const GridRect& r, std::ostream* os) {
    *os << "{L" << r.Left << " T" << r.Top << " R" << r.Right << " B" << r.Bottom << '}';
}
}  // namespace holdings

namespace holdings::test {

// A grid whose data rows 1..dataRows hold "<row letter><col>" texts, e.g. "c2" in
// column 2 of row 3 (c is the third letter), so moved rows are easy to recognise.
inline HoldingsGrid gridWithRows(int dataRows) {
    HoldingsGrid grid;
    grid.setRowCount(dataRows + 1);
    for (int r = 1; r <= dataRows; ++r)
        for (GridColumn c : kGridColumns)
            grid.setCells(c, r, QString(QChar(u'a' + (r - 1) % 26)) + QString::number(c));
    return grid;
}

// A column of rows 1..RowCount-1, the quickest way to see the order of rows.
inline QStringList column(const HoldingsGrid& grid, GridColumn col) {
    QStringList out;
    for (int r = 1; r < grid.RowCount(); ++r)
        out << grid.Cells(col, r).toString();
    return out;
}

}  // namespace holdings::test
