#!/usr/bin/env bash
# Installs the packages, builds the Debug tree and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh Debug
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build/debug --output-on-failure -j"${JOBS:-$(nproc)}" --timeout 600
