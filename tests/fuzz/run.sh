#!/usr/bin/env bash
# Builds the fuzz targets and runs each one for a bounded time.
#   tests/fuzz/run.sh [SECONDS_PER_TARGET] [TARGET...]
# Every kept finding in regressions/<target>/ is replayed first; then the target runs
# on a scratch copy of corpus/<target>/ plus those findings. New findings are written
# to a scratch folder, whose path is printed; the exit status is non-zero when any
# target failed. TARGET is a name such as comma_text; the default is all of them.
# As many targets run at once as the processors this may use (nproc), each for the whole
# time; their reports follow in the order above.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-60}"
shift || true
all_targets=(comma_text strict_fields broker_import holdings_file text_decoding decimal_text
             ini_store)
targets=("$@")
if (($# == 0)); then targets=("${all_targets[@]}"); fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"

# The targets write scratch files for every input; memory is faster than a disk.
if [[ -z "${TMPDIR:-}" && -d /dev/shm && -w /dev/shm ]]; then
    export TMPDIR=/dev/shm
fi
scratch="$(mktemp -d "${TMPDIR:-/tmp}/kabuledger-fuzz.XXXXXX")"
# Clang's sanitizers name a report's functions and lines through llvm-symbolizer (the
# llvm package); without it they say "invalid path to external symbolizer".
if [[ -z "${ASAN_SYMBOLIZER_PATH:-}" ]] && symbolizer=$(command -v llvm-symbolizer); then
    export ASAN_SYMBOLIZER_PATH="${symbolizer}"
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# fuzz_target TARGET: replays the target's kept findings, then fuzzes it, writing what
# it says to its report; only a target that passed both leaves a file "passed".
fuzz_target() {
    local target=$1
    local binary="build-fuzz/tests/fuzz/${target}_fuzz"
    local regressions="tests/fuzz/regressions/${target}"
    local work="${scratch}/${target}"
    local log="${work}/fuzz.log"
    mkdir -p "${work}/corpus" "${work}/findings"
    cp tests/fuzz/corpus/"${target}"/* "${work}/corpus/"

    if compgen -G "${regressions}/*" >/dev/null; then
        echo "== ${target}: replaying kept findings"
        cp "${regressions}"/* "${work}/corpus/"
        if ! "${binary}" -runs=0 "${regressions}"/* >"${work}/replay.log" 2>&1; then
            tail -n 30 "${work}/replay.log"
            echo "${target} (kept finding)" >"${work}/failed"
            return
        fi
    fi

    echo "== ${target}: fuzzing for ${seconds} s"
    if "${binary}" -max_total_time="${seconds}" -timeout=20 -print_final_stats=1 \
        -artifact_prefix="${work}/findings/" "${work}/corpus" >"${log}" 2>&1; then
        grep -E '^#[0-9]+[[:space:]]+DONE' "${log}" | tail -n 1 || true
        grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "${log}" || true
        touch "${work}/passed"
    else
        tail -n 40 "${log}"
        echo "${target}" >"${work}/failed"
    fi
}

jobs="$(nproc)"
running=0
for target in "${targets[@]}"; do
    if ((running >= jobs)); then
        wait -n || true  # each target's verdict is in its folder
        running=$((running - 1))
    fi
    mkdir -p "${scratch}/${target}"
    fuzz_target "${target}" >"${scratch}/${target}/report" 2>&1 &
    running=$((running + 1))
done
wait || true

failed=()
for target in "${targets[@]}"; do
    cat "${scratch}/${target}/report"
    if [[ ! -e "${scratch}/${target}/passed" ]]; then
        # A run that stopped before its verdict (a copy that failed, say) fails too.
        failed+=("$(cat "${scratch}/${target}/failed" 2>/dev/null || echo "${target} (stopped)")")
    fi
done

if ((${#failed[@]})); then
    echo "Findings in: ${failed[*]}; inputs and logs under ${scratch}" >&2
    exit 1
fi
rm -rf "${scratch}"
echo "No findings."
