#!/usr/bin/env bash
# Installs what the program needs, builds it and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default -DKABULEDGER_BUILD_TESTS=OFF >/dev/null
cmake --build --preset default -j"$(nproc)"
exec ./build/app/Kabuledger
