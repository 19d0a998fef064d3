#pragma once
// Everything that differs between the two database kinds is decided here: quoting of
// names, today's date and the clock, the owner prefix, column types of the creation
// routine, the conversion of bound values, the Access-form rewrite and the meaning of
// error codes. Callers ask the dialect of their connection instead of testing the kind.
#include <QString>
#include <QVariant>

class QDate;
class QDateTime;

namespace jxc {

enum class DbKind { Sqlite = 0, Access = Sqlite, SqlServer = 1 };
enum class DbErrorKind : int;

// The stored DBType of an account-set row (0 file, anything else SQL Server).
DbKind DbKindFromType(int dbType);

class SqlDialect {
 public:
  static const SqlDialect& For(DbKind kind);

  DbKind kind() const { return m_kind; }
  bool isSqlServer() const { return m_kind == DbKind::SqlServer; }

  // ---- names ----
  // A table or column name as written in SQL of this kind: reserved words quoted
  // ("Default" on both kinds, LineNo on SQL Server), other names unchanged.
  QString quoteName(const QString& name) const;
  static bool IsReservedName(const QString& name, DbKind kind);
  // The owner prefix of tables this program creates: "dbo." on SQL Server, else empty.
  QString ownerPrefix() const;

  // ---- dates and the clock ----
  // The current date and time: now() / getdate().
  QString currentDateTime() const;
  // Today in date arithmetic: date() / getdate().
  QString today() const;
  // A date-time as a literal in a condition: #yyyy-mm-dd hh:nn:ss# (turned into the
  // stored text by the rewrite) / 'yyyy-mm-ddThh:nn:ss' (read the same under every
  // login date format).
  QString dateTimeLiteral(const QDateTime& dt) const;
  // The day ("yyyy-mm-dd") and the month ("yyyy-mm") of a date-time expression as text,
  // and its hour as a number.
  QString dayText(const QString& expr) const;
  QString monthText(const QString& expr) const;
  QString hourOf(const QString& expr) const;

  // ---- creation routine ----
  // The column type of a catalogue kind: identity becomes integer / int IDENTITY(1,1),
  // varchar takes the width, numeric width and scale, other kinds stay as written.
  QString columnType(const QString& kind, int width, int scale) const;
  // Appended to text columns so that "=" ignores case: " COLLATE NOCASE" on SQLite (SQL
  // Server's collations ignore case already).
  QString textCollation() const;
  // The default clause of a column holding the time its row was written.
  QString currentDateTimeDefault() const;
  // "PRIMARY KEY(" / "PRIMARY KEY NONCLUSTERED(".
  QString primaryKeyOpening() const;
  // A statement that creates the index unless one of that name exists.
  QString createIndexIfMissing(const QString& name, const QString& table,
                               const QString& columns) const;
  // Adds a column (definition without the name) to an existing table; on SQL Server the
  // existing rows take the default.
  QString addColumn(const QString& table, const QString& column, const QString& definition) const;
  // A query giving (table name, column name) of every table of the database, and one
  // giving the names of its indexes.
  QString tableColumnsSql() const;
  QString indexNamesSql() const;
  // True when the default clause ("default 0") can be given to a column added to an
  // existing table: SQLite refuses a default that is not a constant, such as the current
  // time, and an expression in brackets is taken for one.
  bool acceptsAddedDefault(const QString& defaultClause) const;

  // ---- statements and values ----
  // The SQL as it goes to the driver: select top N and #date# literals rewritten to
  // SQLite's forms; SQL Server's text unchanged.
  QString driverSql(const QString& sql) const;
  // A value as it is bound: date-times as the stored text "yyyy-mm-dd hh:nn:ss" and
  // flags as 1/0 on SQLite; date-times as "yyyy-mm-ddThh:nn:ss" on SQL Server, which the
  // server reads the same whatever the login's date format; a null stays null.
  QVariant bindValue(const QVariant& v) const;
  // A value for a datetime column given as text ("yyyy-mm-dd[ hh:nn:ss]", as the seed
  // files carry them): unchanged on SQLite, the ISO form with "T" on SQL Server. Texts
  // that are not a date go through unchanged, for the database to judge.
  QVariant dateTimeParameter(const QVariant& v) const;

  // ---- money and quantities ----
  // Every relative change of a stored amount or quantity rounds in the statement to the
  // column's decimals, so sums never drift off them: "COL=round(coalesce(COL,0)+?,S)"; on
  // SQL Server the bound value is added as a decimal ("cast(? as decimal(18,4))"), not as
  // a float. The bound value is the signed change.
  QString relativeAssignment(const QString& column, int scale) const;
  // Comparisons of stored amounts and quantities at a scale (a NULL counts as 0; half a
  // unit of the last decimal, 0.005 at 2, is the bound, as in core/text/MoneyRules.h):
  // Expr is zero / not zero / above zero / below zero at Scale.
  QString isZeroAt(const QString& expr, int scale) const;
  QString notZeroAt(const QString& expr, int scale) const;
  QString aboveZeroAt(const QString& expr, int scale) const;
  QString belowZeroAt(const QString& expr, int scale) const;
  QString notAboveZeroAt(const QString& expr, int scale) const;  // below or zero
  // A and B (expressions or "?") the same / different at Scale.
  QString sameAt(const QString& a, const QString& b, int scale) const;
  QString differentAt(const QString& a, const QString& b, int scale) const;
  // ---- guards ----
  // "Column equals the bound old value" where NULL and an empty text are one value:
  // "coalesce(COL,'')=coalesce(?,'')".
  QString sameTextAs(const QString& column) const;
  // A header not audited: its SH is 'F', NULL or empty ("coalesce(nullif(SH,''),'F')='F'");
  // Column is SH with any alias.
  QString unaudited(const QString& column = QStringLiteral("SH")) const;

  // ---- errors ----
  // What a failed driver call means: a lost connection (the reconnect runs) or another
  // failure. qtErrorType is QSqlError::ErrorType.
  DbErrorKind classifyError(int qtErrorType, const QString& text, const QString& nativeCode) const;
  bool isLostConnection(int qtErrorType, const QString& text, const QString& nativeCode) const;

  // ---- maintenance ----
  // Backups are statements run by the server (so the program must run on the server
  // computer), not a copy of the file.
  bool backupIsServerSide() const { return isSqlServer(); }
  // Tables can be exported to Excel files.
  bool allowsExcelTableExport() const { return !isSqlServer(); }

 private:
  explicit SqlDialect(DbKind kind) : m_kind(kind) {}
  DbKind m_kind;
};

}  // namespace jxc
