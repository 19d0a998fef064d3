#!/usr/bin/env bash
# Checks that every include of the core points down its stack of layers:
#   base < text < settings < db < app < ui < print, devices < windows (the root of core/)
# A unit may include its own layer and the layers below; print and devices do not include
# each other; core includes no subsystem module. The tests of a layer (tests/core/<layer>)
# follow the same rule, besides the test support and the account-set creation routine.
#   scripts/check-includes.sh              check the working tree
#   scripts/check-includes.sh --self-test  show that a planted upward include is caught
set -euo pipefail
cd "$(dirname "$0")/.."

# Prints one line per include that breaks the rule; Root is the tree to check. The layer of
# a path below core/ (or tests/core/) is its first folder, "windows" at the root of core/.
violations() {
  (cd "$1" && grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' \
     --include='*.h' --include='*.cpp' core tests/core 2>/dev/null || true) |
    awk '
      function layer(p, r) {
        r = p; sub(/^tests\//, "", r); sub(/^core\//, "", r)
        return index(r, "/") ? substr(r, 1, index(r, "/") - 1) : "windows"
      }
      BEGIN {
        rank["base"] = 0; rank["text"] = 1; rank["settings"] = 2; rank["db"] = 3
        rank["app"] = 4; rank["ui"] = 5; rank["print"] = 6; rank["devices"] = 6
        rank["windows"] = 7
      }
      {
        split($0, part, ":"); file = part[1]; line = part[2]
        if (!match($0, /"[^"]+"/)) next
        inc = substr($0, RSTART + 1, RLENGTH - 2)
        from = layer(file)
        if (!(from in rank)) next  # a test folder that is no layer
        if (inc ~ /^core\//) to = layer(inc)
        else if (inc == "maintenance/ZT_CreateDB.h" && file ~ /^tests\//) next
        else if (inc ~ /^(master|sales|stock|reports|maintenance|counter|apps)\//) to = "module"
        else next  # the test support, headers beside the unit
        if (to == "module" || !(to in rank) || rank[to] > rank[from] ||
            (rank[to] == rank[from] && to != from))
          printf "%s:%s: %s includes %s (%s)\n", file, line, from, to, inc
      }'
}

if [[ "${1:-}" == "--self-test" ]]; then
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' EXIT
  mkdir -p "$tmp/core/text" "$tmp/core/ui" "$tmp/core/print" "$tmp/tests/core/db"
  printf '#include "core/base/Messages.h"\n#include "core/text/Gbk.h"\n' >"$tmp/core/text/Ok.cpp"
  printf '#include "core/app/Rights.h"\n#include "tests/support/TestSupport.h"\n' \
    >"$tmp/core/ui/Ok.cpp"
  if [[ -n "$(violations "$tmp")" ]]; then
    echo "self-test: a downward include was refused" >&2
    violations "$tmp" >&2
    exit 1
  fi
  planted=(
    'core/text/Up.cpp|#include "core/ui/Messages.h"'
    'core/print/Up.cpp|#include "core/devices/RawPort.h"'
    'core/ui/Up.cpp|#include "core/LoginForm.h"'
    'core/ui/Up2.cpp|#include "sales/XS_XSDForm.h"'
    'tests/core/db/up_test.cpp|#include "core/app/DMForm.h"'
  )
  for p in "${planted[@]}"; do
    file="${p%%|*}"
    printf '%s\n' "${p#*|}" >"$tmp/$file"
    if ! violations "$tmp" | grep -q "^$file:1:"; then
      echo "self-test: the upward include in $file was not caught" >&2
      exit 1
    fi
    rm "$tmp/$file"
  done
  echo "include rule self-test: ${#planted[@]} planted upward includes caught"
  exit 0
fi

found="$(violations .)"
if [[ -n "$found" ]]; then
  echo "Includes against the layer order:" >&2
  echo "$found" >&2
  exit 1
fi
echo "include rule: core includes follow the layer order"
