// The row hooks of the dataset: before-insert and before-delete refuse or prepare, and
// after-scroll follows the current row.
#include <gtest/gtest.h>

#include "core/db/DataSet.h"
#include "tests/support/TestSupport.h"

using namespace jxc;

namespace {

class DataSetHooksTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    db.openSqlite(path("h.db"), true);
    db.exec("create table T(BM varchar(10) primary key, MC varchar(20))");
    db.exec("insert into T values ('01','a'),('02','b'),('03','c')");
    ds.open("select * from T order by BM");
  }
  Database db;
  DataSet ds{&db};
};

TEST_F(DataSetHooksTest, BeforeInsertRefusesOrMovesFirst) {
  bool allow = false;
  QString seed;
  ds.setBeforeInsert([&](DataSet& d) {
    d.last();
    seed = d.asString("BM");
    return allow;
  });
  ds.first();
  ds.append();
  ds.insert();
  EXPECT_EQ(ds.state(), DataSetState::Browse);
  EXPECT_EQ(ds.recordCount(), 3);
  EXPECT_EQ(seed, "03");
  allow = true;
  ds.append();
  EXPECT_EQ(ds.state(), DataSetState::Insert);
  EXPECT_EQ(ds.recNo(), 4);
}

TEST_F(DataSetHooksTest, BeforeDeleteGuardsStoredRowsOnly) {
  int asked = 0;
  ds.setBeforeDelete([&](DataSet& d) {
    ++asked;
    return d.asString("BM") != "02";
  });
  ds.locate("BM", "02");
  ds.deleteRecord();
  EXPECT_EQ(ds.recordCount(), 3);
  ds.locate("BM", "03");
  ds.deleteRecord();
  EXPECT_EQ(ds.recordCount(), 2);
  EXPECT_EQ(asked, 2);
  ds.append();  // a row still being inserted is only cancelled
  ds.deleteRecord();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(ds.recordCount(), 2);
}

TEST_F(DataSetHooksTest, AfterScrollSeesTheNewRow) {
  QStringList seen;
  ds.setAfterScroll([&](DataSet& d) { seen << (d.currentRow() < 0 ? "-" : d.asString("BM")); });
  ds.next();
  ds.last();
  ds.first();
  ds.setCurrentRow(0);  // no move, no call
  ds.first();           // a move to the first row, also from it: its values are taken again
  EXPECT_EQ(seen.join(','), "02,03,01,01");
}

}  // namespace
