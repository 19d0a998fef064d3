#!/usr/bin/env bash
# Installs the packages, builds the Release tree and starts the counter program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh Release
if [ -x build/release/bin/frontpos ]; then
  exec build/release/bin/frontpos "$@"
fi
echo "frontpos is not built yet" >&2
exit 1
