/*
 * Joins SQL conditions together with their bound values, escapes text for LIKE on the server and
 * matches LIKE patterns on the client.
 */
#include "master/SqlCondition.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QTreeWidget>

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/base/BusyCursor.h"
#include "core/base/Messages.h"
#include "core/db/Transaction.h"
#include "core/ui/WindowServices.h"

namespace jxc {

SqlCondition& SqlCondition::append(const QString& joiner, const SqlCondition& other) {
  // An empty condition adds nothing, not even the joiner. The joiner does go in when this text is
  // still empty.
  if (other.isEmpty()) return *this;
  text += joiner + other.text;
  values += other.values;
  return *this;
}

QString LikeEscape(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    // "[" is escaped too, because it opens a character set in SQL Server's LIKE; "5%_" becomes
    // "5\%\_".
    if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\') ||
        c == QLatin1Char('['))
      out += QLatin1Char('\\');
    out += c;
  }
  return out;
}

bool LikeMatch(const QString& value, const QString& pattern, QChar escape) {
  // Iterative wildcard match with one back-tracking point for the last "%".
  const QString v = value.toCaseFolded();
  const QString p = pattern.toCaseFolded();
  qsizetype vi = 0, pi = 0, starP = -1, starV = 0;
  while (vi < v.size()) {
    if (pi < p.size()) {
      const QChar pc = p[pi];
      if (!escape.isNull() && pc == escape && pi + 1 < p.size()) {
        if (p[pi + 1] == v[vi]) {
          pi += 2;
          ++vi;
          continue;
        }
      } else if (pc == QLatin1Char('%')) {
        starP = pi++;
        starV = vi;
        continue;
      } else if (pc == QLatin1Char('_') || pc == v[vi]) {
        ++pi;
        ++vi;
        continue;
      }
    }
    // Without an earlier "%" a mismatch is final. Otherwise that "%" takes one more character: for
    // "abcbd" against "a%bd", "c" fails against "d", and the retries move on until "bd" fits.
    if (starP < 0) return false;
    pi = starP + 1;
    vi = ++starV;
  }
  while (pi < p.size() && p[pi] == QLatin1Char('%')) ++pi;
  return pi == p.size();
}

}  // namespace jxc
