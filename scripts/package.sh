#!/usr/bin/env bash
# Builds the Debian package dist/kabuledger_<version>_<architecture>.deb: the programs are
# built in a folder of their own (build-package/, the "package" preset) with Debian's
# hardening flags, installed under /usr into CPack's staging folder and packed by CPack
# (cmake/KabuledgerPackage.cmake). Where lintian is installed, its report follows, and
# an error in it fails the script. Prints the package's path last.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --package

# All of the hardening that dpkg knows, immediate binding (bindnow) included.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake --preset package \
    -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build --preset package -j"$(nproc)"

rm -rf build-package/package
cpack --config build-package/CPackConfig.cmake -B build-package/package >/dev/null
debs=(build-package/package/kabuledger_*.deb)
mkdir -p dist
deb="dist/$(basename "${debs[0]}")"
mv "${debs[0]}" "$deb"

if command -v lintian >/dev/null; then
    lintian --fail-on error "$deb"
fi
echo "$deb"
