/*
 * Classifies a typed text by its leading word and runs it within limits set by the login and the
 * kind of database. RunConsoleText refuses, asks for confirmation or executes, and turns a DbError
 * into a result as well. Queries and expressions run while an Authorizer lives, which makes SQLite
 * deny other actions as it prepares the statement. Without a SQLite handle the Authorizer does
 * nothing, and the checks on the text remain.
 */
#include "maintenance/SqlConsole.h"

#include <sqlite3.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStringList>

#include "core/db/Database.h"
#include "core/text/Gbk.h"

namespace jxc {

namespace {

enum class Access { NoTables, ReadOnly };

// Calculation and functions pass, as in "select 1+2*3", but reading a column is a separate action,
// SQLITE_READ, and is denied.
int NoTables(void*, int action, const char*, const char*, const char*, const char*) {
  return action == SQLITE_SELECT || action == SQLITE_FUNCTION ? SQLITE_OK : SQLITE_DENY;
}

int ReadOnly(void*, int action, const char*, const char*, const char*, const char*) {
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
      return SQLITE_OK;
    default:
      return SQLITE_DENY;
  }
}

// Limits what statements prepared on a SQLite connection may do while it lives.
class Authorizer {
 public:
  Authorizer(Database& db, Access a) : m_h(db.sqliteHandle()) {
    if (m_h) sqlite3_set_authorizer(m_h, a == Access::NoTables ? NoTables : ReadOnly, nullptr);
  }
  // The callback belongs to the connection, so it must be removed here or later writes elsewhere
  // in the program would be denied. Copying is ruled out because the end of a copy would lift the
  // limit early.
  ~Authorizer() {
    if (m_h) sqlite3_set_authorizer(m_h, nullptr, nullptr);
  }
  Authorizer(const Authorizer&) = delete;
  Authorizer& operator=(const Authorizer&) = delete;

 private:
  sqlite3* m_h;
};

QString Seconds(qint64 ms) { return QString::number(double(ms) / 1000.0, 'f', 3); }

// Expects at least one row; RunConsoleText answers an empty result before this. Widths are
// measured as GbkWidth on both titles and values, so that mixed Chinese and Latin text lines up.
QString TableText(const QueryResult& r) {
  QList<int> widths;
  for (int c = 0; c < r.columns.size(); ++c) {
    int w = GbkWidth(r.columns[c]);
    for (const QVariantList& row : r.rows) w = qMax(w, GbkWidth(row.at(c).toString()));
    widths << w;
  }
  QString header;
  for (int c = 0; c < r.columns.size(); ++c) header += PadRight(r.columns[c], widths[c]);
  QStringList lines;
  const QString dash(GbkWidth(header), QLatin1Char('-'));
  lines << dash << header << dash;
  QString last;
  for (const QVariantList& row : r.rows) {
    last.clear();
    for (int c = 0; c < row.size(); ++c) last += PadRight(row.at(c).toString(), widths[c]);
    lines << last;
  }
  // Each row is padded to the same widths, so the last one is as wide as the header.
  lines << QString(GbkWidth(last), QLatin1Char('-'));
  return lines.join(QLatin1Char('\n'));
}

bool IsAuthError(const DbError& e) {
  return e.text().contains(QStringLiteral("not authorized"), Qt::CaseInsensitive);
}

const QString kNotAdmin = QStringLiteral("您不是[系统管理员]，不能执行此项操作！");

}  // namespace

// Other beginnings, such as "create" or "with", give false, and RunConsoleText then treats the
// text as an expression.
bool IsSqlCommand(const QString& text, bool withSelect) {
  const QString t = text.trimmed().toLower();
  for (const char* w : {"update", "delete", "insert", "alter", "drop"})
    if (t.startsWith(QLatin1String(w))) return true;
  return withSelect && t.startsWith(QLatin1String("select"));
}

// "ab" with width 4 gets max(1, 5 - 2) = 3 blanks and ends at 5 columns; a text wider than the
// width still gets one.
QString PadRight(const QString& text, int width) {
  return text + QString(qMax(1, width + 1 - GbkWidth(text)), QLatin1Char(' '));
}

bool IsPlainExpression(const QString& text) {
  // The word boundaries let a name such as "from_date" pass.
  static const QRegularExpression from(QStringLiteral("\\bfrom\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
  return !text.contains(QLatin1Char(';')) && !from.match(text).hasMatch();
}

ConsoleResult RunConsoleText(Database& db, const QString& text, bool isAdmin, bool confirmedWrite) {
  ConsoleResult res;
  const QString sql = text.trimmed();
  const bool serverText = db.dialect().isSqlServer();
  QElapsedTimer timer;
  try {
    if (IsSqlCommand(sql, true)) {
      // Tested before the confirmation, so that nobody is asked about a statement they may not
      // run.
      if (!isAdmin) {
        res.kind = ConsoleResult::Refused;
        res.message = kNotAdmin;
        return res;
      }
      // One statement at a time: SQLite's driver refuses a second one itself; the server's
      // text is refused here when it holds a separator.
      if (serverText && sql.contains(QLatin1Char(';'))) {
        res.kind = ConsoleResult::Failed;
        res.message = QStringLiteral("命令有误！");
        res.error = QStringLiteral("一次只能执行一条语句");
        return res;
      }
      if (IsSqlCommand(sql, false)) {
        if (!confirmedWrite) {
          res.kind = ConsoleResult::NeedsConfirm;
          res.message =
              QStringLiteral("该语句将修改账套中的数据，执行后不能撤销！\r\r您确信要执行吗?");
          return res;
        }
        timer.start();
        db.exec(sql);
        res.kind = ConsoleResult::Executed;
        // Whole seconds, cut off: 1999 ms reads as 1, whereas the query time below keeps three
        // decimals.
        res.message = QStringLiteral("操作成功(耗时") + QString::number(timer.elapsed() / 1000) +
                      QStringLiteral("秒)！");
        return res;
      }
      timer.start();
      QueryResult r;
      {
        Authorizer guard(db, Access::ReadOnly);
        r = db.query(sql);
      }
      const qint64 ms = timer.elapsed();
      if (r.rows.isEmpty()) {
        res.kind = ConsoleResult::NoRows;
        res.message = QStringLiteral("无符合条件的数据！");
        return res;
      }
      res.kind = ConsoleResult::Output;
      res.output = TableText(r) + QLatin1Char('\n') + QStringLiteral("本次查询耗时") + Seconds(ms) +
                   QStringLiteral("秒,共") + QString::number(r.rows.size()) +
                   QStringLiteral("条记录");
      return res;
    }
    // An expression.
    if (serverText && !isAdmin && !IsPlainExpression(sql)) {
      res.kind = ConsoleResult::Refused;
      res.message = kNotAdmin;
      return res;
    }
    QVariant value;
    {
      // The administrator's expression may read tables through a subquery; for other users even
      // that is denied.
      Authorizer guard(db, isAdmin ? Access::ReadOnly : Access::NoTables);
      value = db.scalar(QStringLiteral("select ") + sql);
    }
    QStringList lines = text.split(QLatin1Char('\n'));
    res.kind = ConsoleResult::Output;
    // The text is repeated as typed with the result below it: "1+2*3" is followed by a line "=7".
    res.output = lines.join(QLatin1Char('\n')) + QStringLiteral("\n=") + value.toString();
    return res;
  } catch (const DbError& e) {
    if (!isAdmin && IsAuthError(e)) {
      res.kind = ConsoleResult::Refused;
      res.message = kNotAdmin;
      return res;
    }
    res.kind = ConsoleResult::Failed;
    res.message = QStringLiteral("命令有误！");
    res.error = e.text();
    return res;
  }
}

}  // namespace jxc
