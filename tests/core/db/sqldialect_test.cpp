// The dialect object: every text that differs between SQLite and SQL Server, checked as
// text for both kinds, and the bound-value conversion on a real SQLite file.
#include "core/db/SqlDialect.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSqlError>
#include <QTemporaryDir>

#include "core/db/Database.h"
#include "core/db/DbError.h"

using namespace jxc;

namespace {
// Both dialects are obtained from the kind alone, with no connection, so the SQL Server texts can
// be checked without a server.
const SqlDialect& lite() { return SqlDialect::For(DbKind::Sqlite); }
const SqlDialect& server() { return SqlDialect::For(DbKind::SqlServer); }
}  // namespace

// Each case puts the SQLite text and the SQL Server text side by side and compares them, joined by
// "|", with one expected string. An empty side means that kind adds nothing: "|dbo." is no owner
// prefix on SQLite, " COLLATE NOCASE|" no collation on SQL Server.
TEST(SqlDialect, ExpressionsByKind) {
  // Month, day, hour, minute and second all have one digit, so a text that forgets to pad with
  // zeros shows up: 8:05:09 must come out as 08:05:09.
  const QDateTime dt(QDate(2024, 3, 2), QTime(8, 5, 9));
  struct Case {
    const char* what;
    QString sqlite, sqlServer;
  };
  const Case cases[] = {
      {"now", lite().currentDateTime(), server().currentDateTime()},
      {"today", lite().today(), server().today()},
      {"owner", lite().ownerPrefix(), server().ownerPrefix()},
      {"literal", lite().dateTimeLiteral(dt), server().dateTimeLiteral(dt)},
      {"day", lite().dayText("Z.RQ"), server().dayText("Z.RQ")},
      {"month", lite().monthText("Z.RQ"), server().monthText("Z.RQ")},
      {"hour", lite().hourOf("RQ"), server().hourOf("RQ")},
      {"identity", lite().columnType("identity", 4, 0), server().columnType("identity", 4, 0)},
      {"varchar", lite().columnType("varchar", 20, 0), server().columnType("varchar", 20, 0)},
      {"numeric", lite().columnType("numeric", 18, 2), server().columnType("numeric", 18, 2)},
      {"datetime", lite().columnType("datetime", 8, 0), server().columnType("datetime", 8, 0)},
      {"collation", lite().textCollation(), server().textCollation()},
      {"time default", lite().currentDateTimeDefault(), server().currentDateTimeDefault()},
      {"key", lite().primaryKeyOpening(), server().primaryKeyOpening()},
      {"top", lite().driverSql("select top 3 * from T where RQ>=#2024-3-2#"),
       server().driverSql("select top 3 * from T where RQ>=#2024-3-2#")},
  };
  // Matched to the cases by position only: a new case needs its expected string at the same index.
  // In the last pair SQLite gets "top 3" moved to a closing "limit 3" and the #2024-3-2# date
  // padded and put in single quotes, while SQL Server gets the text back unchanged.
  const QStringList expected = {
      "now()|getdate()",
      "date()|getdate()",
      "|dbo.",
      "#2024-03-02 08:05:09#|'2024-03-02T08:05:09'",
      "format(Z.RQ,\"yyyy-mm-dd\")|convert(char(10),Z.RQ,120)",
      "format(Z.RQ,\"yyyy-mm\")|convert(char(7),Z.RQ,120)",
      "hour(RQ)|datepart(hh,RQ)",
      "integer|int IDENTITY(1,1)",
      "varchar(20)|varchar(20)",
      "numeric(18,2)|numeric(18,2)",
      "datetime|datetime",
      " COLLATE NOCASE|",
      " default (datetime('now','localtime'))| default getdate()",
      "PRIMARY KEY(|PRIMARY KEY NONCLUSTERED(",
      "select * from T where RQ>='2024-03-02' limit 3|select top 3 * from T where RQ>=#2024-3-2#",
  };
  // Has to stop the test here, because the loop indexes both lists with one counter and would run
  // past the shorter one.
  ASSERT_EQ(std::size(cases), size_t(expected.size()));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ((cases[i].sqlite + "|" + cases[i].sqlServer).toStdString(),
              expected[int(i)].toStdString())
        << cases[i].what;
  // The SQLite literal means the same after the rewrite as the stored text.
  EXPECT_EQ(lite().driverSql("RQ=" + lite().dateTimeLiteral(dt)), "RQ='2024-03-02 08:05:09'");
}

// A name is quoted only when the whole word is reserved for that kind. Case is ignored in the
// lookup but kept in the result, so "default" is quoted as typed and "DefaultX" is left bare. The
// lists differ: LineNo and KEY are quoted only for SQL Server, Limit only for SQLite.
TEST(SqlDialect, ReservedNamesQuotedPerKind) {
  struct Case {
    const char* name;
    const char* sqlite;
    const char* sqlServer;
  };
  const Case cases[] = {
      {"Default", "\"Default\"", "[Default]"},
      {"default", "\"default\"", "[default]"},
      {"LineNo", "LineNo", "[LineNo]"},
      {"Order", "\"Order\"", "[Order]"},
      {"Limit", "\"Limit\"", "Limit"},
      {"KEY", "KEY", "[KEY]"},
      {"BM", "BM", "BM"},
      {"DefaultX", "DefaultX", "DefaultX"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lite().quoteName(c.name), c.sqlite) << c.name;
    EXPECT_EQ(server().quoteName(c.name), c.sqlServer) << c.name;
  }
}

TEST(SqlDialect, CreationHelpersForExistingAccountSets) {
  EXPECT_EQ(lite().createIndexIfMissing("INDEX_T_A_B", "T", "A,B"),
            "create index if not exists INDEX_T_A_B on T(A,B)");
  // SQL Server index names are unique per table, not per database, so the guard looks for the name
  // together with the table's object_id.
  EXPECT_EQ(server().createIndexIfMissing("INDEX_T_A_B", "T", "A,B"),
            "if not exists (select 1 from sys.indexes where name='INDEX_T_A_B' and "
            "object_id=object_id('dbo.T')) create index INDEX_T_A_B on dbo.T(A,B)");
  EXPECT_EQ(lite().addColumn("T", "Default", "int default 0"),
            "alter table T add column \"Default\" int default 0");
  // On SQL Server a nullable column added with a default leaves NULL in the rows already there
  // unless "with values" is given. The next check has no default and so gets no such ending.
  EXPECT_EQ(server().addColumn("T", "SL", "numeric(16,4) default 0"),
            "alter table dbo.T add SL numeric(16,4) default 0 with values");
  EXPECT_EQ(server().addColumn("T", "BZ", "varchar(20) null"),
            "alter table dbo.T add BZ varchar(20) null");
  // SQLite's alter table cannot add a column with a non-constant default to a table that has rows,
  // so a constant 0 is accepted and the parenthesised datetime expression is not. SQL Server takes
  // getdate() here.
  EXPECT_TRUE(lite().acceptsAddedDefault(" default 0"));
  EXPECT_FALSE(lite().acceptsAddedDefault(" default (datetime('now','localtime'))"));
  EXPECT_TRUE(server().acceptsAddedDefault(" default getdate()"));
}

TEST(SqlDialect, BoundValues) {
  const QDateTime dt(QDate(2024, 2, 13), QTime(10, 20, 30));
  EXPECT_EQ(lite().bindValue(dt), QVariant("2024-02-13 10:20:30"));
  // SQL Server reads "yyyy-mm-ddThh:nn:ss" the same under every login date format.
  EXPECT_EQ(server().bindValue(dt), QVariant("2024-02-13T10:20:30"));
  // SQLite has no boolean type, so true is bound as the integer 1; for SQL Server the bool stays a
  // bool.
  EXPECT_EQ(lite().bindValue(true), QVariant(1));
  EXPECT_EQ(server().bindValue(true), QVariant(true));
  // bindValue goes by the type of the variant, not by how a text looks. Turning a date written as
  // text into the server's form is left to dateTimeParameter, checked below.
  EXPECT_EQ(server().bindValue(QString("2024-02-13 10:20:30")), QVariant("2024-02-13 10:20:30"))
      << "a text stays a text";
  // A null that carries a date-time type must stay null and not turn into an empty or invalid date
  // text.
  EXPECT_TRUE(server().bindValue(QVariant(QMetaType(QMetaType::QDateTime))).isNull());

  struct Case {
    const char* text;
    const char* sqlite;
    const char* sqlServer;
  };
  // For SQLite the text passes through as written, even unpadded. For SQL Server it is parsed and
  // written out in full, missing parts as zero: "2024-3-2 8:05" becomes "2024-03-02T08:05:00". A
  // text that does not parse is handed on unchanged.
  const Case cases[] = {
      {"2024-02-13 10:20:30", "2024-02-13 10:20:30", "2024-02-13T10:20:30"},
      {"2024-03-02", "2024-03-02", "2024-03-02T00:00:00"},
      {"2024-3-2 8:05", "2024-3-2 8:05", "2024-03-02T08:05:00"},
      {"2024-02-30", "2024-02-30", "2024-02-30"},  // not a date: the database judges it
      {"abc", "abc", "abc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lite().dateTimeParameter(QString(c.text)).toString(), c.sqlite) << c.text;
    EXPECT_EQ(server().dateTimeParameter(QString(c.text)).toString(), c.sqlServer) << c.text;
  }
  // A plain date counts as midnight of that day.
  EXPECT_EQ(server().dateTimeParameter(QDate(2024, 3, 2)).toString(), "2024-03-02T00:00:00");
  EXPECT_TRUE(server().dateTimeParameter(QVariant()).isNull());
}

TEST(SqlDialect, SqliteStoresBoundDateTimesAsTheStoredText) {
  // Declared before db, so db is destroyed first and the directory is removed only afterwards.
  QTemporaryDir dir;
  Database db;
  db.openSqlite(dir.filePath("d.db"), true);
  EXPECT_EQ(db.kind(), DbKind::Sqlite);
  // SQLite gives a datetime column numeric affinity, but a text with dashes and colons is no
  // number and is kept as text.
  db.exec("create table T(RQ datetime, F int)");
  // Values bound by position here and by name in the next insert must go through the same
  // conversion. The map keys leave out the colon of the placeholder.
  db.exec("insert into T(RQ,F) values(?,?)", {QDateTime(QDate(2024, 3, 2), QTime(8, 5, 9)), true});
  db.exec("insert into T(RQ,F) values(:rq,:f)",
          QVariantMap{{"rq", QDateTime(QDate(2024, 3, 3), QTime(0, 0))}, {"f", false}});
  // Padded texts sort in time order, so the row of 2 March comes first.
  const QueryResult r = db.query("select RQ,F from T order by RQ");
  ASSERT_EQ(r.rows.size(), 2);
  EXPECT_EQ(r.rows[0][0].toString(), "2024-03-02 08:05:09");
  EXPECT_EQ(r.rows[0][1].toInt(), 1);
  EXPECT_EQ(r.rows[1][0].toString(), "2024-03-03 00:00:00");
  // Comparing with a bound date-time matches the stored text.
  EXPECT_EQ(
      db.scalar("select count(*) from T where RQ>=?", {QDateTime(QDate(2024, 3, 3), QTime(0, 0))})
          .toInt(),
      1);
}

TEST(SqlDialect, ErrorsClassifiedByTheConnectionsDialect) {
  QTemporaryDir dir;
  Database db;
  db.openSqlite(dir.filePath("e.db"), true);
  try {
    // The misspelt keyword is deliberate: a syntax error must not pass for a lost connection, and
    // the exception must carry the failing statement.
    db.exec("selec 1");
    // Reached only when exec does not throw; FAIL then returns from the test.
    FAIL() << "no error";
  } catch (const DbError& e) {
    EXPECT_FALSE(e.isConnectionLost());
    EXPECT_EQ(e.sql(), "selec 1");
  }
  // The native code travels as text in the last argument. The same error object is then classified
  // under each dialect, so only the dialect can make the results differ.
  const QSqlError busy(QString(), "database is locked", QSqlError::StatementError, "5");
  EXPECT_EQ(DbError::FromSqlError(busy, lite()).kind(), DbErrorKind::ConnectionLost);
  EXPECT_EQ(DbError::FromSqlError(busy, server()).kind(), DbErrorKind::Other)
      << "SQLite's code 5 means nothing to SQL Server";
}

// Runs on a real connection the expressions that ExpressionsByKind compares only as text.
TEST(SqlDialect, SqliteExpressionsRunOnAConnection) {
  QTemporaryDir dir;
  Database db;
  db.openSqlite(dir.filePath("x.db"), true);
  const SqlDialect& d = db.dialect();
  db.exec("create table Z(RQ datetime)");
  db.exec("insert into Z(RQ) values(?)", {QDateTime(QDate(2024, 3, 2), QTime(8, 5, 9))});
  EXPECT_EQ(db.scalar("select " + d.dayText("Z.RQ") + " from Z").toString(), "2024-03-02");
  EXPECT_EQ(db.scalar("select " + d.monthText("Z.RQ") + " from Z").toString(), "2024-03");
  EXPECT_EQ(db.scalar("select " + d.hourOf("RQ") + " from Z").toInt(), 8);
  EXPECT_EQ(db.scalar("select count(*) from Z where RQ=" +
                      d.dateTimeLiteral(QDateTime(QDate(2024, 3, 2), QTime(8, 5, 9))))
                .toInt(),
            1);
  const QString now = db.scalar("select " + d.currentDateTime()).toString();
  // Only the date is compared, since the clock moves on between the query and the check. It must
  // be the local date, as QDate::currentDate gives it.
  EXPECT_TRUE(now.startsWith(QDate::currentDate().toString("yyyy-MM-dd"))) << now.toStdString();
  // SQLite has no DateDiff of its own, so this also checks that the connection makes it work, with
  // a bound date-time as one argument. Three days ahead of today gives 3.
  EXPECT_EQ(db.scalar("select DateDiff(\"d\"," + d.today() + ",?)",
                      {QDateTime(QDate::currentDate().addDays(3), QTime(0, 0))})
                .toInt(),
            3);
}

// The limit is half a unit of the last decimal: 0.005 at 2 decimals, 0.00005 at 4. Zero lies
// strictly inside it, while "above" and "below" include the limit itself, so a number falls under
// exactly one of the three. NULL columns count as 0, but a bound "?" in sameAt is not wrapped in
// coalesce: binding null there matches no row.
TEST(SqlDialect, MoneyFormsByKind) {
  struct Case {
    const char* what;
    QString sqlite, sqlServer;
    const char* expectedSqlite;
    const char* expectedServer;
  };
  const Case cases[] = {
      {"relative", lite().relativeAssignment("EJS", 2), server().relativeAssignment("EJS", 2),
       "EJS=round(coalesce(EJS,0)+?,2)", "EJS=round(coalesce(EJS,0)+cast(? as decimal(18,4)),2)"},
      {"relative reserved", lite().relativeAssignment("LineNo", 4),
       server().relativeAssignment("LineNo", 4), "LineNo=round(coalesce(LineNo,0)+?,4)",
       "[LineNo]=round(coalesce([LineNo],0)+cast(? as decimal(18,4)),4)"},
      {"zero", lite().isZeroAt("WJS", 2), server().isZeroAt("WJS", 2), "abs(coalesce(WJS,0))<0.005",
       "abs(coalesce(WJS,0))<0.005"},
      {"not zero", lite().notZeroAt("sum(KCSL)", 4), server().notZeroAt("sum(KCSL)", 4),
       "abs(coalesce(sum(KCSL),0))>=0.00005", "abs(coalesce(sum(KCSL),0))>=0.00005"},
      {"above", lite().aboveZeroAt("Z.WJS", 2), server().aboveZeroAt("Z.WJS", 2),
       "coalesce(Z.WJS,0)>=0.005", "coalesce(Z.WJS,0)>=0.005"},
      {"below", lite().belowZeroAt("KCSL", 4), server().belowZeroAt("KCSL", 4),
       "coalesce(KCSL,0)<=-0.00005", "coalesce(KCSL,0)<=-0.00005"},
      {"same", lite().sameAt("EJS", "XJS", 2), server().sameAt("EJS", "XJS", 2),
       "abs(coalesce(EJS,0)-coalesce(XJS,0))<0.005", "abs(coalesce(EJS,0)-coalesce(XJS,0))<0.005"},
      {"same as bound", lite().sameAt("X.XS_SL", "?", 4), server().sameAt("X.XS_SL", "?", 4),
       "abs(coalesce(X.XS_SL,0)-?)<0.00005", "abs(coalesce(X.XS_SL,0)-?)<0.00005"},
      {"text guard", lite().sameTextAs("MM"), server().sameTextAs("MM"),
       "coalesce(MM,'')=coalesce(?,'')", "coalesce(MM,'')=coalesce(?,'')"},
      {"unaudited", lite().unaudited("Z.SH"), server().unaudited("Z.SH"),
       "coalesce(nullif(Z.SH,''),'F')='F'", "isnull(nullif(Z.SH,''),'F')='F'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.sqlite, QString::fromUtf8(c.expectedSqlite)) << c.what;
    EXPECT_EQ(c.sqlServer, QString::fromUtf8(c.expectedServer)) << c.what;
  }
}

TEST(SqlDialect, MoneyFormsOnSqlite) {
  QTemporaryDir dir;
  Database db;
  db.openSqlite(dir.filePath("m.db"), true);
  // In SQLite numeric(16,4) does not round what is stored, so the tiny remainder inserted below
  // really stays in the column.
  db.exec(
      "create table T(ID integer primary key, WJS numeric(16,4), MM varchar(10), SH varchar(1))");
  // A document left at -2.78e-17, one at a cent, one NULL; passwords NULL, '' and set.
  db.exec("insert into T values (1, ?, null, null), (2, 0.01, '', ''), (3, null, 'x', 'T')",
          {0.3 - 0.1 - 0.2});
  const SqlDialect& d = db.dialect();
  // Returns the IDs of the matching rows in ascending order as one text, so a single comparison
  // shows both wrongly matched and wrongly omitted rows.
  auto ids = [&](const QString& where, const SqlArgs& args = {}) {
    QStringList out;
    for (const QVariantList& r :
         db.query("select ID from T where " + where + " order by ID", args).rows)
      out << r[0].toString();
    return out.join(',');
  };
  // Only the cent in row 2 reaches 0.005. The remainder in row 1 and the NULL in row 3 both count
  // as zero, as the next check confirms.
  EXPECT_EQ(ids(d.notZeroAt("WJS", 2)), "2");
  EXPECT_EQ(ids(d.isZeroAt("WJS", 2)), "1,3");
  EXPECT_EQ(ids(d.aboveZeroAt("WJS", 2)), "2");
  // The bound value is 0.01 give or take a rounding error, so row 2 matches although the doubles
  // need not be equal; rows 1 and 3 are a whole cent away.
  EXPECT_EQ(ids(d.sameAt("WJS", "?", 2), {0.1 + 0.2 - 0.29}), "2");
  // A null variant, a null string, a stored NULL and a stored '' are all one value to this guard,
  // so rows 1 and 2 match together.
  EXPECT_EQ(ids(d.sameTextAs("MM"), {QVariant()}), "1,2");
  EXPECT_EQ(ids(d.sameTextAs("MM"), {QString()}), "1,2");
  EXPECT_EQ(ids(d.sameTextAs("MM"), {"x"}), "3");
  // NULL and '' both fall back to 'F' and count as unaudited; only the 'T' of row 3 is left out.
  EXPECT_EQ(ids(d.unaudited("SH")), "1,2");
}
