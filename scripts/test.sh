#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
cmake --preset default -DKABULEDGER_BUILD_TESTS=ON
cmake --build --preset default -j"$(nproc)"
ctest --preset default -j"$(nproc)"

# The same tests once more under AddressSanitizer and UndefinedBehaviorSanitizer;
# any report fails the run.
cmake --preset asan
cmake --build --preset asan -j"$(nproc)"
ctest --preset asan -j"$(nproc)"

# A short run of every fuzz target, after replaying the kept findings.
bash tests/fuzz/run.sh 10
