#!/usr/bin/env bash
# Builds what the Windows programs link, from Debian's own source packages and with
# Debian's MinGW-w64: ICU, HarfBuzz, Qt's base module and its chart module, with only
# what Kabuledger needs. The result is kept in a folder of the cache named by a key of
# everything that makes it (the source versions, the compilers, the host's Qt, this
# script and the toolchain file), so that a later run finds it and builds nothing.
#   qt.sh CACHE_FOLDER        prints the prefix folder on its last line
# KABULEDGER_JOBS sets the parallel jobs (default: every processor).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cache=$1
jobs=${KABULEDGER_JOBS:-$(nproc)}

mapfile -t versions < <(bash "$here/sources.sh" "$cache/sources" qt6-base qt6-charts icu harfbuzz)
version_of() {
    local line
    for line in "${versions[@]}"; do
        [[ ${line%% *} == "$1" ]] && { echo "${line#* }"; return; }
    done
}

key_text() {
    printf '%s\n' "${versions[@]}"
    echo "mingw $(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)"
    echo "host-qt $(dpkg-query -W -f='${Version}' qt6-base-dev-tools)"
    echo "translations $(dpkg-query -W -f='${Version}' qt6-translations-l10n)"
    echo "host-gcc $(dpkg-query -W -f='${Version}' g++)"
    sha256sum "$here/qt.sh" "$root/cmake/mingw-w64.cmake" | cut -d' ' -f1
}
qt_version=$(version_of qt6-base)
qt_version=${qt_version%%+*}
key=$(key_text | sha256sum | cut -c1-12)
prefix="$cache/windows-qt-$qt_version-$key"
if [[ -f $prefix/KEY.txt ]]; then
    echo "$prefix"
    exit 0
fi

# Qt's CMake files and the pkg-config files name the folder they were installed into,
# so everything is installed into its final place; KEY.txt, written last, marks it whole.
work="$cache/work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$work/logs" "$prefix"
cp "$root/cmake/mingw-w64.cmake" "$prefix/mingw-w64.cmake"
toolchain="$prefix/mingw-w64.cmake"
export KABULEDGER_WINDOWS_PREFIX="$prefix"

# Runs a step with its output in a log of its own, which is shown when the step fails.
step() {
    local name=$1
    shift
    local start=$SECONDS
    # In the background, where a failing command ends the step (set -e is not heeded
    # inside the condition of an if).
    "$@" >"$work/logs/$name.log" 2>&1 &
    if ! wait $!; then
        tail -n 60 "$work/logs/$name.log" >&2
        echo "windows: $name failed; the whole log is $work/logs/$name.log" >&2
        exit 1
    fi
    echo "windows: $name $((SECONDS - start)) s" >&2
}

copyrights() {
    local package version
    for package in qt6-base qt6-charts icu harfbuzz; do
        version=$(version_of "$package")
        mkdir -p "$prefix/licenses/$package"
        cp "$work/src/$package/debian/copyright" "$prefix/licenses/$package/copyright"
        echo "$package $version" >"$prefix/licenses/$package/source-package"
    done
}

build_icu() {
    local src="$work/src/icu/source"
    # ICU's cross build runs the tools of a build for this machine.
    mkdir -p "$work/icu-host" "$work/icu-windows"
    (cd "$work/icu-host" &&
        CFLAGS=-O1 CXXFLAGS=-O1 "$src/configure" --disable-tests --disable-samples \
            --disable-extras --disable-icuio --disable-layoutex &&
        make -j"$jobs")
    (cd "$work/icu-windows" &&
        "$src/configure" --host=x86_64-w64-mingw32 --with-cross-build="$work/icu-host" \
            --prefix="$prefix" --enable-shared --disable-static --disable-tests \
            --disable-samples --disable-extras --disable-icuio --disable-layoutex \
            --disable-tools --with-data-packaging=library \
            CC=x86_64-w64-mingw32-gcc-posix CXX=x86_64-w64-mingw32-g++-posix \
            CFLAGS=-O2 CXXFLAGS="-O2 -std=c++17" &&
        make -j"$jobs" && make install)
}

build_harfbuzz() {
    cmake -S "$work/src/harfbuzz" -B "$work/harfbuzz" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
        -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_HAVE_FREETYPE=OFF -DHB_HAVE_GLIB=OFF \
        -DHB_HAVE_ICU=OFF
    cmake --build "$work/harfbuzz" -j"$jobs"
    cmake --install "$work/harfbuzz"
}

# Only what the two programs and their tests use: Core, Gui, Widgets and Test, the
# Windows and offscreen platforms and the Windows styles, fonts through GDI. Images are
# read as PNG only.
qt_features=(
    -no-opengl -no-feature-vulkan -no-dbus -no-feature-sql -no-feature-network
    -no-feature-printsupport -no-feature-concurrent -no-feature-xml
    -no-feature-tabletevent -no-feature-androiddeployqt -no-feature-directwrite
    -no-feature-direct2d
    -no-feature-jpeg -no-feature-gif -no-feature-zstd
    -qt-zlib -qt-libpng -qt-freetype -qt-harfbuzz -qt-pcre -icu
)

build_qtbase() {
    mkdir -p "$work/qtbase"
    (cd "$work/qtbase" &&
        "$work/src/qt6-base/configure" -prefix "$prefix" -release -shared \
            -nomake examples -nomake tests -xplatform win32-g++ -qt-host-path /usr \
            "${qt_features[@]}" -- -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
            -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
            -DICU_ROOT="$prefix")
    cmake --build "$work/qtbase" --parallel "$jobs"
    cmake --install "$work/qtbase"
    # Qt's Japanese texts, Debian's own, which serve Windows as well.
    install -D -m 644 /usr/share/qt6/translations/qtbase_ja.qm "$prefix/translations/qtbase_ja.qm"
}

build_qtcharts() {
    mkdir -p "$work/qtcharts"
    (cd "$work/qtcharts" && "$prefix/bin/qt-configure-module" "$work/src/qt6-charts" -- -G Ninja)
    cmake --build "$work/qtcharts" --parallel "$jobs"
    cmake --install "$work/qtcharts"
}

total=$SECONDS
for package in qt6-base qt6-charts icu harfbuzz; do
    step "unpack-$package" dpkg-source --no-check -x \
        "$cache/sources/${package}_$(version_of "$package" | sed 's/^[0-9]*://').dsc" "$work/src/$package"
done
copyrights
step icu build_icu
step harfbuzz build_harfbuzz
step qtbase build_qtbase
step qtcharts build_qtcharts

rm -rf "$work"
key_text >"$prefix/KEY.txt"
echo "windows: Qt for Windows built in $((SECONDS - total)) s" >&2
echo "$prefix"
