// A dataset read in blocks: the first block at open, more as asked, and everything that
// needs every row (walking past the last row read, sums, locate, sort, filter, export)
// reading the rest first; writes on the same connection in between do not disturb it.
#include <gtest/gtest.h>

#include "core/db/DataSet.h"
#include "core/db/DataSetModel.h"
#include "tests/support/TestSupport.h"

using namespace jxc;

namespace {

class DataSetBlocksTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    db.openSqlite(path("b.db"), true);
    db.exec("create table T(ID integer primary key, JE numeric(12,2))");
    db.exec("create table W(ID integer primary key, MC varchar(10))");
    db.begin();
    for (int i = 1; i <= 250; ++i) db.exec("insert into T values (?, ?)", {i, i * 0.5});
    db.commit();
    ds.setFetchBlock(100);
    ds.open("select * from T order by ID");
  }
  Database db;
  DataSet ds{&db};
};

TEST_F(DataSetBlocksTest, ReadsTheFirstBlockThenMoreAsAsked) {
  EXPECT_EQ(ds.recordCount(), 100);
  EXPECT_TRUE(ds.canFetchMore());
  DataSetModel model(&ds);
  std::vector<std::pair<int, int>> inserted;
  QObject::connect(
      &model, &QAbstractItemModel::rowsInserted,
      [&](const QModelIndex&, int first, int last) { inserted.emplace_back(first, last); });
  ASSERT_TRUE(model.canFetchMore(QModelIndex()));
  model.fetchMore(QModelIndex());
  EXPECT_EQ(ds.recordCount(), 200);
  EXPECT_EQ(model.rowCount(), 200);
  ASSERT_EQ(inserted.size(), 1u);
  EXPECT_EQ(inserted[0], std::make_pair(100, 199));
  model.fetchMore(QModelIndex());
  EXPECT_EQ(ds.recordCount(), 250);
  EXPECT_FALSE(ds.canFetchMore());
  EXPECT_FALSE(model.canFetchMore(QModelIndex()));
}

TEST_F(DataSetBlocksTest, WalkingTheRowsSeesThemAll) {
  int n = 0;
  qint64 last = 0;
  for (ds.first(); !ds.eof(); ds.next()) {
    ++n;
    last = ds.asInteger("ID");
  }
  EXPECT_EQ(n, 250);
  EXPECT_EQ(last, 250);
}

TEST_F(DataSetBlocksTest, WholeRowOperationsReadTheRestFirst) {
  // Sum of 0.5 .. 125.0 over all 250 rows, not over the block read.
  EXPECT_DOUBLE_EQ(ds.sum("JE"), 0.5 * 250 * 251 / 2);
  EXPECT_EQ(ds.recordCount(), 250);

  ds.open();
  EXPECT_EQ(ds.recordCount(), 100);
  EXPECT_TRUE(ds.locate("ID", 240));
  EXPECT_EQ(ds.asInteger("ID"), 240);

  ds.open();
  ds.last();
  EXPECT_EQ(ds.asInteger("ID"), 250);

  ds.open();
  ds.setIndexFieldNames("ID desc");
  EXPECT_EQ(ds.recordCount(), 250);
  ds.first();
  EXPECT_EQ(ds.asInteger("ID"), 250);
  // Reopened with the index still set: every row is read to be sorted.
  ds.open();
  EXPECT_EQ(ds.recordCount(), 250);
  ds.setIndexFieldNames("");

  ds.open();
  ds.setFilter([](const DataRow& r) { return r.asString("ID").endsWith('7'); });
  EXPECT_EQ(ds.recordCount(), 25);
}

TEST_F(DataSetBlocksTest, WritesOnTheSameConnectionLeaveTheReadingWhole) {
  db.begin();
  db.exec("insert into W values (1, 'a')");
  db.commit();
  db.begin();
  db.exec("insert into W values (2, 'b')");
  db.rollback();
  ds.fetchAll();
  EXPECT_EQ(ds.recordCount(), 250);
  EXPECT_EQ(db.scalar("select count(*) from W").toInt(), 1);
}

TEST_F(DataSetBlocksTest, CloseAndReopenStartAgain) {
  ds.close();
  EXPECT_FALSE(ds.canFetchMore());
  ds.setFetchBlock(0);
  ds.open();
  EXPECT_EQ(ds.recordCount(), 250);
  EXPECT_FALSE(ds.canFetchMore());
  // A block as large as the result: the end is found on the next read.
  ds.setFetchBlock(250);
  ds.open();
  EXPECT_EQ(ds.recordCount(), 250);
  ds.fetchMore();
  EXPECT_EQ(ds.recordCount(), 250);
  EXPECT_FALSE(ds.canFetchMore());
}

}  // namespace
