#!/usr/bin/env bash
# Builds Kabuledger for 64-bit Windows on this Debian machine and tests it under Wine:
# dist/kabuledger-<version>-win64.zip, a portable copy that runs from any folder.
#   1. installs Debian's MinGW-w64 compilers, Wine and what the build reads;
#   2. builds Qt for Windows from Debian's own sources, once: it is kept in
#      ~/.cache/kabuledger/ (KABULEDGER_CACHE), keyed by what makes it (scripts/windows/qt.sh);
#   3. draws the toolbar glyphs and the icon into PNG and ICO files (app/windows/artwork);
#   4. cross-builds both programs and every test that does not need Linux itself into
#      build-windows/, and runs the tests under Wine on an X server of its own;
#   5. packs the zip (scripts/windows/zip.sh) and checks it in an empty folder.
# KABULEDGER_JOBS sets the parallel jobs (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${KABULEDGER_JOBS:-$(nproc)}
cache=${KABULEDGER_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kabuledger}
build=$root/build-windows
started=$SECONDS

bash scripts/install-deps.sh --windows

prefix=$(KABULEDGER_JOBS=$jobs bash scripts/windows/qt.sh "$cache" | tail -n 1)
echo "windows: Qt for Windows in $prefix"

# The glyphs and the icon, drawn with this machine's Qt, which reads SVG.
cmake -S app/windows/artwork -B "$build/artwork" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/artwork" >/dev/null
rm -rf "$build/artwork/out"
QT_QPA_PLATFORM=offscreen "$build/artwork/draw_artwork" app/resources "$build/artwork/out"

cmake -S . -B "$build/project" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DKABULEDGER_WINDOWS_PREFIX="$prefix" \
    -DKABULEDGER_WINDOWS_ARTWORK="$build/artwork/out" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DKABULEDGER_WERROR=ON -DKABULEDGER_BUILD_TESTS=ON >/dev/null
cmake --build "$build/project" --parallel "$jobs"
echo "windows: built in $((SECONDS - started)) s"

bash scripts/windows/wine-tests.sh "$prefix" "$build"
zip=$(bash scripts/windows/zip.sh "$prefix" "$build" | tail -n 1)
bash scripts/windows/zip-check.sh "$zip" "$build"
echo "windows: done in $((SECONDS - started)) s"
echo "$zip"
