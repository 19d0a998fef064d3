#!/usr/bin/env bash
# Installs the packages, builds the Release tree and starts the back office.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh Release
if [ -x build/release/bin/backoffice ]; then
  exec build/release/bin/backoffice "$@"
fi
echo "backoffice is not built yet" >&2
