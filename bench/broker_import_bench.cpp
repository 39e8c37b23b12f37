// The broker import of exports with 1,000 to 1,000,000 holdings, each read from a code
// page 932 file written once into a temporary folder: the positional export and the
// 保有証券一覧 download, each into a new table and over a table of as many holdings (the
// download keeping that table's dividends).
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "holdings/broker_import.h"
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
        holdings::importBrokerExport(grid, file.path(), holdings::BrokerColumns{});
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

}  // namespace

BENCHMARK_MAIN();
