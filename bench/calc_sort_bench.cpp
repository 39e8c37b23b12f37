// The dividend calculation and the column sort over tables of 1,000 to 1,000,000 rows.
#include <benchmark/benchmark.h>

#include "decimal/number_format.h"
#include "holdings/column_sort.h"
#include "holdings/dividend_calc.h"
#include "synthetic_holdings.h"

namespace {

const decimal::NumberFormat kFormat{u'.', u','};

// Calculating again after the table was calculated once: the cells are replaced.
void BM_CalculateDividends(benchmark::State& state) {
    holdings::HoldingsGrid grid;
    bench::fillGrid(grid, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const QString total = holdings::calculateDividends(grid, kFormat);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CalculateDividends)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

// The first calculation of a freshly imported table: the calculated columns are still
// empty.
void BM_FirstCalculation(benchmark::State& state) {
    holdings::HoldingsGrid original;
    bench::fillGrid(original, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        holdings::HoldingsGrid grid = original;
        state.ResumeTiming();
        const QString total = holdings::calculateDividends(grid, kFormat);
        benchmark::DoNotOptimize(total);
        state.PauseTiming();
        grid = holdings::HoldingsGrid();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FirstCalculation)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Sorts by the expected dividend, as a click on its header does; every iteration
// starts from the same unsorted table.
void BM_SortGridByColumn(benchmark::State& state) {
    holdings::HoldingsGrid original;
    bench::fillGrid(original, static_cast<int>(state.range(0)));
    holdings::calculateDividends(original, kFormat);
    for (auto _ : state) {
        state.PauseTiming();
        holdings::HoldingsGrid grid = original;
        state.ResumeTiming();
        holdings::sortGridByColumn(grid, holdings::kColExpectedDividend, kFormat);
        benchmark::ClobberMemory();
        state.PauseTiming();
        grid = holdings::HoldingsGrid();  // the release is not part of the sort
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortGridByColumn)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
