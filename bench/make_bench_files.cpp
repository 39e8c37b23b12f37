// make_bench_files DIR ROWS
// Writes DIR/export.csv (a broker export in code page 932), DIR/SaveFile.csv (a
// 保有証券一覧 download of the same holdings), DIR/assetbalance_all.csv and
// DIR/assetbalance_jp.csv (the second broker's two downloads of them, in code page 932),
// DIR/table.csv (the calculated holdings table as comma text, UTF-8) and DIR/months.csv
// (that table with accounts and pay months, as the program saves it) with ROWS holdings
// each.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "holdings/dividend_calc.h"
#include "holdings/holdings_file.h"
#include "synthetic_holdings.h"

namespace {

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_bench_files DIR ROWS\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const int rows = std::atoi(argv[2]);

    if (!writeFile(dir + "/export.csv", bench::brokerExportCp932(rows)) ||
        !writeFile(dir + "/SaveFile.csv", bench::holdingsListCp932(rows)) ||
        !writeFile(dir + "/assetbalance_all.csv", bench::allHoldingsCp932(rows)) ||
        !writeFile(dir + "/assetbalance_jp.csv", bench::japaneseStocksCp932(rows)))
        return 1;

    holdings::HoldingsGrid grid;
    bench::fillGrid(grid, rows);
    holdings::calculateDividends(grid, {u'.', u','});
    QByteArray table;
    for (int r = 0; r < grid.RowCount(); ++r)
        table += grid.rowCommaText(r).toUtf8() + "\r\n";
    if (!writeFile(dir + "/table.csv", table))
        return 1;
    bench::fillAccountsAndPayMonths(grid);
    holdings::SaveGridToCsv(grid, dir + "/months.csv");
    return 0;
}
