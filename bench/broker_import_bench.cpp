// The broker import of exports with 1,000 to 1,000,000 holdings, each read from a code
// page 932 file written once into a temporary folder: the positional export and the
// 保有証券一覧 download, each into a new table and over a table of as many holdings (the
// download keeping that table's dividends), and over one whose rows hold accounts and pay
// months, which every import keeps. Then the same holdings in 保有証券一覧 and in the
// second broker's two downloads, in bytes a second: imported into the window's table, and
// read as kabuledger-cli reads them into the lines of a holdings file, each with its
// account.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "holdings/column_captions.h"
#include "imports/broker_exports.h"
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
        const imports::BrokerImportResult result =
            imports::importBrokerExport(grid, file.path(), imports::BrokerColumns{});
        if (result.holdings != holdings) {
            state.SkipWithError("the export gave another number of holdings");
            return;
        }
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

// The table of as many holdings, with accounts and pay months.
void fillGridWithPayMonths(holdings::HoldingsGrid& grid, int rows) {
    bench::fillGrid(grid, rows);
    bench::fillAccountsAndPayMonths(grid);
}

void BM_ImportBrokerExportOverPayMonths(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    importRepeatedly(state, ExportFile(bench::brokerExportCp932(lines)), lines,
                     fillGridWithPayMonths);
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

void BM_ImportHoldingsListOverPayMonths(benchmark::State& state) {
    const int holdings = static_cast<int>(state.range(0));
    importRepeatedly(state, ExportFile(bench::holdingsListCp932(holdings)), holdings,
                     fillGridWithPayMonths);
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

// The window's import of the download into a new table.
void BM_ImportDownload(benchmark::State& state) {
    const int download = static_cast<int>(state.range(0));
    const int holdings = static_cast<int>(state.range(1));
    importRepeatedly(state, ExportFile(downloadBytes(download, holdings)), holdings, nullptr);
}

// kabuledger-cli's reading of the download into the lines of a holdings file (as bytes
// on every processor), after the header, as wide as the accounts make them, of which it
// counts the breaks and drops the rest.
void BM_WriteDownloadHoldings(benchmark::State& state) {
    const int download = static_cast<int>(state.range(0));
    const int holdings = static_cast<int>(state.range(1));
    const ExportFile file(downloadBytes(download, holdings));
    const imports::KeptCells none;
    holdings::GridRow header;
    holdings::writeColumnCaptions(header);
    for (auto _ : state) {
        const textio::FileBytes bytes(file.path());
        const imports::ExportLayout layout = imports::readExportLayout(bytes);
        qsizetype lines = 0;
        holdings::Utf8HoldingsEncoder encoder(
            [&lines](QByteArrayView piece) {
                lines += std::count(piece.begin(), piece.end(), '\n');
            },
            header, true, imports::inSections(layout));
        imports::writeExportHoldings(bytes, layout, {}, none, encoder);
        encoder.finish();
        if (lines != holdings + 1) {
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
BENCHMARK(BM_ImportBrokerExportOverPayMonths)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportHoldingsList)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportHoldingsListOverTheTable)
    ->Arg(1000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportHoldingsListOverPayMonths)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ImportDownload)
    ->ArgNames({"download", "holdings"})
    ->ArgsProduct({{kHoldingsList, kAllHoldings, kJapaneseStocks}, {1000, 1000000}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteDownloadHoldings)
    ->ArgNames({"download", "holdings"})
    ->ArgsProduct({{kHoldingsList, kAllHoldings, kJapaneseStocks}, {1000, 1000000}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
