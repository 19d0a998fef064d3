#pragma once
// The SQL console without widgets. Statements are the administrator's: queries run
// read-only, a changing statement (update, delete, insert, alter, drop) only after an
// explicit confirmation, one statement at a time. Anyone who may open the console can
// evaluate an expression ("1+2*3"); on a file account set an authorizer denies such an
// expression every table, on SQL Server an expression with a from clause or ";" is
// refused.
#include <QString>

namespace jxc {

class Database;

// The text, trimmed and lower-cased, begins with update, delete, insert, alter or drop,
// or, with WithSelect, with select.
bool IsSqlCommand(const QString& text, bool withSelect);
// The text followed by blanks up to Width + 1 display columns (at least one blank).
QString PadRight(const QString& text, int width);
// A SQL Server expression that may run for everyone: no ";" and no from clause.
bool IsPlainExpression(const QString& text);

struct ConsoleResult {
  enum Kind {
    Refused,       // not the administrator; message says so
    NeedsConfirm,  // a changing statement: ask, then run again with the confirmation
    Executed,      // message: "操作成功(耗时n秒)！"
    NoRows,        // message: "无符合条件的数据！"
    Output,        // output: the text to append
    Failed         // message: "命令有误！"
  };
  Kind kind = Failed;
  QString message;
  QString output;
  QString error;  // the database's text behind a failure
};

// Runs the editor's text. IsAdmin: the login is the administrator. ConfirmedWrite: the
// user has confirmed that the changing statement is to run.
ConsoleResult RunConsoleText(Database& db, const QString& text, bool isAdmin, bool confirmedWrite);

}  // namespace jxc
