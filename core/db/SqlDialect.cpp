/*
 * Composes SQL fragments and bound values for the two database kinds and sorts driver errors;
 * nothing here talks to a database. On the file kind, fragments may be in Access form, so the
 * finished statement has to pass through driverSql; for SQL Server the text is final at once.
 * Literals and bound date-times go through the same formatters, so both sides of a comparison have
 * one form. The amount comparisons share one half-unit bound and one rule for NULL. The word table
 * and the two dialect objects are built on first use and only read afterwards.
 */
#include "core/db/SqlDialect.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QStringList>

#include "core/db/DbError.h"
#include "core/db/SqlRewrite.h"
#include "core/text/DateText.h"
#include "core/text/MoneyRules.h"

namespace jxc {

namespace {

// Bit flags, so a word in both lists holds 3: ADD is 3, LINENO only 2, LIMIT only 1.
enum ReservedIn { InSqlite = 1, InSqlServer = 2, InBoth = 3 };

// The one list of reserved words: a column or table named like one of them is quoted in
// the SQL of the kinds that reserve it. SQLite's list holds only the words it refuses as
// a plain name; SQL Server's is its full list of reserved keywords.
const QHash<QString, int>& ReservedWords() {
  static const QHash<QString, int> words = [] {
    QHash<QString, int> w;
    const char* server =
        "ADD ALL ALTER AND ANY AS ASC AUTHORIZATION BACKUP BEGIN BETWEEN BREAK BROWSE BULK BY "
        "CASCADE CASE CHECK CHECKPOINT CLOSE CLUSTERED COALESCE COLLATE COLUMN COMMIT COMPUTE "
        "CONSTRAINT CONTAINS CONTAINSTABLE CONTINUE CONVERT CREATE CROSS CURRENT CURRENT_DATE "
        "CURRENT_TIME CURRENT_TIMESTAMP CURRENT_USER CURSOR DATABASE DBCC DEALLOCATE DECLARE "
        "DEFAULT DELETE DENY DESC DISK DISTINCT DISTRIBUTED DOUBLE DROP DUMP ELSE END ERRLVL "
        "ESCAPE EXCEPT EXEC EXECUTE EXISTS EXIT EXTERNAL FETCH FILE FILLFACTOR FOR FOREIGN "
        "FREETEXT FREETEXTTABLE FROM FULL FUNCTION GOTO GRANT GROUP HAVING HOLDLOCK IDENTITY "
        "IDENTITY_INSERT IDENTITYCOL IF IN INDEX INNER INSERT INTERSECT INTO IS JOIN KEY KILL "
        "LEFT LIKE LINENO LOAD MERGE NATIONAL NOCHECK NONCLUSTERED NOT NULL NULLIF OF OFF "
        "OFFSETS ON OPEN OPENDATASOURCE OPENQUERY OPENROWSET OPENXML OPTION OR ORDER OUTER OVER "
        "PERCENT PIVOT PLAN PRECISION PRIMARY PRINT PROC PROCEDURE PUBLIC RAISERROR READ "
        "READTEXT RECONFIGURE REFERENCES REPLICATION RESTORE RESTRICT RETURN REVERT REVOKE RIGHT "
        "ROLLBACK ROWCOUNT ROWGUIDCOL RULE SAVE SCHEMA SECURITYAUDIT SELECT "
        "SEMANTICKEYPHRASETABLE SEMANTICSIMILARITYDETAILSTABLE SEMANTICSIMILARITYTABLE "
        "SESSION_USER SET SETUSER SHUTDOWN SOME STATISTICS SYSTEM_USER TABLE TABLESAMPLE "
        "TEXTSIZE THEN TO TOP TRAN TRANSACTION TRIGGER TRUNCATE TRY_CONVERT TSEQUAL UNION UNIQUE "
        "UNPIVOT UPDATE UPDATETEXT USE USER VALUES VARYING VIEW WAITFOR WHEN WHERE WHILE WITH "
        "WITHIN WRITETEXT";
    const char* sqlite =
        "ADD ALL ALTER AND AS AUTOINCREMENT BETWEEN CASE CHECK COLLATE COMMIT CONSTRAINT CREATE "
        "DEFAULT DEFERRABLE DELETE DISTINCT DROP ELSE ESCAPE EXCEPT EXISTS FOREIGN FROM GROUP "
        "HAVING IN INDEX INSERT INTERSECT INTO IS ISNULL JOIN LIMIT NOT NOTNULL NULL ON OR "
        "ORDER PRIMARY REFERENCES SELECT SET TABLE THEN TO TRANSACTION UNION UNIQUE UPDATE USING "
        "VALUES WHEN WHERE";
    // The split is on single spaces, so each literal but the last of a list must end in one;
    // without it two words would fuse and neither would be quoted. Or-ing into w[s] starts from 0
    // for a new word and keeps the other kind's flag for a known one.
    for (const QString& s : QString::fromLatin1(server).split(QLatin1Char(' ')))
      w[s] |= InSqlServer;
    for (const QString& s : QString::fromLatin1(sqlite).split(QLatin1Char(' '))) w[s] |= InSqlite;
    return w;
  }();
  return words;
}

// Whole seconds only; milliseconds are dropped. In Qt's format MM is the month and mm the minutes.
QString IsoDateTime(const QDateTime& dt) {
  return dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

}  // namespace

DbKind DbKindFromType(int dbType) { return dbType == 0 ? DbKind::Sqlite : DbKind::SqlServer; }

// The references stay valid for the rest of the program, so callers may keep them.
const SqlDialect& SqlDialect::For(DbKind kind) {
  static const SqlDialect sqlite(DbKind::Sqlite);
  static const SqlDialect server(DbKind::SqlServer);
  return kind == DbKind::SqlServer ? server : sqlite;
}

bool SqlDialect::IsReservedName(const QString& name, DbKind kind) {
  // A word not in the table gives 0, which fails either mask. LineNo is found as LINENO with flag
  // 2: quoted for SQL Server, plain for SQLite, whose mask is 1.
  const int in = ReservedWords().value(name.toUpper(), 0);
  return (in & (kind == DbKind::SqlServer ? InSqlServer : InSqlite)) != 0;
}

QString SqlDialect::quoteName(const QString& name) const {
  // The whole name is compared, so one with an alias such as "a.Default" is not recognised and
  // comes back unchanged; quote the column before adding the alias.
  if (!IsReservedName(name, m_kind)) return name;
  return isSqlServer() ? QLatin1Char('[') + name + QLatin1Char(']')
                       : QLatin1Char('"') + name + QLatin1Char('"');
}

QString SqlDialect::ownerPrefix() const {
  return isSqlServer() ? QStringLiteral("dbo.") : QString();
}

QString SqlDialect::currentDateTime() const {
  return isSqlServer() ? QStringLiteral("getdate()") : QStringLiteral("now()");
}

// Unlike date(), getdate() still carries the time of day; dayText cuts it off where whole days are
// compared.
QString SqlDialect::today() const {
  return isSqlServer() ? QStringLiteral("getdate()") : QStringLiteral("date()");
}

QString SqlDialect::dateTimeLiteral(const QDateTime& dt) const {
  if (isSqlServer()) return QLatin1Char('\'') + IsoDateTime(dt) + QLatin1Char('\'');
  return QLatin1Char('#') + DateTimeToText(dt) + QLatin1Char('#');
}

// Style 120 writes "yyyy-mm-dd hh:mi:ss", and the char width cuts it: 10 characters leave the day,
// 7 in monthText leave the month.
QString SqlDialect::dayText(const QString& expr) const {
  return isSqlServer() ? QStringLiteral("convert(char(10),") + expr + QStringLiteral(",120)")
                       : QStringLiteral("format(") + expr + QStringLiteral(",\"yyyy-mm-dd\")");
}

QString SqlDialect::monthText(const QString& expr) const {
  return isSqlServer() ? QStringLiteral("convert(char(7),") + expr + QStringLiteral(",120)")
                       : QStringLiteral("format(") + expr + QStringLiteral(",\"yyyy-mm\")");
}

QString SqlDialect::hourOf(const QString& expr) const {
  return isSqlServer() ? QStringLiteral("datepart(hh,") + expr + QLatin1Char(')')
                       : QStringLiteral("hour(") + expr + QLatin1Char(')');
}

// Kinds are compared with case: "Varchar" would fall through to the last line and come back
// without its width.
QString SqlDialect::columnType(const QString& kind, int width, int scale) const {
  if (kind == QLatin1String("identity"))
    return isSqlServer() ? QStringLiteral("int IDENTITY(1,1)") : QStringLiteral("integer");
  if (kind == QLatin1String("varchar"))
    return kind + QLatin1Char('(') + QString::number(width) + QLatin1Char(')');
  if (kind == QLatin1String("numeric"))
    return kind + QLatin1Char('(') + QString::number(width) + QLatin1Char(',') +
           QString::number(scale) + QLatin1Char(')');
  return kind;
}

QString SqlDialect::textCollation() const {
  return isSqlServer() ? QString() : QStringLiteral(" COLLATE NOCASE");
}

// SQLite takes an expression as a default only in brackets, and 'localtime' is needed because its
// clock is UTC. The opening bracket also makes acceptsAddedDefault refuse this clause. The leading
// space lets it follow a column type directly.
QString SqlDialect::currentDateTimeDefault() const {
  return isSqlServer() ? QStringLiteral(" default getdate()")
                       : QStringLiteral(" default (datetime('now','localtime'))");
}

// The bracket stays open: the caller adds the key columns and closes it.
QString SqlDialect::primaryKeyOpening() const {
  return isSqlServer() ? QStringLiteral("PRIMARY KEY NONCLUSTERED(")
                       : QStringLiteral("PRIMARY KEY(");
}

// SQLite index names are unique in the whole database, so the name alone decides. SQL Server's are
// unique only per table, hence the extra test on object_id; without it an index of the same name
// on another table would suppress this one.
QString SqlDialect::createIndexIfMissing(const QString& name, const QString& table,
                                         const QString& columns) const {
  if (!isSqlServer())
    return QStringLiteral("create index if not exists ") + name + QStringLiteral(" on ") + table +
           QLatin1Char('(') + columns + QLatin1Char(')');
  return QStringLiteral("if not exists (select 1 from sys.indexes where name='") + name +
         QStringLiteral("' and object_id=object_id('dbo.") + table +
         QStringLiteral("')) create index ") + name + QStringLiteral(" on dbo.") + table +
         QLatin1Char('(') + columns + QLatin1Char(')');
}

QString SqlDialect::addColumn(const QString& table, const QString& column,
                              const QString& definition) const {
  QString s = QStringLiteral("alter table ") + ownerPrefix() + table +
              (isSqlServer() ? QStringLiteral(" add ") : QStringLiteral(" add column ")) +
              quoteName(column) + QLatin1Char(' ') + definition;
  // Without "with values" a nullable column would stay NULL in the existing rows. The search needs
  // a space on both sides of "default", so the type must come first: "int default 0" gives "add X
  // int default 0 with values".
  if (isSqlServer() && definition.contains(QLatin1String(" default "), Qt::CaseInsensitive))
    s += QStringLiteral(" with values");
  return s;
}

QString SqlDialect::tableColumnsSql() const {
  if (isSqlServer())
    return QStringLiteral(
        "select TABLE_NAME,COLUMN_NAME from INFORMATION_SCHEMA.COLUMNS where TABLE_SCHEMA='dbo'");
  return QStringLiteral(
      "select m.name,p.name from sqlite_master m join pragma_table_info(m.name) p "
      "where m.type='table'");
}

// SQL Server lists a table without a clustered index as a heap row with a NULL name, which the
// condition leaves out.
QString SqlDialect::indexNamesSql() const {
  return isSqlServer() ? QStringLiteral("select name from sys.indexes where name is not null")
                       : QStringLiteral("select name from sqlite_master where type='index'");
}

bool SqlDialect::acceptsAddedDefault(const QString& defaultClause) const {
  if (isSqlServer()) return true;
  return !defaultClause.contains(QLatin1Char('('));
}

QString SqlDialect::driverSql(const QString& sql) const {
  return isSqlServer() ? sql : RewriteAccessSql(sql);
}

// A plain QDate passes through unchanged, as does a bool on SQL Server; dateTimeParameter
// therefore turns a QDate into a date-time at midnight before calling this.
QVariant SqlDialect::bindValue(const QVariant& v) const {
  if (!v.isValid() || v.isNull()) return QVariant();
  if (v.typeId() == QMetaType::QDateTime) {
    const QDateTime dt = v.toDateTime();
    return isSqlServer() ? IsoDateTime(dt) : DateTimeToText(dt);
  }
  if (!isSqlServer() && v.typeId() == QMetaType::Bool) return v.toBool() ? 1 : 0;
  return v;
}

QVariant SqlDialect::dateTimeParameter(const QVariant& v) const {
  if (!v.isValid() || v.isNull()) return QVariant();
  if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
    return bindValue(v.typeId() == QMetaType::QDate ? QVariant(QDateTime(v.toDate(), QTime(0, 0)))
                                                    : v);
  if (!isSqlServer()) return v.toString();
  static const QRegularExpression re(QStringLiteral(
      R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
  const QString s = v.toString();
  const auto m = re.match(s);
  if (!m.hasMatch()) return s;
  const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  // Groups that did not match are empty and read as 0, so "2024-3-5" becomes
  // "2024-03-05T00:00:00".
  const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
  // The pattern checks digits only: "2024-02-30" matches it but is no date, so it goes on as it
  // came.
  if (!d.isValid() || !t.isValid()) return s;
  return IsoDateTime(QDateTime(d, t));
}

// Only these two kinds come out of here; OpenFailed and UnknownName have to be set by the code
// that throws them.
DbErrorKind SqlDialect::classifyError(int qtErrorType, const QString& text,
                                      const QString& nativeCode) const {
  return isLostConnection(qtErrorType, text, nativeCode) ? DbErrorKind::ConnectionLost
                                                         : DbErrorKind::Other;
}

bool SqlDialect::isLostConnection(int qtErrorType, const QString& text,
                                  const QString& nativeCode) const {
  if (text.contains(QStringLiteral("连接失败"))) return true;
  if (!isSqlServer()) {
    // Qt's SQLite driver files every failed step under ConnectionError (even a duplicate
    // key), so only SQLite's own code counts here.
    if (qtErrorType == QSqlError::ConnectionError && nativeCode.isEmpty()) return true;
    bool ok = false;
    const int code = nativeCode.toInt(&ok);
    if (!ok) return false;
    // An extended code keeps its primary code in the low byte: 266 (a read error) gives 10 and
    // counts as lost, 2067 (a duplicate key) gives 19 and does not. 1032 would give 8, plain
    // read-only, so it is compared whole.
    const int primary = code & 0xff;
    // BUSY/LOCKED reach us only after the busy time-out ran out; IOERR, CANTOPEN and
    // NOTADB mean the file went away or was replaced; READONLY_DBMOVED (1032) means the
    // file was deleted or renamed under the open connection.
    return primary == 5 || primary == 6 || primary == 10 || primary == 14 || primary == 26 ||
           code == 1032;
  }
  if (qtErrorType == QSqlError::ConnectionError) return true;
  // ODBC: SQLSTATE class 08 is "connection exception"; FreeTDS words for a dead link.
  static const QStringList odbcMarks = {QStringLiteral("08S01"),
                                        QStringLiteral("08001"),
                                        QStringLiteral("08003"),
                                        QStringLiteral("08004"),
                                        QStringLiteral("08007"),
                                        QStringLiteral("Communication link failure"),
                                        QStringLiteral("Unable to connect"),
                                        QStringLiteral("Adaptive Server connection failed"),
                                        QStringLiteral("Write to the server failed"),
                                        QStringLiteral("Read from the server failed"),
                                        QStringLiteral("Adaptive Server connection timed out")};
  // A mark counts anywhere in either string, case ignored, so a state embedded in a longer message
  // is found too.
  for (const QString& m : odbcMarks)
    if (nativeCode.contains(m, Qt::CaseInsensitive) || text.contains(m, Qt::CaseInsensitive))
      return true;
  return false;
}

// ---- money and quantities ----

namespace {

// The clamp comes first so that the precision is at least 1. Scale 2 gives "0.005", scale 0 or
// less "0.5"; format 'f' keeps small bounds out of exponent form.
QString halfUnitText(int scale) {
  if (scale < 0) scale = 0;
  return QString::number(HalfUnitAt(scale), 'f', scale + 1);
}

// A bare "?" is not wrapped, so a NULL bound there makes the comparison unknown and no row
// matches; bind a number.
QString orZero(const QString& expr) {
  return expr == QLatin1String("?") ? expr : QStringLiteral("coalesce(%1,0)").arg(expr);
}

}  // namespace

// "JE" at 2 gives "JE=round(coalesce(JE,0)+?,2)" on SQLite. On SQL Server the cast first rounds
// the change itself to four decimals. A negative scale is taken as 0, since round would otherwise
// work on tens or hundreds.
QString SqlDialect::relativeAssignment(const QString& column, int scale) const {
  const QString col = quoteName(column);
  const QString operand =
      isSqlServer() ? QStringLiteral("cast(? as decimal(18,4))") : QStringLiteral("?");
  return QStringLiteral("%1=round(coalesce(%1,0)+%2,%3)")
      .arg(col, operand, QString::number(qMax(0, scale)));
}

// Strictly below the bound, while notZeroAt includes it, so for a value that is not NULL exactly
// one holds: at scale 2, 0.004 is zero and 0.005 is not.
QString SqlDialect::isZeroAt(const QString& expr, int scale) const {
  return QStringLiteral("abs(%1)<%2").arg(orZero(expr), halfUnitText(scale));
}

QString SqlDialect::notZeroAt(const QString& expr, int scale) const {
  return QStringLiteral("abs(%1)>=%2").arg(orZero(expr), halfUnitText(scale));
}

QString SqlDialect::aboveZeroAt(const QString& expr, int scale) const {
  return QStringLiteral("%1>=%2").arg(orZero(expr), halfUnitText(scale));
}

// Mirror of aboveZeroAt: at scale 2, -0.005 is already below zero and -0.004 is neither above nor
// below.
QString SqlDialect::belowZeroAt(const QString& expr, int scale) const {
  return QStringLiteral("%1<=-%2").arg(orZero(expr), halfUnitText(scale));
}

// The exact opposite of aboveZeroAt, with no abs, so every negative value passes as well.
QString SqlDialect::notAboveZeroAt(const QString& expr, int scale) const {
  return QStringLiteral("%1<%2").arg(orZero(expr), halfUnitText(scale));
}

// The coalesce also serves as brackets: with "x+y" as B, the minus applies to the whole sum. Where
// both sides are "?", bind A first. At scale 2, 10.004 and 10 are the same, 10.01 and 10 are not.
QString SqlDialect::sameAt(const QString& a, const QString& b, int scale) const {
  return QStringLiteral("abs(%1-%2)<%3").arg(orZero(a), orZero(b), halfUnitText(scale));
}

QString SqlDialect::differentAt(const QString& a, const QString& b, int scale) const {
  return QStringLiteral("abs(%1-%2)>=%3").arg(orZero(a), orZero(b), halfUnitText(scale));
}

// ---- guards ----

QString SqlDialect::sameTextAs(const QString& column) const {
  return QStringLiteral("coalesce(%1,'')=coalesce(?,'')").arg(column);
}

// The inner nullif turns an empty text into NULL, and the outer call turns NULL into 'F', so one
// comparison covers all three cases.
QString SqlDialect::unaudited(const QString& column) const {
  // NULL and an empty text are one value: both are "not audited".
  return isSqlServer() ? QStringLiteral("isnull(nullif(%1,''),'F')='F'").arg(column)
                       : QStringLiteral("coalesce(nullif(%1,''),'F')='F'").arg(column);
}

}  // namespace jxc
