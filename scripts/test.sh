#!/usr/bin/env bash
# Installs what the tests need, then runs the three phases of the tests, each whatever
# became of the one before: every test in the default build, every test again under
# AddressSanitizer and UndefinedBehaviorSanitizer (the asan preset), and a short run of
# every fuzz target. Fails at the end when any phase failed, naming it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
jobs=$(nproc)

# Tests that skipped themselves in the last ctest run of a build folder, with their
# reasons (nothing when KABULEDGER_REQUIRE_EVERY_TEST=1 makes such a skip a failure).
show_skips() {
    local log="$1/Testing/Temporary/LastTest.log"
    [[ -f "$log" ]] || return 0
    local skips
    # GoogleTest writes the reason under "FILE:LINE: Skipped", then the test's name; a
    # script (the package test) writes "SKIPPED: reason" in the output of its CTest test.
    skips=$(awk '/^[0-9]+\/[0-9]+ Testing: / { ctest_test = $3 }
                 /: Skipped$/ { getline; reason = $0 }
                 /^\[  SKIPPED \] .* \([0-9]+ ms\)$/ { print "  " $4 ": " reason }
                 /^SKIPPED: / { sub(/^SKIPPED: /, ""); print "  " ctest_test ": " $0 }' "$log")
    if [[ -n "$skips" ]]; then
        echo "Skipped, since this machine does not grant what they need:"
        echo "$skips"
    fi
}

# run_ctest PRESET BUILD_FOLDER: every test of the preset, then the list of those that
# skipped themselves; fails as CTest does.
run_ctest() {
    local status=0
    ctest --preset "$1" -j"$jobs" || status=$?
    show_skips "$2"
    return "$status"
}

default_phase() {
    cmake --preset default -DKABULEDGER_BUILD_TESTS=ON &&
        cmake --build --preset default -j"$jobs" &&
        run_ctest default build
}
# Any report fails the run.
asan_phase() {
    cmake --preset asan &&
        cmake --build --preset asan -j"$jobs" &&
        run_ctest asan build-asan
}
# After replaying the kept findings.
fuzz_phase() {
    bash tests/fuzz/run.sh 10
}

failed=()
for phase in default asan fuzz; do
    echo "=== test.sh: the ${phase} phase"
    "${phase}_phase" || failed+=("${phase}")
done

if ((${#failed[@]})); then
    echo "test.sh: failed phases: ${failed[*]}" >&2
    exit 1
fi
echo "test.sh: all three phases passed"
