// Parsing and formatting decimal text, one call per iteration over a mix of inputs.
#include <benchmark/benchmark.h>

#include <QString>
#include <vector>

#include "decimal/decimal_format.h"
#include "decimal/decimal_parse.h"

namespace {

// The separators are set here rather than read from the system locale, so runs on different
// machines handle the same text.
const decimal::NumberFormat kFormat{u'.', u','};

// Built on the first call and returned by reference, so later iterations copy no strings. The mix
// includes padded, negative and exponent forms, and "abc", which is no number.
const std::vector<QString>& texts() {
    static const std::vector<QString> t = {"7650",   "25.5",   "0.3", "1234567.5",      " 12.50 ",
                                           "-0.004", "2.5E-3", "300", "56329.26562930", "abc"};
    return t;
}

// 2.0 / 3.0 is divided in double and then widened, so it carries the rounding of a double.
const std::vector<long double>& values() {
    static const std::vector<long double> v = {
        7650.0L, 0.125L, 2.0 / 3.0, 1234567.5L, -1234.5L, 1.5e-7L, 0.30000000000000004L,
        3.1875L, 1e15L,  86.25L};
    return v;
}

void BM_ParseDecimal(benchmark::State& state) {
    size_t i = 0;
    // The index walks the list in a circle: with ten texts, i = 10 is index 0 again. The reported
    // time is a mean over the mix.
    for (auto _ : state)
        benchmark::DoNotOptimize(decimal::ParseDecimal(texts()[i++ % texts().size()], kFormat));
}
BENCHMARK(BM_ParseDecimal);

void BM_ParseDecimalOrZero(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            decimal::ParseDecimalOrZero(texts()[i++ % texts().size()], kFormat));
}
BENCHMARK(BM_ParseDecimalOrZero);

void BM_FormatDecimalGeneral(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            decimal::FormatDecimalGeneral(values()[i++ % values().size()], kFormat));
}
BENCHMARK(BM_FormatDecimalGeneral);

// Every value is passed with 2, both 3.1875 with its four decimals and 7650 with none.
void BM_FormatDecimalFixed(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            decimal::FormatDecimalFixed(values()[i++ % values().size()], 2, kFormat));
}
BENCHMARK(BM_FormatDecimalFixed);

void BM_FormatDecimalGrouped(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            decimal::FormatDecimalGrouped(values()[i++ % values().size()], kFormat));
}
BENCHMARK(BM_FormatDecimalGrouped);

}  // namespace

BENCHMARK_MAIN();
