#!/usr/bin/env bash
# Times kabuledger-cli as whole processes on a 1,000,000-line broker export: import,
# calc, sort 6 and show --format csv (and json, shown apart from the four steps), each
# against iconv decoding the same file; beside
# them sort(1) ordering the calculated holdings file by the same column, and a Python
# csv script (bench/import_calc_sort.py) doing import, calculation and sort in one.
# Then calendar on the calculated holdings file, and calc and calendar on a calculated
# table of as many rows with accounts and pay months.
#   ROWS=n bench/end_to_end.sh     (default 1000000)
# Each figure is the best wall time of three rounds; a round runs the four steps in
# order, so every round starts from a fresh import. The processor time (user + system)
# of that same run is shown too, since on a shared machine it varies less than the
# wall time. Peak memory is the largest resident size of any round.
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
months="$work/months.csv"
export LC_ALL=C.UTF-8
printf 'machine load before: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
printf 'export: %s lines, %s bytes\n' "$(wc -l <"$export_file")" "$(stat -c %s "$export_file")"

declare -A best_s cpu_s peak_kb
measure() {  # measure NAME COMMAND...: keeps the best time and the peak memory of NAME
    local name=$1 s cpu kb
    shift
    read -r s cpu kb < <( { /usr/bin/time -f '%e %U %S %M' "$@" >/dev/null; } 2>&1 | tail -n 1 |
        awk '{ print $1, $2 + $3, $4 }')
    if [[ -z "${best_s[$name]:-}" ]] || awk -v a="$s" -v b="${best_s[$name]}" 'BEGIN { exit !(a < b) }'; then
        best_s[$name]=$s
        cpu_s[$name]=$cpu
    fi
    peak_kb[$name]=$(( kb > ${peak_kb[$name]:-0} ? kb : ${peak_kb[$name]:-0} ))
}

steps=(import calc sort show)
for _ in 1 2 3; do
    measure iconv iconv -f CP932 -t UTF-8 "$export_file"
    measure import "$cli" import "$export_file" --file "$holdings"
    measure calc "$cli" calc --file "$holdings"
    # Column 6 is the 7th field; the synthetic table quotes no comma before it.
    measure sort1 env LC_ALL=C sort -t, -k7,7 -g -r -s "$holdings"
    measure sort "$cli" sort 6 --file "$holdings"
    measure show "$cli" show --format csv --file "$holdings"
    measure calendar "$cli" calendar --file "$holdings"
    measure calc_months "$cli" calc --file "$months"
    measure calendar_months "$cli" calendar --file "$months"
    measure json "$cli" show --format json --file "$holdings"
    measure python python3 bench/import_calc_sort.py "$export_file" "$work/python.csv"
done
printf 'holdings file: %s bytes\n\n' "$(stat -c %s "$holdings")"

iconv_s=${best_s[iconv]}
printf '%-24s %8s %8s %8s %8s\n' step "wall s" "x iconv" "cpu s" "peak MB"
row() { awk -v n="$1" -v t="$2" -v r="$iconv_s" -v c="$3" -v kb="$4" \
    'BEGIN { printf "%-24s %8.2f %8.2f %8.2f %8.0f\n", n, t, t / r, c, kb / 1024 }'; }
row "iconv -f CP932 -t UTF-8" "$iconv_s" "${cpu_s[iconv]}" "${peak_kb[iconv]}"
total=0
total_cpu=0
for step in "${steps[@]}"; do
    case $step in
        import) label="import EXPORT" ;;
        calc) label="calc" ;;
        sort) label="sort 6" ;;
        show) label="show --format csv" ;;
    esac
    row "$label" "${best_s[$step]}" "${cpu_s[$step]}" "${peak_kb[$step]}"
    total=$(awk -v a="$total" -v b="${best_s[$step]}" 'BEGIN { print a + b }')
    total_cpu=$(awk -v a="$total_cpu" -v b="${cpu_s[$step]}" 'BEGIN { print a + b }')
done
row "show --format json" "${best_s[json]}" "${cpu_s[json]}" "${peak_kb[json]}"
row "the four steps" "$total" "$total_cpu" 0
echo
row "calendar" "${best_s[calendar]}" "${cpu_s[calendar]}" "${peak_kb[calendar]}"
row "calc, with months" "${best_s[calc_months]}" "${cpu_s[calc_months]}" "${peak_kb[calc_months]}"
row "calendar, with months" "${best_s[calendar_months]}" "${cpu_s[calendar_months]}" \
    "${peak_kb[calendar_months]}"
echo
row "sort -t, -k7,7 -g -r -s" "${best_s[sort1]}" "${cpu_s[sort1]}" "${peak_kb[sort1]}"
row "python3 import_calc_sort" "${best_s[python]}" "${cpu_s[python]}" "${peak_kb[python]}"
job=$(awk -v a="${best_s[import]}" -v b="${best_s[calc]}" -v c="${best_s[sort]}" 'BEGIN { print a + b + c }')
awk -v p="${best_s[python]}" -v j="$job" \
    'BEGIN { printf "Python takes %.1f x the time of import + calc + sort 6\n", p / j }'
printf 'machine load after: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
echo "targets: import, calc and sort 6 within 1 x iconv, show within 0.5 x, the four steps within 3 x,"
echo "         calendar within the time of calc on the same rows"
