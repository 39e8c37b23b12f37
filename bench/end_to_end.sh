#!/usr/bin/env bash
# Times kabuledger-cli as whole processes on a 1,000,000-line broker export: import,
# calc, sort 6 and show --format csv, each against iconv decoding the same file.
#   ROWS=n bench/end_to_end.sh     (default 1000000)
# Each figure is the best wall time of three rounds; a round runs the four steps in
# order, so every round starts from a fresh import. Peak memory is the largest
# resident size of any round.
set -euo pipefail
cd "$(dirname "$0")/.."
rows=${ROWS:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --preset bench >/dev/null
cmake --build --preset bench -j2 --target make_bench_files kabuledger-cli >/dev/null
cli=build-bench/cli/kabuledger-cli
build-bench/bench/make_bench_files "$work" "$rows"
export_file="$work/export.csv"
holdings="$work/Kabuledger.csv"
export LC_ALL=C.UTF-8
printf 'export: %s lines, %s bytes\n' "$(wc -l <"$export_file")" "$(stat -c %s "$export_file")"

declare -A best_s peak_kb
measure() {  # measure NAME COMMAND...: keeps the best time and the peak memory of NAME
    local name=$1 stats
    shift
    stats=$( { /usr/bin/time -f '%e %M' "$@" >/dev/null; } 2>&1 | tail -n 1)
    local s=${stats% *} kb=${stats#* }
    best_s[$name]=$(awk -v a="$s" -v b="${best_s[$name]:-$s}" 'BEGIN { print (a < b ? a : b) }')
    peak_kb[$name]=$(( kb > ${peak_kb[$name]:-0} ? kb : ${peak_kb[$name]:-0} ))
}

steps=(import calc sort show)
for _ in 1 2 3; do
    measure iconv iconv -f CP932 -t UTF-8 "$export_file"
    measure import "$cli" import "$export_file" --file "$holdings"
    measure calc "$cli" calc --file "$holdings"
    measure sort "$cli" sort 6 --file "$holdings"
    measure show "$cli" show --format csv --file "$holdings"
done
printf 'holdings file: %s bytes\n\n' "$(stat -c %s "$holdings")"

iconv_s=${best_s[iconv]}
printf '%-28s %8s %10s %9s\n' step seconds "x iconv" "peak MB"
row() { awk -v n="$1" -v t="$2" -v r="$iconv_s" -v kb="$3" \
    'BEGIN { printf "%-28s %8.2f %10.2f %9.0f\n", n, t, t / r, kb / 1024 }'; }
row "iconv -f CP932 -t UTF-8" "$iconv_s" "${peak_kb[iconv]}"
total=0
for step in "${steps[@]}"; do
    case $step in
        import) label="import EXPORT" ;;
        calc) label="calc" ;;
        sort) label="sort 6" ;;
        show) label="show --format csv" ;;
    esac
    row "$label" "${best_s[$step]}" "${peak_kb[$step]}"
    total=$(awk -v a="$total" -v b="${best_s[$step]}" 'BEGIN { print a + b }')
done
row "the four steps" "$total" 0
echo
echo "targets: the four steps within 3 x iconv; import within 1 x to 2 x iconv"
