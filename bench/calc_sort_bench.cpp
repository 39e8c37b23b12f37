// The dividend calculation, the column sort and the calendar of payments over tables of
// 1,000 to 1,000,000 rows.
#include <benchmark/benchmark.h>

#include "decimal/number_format.h"
#include "holdings/column_sort.h"
#include "holdings/dividend_calc.h"
#include "holdings/payment_calendar.h"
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

// The calendar of a calculated table, as the window works it out after a calculation
// and the chart window after each change; range(1): with accounts and pay months.
void BM_PaymentCalendar(benchmark::State& state) {
    holdings::HoldingsGrid grid;
    bench::fillGrid(grid, static_cast<int>(state.range(0)));
    holdings::calculateDividends(grid, kFormat);
    if (state.range(1) != 0)
        bench::fillAccountsAndPayMonths(grid);
    for (auto _ : state) {
        const holdings::PaymentCalendar calendar = holdings::paymentCalendar(grid, kFormat, {});
        benchmark::DoNotOptimize(calendar.year.afterTax);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PaymentCalendar)
    ->Args({1000, 1})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
