// Saving and loading the holdings file for tables of 1,000 to 1,000,000 rows.
#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

#include "holdings/holdings_file.h"
#include "synthetic_holdings.h"

namespace {

void BM_SaveGridToCsv(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kabuledger.csv"));
    holdings::HoldingsGrid grid;
    bench::fillGrid(grid, static_cast<int>(state.range(0)));
    for (auto _ : state)
        holdings::SaveGridToCsv(grid, path);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_SaveGridToCsv)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Loads into a fresh grid, as the start of the program does; building and freeing
// the grid are not timed.
void BM_LoadGridFromCsv(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kabuledger.csv"));
    {
        holdings::HoldingsGrid source;
        bench::fillGrid(source, static_cast<int>(state.range(0)));
        holdings::SaveGridToCsv(source, path);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = std::make_unique<holdings::HoldingsGrid>();
        state.ResumeTiming();
        holdings::LoadGridFromCsv(*grid, path);
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_LoadGridFromCsv)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
