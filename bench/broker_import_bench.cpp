// The broker import of exports with 1,000 to 1,000,000 holdings, each read from a code
// page 932 file written once into a temporary folder.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "holdings/broker_import.h"
#include "synthetic_holdings.h"

namespace {

void BM_ImportBrokerExport(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.csv"));
    qint64 bytes = 0;
    {
        QFile file(path);
        const QByteArray content = bench::brokerExportCp932(lines);
        if (!dir.isValid() || !file.open(QIODevice::WriteOnly) ||
            file.write(content) != content.size()) {
            state.SkipWithError("cannot write the export file");
            return;
        }
        bytes = content.size();
    }
    for (auto _ : state) {
        holdings::HoldingsGrid grid;
        holdings::importBrokerExport(grid, path, holdings::BrokerColumns{});
        benchmark::DoNotOptimize(grid);
        state.PauseTiming();
        grid = holdings::HoldingsGrid();  // the release is not part of the import
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ImportBrokerExport)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
