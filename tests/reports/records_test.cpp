// Purchase and sales records of one goods and the purchase price analysis: warehouse
// patterns, whole days, the total row with the partner filter, price order, receipts only
// in the user's warehouses.
#include "core/base/LoginState.h"
#include "reports/GoodsRecords.h"
#include "tests/reports/ReportsFixture.h"

using namespace jxc;

namespace {

const QString kChips = QStringLiteral("01010001");

class RecordsTest : public test::ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    addDoc("RKD", "RK1", "2024-03-01 09:00:00", "01", {{kChips, "", 5, 4, 20}});
    addDoc("RKD", "RK2", "2024-03-06 18:30:00", "02", {{kChips, "", 2, 3.5, 7}});  // last day, late
    addDoc("RKD", "RK3", "2024-03-02 00:00:00", "02", {{kChips, "", 1, 3.5, 3.5}});
    addDoc("THD", "TH1", "2024-03-03 00:00:00", "01", {{kChips, "", 1, 1, 1}});
    addDoc("XSD", "XS1", "2024-03-02 10:00:00", "01", {{kChips, "", 3, 3, 9}});
    addDoc("XSD", "XS2", "2024-03-02 11:00:00", "02", {{kChips, "", 1, 3, 3}});
  }
  QStringList ids(DataSet& d) {
    QStringList s;
    for (int i = 0; i < d.recordCount(); ++i) s << d.rowAt(i).asString("ID");
    return s;
  }
  DataSet rows{&db()};
};

TEST_F(RecordsTest, PurchaseAndSalesRecordsWithTotalAndFilter) {
  RunGoodsRecords(rows, RecordsKind::Purchase, "%", kChips, {2024, 3, 1}, {2024, 3, 6});
  EXPECT_EQ(ids(rows), (QStringList{"RK2", "RK3", "RK1", "合  计"}));  // newest first
  rows.last();
  EXPECT_EQ(rows.asDouble("SL"), 8);
  EXPECT_EQ(rows.asDouble("JE"), 30.5);
  EXPECT_EQ(rows.field("DWMC").label, "供货商");
  FilterGoodsRecords(rows, "无此单位");
  EXPECT_EQ(rows.recordCount(), 0);  // the total row too
  FilterGoodsRecords(rows, "RK3");
  EXPECT_EQ(ids(rows), QStringList{"RK3"});
  FilterGoodsRecords(rows, "");
  EXPECT_EQ(rows.recordCount(), 4);

  RunGoodsRecords(rows, RecordsKind::Sales, "02", kChips, {2024, 3, 1}, {2024, 3, 6});
  EXPECT_EQ(ids(rows), (QStringList{"XS2", "合  计"}));
  EXPECT_EQ(rows.field("DWMC").label, "客户");
}

TEST_F(RecordsTest, PriceAnalysisListsReceiptsByPriceInTheUsersWarehouses) {
  RunPriceAnalysis(rows, kChips, {2024, 3, 1}, {2024, 3, 6});
  EXPECT_EQ(ids(rows), (QStringList{"RK3", "RK2", "RK1"}));  // no returns; equal prices by date
  LogInAs("002", "李四", "lisi");
  Pub_QX_CK = "'01'";
  RunPriceAnalysis(rows, kChips, {2024, 3, 1}, {2024, 3, 6});
  EXPECT_EQ(ids(rows), QStringList{"RK1"});
}

}  // namespace
