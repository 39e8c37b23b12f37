#pragma once

#include <QString>
#include <array>
#include <optional>

// The ten columns of the holdings grid: the one place that says what each holds and
// what row 0 calls it. Code names columns by these names; a number becomes a column
// only where a user gives one (a clicked cell, a command line's argument), through
// columnAt().
namespace holdings {

enum GridColumn : int {
    kColNumber = 0,            // row number of the data row; written by the program
    kColCode = 1,              // security code
    kColName = 2,              // security name
    kColShares = 3,            // number of shares held
    kColUnitPrice = 4,         // acquisition unit price; may carry "," between thousands
    kColDividendPerShare = 5,  // forecast dividend per share
    kColExpectedDividend = 6,  // shares x dividend per share (the calculation)
    kColYield = 7,             // yield in percent (the calculation)
    kColShareOfTotal = 8,      // share of the total expected dividend in percent
    kColFree = 9,              // the user's own notes; no operation writes it
};

inline constexpr int kGridColumnCount = 10;

// Every column, left to right.
inline constexpr std::array<GridColumn, kGridColumnCount> kGridColumns = {
    kColNumber,
    kColCode,
    kColName,
    kColShares,
    kColUnitPrice,
    kColDividendPerShare,
    kColExpectedDividend,
    kColYield,
    kColShareOfTotal,
    kColFree,
};

// The caption that row 0 shows for each column; the number and free columns have none.
inline constexpr std::array<const char16_t*, kGridColumnCount> kColumnCaptions = {
    u"",         u"銘柄No", u"銘柄",  u"保有株数", u"取得単価", u"予想1株配当",
    u"予想配当", u"利回り", u"割合%", u"",
};

inline QString columnCaption(GridColumn column) {
    return QString::fromUtf16(kColumnCaptions[column]);
}

// Whether the column is given a caption in row 0.
inline bool hasCaption(GridColumn column) {
    return column != kColNumber && column != kColFree;
}

// The column at a position that a user gave, counted from 0; nothing outside 0..9.
inline std::optional<GridColumn> columnAt(int index) {
    if (index < 0 || index >= kGridColumnCount)
        return std::nullopt;
    return kGridColumns[index];
}

}  // namespace holdings
