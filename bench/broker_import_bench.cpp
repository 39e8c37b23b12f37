// The broker import of exports with 1,000 to 1,000,000 holdings, each read from a code
// page 932 file written once into a temporary folder: the positional export and the
// 保有証券一覧 download, each into a new table and over a table of as many holdings (the
// download keeping that table's dividends). Then the same holdings in 保有証券一覧 and in
// the second broker's two downloads, read as text into rows and as bytes into the lines
// of a holdings file, in bytes a second.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "imports/broker_import.h"
#include "imports/sectioned_export.h"
#include "imports/asset_balance.h"
#include "synthetic_holdings.h"

namespace {

// The export in a file of its own, written once.
class ExportFile {
public:
    explicit ExportFile(const QByteArray& content)
        : path_(dir_.filePath(QStringLiteral("export.csv"))), bytes_(content.size()) {
        QFile file(path_);
        written_ = dir_.isValid() && file.open(QIODevice::WriteOnly) &&
                   file.write(content) == content.size();
    }
    bool written() const { return written_; }
    const QString& path() const { return path_; }
    qint64 bytes() const { return bytes_; }

private:
    QTemporaryDir dir_;
    QString path_;
    qint64 bytes_ = 0;
    bool written_ = false;
};

// Imports the file into a table that `prepare` fills first, outside the timing.
void importRepeatedly(benchmark::State& state, const ExportFile& file, int holdings,
                      void (*prepare)(holdings::HoldingsGrid&, int)) {
    if (!file.written()) {
        state.SkipWithError("cannot write the export file");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        holdings::HoldingsGrid grid;
        if (prepare)
            prepare(grid, holdings);
        state.ResumeTiming();
        imports::importBrokerExport(grid, file.path(), imports::BrokerColumns{});
        benchmark::DoNotOptimize(grid);
        state.PauseTiming();
        grid = holdings::HoldingsGrid();  // the release is not part of the import
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * holdings);
    state.SetBytesProcessed(state.iterations() * file.bytes());
}

void BM_ImportBrokerExport(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    importRepeatedly(state, ExportFile(bench::brokerExportCp932(lines)), lines, nullptr);
}

void BM_ImportBrokerExportOverTheTable(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    importRepeatedly(state, ExportFile(bench::brokerExportCp932(lines)), lines, bench::fillGrid);
}

void BM_ImportHoldingsList(benchmark::State& state) {
    const int holdings = static_cast<int>(state.range(0));
    importRepeatedly(state, ExportFile(bench::holdingsListCp932(holdings)), holdings, nullptr);
}

void BM_ImportHoldingsListOverTheTable(benchmark::State& state) {
    const int holdings = static_cast<int>(state.range(0));
    importRepeatedly(state, ExportFile(bench::holdingsListCp932(holdings)), holdings,
                     bench::fillGrid);
}

// The downloads of the same holdings, by their number in a benchmark's first argument.
enum Download { kHoldingsList, kAllHoldings, kJapaneseStocks };

QByteArray downloadBytes(int download, int holdings) {
    switch (download) {
        case kAllHoldings:
            return bench::allHoldingsCp932(holdings);
        case kJapaneseStocks:
            return bench::japaneseStocksCp932(holdings);
        default:
            return bench::holdingsListCp932(holdings);
    }
}

// Reads the download's holdings as text into rows, as an import stages them.
void readAsText(int download, const QString& path, std::vector<holdings::PackedRow>& rows) {
    const imports::KeptDividends none;
    const textio::FileBytes file(path);
    if (download == kHoldingsList) {
        imports::forEachSectionedHolding(
            file, imports::ExportLayout::HoldingsList, none,
            [&rows](holdings::GridRow& row) { rows.emplace_back(row); });
        return;
    }
    imports::forEachAssetBalanceHolding(
        file,
        download == kAllHoldings ? imports::AssetBalanceLayout::All
                                 : imports::AssetBalanceLayout::JapaneseStocks,
        none, [&rows](holdings::GridRow& row, QStringView) { rows.emplace_back(row); });
}

// Reads the download's holdings as bytes into the lines of a holdings file, of which it
// counts the breaks and drops the rest.
qsizetype readAsBytes(int download, const QString& path) {
    const imports::KeptDividends none;
    const textio::FileBytes file(path);
    qsizetype lines = 0;
    holdings::Utf8HoldingsEncoder encoder(
        [&lines](QByteArrayView bytes) { lines += std::count(bytes.begin(), bytes.end(), '\n'); });
    if (download == kHoldingsList)
        imports::writeSectionedHoldingsUtf8(file, imports::ExportLayout::HoldingsList, none,
                                             encoder);
    else
        imports::writeAssetBalanceHoldingsUtf8(file,
                                               download == kAllHoldings
                                                   ? imports::AssetBalanceLayout::All
                                                   : imports::AssetBalanceLayout::JapaneseStocks,
                                               none, encoder);
    encoder.finish();
    return lines;
}

void BM_ReadDownloadAsText(benchmark::State& state) {
    const int download = static_cast<int>(state.range(0));
    const int holdings = static_cast<int>(state.range(1));
    const ExportFile file(downloadBytes(download, holdings));
    for (auto _ : state) {
        std::vector<holdings::PackedRow> rows;
        readAsText(download, file.path(), rows);
        if (rows.size() != static_cast<std::size_t>(holdings)) {
            state.SkipWithError("the download gave another number of holdings");
            return;
        }
        state.PauseTiming();
        rows = {};  // the release is not part of the reading
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * holdings);
    state.SetBytesProcessed(state.iterations() * file.bytes());
}

void BM_ReadDownloadAsBytes(benchmark::State& state) {
    const int download = static_cast<int>(state.range(0));
    const int holdings = static_cast<int>(state.range(1));
    const ExportFile file(downloadBytes(download, holdings));
    for (auto _ : state) {
        if (readAsBytes(download, file.path()) != holdings) {
            state.SkipWithError("the download gave another number of holdings");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * holdings);
    state.SetBytesProcessed(state.iterations() * file.bytes());
}

BENCHMARK(BM_ImportBrokerExport)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportBrokerExportOverTheTable)
    ->Arg(1000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportHoldingsList)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportHoldingsListOverTheTable)
    ->Arg(1000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ReadDownloadAsText)
    ->ArgNames({"download", "holdings"})
    ->ArgsProduct({{kHoldingsList, kAllHoldings, kJapaneseStocks}, {1000000}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDownloadAsBytes)
    ->ArgNames({"download", "holdings"})
    ->ArgsProduct({{kHoldingsList, kAllHoldings, kJapaneseStocks}, {1000000}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
