#!/usr/bin/env bash
# Times the calculation, the sort, the import, the save and the load of 1,000,000 rows
# against public tools run on the same machine: iconv decoding a 1,000,000-line broker
# export, and sort(1) ordering the same table saved as comma text by its
# expected-dividend column.
set -euo pipefail
cd "$(dirname "$0")/.."
rows=${ROWS:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)" >/dev/null
build=build-bench/bench
"$build/make_bench_files" "$work" "$rows"
printf 'export: %s bytes, table: %s bytes\n' "$(stat -c %s "$work/export.csv")" "$(stat -c %s "$work/table.csv")"

best_of_3() {  # prints the best wall time in seconds of three runs of "$@"
    local best="" t
    for _ in 1 2 3; do
        t=$( { TIMEFORMAT=%R; time "$@" >/dev/null 2>&1; } 2>&1 )
        best=$(awk -v a="$t" -v b="${best:-$t}" 'BEGIN { print (a < b ? a : b) }')
    done
    echo "$best"
}

iconv_s=$(best_of_3 iconv -f CP932 -t UTF-8 "$work/export.csv")
# Column 6 of the grid is the 7th field; the table's fields carry no quoted commas
# in that column, so sort(1) splits it the same way.
sort_s=$(best_of_3 env LC_ALL=C sort -t, -k7,7 -n -r -s "$work/table.csv")

csv="$work/bench.csv"
for program in calc_sort_bench holdings_file_bench broker_import_bench; do
    "$build/$program" --benchmark_filter="/$rows\$" --benchmark_repetitions=3 \
        --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null
done >"$csv"
median_s() {  # the median real time of a benchmark, in seconds
    awk -F, -v name="\"$1/${rows}_median\"" '$1 == name {
        scale = ($5 == "ms") ? 1e-3 : ($5 == "us") ? 1e-6 : ($5 == "ns") ? 1e-9 : 1
        print $3 * scale }' "$csv"
}
calc_s=$(median_s BM_CalculateDividends)
first_s=$(median_s BM_FirstCalculation)
sortgrid_s=$(median_s BM_SortGridByColumn)
save_s=$(median_s BM_SaveGridToCsv)
load_s=$(median_s BM_LoadGridFromCsv)
import_s=$(median_s BM_ImportBrokerExport)

report() { awk -v n="$1" -v t="$2" -v r="${3:-}" -v what="${4:-}" 'BEGIN {
    if (r == "") printf "%-36s %8.3f s\n", n, t
    else printf "%-36s %8.3f s  %.2f x %s\n", n, t, t / r, what }'; }
report "iconv -f CP932 -t UTF-8 (export)" "$iconv_s"
report "sort -t, -k7,7 -n -r -s (table)" "$sort_s"
report "CalculateDividends, first time" "$first_s" "$iconv_s" "iconv (target <= 0.5)"
report "CalculateDividends, again" "$calc_s" "$iconv_s" "iconv (target <= 0.5)"
report "SortGridByColumn" "$sortgrid_s" "$sort_s" "sort (target <= 1)"
report "ImportBrokerExport" "$import_s" "$iconv_s" "iconv (target <= 1, at most 2)"
report "SaveGridToCsv" "$save_s" "$iconv_s" "iconv (target <= 0.5)"
report "LoadGridFromCsv" "$load_s" "$iconv_s" "iconv (target <= 0.5)"
