/*
 * Exercises the connection class on a real SQLite file in a temporary directory: settings,
 * parameters, nested transactions, the sorting of errors into lost connections and others, and
 * reconnecting. A failed command reaches the caller as DbError; when the error counts as a lost
 * connection, the hook runs as well and may reopen the file. Transactions are counted by depth,
 * and only the outermost one writes to the file. The SQL Server side is covered without a server,
 * through its connection string and error texts.
 */
#include "core/db/Database.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlError>

#include "core/base/Messages.h"
#include "core/db/Transaction.h"
#include "tests/support/TestSupport.h"

using namespace jxc;

class DatabaseTest : public jxc::test::TempDirTest {
 protected:
  void SetUp() override {
    db.openSqlite(path("z.db"), true);
    db.exec("create table T(ID integer primary key, MC varchar(20) COLLATE NOCASE)");
  }
  // The hook set by one test refers to a local list of that test, so it must not outlive it.
  void TearDown() override { SetMessageHook(nullptr); }
  int rows() { return db.scalar("select count(*) from T").toInt(); }
  Database db;
};

TEST_F(DatabaseTest, ConnectionSettings) {
  EXPECT_EQ(db.scalar("PRAGMA journal_mode").toString(), "wal");
  EXPECT_EQ(db.scalar("PRAGMA foreign_keys").toInt(), 0);
  EXPECT_GT(db.scalar("PRAGMA busy_timeout").toInt(), 0);
  // Qt finds a connection by its name, so two objects sharing one would disturb each other.
  Database other;
  EXPECT_NE(db.connectionName(), other.connectionName());
  EXPECT_NE(db.sqliteHandle(), nullptr);
}

TEST_F(DatabaseTest, ParametersAndQuoting) {
  EXPECT_EQ(db.exec("insert into T(MC) values(?)", {"it's"}), 1);
  const QVariant id = db.lastInsertId();
  EXPECT_EQ(id.toInt(), 1);
  // The key of a named parameter may be given with or without its colon: "mc" here, ":m" in the
  // next line. ABC finds Abc through the NOCASE column.
  db.exec("insert into T(MC) values(:mc)", QVariantMap{{"mc", "Abc"}});
  EXPECT_EQ(db.scalar("select ID from T where MC=:m", QVariantMap{{":m", "ABC"}}).toInt(), 2);
  EXPECT_EQ(db.scalar("select count(*) from T where MC like 'ab%'").toInt(), 1);
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
  EXPECT_EQ(db.scalar("select ID from T where MC=" + QuotedStr("it's")).toInt(), 1);
  const QueryResult r = db.query("select ID, MC from T order by ID");
  ASSERT_EQ(r.rows.size(), 2);
  EXPECT_EQ(r.columnIndex("mc"), 1);
  EXPECT_TRUE(db.scalar("select ID from T where ID=99").isNull());
  EXPECT_TRUE(IsSqlIdentifier("BM_SP"));
  EXPECT_TRUE(IsSqlIdentifier("dbo.BM_SP"));
  // One owner prefix is allowed, a second dot is not; empty names, a leading digit, blanks,
  // brackets and semicolons are refused.
  for (const char* bad : {"", "1A", "T;drop table T", "T T", "[T]", "a.b.c"})
    EXPECT_FALSE(IsSqlIdentifier(bad)) << bad;
}

TEST_F(DatabaseTest, NestedTransactionsJoinTheOuterOne) {
  {
    Transaction outer(db);
    db.exec("insert into T(MC) values('a')");
    {
      Transaction inner(db);
      EXPECT_FALSE(inner.isOutermost());
      db.exec("insert into T(MC) values('b')");
      inner.commit();  // joins: nothing is committed yet
    }
    // The inner commit only lowered the depth from 2 to 1; the rows reach the file with the outer
    // commit.
    EXPECT_EQ(db.transactionDepth(), 1);
    outer.commit();
  }
  EXPECT_EQ(rows(), 2);
  // An inner rollback dooms the whole transaction; the outer commit reports it.
  {
    Transaction outer(db);
    db.exec("insert into T(MC) values('c')");
    { Transaction inner(db); }  // destroyed without commit
    EXPECT_TRUE(db.rollbackOnly());
    EXPECT_THROW(outer.commit(), DbError);
  }
  EXPECT_EQ(rows(), 2);
  EXPECT_FALSE(db.inTransaction());
  // The guard rolls back on an exception.
  try {
    Transaction tx(db);
    db.exec("insert into T(MC) values('d')");
    // Key 1 belongs to the row 'a', so this throws before the commit, and unwinding destroys the
    // guard, which takes 'd' back too.
    db.exec("insert into T(ID,MC) values(1,'dup')");
    tx.commit();
  } catch (const DbError& e) {
    EXPECT_FALSE(e.isConnectionLost())
        << e.text().toStdString() << " " << e.nativeCode().toStdString();
    EXPECT_FALSE(e.text().isEmpty());
  }
  EXPECT_EQ(rows(), 2);
  EXPECT_FALSE(db.inTransaction());
}

// The same classifier serves both database kinds, 0 for SQLite and 1 for SQL Server. SQLite's
// extended codes carry the primary code in the low byte: 522 is 2*256+10, an I/O error, and 1032
// is 4*256+8, read-only. A connection error type counts as lost whatever its text says.
TEST_F(DatabaseTest, ErrorClassification) {
  struct Case {
    int kind;
    int type;
    const char* text;
    const char* native;
    bool lost;
  };
  const Case cases[] = {
      {0, int(QSqlError::StatementError), "database is locked", "5", true},
      {0, int(QSqlError::StatementError), "disk I/O error", "522", true},
      {0, int(QSqlError::StatementError), "attempt to write a readonly database", "1032", true},
      {0, int(QSqlError::StatementError), "UNIQUE constraint failed: T.ID", "1555", false},
      {0, int(QSqlError::StatementError), "near \"selec\": syntax error", "1", false},
      {1, int(QSqlError::StatementError), "[FreeTDS][SQL Server]Communication link failure", "",
       true},
      {1, int(QSqlError::StatementError), "Invalid object name 'X'", "208", false},
      {1, int(QSqlError::StatementError), "[FreeTDS]Unable to connect to data source", "08001",
       true},
      {1, int(QSqlError::StatementError), "数据库连接失败", "", true},
      {1, int(QSqlError::ConnectionError), "whatever", "", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SqlDialect::For(DbKindFromType(c.kind)).isLostConnection(c.type, c.text, c.native),
              c.lost)
        << c.text;
}

TEST_F(DatabaseTest, LockedBeyondTimeoutIsALostConnectionAndReconnects) {
  Database other;
  // The short timeout of 50 ms keeps the wait for the lock brief.
  other.openSqlite(path("z.db"), false, 50);
  db.begin();
  // The open transaction now holds the write lock until the commit below, so the other connection
  // cannot write.
  db.exec("insert into T(MC) values('x')");
  int hookCalls = 0;
  other.setLostConnectionHook([&](Database& d, const DbError& e) {
    ++hookCalls;
    EXPECT_TRUE(e.isConnectionLost());
    Database::ReconnectAndReport(d, e);
  });
  try {
    other.exec("insert into T(MC) values('y')");
    FAIL() << "the write lock should have blocked";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.isConnectionLost()) << e.text().toStdString();
  }
  EXPECT_EQ(hookCalls, 1);
  EXPECT_TRUE(other.isOpen());  // reopened; the failed command was not repeated
  db.commit();
  // Only 'x' is there: 'y' was refused and is left to the caller to send again.
  EXPECT_EQ(other.scalar("select count(*) from T").toInt(), 1);
  // Other failures do not reconnect.
  EXPECT_THROW(other.exec("selec 1"), DbError);
  EXPECT_EQ(hookCalls, 1);
}

TEST_F(DatabaseTest, FileGoneReportsTheReconnectFailure) {
  QStringList shown;
  SetMessageHook([&](const MessageRecord& r) {
    shown << r.text;
    return MsgAnswer::Ok;
  });
  // The reconnect finds no file, so it fails and shows its own message, while the caller still
  // gets the error of the command.
  db.setLostConnectionHook(&Database::ReconnectAndReport);
  db.exec("insert into T(MC) values('x')");
  ASSERT_TRUE(QFile::remove(path("z.db")));
  // The side files may be absent, so their removal is not checked.
  QFile::remove(path("z.db-wal"));
  QFile::remove(path("z.db-shm"));
  try {
    db.exec("insert into T(MC) values('x')");
    FAIL();
  } catch (const DbError& e) {
    EXPECT_TRUE(e.isConnectionLost());
  }
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].startsWith(QStringLiteral("重连数据库发生错误：\r")))
      << shown[0].toStdString();
  EXPECT_FALSE(QFile::exists(path("z.db")));  // never silently recreated empty
}

TEST_F(DatabaseTest, MissingFileIsNotCreated) {
  Database d;
  // Without the create argument a missing file is an error, so a wrong path cannot pass for an
  // empty database.
  EXPECT_THROW(d.openSqlite(path("none.db")), DbError);
  EXPECT_FALSE(QFile::exists(path("none.db")));
}

TEST(DatabaseOdbc, ConnectionString) {
  SqlServerParams p;
  // Blanks are trimmed and the part after the comma becomes the port.
  p.server = " 10.0.0.5,1433 ";
  p.database = "JXC";
  p.userId = "sa";
  p.password = "x;y";
  const QString s = Database::OdbcConnectionString(p);
  EXPECT_EQ(s.toStdString(),
            "DRIVER={FreeTDS};SERVER=10.0.0.5;PORT=1433;DATABASE=JXC;TDS_Version=7.3;ClientCharset="
            "UTF-8;");
  EXPECT_FALSE(s.contains("x;y"));  // user and password go to the open call
  p.server = "srv";
  p.port = 2000;
  p.userId.clear();
  // A value holding ; or } is put in braces with its } doubled, so a;b} becomes {a;b}}}. With no
  // user the string asks for a trusted connection.
  p.database = "a;b}";
  EXPECT_EQ(Database::OdbcConnectionString(p).toStdString(),
            "DRIVER={FreeTDS};SERVER=srv;PORT=2000;DATABASE={a;b}}};Trusted_Connection=Yes;"
            "TDS_Version=7.3;ClientCharset=UTF-8;");
  EXPECT_EQ(SqlDialect::For(DbKind::Sqlite).textCollation(), " COLLATE NOCASE");
  EXPECT_EQ(SqlDialect::For(DbKind::SqlServer).textCollation(), "");
  // This object was not opened: rewriting the SQL needs no connection.
  Database d;
  EXPECT_EQ(d.driverSql("select top 1 * from T"), "select * from T limit 1");
}
