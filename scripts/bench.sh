#!/usr/bin/env bash
# Builds the Release tree and runs every benchmark; each prints its ratios.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh Release
for b in build/release/bin/*_bench; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  QT_QPA_PLATFORM=offscreen "$b" --benchmark_min_time=0.2
done
