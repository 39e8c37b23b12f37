#!/usr/bin/env bash
# Installs the Debian packages Kabuledger needs.
#   install-deps.sh            what building and running the program needs
#   install-deps.sh --package  that, plus what building its Debian package needs
#   install-deps.sh --tests    all that, plus what the tests and benchmarks need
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
                   clang libclang-rt-14-dev)  # the fuzz targets: clang and libFuzzer
        ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo_cmd=()
    [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
