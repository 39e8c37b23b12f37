#include "column_captions.h"

#include <QString>
#include <utility>

#include "grid_columns.h"

namespace holdings {

namespace {

const std::pair<GridColumn, const char16_t*> kCaptions[] = {
    {kColCode, u"銘柄No"},
    {kColName, u"銘柄"},
    {kColShares, u"保有株数"},
    {kColUnitPrice, u"取得単価"},
    {kColDividendPerShare, u"予想1株配当"},
    {kColExpectedDividend, u"予想配当"},
    {kColYield, u"利回り"},
    {kColShareOfTotal, u"割合%"},
};

}  // namespace

void WriteColumnCaptions(HoldingsGrid& grid) {
    for (const auto& [col, caption] : kCaptions)
        grid.setCells(col, 0, QString::fromUtf16(caption));
}

void WriteColumnCaptions(GridRow& row) {
    for (const auto& [col, caption] : kCaptions)
        row[col] = QString::fromUtf16(caption);
}

}  // namespace holdings
