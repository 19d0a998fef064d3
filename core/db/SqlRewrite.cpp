/*
 * Walks the statement once from left to right and copies it to an output string, changing only the
 * parts it recognises. Quoted parts, bracketed names and comments are passed over first, so
 * nothing inside them is taken for a keyword, a parenthesis or a date. A stack of frames follows
 * the parentheses. A row count taken from "top" waits in the frame of its level and is written as
 * a limit when that level's text ends. The helpers above the main function test a single position
 * and leave the walking to it.
 */
#include "core/db/SqlRewrite.h"

#include <QRegularExpression>
#include <vector>

namespace jxc {
namespace {

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Case-insensitive keyword at position i, bounded by non-word characters.
bool KeywordAt(const QString& s, qsizetype i, QLatin1StringView word) {
  const qsizetype n = word.size();
  if (i + n > s.size()) return false;
  // Both neighbours count: "top" is not found inside "stop" or at the start of "top_rows".
  if (i > 0 && IsWordChar(s[i - 1])) return false;
  if (QStringView(s).mid(i, n).compare(word, Qt::CaseInsensitive) != 0) return false;
  return i + n == s.size() || !IsWordChar(s[i + n]);
}

qsizetype SkipSpaces(const QString& s, qsizetype i) {
  while (i < s.size() && s[i].isSpace()) ++i;
  return i;
}

// "#2024-01-05#", "#2024-1-5 10:00#", "#2024/01/05 10:00:00#" -> "'2024-01-05 ...'".
bool DateLiteralAt(const QString& s, qsizetype i, qsizetype* end, QString* out) {
  // \G together with the anchored match option ties the match to position i, so a date further on
  // in the text is not picked up here.
  static const QRegularExpression re(QStringLiteral(
      R"(\G#\s*(\d{4})[-/](\d{1,2})[-/](\d{1,2})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*#)"));
  const auto m = re.match(s, i, QRegularExpression::NormalMatch,
                          QRegularExpression::AnchorAtOffsetMatchOption);
  if (!m.hasMatch()) return false;
  auto two = [&](int g) { return m.captured(g).rightJustified(2, QLatin1Char('0')); };
  QString t = m.captured(1) + QLatin1Char('-') + two(2) + QLatin1Char('-') + two(3);
  // Groups 4 to 6 are empty without a time. "#2024-1-5 10:00#" has hour and minute only, so its
  // seconds become "00" and the result is '2024-01-05 10:00:00'.
  if (m.capturedLength(4) > 0) {
    t += QLatin1Char(' ') + two(4) + QLatin1Char(':') + two(5) + QLatin1Char(':') +
         (m.capturedLength(6) > 0 ? two(6) : QStringLiteral("00"));
  }
  *out = QLatin1Char('\'') + t + QLatin1Char('\'');
  *end = m.capturedEnd(0);
  return true;
}

// State of one parenthesis level; an empty limit means nothing is pending. An outer selectStart
// stays valid while inner levels are worked on, because they only change output behind it.
struct Frame {
  qsizetype selectStart = -1;  // output position of the select that carried "top"
  QString limit;               // pending row count
};

}  // namespace

QString RewriteAccessSql(const QString& sql) {
  QString out;
  out.reserve(sql.size() + 16);
  // The first frame is the statement itself and is never popped, so frames.back() is valid
  // throughout.
  std::vector<Frame> frames(1);
  // Writes the pending limit at the end of the output, after dropping trailing spaces, and resets
  // the frame so that the same count is not written twice.
  auto flush = [&](Frame& f) {
    if (f.limit.isEmpty()) return;
    while (!out.isEmpty() && out.back().isSpace()) out.chop(1);
    out += QStringLiteral(" limit ") + f.limit;
    f = Frame();
  };
  const qsizetype n = sql.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = sql[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
      // A quoted text or name; a doubled quote stays inside.
      qsizetype j = i + 1;
      while (j < n) {
        if (sql[j] == c) {
          if (j + 1 < n && sql[j + 1] == c) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      // An unterminated quote leaves j at n, and qMin keeps the copy inside the text.
      j = qMin(j + 1, n);
      out += QStringView(sql).mid(i, j - i);
      i = j;
      continue;
    }
    if (c == QLatin1Char('[')) {
      qsizetype j = sql.indexOf(QLatin1Char(']'), i);
      j = j < 0 ? n : j + 1;
      out += QStringView(sql).mid(i, j - i);
      i = j;
      continue;
    }
    if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
      qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
      j = j < 0 ? n : j;
      out += QStringView(sql).mid(i, j - i);
      i = j;
      continue;
    }
    if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
      qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
      j = j < 0 ? n : j + 2;
      out += QStringView(sql).mid(i, j - i);
      i = j;
      continue;
    }
    if (c == QLatin1Char('#')) {
      qsizetype end = 0;
      QString lit;
      // A "#" that does not start a complete date falls through to the end of the loop and is
      // copied as a plain character.
      if (DateLiteralAt(sql, i, &end, &lit)) {
        out += lit;
        i = end;
        continue;
      }
    }
    if (c == QLatin1Char('(')) {
      frames.emplace_back();
      out += c;
      ++i;
      continue;
    }
    if (c == QLatin1Char(')')) {
      if (frames.size() > 1) {
        // The limit belongs inside the parenthesis: "(select top 1 id from t)" becomes "(select id
        // from t limit 1)". A ")" without a partner is just copied.
        flush(frames.back());
        frames.pop_back();
      }
      out += c;
      ++i;
      continue;
    }
    if (c == QLatin1Char(';')) {
      flush(frames.front());
      out += c;
      ++i;
      continue;
    }
    if (KeywordAt(sql, i, QLatin1StringView("union"))) {
      Frame& f = frames.back();
      if (!f.limit.isEmpty()) {
        // Access limits only the first branch; SQLite needs that branch as a sub-query.
        QString branch = out.mid(f.selectStart);
        while (!branch.isEmpty() && branch.back().isSpace()) branch.chop(1);
        // The branch is cut from the output and put back wrapped: "select top 5 a from t union
        // ..." gives "select * from (select a from t limit 5) union ...". The word "union" itself
        // is copied further down, by the whole-word step.
        out.truncate(f.selectStart);
        out += QStringLiteral("select * from (") + branch + QStringLiteral(" limit ") + f.limit +
               QStringLiteral(") ");
        f = Frame();
      }
    }
    if (KeywordAt(sql, i, QLatin1StringView("select"))) {
      const qsizetype selectPos = out.size();
      out += QStringView(sql).mid(i, 6);
      qsizetype j = i + 6;
      qsizetype k = SkipSpaces(sql, j);
      for (auto mod : {QLatin1StringView("distinct"), QLatin1StringView("all")}) {
        if (KeywordAt(sql, k, mod)) {
          out += QStringView(sql).mid(j, k + mod.size() - j);
          j = k + mod.size();
          k = SkipSpaces(sql, j);
          break;
        }
      }
      if (k > j && KeywordAt(sql, k, QLatin1StringView("top"))) {
        qsizetype d = SkipSpaces(sql, k + 3);
        qsizetype e = d;
        while (e < n && sql[e].isDigit()) ++e;
        // Without a number "top" is an ordinary name, as in "select top from t", and stays in the
        // text.
        if (e > d && (e == n || !IsWordChar(sql[e]))) {
          Frame& f = frames.back();
          flush(f);  // a second select at one level: the first one ended before it
          f.selectStart = selectPos;
          f.limit = sql.mid(d, e - d);
          out += QLatin1Char(' ');
          // Continues behind the number, so "select distinct top 3 name" leaves "select distinct
          // name" in the output and 3 in the frame.
          i = SkipSpaces(sql, e);
          continue;
        }
      }
      i = j;
      continue;
    }
    if (IsWordChar(c)) {
      // Copy a whole word, so that a keyword test never starts inside one.
      qsizetype j = i;
      while (j < n && IsWordChar(sql[j])) ++j;
      out += QStringView(sql).mid(i, j - i);
      i = j;
      continue;
    }
    out += c;
    ++i;
  }
  // Parentheses still open at the end of the text are settled from the innermost outwards; the
  // missing ")" are not added.
  while (frames.size() > 1) {
    flush(frames.back());
    frames.pop_back();
  }
  flush(frames.front());
  return out;
}

}  // namespace jxc
