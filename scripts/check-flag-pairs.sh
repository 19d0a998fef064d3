#!/usr/bin/env bash
# Refuses a hand-written switch pair in the program's sources (not the tests): a bool set
# one way, work done, and set back the other way in the same block,
#     m_recalc = false;  ...  m_recalc = true;
#     m_filling = true;  ...  m_filling = false;
#     w->blockSignals(true);  ...  w->blockSignals(false);
#     const bool was = m_recalc;  m_recalc = false;  ...  m_recalc = was;
# An exception (a database error) between the two lines leaves the switch turned for good.
# Write it as a scope guard instead: FlagGuard (core/base/FlagGuard.h), whose restore()
# turns the switch back early where the work goes on after it, or QSignalBlocker.
# A bool that records a state rather than holding a rule off (it is to stay false when the
# work fails) says so on its first line: "// a state, not a guard: ...".
#   scripts/check-flag-pairs.sh              check the working tree
#   scripts/check-flag-pairs.sh --self-test  show that planted pairs are caught
set -euo pipefail
cd "$(dirname "$0")/.."

# Prints file:first-last: name for every bare pair below Root.
violations() {
  local root="$1"
  (cd "$root" && find core master documents sales stock reports maintenance counter apps \
     \( -name '*.cpp' -o -name '*.h' \) -print 2>/dev/null | sort) |
    (cd "$root" && xargs -r perl -e '
      for my $f (@ARGV) {
        open my $fh, "<", $f or next;
        my @l = <$fh>;
        close $fh;
        my %open;  # name -> [line, indent, value]
        for my $i (0 .. $#l) {
          my $t = $l[$i];
          next if $t =~ /^\s*$/ || $t =~ m{^\s*//};
          my ($ind) = $t =~ /^(\s*)/;
          my $n = length $ind;
          # a line less indented ends the blocks deeper than it
          for my $k (keys %open) { delete $open{$k} if $n < $open{$k}[1] }
          next if $t =~ m{//\s*a state, not a guard};
          my ($name, $val);
          # "const bool was = m_recalc;" opens a pair that "m_recalc = was;" closes
          if ($t =~ /^\s*const\s+bool\s+(\w+)\s*=\s*([A-Za-z_]\w*(?:(?:\.|->)[A-Za-z_]\w*)*)\s*;/) {
            $open{"$2=$1"} = [$i, $n, "saved"];
            next;
          }
          if ($t =~ /^\s*([A-Za-z_]\w*(?:(?:\.|->)[A-Za-z_]\w*)*)\s*=\s*(\w+)\s*;/ &&
              exists $open{"$1=$2"} && $open{"$1=$2"}[1] == $n) {
            printf "%s:%d-%d: %s saved in %s and put back\n", $f, $open{"$1=$2"}[0] + 1, $i + 1,
              $1, $2;
            delete $open{"$1=$2"};
            next;
          }
          if ($t =~ /^\s*([A-Za-z_]\w*(?:(?:\.|->)[A-Za-z_]\w*)*)\s*=\s*(true|false)\s*;\s*(?:\/\/.*)?$/) {
            ($name, $val) = ($1, $2);
          } elsif ($t =~ /^\s*(?:([A-Za-z_]\w*(?:(?:\.|->)[A-Za-z_]\w*|\(\))*)\s*(?:\.|->))?blockSignals\(\s*(true|false)\s*\)\s*;/) {
            ($name, $val) = (($1 // "this") . "->blockSignals", $2);
          }
          next unless defined $name;
          if (exists $open{$name} && $open{$name}[1] == $n && $open{$name}[2] ne $val) {
            printf "%s:%d-%d: %s %s ... %s\n", $f, $open{$name}[0] + 1, $i + 1, $name,
              $open{$name}[2], $val;
            delete $open{$name};
          } else {
            $open{$name} = [$i, $n, $val];
          }
        }
      }' ) || true
}

if [[ "${1:-}" == "--self-test" ]]; then
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' EXIT
  mkdir -p "$tmp/stock" "$tmp/sales" "$tmp/core/ui"
  cat >"$tmp/stock/Ok.cpp" <<'EOF'
void Doc::fill() {
  FlagGuard recalcGuard(m_recalc, false);
  bool found = false;
  for (int i = 0; i < n; ++i) {
    if (hit(i)) found = true;
  }
  recalcGuard.restore();
  if (ok) {
    m_dirty = true;
  } else {
    m_dirty = false;
  }
  c.loaded = false;  // a state, not a guard: stays false when the read fails
  read();
  c.loaded = true;
  QSignalBlocker blocker(box);
  const bool was = m_recalc;
  FlagGuard savedGuard(m_recalc, false, was);
  savedGuard.restore();
  const bool edited = m_priceEdited;
  if (edited) m_priceEdited = false;
}
EOF
  if [[ -n "$(violations "$tmp")" ]]; then
    echo "self-test: sound code was refused" >&2
    violations "$tmp" >&2
    exit 1
  fi
  planted=(
    'stock/P1.cpp|void D::f() {\n  m_recalc = false;\n  fill();\n  m_recalc = true;\n}'
    'sales/P2.cpp|void F::f() {\n  if (x) {\n    m_filling = true;\n    load();\n    m_filling = false;\n  }\n}'
    'core/ui/P3.cpp|void G::f() {\n  m_list->importing = true;\n  run();\n  m_list->importing = false;  // done\n}'
    'stock/P5.cpp|void D::f() {\n  const bool was = m_recalc;\n  m_recalc = false;\n  fill();\n  m_recalc = was;\n}'
    'sales/P4.cpp|void F::f() {\n  box->blockSignals(true);\n  box->clear();\n  box->blockSignals(false);\n}'
  )
  for p in "${planted[@]}"; do
    file="${p%%|*}"
    printf '%b\n' "${p#*|}" >"$tmp/$file"
    if ! violations "$tmp" | grep -q "^$file:"; then
      echo "self-test: the pair in $file was not caught" >&2
      exit 1
    fi
    rm "$tmp/$file"
  done
  echo "flag pairs self-test: ${#planted[@]} planted pairs caught"
  exit 0
fi

found="$(violations .)"
if [[ -n "$found" ]]; then
  echo "A switch turned and turned back by hand (an error between leaves it turned);" >&2
  echo "use FlagGuard (core/base/FlagGuard.h) or QSignalBlocker:" >&2
  echo "$found" >&2
  exit 1
fi
echo "flag pairs: every switched rule is held by a scope guard"
