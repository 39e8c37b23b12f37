#!/usr/bin/env bash
# Installs the Debian packages Kabuledger needs.
#   install-deps.sh            what building and running the program needs
#   install-deps.sh --package  that, plus what building its Debian package needs
#   install-deps.sh --tests    all that, plus what the tests and benchmarks need
#   install-deps.sh --windows  what the Windows zip's build and its tests under Wine
#                              need (scripts/windows.sh)
set -euo pipefail

packages=(
    cmake g++ make
    qt6-base-dev libgl-dev
    qt6-charts-dev libqt6opengl6-dev  # the dividend chart window (the chart module needs OpenGL's)
    libqt6svg6                # draws the toolbar glyphs, which ship as SVG
    pkg-config libharfbuzz-dev  # reads the font's layout rules when fitting columns
    qt6-translations-l10n     # Japanese texts of Qt's own dialogs and error reasons
    fonts-noto-cjk            # a Japanese font for the whole interface
)
packaging=(
    dpkg-dev file  # dpkg-shlibdeps and dpkg-buildflags; CPack finds the binaries with file
)
case "${1:-}" in
    --package)
        packages+=("${packaging[@]}")
        ;;
    --tests)
        packages+=("${packaging[@]}"
                   lintian  # checks the Debian package
                   googletest libgtest-dev libbenchmark-dev xvfb xauth
                   desktop-file-utils  # checks the installed menu entry
                   clang libclang-rt-14-dev  # the fuzz targets: clang and libFuzzer
                   llvm)  # llvm-symbolizer, which names functions and lines in their reports
        ;;
    --windows)
        packages=(
            cmake ninja-build pkg-config python3
            g++-mingw-w64-x86-64-posix  # GCC 12 for Windows, with std::thread
            dpkg-dev                    # unpacks Debian's source packages
            qt6-base-dev qt6-base-dev-tools libqt6svg6  # the host's moc, rcc and SVG reader
            qt6-translations-l10n       # Qt's Japanese texts, which serve Windows too
            googletest                  # GoogleTest's source, built for Windows
            wine wine64 xvfb xauth      # runs the tests
            xdotool                     # presses the window's keys in the zip's check
            fonts-noto-cjk              # a Japanese font for the Wine prefix
            zip unzip
        )
        ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0

as_root=()
if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null; then
        echo "install-deps.sh: installing the missing Debian packages needs root: run this" \
             "as root, or install sudo. Missing: ${missing[*]}" >&2
        exit 1
    fi
    as_root=(sudo)
fi
# apt-get and dpkg write a few lines per package, hundreds in all: they go to a log,
# whose end is shown only when the installation fails.
log=$(mktemp "${TMPDIR:-/tmp}/kabuledger-install-deps.XXXXXX")
trap 'rm -f "$log"' EXIT
echo "Installing the Debian packages that are missing: ${missing[*]}"
if ! { "${as_root[@]}" apt-get update -qq &&
       "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
           apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
    echo "install-deps.sh: the installation failed; the end of what apt-get said:" >&2
    tail -n 40 "$log" >&2
    exit 1
fi
