#!/usr/bin/env bash
# Installs the Debian packages that the Windows build and its tests need
# (scripts/windows.sh): the cross compilers, Wine with an X server, what unpacks and
# builds Debian's sources, and the host's Qt with its SVG plug-in, which draws the glyphs.
set -euo pipefail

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
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo_cmd=()
    [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
fi
