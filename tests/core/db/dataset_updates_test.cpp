// What applyUpdates writes: reserved column names quoted for each database kind, and an
// update that refuses to overwrite another station's change of the same column.
#include <gtest/gtest.h>

#include "core/db/DataSet.h"
#include "core/db/Transaction.h"
#include "tests/support/TestSupport.h"

using namespace jxc;

namespace {

class DataSetUpdatesTest : public jxc::test::TempDirTest {
 protected:
  void SetUp() override {
    db.openSqlite(path("zt.mdb"), true);
    db.exec(
        "create table GG_ZT(XH int, MC varchar(30) COLLATE NOCASE primary key, RQ datetime,"
        " DBType int, LineNo int, \"Default\" int, Detail varchar(100))");
    db.exec("insert into GG_ZT values(1,'总店','2024-01-05',0,0,1,null)");
    db.exec("insert into GG_ZT values(2,'分店','2024-01-06 08:30:00',1,1,0,'x')");
  }
  QVariant stored(const QString& column, const QString& mc) {
    return db.scalar("select \"" + column + "\" from GG_ZT where MC=?", {mc});
  }
  Database db;
};

TEST_F(DataSetUpdatesTest, ReservedColumnNamesAreQuotedOnSqlite) {
  DataSet ds(&db);
  ds.open("select * from GG_ZT order by XH");
  ds.setValue("Default", 0);  // 总店
  ds.post();
  ds.next();
  ds.setValue("Default", 1);  // 分店
  ds.setValue("LineNo", 5);
  ds.post();
  ds.append();
  ds.setValue("MC", "三店");
  ds.setValue("Default", 0);
  ds.post();
  EXPECT_EQ(ds.applyUpdates("GG_ZT", "MC"), 3);
  EXPECT_EQ(stored("Default", "总店").toInt(), 0);
  EXPECT_EQ(stored("Default", "分店").toInt(), 1);
  EXPECT_EQ(stored("LineNo", "分店").toInt(), 5);
  EXPECT_EQ(stored("Default", "三店").toInt(), 0);
  ds.first();
  ds.deleteRecord();
  ds.applyUpdates("GG_ZT", "MC");
  EXPECT_EQ(db.scalar("select count(*) from GG_ZT").toInt(), 2);
}

TEST_F(DataSetUpdatesTest, StatementTextsPerDialect) {
  DataSet ds(&db);
  ds.open("select * from GG_ZT order by XH");
  ds.setValue("Default", 0);
  ds.setValue("RQ", QDateTime(QDate(2024, 2, 1), QTime(9, 0)));
  ds.post();
  ds.next();
  ds.deleteRecord();
  ds.append();
  ds.setValue("MC", "三店");
  ds.setValue("LineNo", 2);
  ds.setValue("Default", 1);
  ds.post();

  const auto server = ds.updateStatements("GG_ZT", "MC", SqlDialect::For(DbKind::SqlServer));
  ASSERT_EQ(server.size(), 3);
  EXPECT_EQ(server[0].sql, "delete from GG_ZT where MC=?");
  EXPECT_EQ(server[0].args, QVariantList{"分店"});
  EXPECT_EQ(server[1].sql,
            "update GG_ZT set RQ=?,[Default]=? where MC=? and convert(varchar(19),RQ,126)=? and "
            "[Default]=?");
  ASSERT_EQ(server[1].args.size(), 5);
  EXPECT_EQ(server[1].args[0], QVariant("2024-02-01T09:00:00"));
  EXPECT_EQ(server[1].args[2], QVariant("总店"));
  EXPECT_EQ(server[1].args[3], QVariant("2024-01-05T00:00:00"));
  EXPECT_EQ(server[1].args[4].toInt(), 1);
  EXPECT_EQ(server[2].sql, "insert into GG_ZT(MC,[LineNo],[Default]) values(?,?,?)");

  const auto sqlite = ds.updateStatements("GG_ZT", "MC", SqlDialect::For(DbKind::Sqlite));
  ASSERT_EQ(sqlite.size(), 3);
  EXPECT_EQ(sqlite[1].sql,
            "update GG_ZT set RQ=?,\"Default\"=? where MC=? and datetime(RQ)=datetime(?) and "
            "\"Default\"=?");
  EXPECT_EQ(sqlite[1].args[0], QVariant("2024-02-01 09:00:00"));
  EXPECT_EQ(sqlite[2].sql, "insert into GG_ZT(MC,LineNo,\"Default\") values(?,?,?)");
  // Asking for the texts writes nothing and keeps every change pending.
  EXPECT_TRUE(ds.HasPendingChanges());
  EXPECT_EQ(db.scalar("select count(*) from GG_ZT").toInt(), 2);
  // The date stored without its time still matches its original value.
  EXPECT_EQ(ds.applyUpdates("GG_ZT", "MC"), 3);
  EXPECT_EQ(stored("RQ", "总店").toString(), "2024-02-01 09:00:00");
}

// Rows changed in the same columns share one text only when their old values match in the
// same form: a row whose old text was none gets "is null or ''" with one value fewer.
TEST_F(DataSetUpdatesTest, RowsChangedAlikeShareATextOnlyWhenTheyMatchAlike) {
  db.exec("insert into GG_ZT values(3,'三店','2024-01-07',0,0,1,'y')");
  DataSet ds(&db);
  ds.open("select * from GG_ZT order by XH");
  for (ds.first(); !ds.eof(); ds.next()) {
    ds.setValue("Detail", "新" + ds.asString("MC"));
    ds.post();
  }
  const auto st = ds.updateStatements("GG_ZT", "MC", SqlDialect::For(DbKind::Sqlite));
  ASSERT_EQ(st.size(), 3);
  EXPECT_EQ(st[0].sql, "update GG_ZT set Detail=? where MC=? and (Detail is null or Detail='')");
  EXPECT_EQ(st[0].args, (QVariantList{"新总店", "总店"}));
  EXPECT_EQ(st[1].sql, "update GG_ZT set Detail=? where MC=? and Detail=?");
  EXPECT_EQ(st[1].args, (QVariantList{"新分店", "分店", "x"}));
  EXPECT_EQ(st[2].sql, st[1].sql);
  EXPECT_EQ(st[2].args, (QVariantList{"新三店", "三店", "y"}));
  EXPECT_EQ(ds.applyUpdates("GG_ZT", "MC"), 3);
  EXPECT_EQ(stored("Detail", "总店").toString(), "新总店");
  EXPECT_EQ(stored("Detail", "三店").toString(), "新三店");
}

// A text typed again with the same characters is no change, a text emptied is one: only the
// columns whose values differ are written and matched.
TEST_F(DataSetUpdatesTest, OnlyColumnsWhoseValuesDifferAreWritten) {
  DataSet ds(&db);
  ds.open("select * from GG_ZT where MC=?", {"分店"});
  ds.setValue("MC", QString("分") + QString("店"));  // equal, not shared
  ds.setValue("Detail", "");
  ds.post();
  const auto st = ds.updateStatements("GG_ZT", "MC", SqlDialect::For(DbKind::Sqlite));
  ASSERT_EQ(st.size(), 1);
  EXPECT_EQ(st[0].sql, "update GG_ZT set Detail=? where MC=? and Detail=?");
  EXPECT_EQ(st[0].args, (QVariantList{"", "分店", "x"}));
  ds.setValue("Detail", "x");  // back to what was read
  ds.post();
  EXPECT_TRUE(ds.updateStatements("GG_ZT", "MC", SqlDialect::For(DbKind::Sqlite)).isEmpty());
}

// Empty text and no text are one value to the optimistic check, in either direction.
TEST_F(DataSetUpdatesTest, EmptyTextAndNullMatchEachOther) {
  for (const char* storedMeanwhile : {"''", "null"}) {
    SCOPED_TRACE(storedMeanwhile);
    db.exec(QString("update GG_ZT set Detail=%1 where MC='总店'")
                .arg(QString(storedMeanwhile) == "''" ? "null" : "''"));
    DataSet ds(&db);
    ds.open("select * from GG_ZT where MC=?", {"总店"});
    db.exec(QString("update GG_ZT set Detail=%1 where MC='总店'").arg(storedMeanwhile));
    ds.setValue("Detail", "新备注");
    ds.post();
    EXPECT_EQ(ds.applyUpdates("GG_ZT", "MC"), 1);
    EXPECT_EQ(stored("Detail", "总店").toString(), "新备注");
  }
  // A real change by another station is still refused.
  DataSet ds(&db);
  ds.open("select * from GG_ZT where MC=?", {"总店"});
  db.exec("update GG_ZT set Detail='别人改过' where MC='总店'");
  ds.setValue("Detail", "我的");
  ds.post();
  EXPECT_THROW(ds.applyUpdates("GG_ZT", "MC"), DbError);
}

// Two stations on one file, each with the row read before either saved.
TEST_F(DataSetUpdatesTest, ConcurrentChangesOfOneRow) {
  struct Case {
    const char* first;   // column the first station changes
    const char* second;  // column the second station changes
    bool secondRefused;
  };
  const Case cases[] = {
      {"Detail", "Detail", true},   // a null original, the same column
      {"DBType", "DBType", true},   // same column
      {"RQ", "RQ", true},           // a date stored without its time
      {"DBType", "Detail", false},  // different columns: both kept
      {"Default", "LineNo", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + "/" + c.second);
    db.exec(
        "update GG_ZT set RQ='2024-01-05', DBType=0, LineNo=0, \"Default\"=1, Detail=null"
        " where MC='总店'");
    Database other;
    other.openSqlite(path("zt.mdb"));
    DataSet a(&db), b(&other);
    a.open("select * from GG_ZT where MC=?", {"总店"});
    b.open("select * from GG_ZT where MC=?", {"总店"});
    auto change = [](DataSet& ds, const char* column, int n) {
      if (QString(column) == "RQ")
        ds.setValue(column, QDateTime(QDate(2024, 3, n), QTime(0, 0)));
      else if (QString(column) == "Detail")
        ds.setValue(column, QString("站%1").arg(n));
      else
        ds.setValue(column, 10 + n);
      ds.post();
    };
    change(a, c.first, 1);
    change(b, c.second, 2);
    a.applyUpdates("GG_ZT", "MC");
    if (c.secondRefused) {
      try {
        b.applyUpdates("GG_ZT", "MC");
        ADD_FAILURE() << "the second change overwrote the first";
      } catch (const DbError& e) {
        EXPECT_TRUE(e.text().startsWith("要更新的记录已不存在")) << e.text().toStdString();
      }
      EXPECT_TRUE(b.HasPendingChanges());  // kept for a retry
      EXPECT_EQ(b.rowState(), RowState::Modified);
    } else {
      EXPECT_EQ(b.applyUpdates("GG_ZT", "MC"), 1);
    }
    DataSet now(&db);
    now.open("select * from GG_ZT where MC=?", {"总店"});
    EXPECT_EQ(now.value(c.first), a.value(c.first));  // the first change is never lost
    if (!c.secondRefused) {
      EXPECT_EQ(now.value(c.second), b.value(c.second));
    }
  }
}

}  // namespace
