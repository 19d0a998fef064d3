#!/usr/bin/env bash
# Refuses SQL text in the program's sources that moves or compares money and quantities
# outside the one policy (core/text/MoneyRules.h, core/db/RelativeUpdate.h, the dialect's
# isZeroAt/sameAt/... forms):
#   - a relative update that does not round in the statement: "X=X+?", "X=X-?",
#     "X=coalesce(X,0)+?" (write it through MoveColumns / relativeAssignment, which gives
#     "X=round(coalesce(X,0)+?,S)");
#   - an exact compare of a money column in a condition: "WJS<>0", "and EJS=XJS",
#     "Z.WJS>0", "having sum(...)<>0" (ask the dialect for the compare at the scale).
# Only the text inside string literals of the sources (not the tests) is read, line by
# line; an assignment after "set" is no compare.
#   scripts/check-money-sql.sh              check the working tree
#   scripts/check-money-sql.sh --self-test  show that planted statements are caught
set -euo pipefail
cd "$(dirname "$0")/.."

# Money columns whose compares must go through the policy, and the stored amounts and
# quantities whose sums must (a stored value is rounded by its posting; a sum is not).
money='YJS|XJS|EJS|WJS|ZJE|TJE|JSJE|YINSYE|YINFYE'
summed="$money|KCSL|KCJE|XSCB|XSML|ZCB|ZML|SL|JE"

# Prints file:line: text for every offending literal below Root.
violations() {
  local root="$1"
  (cd "$root" && grep -rnE --include='*.cpp' --include='*.h' '"' \
     core master sales stock reports maintenance counter apps 2>/dev/null || true) |
    MONEY="$money" SUMMED="$summed" perl -ne '
      my ($file, $line, $text) = /^([^:]+):(\d+):(.*)$/ or next;
      next if $text =~ m{^\s*//};
      my $money = $ENV{MONEY};
      my $summed = $ENV{SUMMED};
      # The contents of the string literals of the line, joined.
      my @lits = $text =~ /"((?:[^"\\]|\\.)*)"/g;
      my $sql = join(" ", @lits);
      next unless length $sql;
      my @why;
      # X=X+? / X=X-? / X=coalesce(X,0)+? without round(...)
      while ($sql =~ /\b([A-Za-z_][A-Za-z0-9_]*)\s*=\s*(?:coalesce\(\s*\1\s*,\s*0\s*\)|\1)\s*[-+]\s*(?:\?|:|[0-9])/gi) {
        push @why, "unrounded relative update of $1";
      }
      # where/and/or/having/on/( [alias.]MONEY op ...
      while ($sql =~ /(?:^|\bwhere|\band|\bor|\bhaving|\bon|\bwhen|\()\s*(?:[A-Za-z]\w*\.)?($money)\s*(<>|!=|<=|>=|=|<|>)\s*(?:0\b|\?|:|-?[0-9]|[A-Za-z])/gi) {
        push @why, "exact compare of money column $1 ($2)";
      }
      # sum(...) compared with a number
      while ($sql =~ /\bsum\(\s*(?:[A-Za-z]\w*\.)?($summed)\s*\)\s*(<>|!=|<=|>=|=|<|>)\s*-?[0-9]/gi) {
        push @why, "exact compare of sum($1)";
      }
      print "$file:$line: $_: $text\n" for @why;
    '
}

if [[ "${1:-}" == "--self-test" ]]; then
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' EXIT
  mkdir -p "$tmp/stock" "$tmp/reports" "$tmp/sales"
  cat >"$tmp/stock/Ok.cpp" <<'EOF'
db.exec(QStringLiteral("update XSD_ZB set EJS=round(coalesce(EJS,0)+?,4) where ID=?"), {x, id});
db.exec(QStringLiteral("update XSD_ZB set WJS=?, EJS=? where ID=? and SH='T'"), {a, b, id});
q = QStringLiteral("select * from XSD_ZB where DWBM=? and abs(coalesce(WJS,0))>=0.005");
// a comment may say WJS<>0 or EJS=EJS+?
EOF
  if [[ -n "$(violations "$tmp")" ]]; then
    echo "self-test: sound statements were refused" >&2
    violations "$tmp" >&2
    exit 1
  fi
  planted=(
    'stock/Up1.cpp|db.exec(QStringLiteral("update %1 set EJS=EJS+?, WJS=WJS-? where ID=?"));'
    'stock/Up2.cpp|db.exec(QStringLiteral("update BM_WLDW set YINSYE=coalesce(YINSYE,0)+? where BM=?"));'
    'reports/Up3.cpp|QStringLiteral("select * from RKD_ZB where SH='"'T'"' and WJS<>0 order by RQ");'
    'sales/Up4.cpp|QStringLiteral("update %1 set SH='"'F'"' where ID=? and SH='"'T'"' and EJS=XJS");'
    'reports/Up5.cpp|QStringLiteral(" and Z.WJS>0");'
    'reports/Up6.cpp|QStringLiteral(" group by SPBM having sum(KCSL)<>0");'
  )
  for p in "${planted[@]}"; do
    file="${p%%|*}"
    printf '%s\n' "${p#*|}" >"$tmp/$file"
    if ! violations "$tmp" | grep -q "^$file:1:"; then
      echo "self-test: the statement in $file was not caught" >&2
      exit 1
    fi
    rm "$tmp/$file"
  done
  echo "money SQL self-test: ${#planted[@]} planted statements caught"
  exit 0
fi

found="$(violations .)"
if [[ -n "$found" ]]; then
  echo "Money and quantities moved or compared outside the policy (core/db/RelativeUpdate.h," >&2
  echo "the dialect's isZeroAt/sameAt forms):" >&2
  echo "$found" >&2
  exit 1
fi
echo "money SQL: every relative update rounds and every money compare is at its scale"
