#pragma once

#include <QString>
#include <array>
#include <optional>

// The twelve columns of the holdings grid: the one place that says what each holds and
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
    kColAccount = 10,          // the account the holding is kept in (NISA, 特定, ...)
    kColPayMonths = 11,        // the months its dividend is paid in ("6・12")
};

inline constexpr int kGridColumnCount = 12;

// The columns that every holdings file has, kColNumber to kColFree: a table whose
// kColAccount and kColPayMonths hold no text is written with these fields alone, as it
// always was (HoldingsGrid::fileFieldCount).
inline constexpr int kBasicFieldCount = 10;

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
    kColAccount,
    kColPayMonths,
};

// The caption of each column; the number and free columns have none.
inline constexpr std::array<const char16_t*, kGridColumnCount> kColumnCaptions = {
    u"",         u"銘柄No", u"銘柄",  u"保有株数", u"取得単価", u"予想1株配当",
    u"予想配当", u"利回り", u"割合%", u"",         u"口座",     u"入金月",
};

inline QString columnCaption(GridColumn column) {
    return QString::fromUtf16(kColumnCaptions[column]);
}

// Whether the column is one of the two after kColFree, which a holdings file holds only
// once one of them holds text.
inline constexpr bool isAddedColumn(GridColumn column) {
    return column >= kBasicFieldCount;
}

// Whether row 0 is given the column's caption when a table starts or is imported. The
// added columns' captions are not written there: the view shows them over an empty
// header cell, and the holdings file gets them once it holds those columns.
inline bool hasCaption(GridColumn column) {
    return column != kColNumber && column != kColFree && !isAddedColumn(column);
}

// The column at a position that a user gave, counted from 0; nothing outside 0..11.
inline std::optional<GridColumn> columnAt(int index) {
    if (index < 0 || index >= kGridColumnCount)
        return std::nullopt;
    return kGridColumns[index];
}

}  // namespace holdings
