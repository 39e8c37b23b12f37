#!/usr/bin/env bash
# Runs the tests of the Windows build under Wine (scripts/windows.sh):
#   wine-tests.sh QT_PREFIX BUILD_FOLDER [CTEST_ARGS...]
# in a Wine prefix of the build's own (BUILD_FOLDER/wine), with a Japanese font in its
# Fonts folder, on an X server of its own, with the DLLs of Qt and MinGW found through
# WINEPATH. Every test ends within its time limit (cmake/run_with_wine.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=$1
build=$2
shift 2
jobs=${KABULEDGER_JOBS:-$(nproc)}

source "$here/wine-env.sh"
mapfile -t dll_folders < <(kabuledger_build_dll_folders "$prefix")
wine_session_start "$build/wine" "${dll_folders[@]}"
trap wine_session_stop EXIT

started=$SECONDS
status=0
ctest --test-dir "$build/project" --output-on-failure -j"$jobs" "$@" || status=$?
echo "windows: tests under Wine took $((SECONDS - started)) s"
exit "$status"
