#!/usr/bin/env bash
# Configures and builds one build type: scripts/build.sh [Debug|Release|Asan]
# Asan is a Debug build with AddressSanitizer and UndefinedBehaviorSanitizer (build/asan).
set -euo pipefail
cd "$(dirname "$0")/.."
type="${1:-Debug}"
dir="build/${type,,}"
extra=()
if [[ "$type" == "Asan" ]]; then
  type=Debug
  extra=(-DJXC_SANITIZE=ON)
fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${extra[@]}" >/dev/null
# New Q_OBJECT headers reached through the source globs are not always seen by AUTOMOC
# on an incremental build; dropping its stamps makes it rescan (cheap).
find "$dir" -path "*_autogen/timestamp" -delete 2>/dev/null || true
cmake --build "$dir" -j"${JOBS:-$(nproc)}"
