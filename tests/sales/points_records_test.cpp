// Consumption records of a customer: audited sales and returns in one list, returns
// negated, the totals row first, unsettled rows red, lines of the current row.
#include "sales/ConsumptionRecords.h"
#include "tests/sales/SalesFixture.h"

namespace jxc::test {
namespace {

class RecordsTest : public SalesTest {
 protected:
  // Inserts one document header, always with ZSL 1 and BCJF 0. WJS is derived as yjs - ejs, so 50
  // and 0 store 50 unsettled. The table name goes into the SQL text because a placeholder cannot
  // stand for an identifier.
  void doc(const char* table, const QString& id, const char* rq, double yjs, double ejs,
           const char* sh = "T", const char* customer = "29001") {
    db().exec(QStringLiteral("insert into %1 (ID,RQ,DWBM,SH,ZSL,YJS,EJS,WJS,BCJF) "
                             "values (?,?,?,?,1,?,?,?,0)")
                  .arg(table),
              {id, rq, customer, sh, yjs, ejs, yjs - ejs});
  }
  // Returns the field of each row in row order, so one comparison checks both the contents and the
  // sorting.
  QStringList column(const DataSet& ds, const char* field) {
    QStringList out;
    for (int r = 0; r < ds.recordCount(); ++r)
      out << ds.valueAt(r, ds.fieldIndex(field)).toString();
    return out;
  }
};

TEST_F(RecordsTest, SalesAndReturnsWithTotalsFirstAndRedUnsettledRows) {
  doc("XSD_ZB", "S2", "2024-03-02 00:00:00", 50, 0);
  doc("XSD_ZB", "S1", "2024-03-01 00:00:00", 100, 100);
  doc("XTD_ZB", "R1", "2020-01-01 00:00:00", 30, 0);       // long ago: still listed
  doc("XSD_ZB", "S3", "2024-03-03 00:00:00", 70, 0, "F");  // unaudited: never shown
  doc("XSD_ZB", "S4", "2024-03-03 00:00:00", 70, 0, "T", "29002");
  db().exec("insert into XSD_MX (ID,XH,SPBM,SL,JE) values ('S1',1,'01010001',2,11)");
  ConsumptionRecords r;
  r.build("29001");
  // S2 was inserted before S1, so the expected order follows RQ and not insertion.
  EXPECT_EQ(column(r.list, "ID"), (QStringList{"", "R1", "S1", "S2"}));
  EXPECT_EQ(column(r.list, "LX"),
            (QStringList{"合  计", "销售退货单", "销售出库单", "销售出库单"}));
  r.list.first();
  // The return counts negative: 50 + 100 - 30 = 120, and for WJS 50 + 0 - 30 = 20.
  EXPECT_DOUBLE_EQ(r.list.asDouble("YJS"), 120);
  EXPECT_DOUBLE_EQ(r.list.asDouble("WJS"), 20);
  QList<bool> red;
  for (int i = 0; i < r.list.recordCount(); ++i)
    red << ConsumptionRecords::IsUnsettled(r.list.rowAt(i));
  // The totals row is not red although its WJS is 20.
  EXPECT_EQ(red, (QList<bool>{false, true, false, true}));
  EXPECT_TRUE(r.lines.isEmpty());
  // Record numbers start at 1, so 3 is S1, the document that has a line in XSD_MX.
  r.list.setRecNo(3);
  r.showLines();
  EXPECT_EQ(r.lines.recordCount(), 1);
}

TEST_F(RecordsTest, CustomerWithoutDocumentsShowsZeroTotals) {
  doc("XSD_ZB", "S3", "2024-03-03 00:00:00", 70, 0, "F");
  ConsumptionRecords r;
  r.build("29001");
  ASSERT_EQ(r.list.recordCount(), 1);
  EXPECT_EQ(r.list.asString("LX"), "合  计");
  EXPECT_DOUBLE_EQ(r.list.asDouble("YJS"), 0);
}

}  // namespace
}  // namespace jxc::test
