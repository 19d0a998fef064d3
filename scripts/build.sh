#!/usr/bin/env bash
# Configures and builds one build type: scripts/build.sh [Debug|Release]
set -euo pipefail
cd "$(dirname "$0")/.."
type="${1:-Debug}"
dir="build/${type,,}"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" >/dev/null
cmake --build "$dir" -j"$(nproc)"
