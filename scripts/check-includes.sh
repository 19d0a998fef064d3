#!/usr/bin/env bash
# Checks that every include of the core points down its stack of layers:
#   base < text < settings < db < app < ui < print, devices < windows (the root of core/)
# A unit may include its own layer and the layers below; print and devices do not include
# each other; core includes no subsystem module. The tests of a layer (tests/core/<layer>)
# follow the same rule, besides the test support and the account-set creation routine.
# The subsystem modules above the core keep their own order the same way:
#   master < documents < sales < stock, reports, maintenance < counter < apps
# A module includes the core, itself and the modules below it; stock, reports and
# maintenance do not include each other. (The tests of the modules link every module and
# may build their fixtures with any of them.)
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
        else if (inc ~ /^(master|documents|sales|stock|reports|maintenance|counter|apps)\//) to = "module"
        else next  # the test support, headers beside the unit
        if (to == "module" || !(to in rank) || rank[to] > rank[from] ||
            (rank[to] == rank[from] && to != from))
          printf "%s:%s: %s includes %s (%s)\n", file, line, from, to, inc
      }'
}

# The same for the modules: one line per include of a module from a module not above it.
module_violations() {
  (cd "$1" && grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' \
     --include='*.h' --include='*.cpp' \
     master documents sales stock reports maintenance counter apps 2>/dev/null || true) |
    awk '
      BEGIN {
        rank["master"] = 0; rank["documents"] = 1; rank["sales"] = 2; rank["stock"] = 3
        rank["reports"] = 3; rank["maintenance"] = 3; rank["counter"] = 4; rank["apps"] = 5
      }
      {
        split($0, part, ":"); file = part[1]; line = part[2]
        if (!match($0, /"[^"]+"/)) next
        inc = substr($0, RSTART + 1, RLENGTH - 2)
        from = substr(file, 1, index(file, "/") - 1)
        if (!index(inc, "/")) next  # a header beside the unit
        to = substr(inc, 1, index(inc, "/") - 1)
        if (!(to in rank)) next  # the core, the test support
        if (rank[to] > rank[from] || (rank[to] == rank[from] && to != from))
          printf "%s:%s: module %s includes module %s (%s)\n", file, line, from, to, inc
      }'
}

all_violations() {
  violations "$1"
  module_violations "$1"
}

if [[ "${1:-}" == "--self-test" ]]; then
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' EXIT
  mkdir -p "$tmp/core/text" "$tmp/core/ui" "$tmp/core/print" "$tmp/tests/core/db" \
    "$tmp/master" "$tmp/documents" "$tmp/sales" "$tmp/stock" "$tmp/reports" \
    "$tmp/maintenance" "$tmp/counter" "$tmp/apps"
  printf '#include "core/base/Messages.h"\n#include "core/text/Gbk.h"\n' >"$tmp/core/text/Ok.cpp"
  printf '#include "core/app/Rights.h"\n#include "tests/support/TestSupport.h"\n' \
    >"$tmp/core/ui/Ok.cpp"
  printf '#include "core/LoginForm.h"\n#include "master/GoodsPicker.h"\n' \
    >"$tmp/documents/Ok.cpp"
  printf '#include "documents/DocumentStore.h"\n#include "sales/SalesDocument.h"\n' \
    >"$tmp/stock/Ok.cpp"
  printf '#include "stock/SettlementDocument.h"\n#include "reports/Journals.h"\n' >"$tmp/counter/Ok.cpp"
  printf '#include "counter/PosMainForm.h"\n#include "OkBeside.h"\n' >"$tmp/apps/Ok.cpp"
  if [[ -n "$(all_violations "$tmp")" ]]; then
    echo "self-test: a downward include was refused" >&2
    all_violations "$tmp" >&2
    exit 1
  fi
  planted=(
    'core/text/Up.cpp|#include "core/ui/Messages.h"'
    'core/print/Up.cpp|#include "core/devices/RawPort.h"'
    'core/ui/Up.cpp|#include "core/LoginForm.h"'
    'core/ui/Up2.cpp|#include "sales/XS_XSDForm.h"'
    'tests/core/db/up_test.cpp|#include "core/app/DMForm.h"'
    'core/Up.cpp|#include "documents/DocumentStore.h"'
    'master/Up.cpp|#include "documents/StockPosting.h"'
    'documents/Up.cpp|#include "sales/SalesDocument.h"'
    'sales/Up.cpp|#include "stock/SettlementDocument.h"'
    'stock/Up.cpp|#include "reports/Journals.h"'
    'maintenance/Up.cpp|#include "stock/SettlementDocument.h"'
    'reports/Up.cpp|#include "counter/PosMainForm.h"'
    'counter/Up.cpp|#include "apps/MainForm.h"'
  )
  for p in "${planted[@]}"; do
    file="${p%%|*}"
    printf '%s\n' "${p#*|}" >"$tmp/$file"
    if ! all_violations "$tmp" | grep -q "^$file:1:"; then
      echo "self-test: the upward include in $file was not caught" >&2
      exit 1
    fi
    rm "$tmp/$file"
  done
  echo "include rule self-test: ${#planted[@]} planted includes against the order caught"
  exit 0
fi

found="$(all_violations .)"
if [[ -n "$found" ]]; then
  echo "Includes against the layer and module order:" >&2
  echo "$found" >&2
  exit 1
fi
echo "include rule: core includes follow the layer order, modules the module order"
