#!/usr/bin/env bash
# Packs the Windows build into dist/kabuledger-<version>-win64.zip (scripts/windows.sh):
#   zip.sh QT_PREFIX BUILD_FOLDER        prints the zip's path on its last line
# The zip holds one folder, kabuledger-<version>-win64/, with both programs, every DLL
# they load (found by reading what each executable and DLL imports, not from a list),
# the plug-ins that Qt loads by name (the Windows platform, the Windows style), Qt's
# Japanese texts, a qt.conf that points Qt at them, the licence texts of what it ships
# with where their source comes from, and README.txt. Never a Kabuledger.csv or
# Kabuledger.ini: a new version unzipped over an old one keeps the user's files.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
prefix=$1
build=$2
source "$here/wine-env.sh"  # kabuledger_mingw_dll_folders

version=$(sed -n 's/^project(Kabuledger VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
name="kabuledger-$version-win64"
stage="$build/zip/$name"
rm -rf "$build/zip"
mkdir -p "$stage" "$root/dist"

install -m 644 "$build/project/app/Kabuledger.exe" "$build/project/cli/kabuledger-cli.exe" "$stage/"
mkdir -p "$stage/plugins/platforms" "$stage/plugins/styles" "$stage/translations"
cp "$prefix/plugins/platforms/qwindows.dll" "$stage/plugins/platforms/"
cp "$prefix/plugins/styles/qwindowsvistastyle.dll" "$stage/plugins/styles/"
cp /usr/share/qt6/translations/qtbase_ja.qm "$stage/translations/"
printf '[Paths]\r\nPrefix = .\r\nPlugins = plugins\r\nTranslations = translations\r\n' \
    >"$stage/qt.conf"

# Every DLL that an executable or a DLL of the zip imports, found among Qt's, ICU's and
# MinGW's; the ones found nowhere there are Windows' own.
search=("$prefix/bin" "${kabuledger_mingw_dll_folders[@]}")
imports_of() {
    x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'
}
find_dll() {
    local dir
    for dir in "${search[@]}"; do
        if [[ -f $dir/$1 ]]; then
            echo "$dir/$1"
            return
        fi
    done
}
pending=("$stage"/*.exe "$stage"/plugins/*/*.dll)
declare -A shipped=()
while ((${#pending[@]})); do
    file=${pending[0]}
    pending=("${pending[@]:1}")
    while read -r dll; do
        key=${dll,,}
        [[ -n ${shipped[$key]:-} ]] && continue
        shipped[$key]=1
        found=$(find_dll "$dll")
        [[ -z $found ]] && continue
        install -m 644 "$found" "$stage/$dll"
        pending+=("$stage/$dll")
    done < <(imports_of "$file")
done
# No debugging symbols: they are most of a MinGW DLL's size.
for file in "$stage"/*.exe "$stage"/*.dll "$stage"/plugins/*/*.dll; do
    x86_64-w64-mingw32-strip --strip-unneeded "$file"
done

# The licences of what the zip ships, from the Debian packages its parts come from.
licenses="$stage/licenses"
mkdir -p "$licenses"
cp "$root/packaging/copyright" "$licenses/Kabuledger.txt"
for package in qt6-base qt6-charts icu harfbuzz; do
    cp "$prefix/licenses/$package/copyright" "$licenses/$package.txt"
done
# The MinGW runtime: libstdc++ and libgcc, and winpthreads.
mingw_packages=(gcc-mingw-w64-x86-64-posix-runtime mingw-w64-x86-64-dev)
for package in "${mingw_packages[@]}"; do
    cp "/usr/share/doc/$package/copyright" "$licenses/$package.txt"
done
for text in LGPL-3 GPL-3 GPL-2; do
    cp "/usr/share/common-licenses/$text" "$licenses/$text.txt"
done
{
    echo "The parts of this folder and the Debian source packages they are built from"
    echo "(apt-get source NAME=VERSION on Debian 12 gives each source as it was built):"
    echo
    for package in qt6-base qt6-charts icu harfbuzz; do
        echo "  $(cat "$prefix/licenses/$package/source-package")"
    done
    for package in "${mingw_packages[@]}"; do
        echo "  $(dpkg-query -W -f='${source:Package} ${source:Version}' "$package")"
    done
    echo
    echo "Qt6Core, Qt6Gui, Qt6Widgets and the plug-ins: qt6-base (LGPL-3, LGPL-3.txt;"
    echo "  with the FreeType, HarfBuzz, libpng, PCRE2 and zlib that it carries)."
    echo "Qt6Charts: qt6-charts (GPL-3, GPL-3.txt)."
    echo "icuuc, icuin, icudt: icu (the Unicode licence, icu.txt)."
    echo "libstdc++, libgcc_s: gcc-mingw-w64 (GPL-3 with the GCC Runtime Library Exception,"
    echo "  gcc-mingw-w64-x86-64-posix-runtime.txt)."
    echo "libwinpthread: mingw-w64 (mingw-w64-x86-64-dev.txt)."
    echo "Kabuledger.exe also carries HarfBuzz (harfbuzz, the MIT licence, harfbuzz.txt)."
} | sed 's/$/\r/' >"$licenses/SOURCES.txt"

sed 's/$/\r/' "$root/app/windows/README.txt" | sed "s/@VERSION@/$version/" >"$stage/README.txt"

# The zip: the same bytes for the same files (no times, sorted names).
zip_file="$root/dist/$name.zip"
rm -f "$zip_file"
find "$stage" -exec touch -h -d @0 {} +
(cd "$build/zip" && find "$name" -type f | LC_ALL=C sort | zip -q -X -9 -@ "$zip_file")
if unzip -Z1 "$zip_file" | grep -qiE '(^|/)Kabuledger\.(csv|ini)$'; then
    echo "zip.sh: the zip must not hold the user's files" >&2
    exit 1
fi
echo "windows: $(du -k "$zip_file" | cut -f1) KB in $zip_file" >&2
echo "$zip_file"
