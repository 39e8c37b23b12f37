#!/usr/bin/env bash
# Builds the fuzz targets and runs each one for a bounded time.
#   tests/fuzz/run.sh [SECONDS_PER_TARGET] [TARGET...]
# Every kept finding in regressions/<target>/ is replayed first; then the target runs
# on a scratch copy of corpus/<target>/ plus those findings. New findings are written
# to a scratch folder, whose path is printed; the exit status is non-zero when any
# target failed. TARGET is a name such as comma_text; the default is all of them.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-60}"
shift || true
all_targets=(comma_text strict_fields broker_import holdings_file text_decoding decimal_text
             ini_store)
targets=("$@")
if (($# == 0)); then targets=("${all_targets[@]}"); fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j2

# The targets write scratch files for every input; memory is faster than a disk.
if [[ -z "${TMPDIR:-}" && -d /dev/shm && -w /dev/shm ]]; then
    export TMPDIR=/dev/shm
fi
scratch="$(mktemp -d "${TMPDIR:-/tmp}/kabuledger-fuzz.XXXXXX")"
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

failed=()
for target in "${targets[@]}"; do
    binary="build-fuzz/tests/fuzz/${target}_fuzz"
    regressions="tests/fuzz/regressions/${target}"
    work="${scratch}/${target}"
    mkdir -p "${work}/corpus" "${work}/findings"
    cp tests/fuzz/corpus/"${target}"/* "${work}/corpus/"
    log="${work}/fuzz.log"

    if compgen -G "${regressions}/*" >/dev/null; then
        echo "== ${target}: replaying kept findings"
        cp "${regressions}"/* "${work}/corpus/"
        if ! "${binary}" -runs=0 "${regressions}"/* >"${work}/replay.log" 2>&1; then
            tail -n 30 "${work}/replay.log"
            failed+=("${target} (kept finding)")
            continue
        fi
    fi

    echo "== ${target}: fuzzing for ${seconds} s"
    if "${binary}" -max_total_time="${seconds}" -timeout=20 -print_final_stats=1 \
        -artifact_prefix="${work}/findings/" "${work}/corpus" >"${log}" 2>&1; then
        grep -E '^#[0-9]+[[:space:]]+DONE' "${log}" | tail -n 1 || true
        grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "${log}" || true
    else
        tail -n 40 "${log}"
        failed+=("${target}")
    fi
done

if ((${#failed[@]})); then
    echo "Findings in: ${failed[*]}; inputs and logs under ${scratch}" >&2
    exit 1
fi
rm -rf "${scratch}"
echo "No findings."
