// The handover and detail lists on the demonstration account set, for the operator 张三.
#include "core/app/DMForm.h"
#include "core/text/DateText.h"
#include "sales/ShiftHandover.h"
#include "sales/ShiftLists.h"
#include "tests/sales/ShiftFixture.h"

using namespace jxc;
using namespace jxc::test;

namespace {

// Checks the lists of counter documents, goods and handovers by the rows their queries return. The
// helpers reduce each result to IDs or short text, so a test compares whole lists including their
// order. The scope NotHandedOver depends on the stamp a confirmed ShiftHandover leaves, and Today
// on the document's date. Operator and rights are globals that the lists read when they are built,
// so a test has to set them before the call.
class ShiftListsTest : public ShiftTest {
 protected:
  // The scope Today needs a date of the day the test runs, which no fixed text can give.
  QString now() const { return DateTimeToText(QDateTime::currentDateTime()); }
  QStringList ids(const ListQuery& q) {
    QStringList out;
    // Takes the first column, so a query passed in here has to select ID first; documents looks
    // the column up by name instead.
    for (const QVariantList& r : db().query(q.sql, q.args).rows) out << r[0].toString();
    return out;
  }
  QStringList documents(bool returns, ShiftScope scope, bool unsettled = false) {
    const ListQuery q = CounterDocumentsQuery(returns, unsettled, scope, db().dialect());
    QStringList out;
    const QueryResult r = db().query(q.sql, q.args);
    for (const QVariantList& row : r.rows) out << row[r.columnIndex("ID")].toString();
    return out;
  }
  // The goods rows as "SPBM SXSL SXJE XSMLL" (empty values left empty).
  QStringList goods(GoodsDetailList& g) {
    QStringList out;
    for (int i = 0; i < g.table.recordCount(); ++i) {
      const DataRow r = g.table.rowAt(i);
      // The total row has no SPBM, so its name 合  计 takes the first place. The fifth part is the
      // stock, KCSL.
      out << QStringLiteral("%1|%2|%3|%4|%5")
                 .arg(r.asString("SPBM").isEmpty() ? r.asString("SPMC") : r.asString("SPBM"),
                      r.asString("SXSL"), r.asString("SXJE"), r.asString("XSMLL"),
                      r.asString("KCSL"));
    }
    return out;
  }
};

TEST_F(ShiftListsTest, AfterAHandoverTheShiftIsEmptyButTodayIsNot) {
  putDoc("XSD", "S1", "张三", {10, 10, 0, 0, 0}, {{"1", 10}}, {{kM, 2, 10, 6.4, 3.6}}, {}, now());
  putDoc("XSD", "S2", "张三", {8, 0, 8, 0, 0}, {{"1", 0}}, {{kM, 1, 8, 3.2, 4.8}}, {}, now());
  // Old but never handed over, so it belongs to the open shift and not to Today.
  putDoc("XSD", "Y1", "张三", {4, 4, 0, 0, 0}, {}, {}, {}, "2020-01-01 09:00:00");
  putDoc("XTD", "R1", "张三", {5, 5, 0, 0, 0}, {{"1", 5}}, {{kM, 1, 5, 3.2, 1.8}}, {}, now());
  putDoc("XSD", "O1", "李四", {7, 7, 0, 0, 0}, {}, {}, {}, now());
  EXPECT_EQ(documents(false, ShiftScope::NotHandedOver), (QStringList{"Y1", "S1", "S2"}));
  // S2 is the only sale with an open amount: 8 in all, 0 paid, 8 left.
  EXPECT_EQ(documents(false, ShiftScope::NotHandedOver, true), QStringList{"S2"});
  EXPECT_EQ(documents(true, ShiftScope::NotHandedOver), QStringList{"R1"});

  ShiftHandover h(QStringLiteral("后台"));
  h.open();
  h.chooseTaker("002");
  ASSERT_TRUE(h.checkTaker("456") && h.confirm());
  EXPECT_TRUE(documents(false, ShiftScope::NotHandedOver).isEmpty());
  EXPECT_TRUE(documents(true, ShiftScope::NotHandedOver).isEmpty());
  EXPECT_EQ(documents(false, ShiftScope::Today), (QStringList{"S1", "S2"}));
  EXPECT_EQ(documents(true, ShiftScope::Today), QStringList{"R1"});

  GoodsDetailList g;
  g.build(ShiftScope::NotHandedOver, "%");
  // With no goods the list still has its total row, and the figures in it are empty rather than 0.
  EXPECT_EQ(goods(g), QStringList{"合  计||||"});
  g.build(ShiftScope::Today, "%");
  // 2 + 1 sold less 1 returned gives 2, and 10 + 8 - 5 gives 13. The margin is 3.6 + 4.8 - 1.8 =
  // 6.6, and 6.6 of 13 is 50.77 percent.
  EXPECT_EQ(goods(g), (QStringList{"01010001|2|13|50.77|", "合  计|2|13|50.77|"}));
}

TEST_F(ShiftListsTest, GoodsNetFiguresMarginRateTotalsAndStock) {
  db().exec(
      "insert into BM_SP (BM,MC,LB,JLDW,CB_FLAG,QY_FLAG) values "
      "('02010002','牙刷','0201','支','M','T')");
  // kM: sold 3 for 3 with a margin of 1 (33.33); kA: sold 2 for 10 margin 6, returned 2
  // for 10 (net 0: empty, no rate); the shampoo only returned (negative, no rate); the
  // toothbrush sold at a loss.
  putDoc("XSD", "S1", "张三", {23, 23, 0, 0, 0}, {},
         {{kM, 3, 3, 2, 1}, {kA, 2, 10, 4, 6}, {"02010002", 1, 10, 12, -2}});
  putDoc("XTD", "R1", "张三", {14, 14, 0, 0, 0}, {}, {{kA, 2, 10, 4, 6}, {"02010001", 1, 4, 3, 1}});
  putStock(kM, "", 12, 38.4);
  putStock(kM, "", 5, 16, "02");  // another store's stock is not shown
  putStock("02010001", "", 4, 12);
  // Makes the stock column visible; once the right is cleared at the end, create hides it again.
  Pub_QX_QT = QStringLiteral("'POS_SEE_KCSL'");
  GoodsDetailList g;
  g.build(ShiftScope::NotHandedOver, "%");
  // The total adds the net figures: 3 + 0 + 1 - 1 = 3 pieces and 3 + 0 + 10 - 4 = 9 in money.
  EXPECT_EQ(goods(g), (QStringList{"01010001|3|3|33.33|12", "01020002||||", "02010002|1|10|-20|",
                                   "02010001|-1|-4||4",
                                   // a margin of -2 on 9 over the whole list
                                   "合  计|3|9|-22.22|"}));
  EXPECT_TRUE(g.table.field("KCSL").visible);
  const DataRow total = g.table.rowAt(g.table.recordCount() - 1);
  EXPECT_EQ(total.asDouble("XSSL"), 6);
  EXPECT_EQ(total.asDouble("THJE"), 14);
  // Sales bring 1 + 6 - 2 = 5 and the returns take back 6 + 1 = 7, which leaves -2.
  EXPECT_EQ(total.asDouble("XSML"), -2);

  g.build(ShiftScope::NotHandedOver, "02");
  // Only the codes beginning with 02 remain. The pieces cancel out and show as empty, while the
  // money is 10 - 4 = 6 and the margin -2 - 1 = -3, a rate of -50.
  EXPECT_EQ(goods(g), (QStringList{"02010002|1|10|-20|", "02010001|-1|-4||4", "合  计||6|-50|"}));
  Pub_QX_QT.clear();
  g.create();
  EXPECT_FALSE(g.table.field("KCSL").visible);
}

// The rate is margin by net in percent, rounded to two places: 2 of 3 gives 66.67. A net of zero
// or below gives no rate at all.
TEST_F(ShiftListsTest, MarginRateTable) {
  const struct {
    double margin, net;
    // An empty QVariant stands for no rate. Its text is empty, so one comparison by text serves
    // both kinds of case.
    QVariant rate;
  } cases[] = {{1, 3, 33.33},   {2, 3, 66.67}, {-2, 10, -20},
               {-1, 9, -11.11}, {1, 0, {}},    {1, -3, {}}};
  for (const auto& c : cases)
    EXPECT_EQ(GoodsDetailList::MarginRate(c.margin, c.net).toString(), c.rate.toString())
        << c.margin << "/" << c.net;
}

TEST_F(ShiftListsTest, HandoverRecordsByPeriodAndStoreSubtree) {
  // A store below 01, so a query for 01 has to find its handovers too.
  db().exec("insert into BM_CK (BM,MC,FL,CC,QY_FLAG) values ('0101','一柜','01',1,'T')");
  auto put = [this](const char* id, const char* rq, const char* store) {
    db().exec("insert into JBD_ZB (ID,RQ,SH,CKBM,JBR) values (?,?,'T',?,'张三')", {id, rq, store});
  };
  put("J1", "2024-03-06 00:00:00", "01");
  put("J2", "2024-03-06 00:00:00", "0101");
  put("J3", "2024-03-06 00:00:00", "02");
  put("J4", "2024-03-07 00:00:00", "01");
  put("J0", "2024-03-05 00:00:00", "01");
  const QDate d(2024, 3, 6);
  EXPECT_EQ(ids(HandoverRecordsQuery(d, d, "01")), (QStringList{"J1", "J2"}));
  // Both ends of the period count: J4 of the last day is in, and J0 of the day before the first is
  // out.
  EXPECT_EQ(ids(HandoverRecordsQuery(d, d.addDays(1), "01")), (QStringList{"J1", "J2", "J4"}));
  EXPECT_EQ(ids(HandoverRecordsQuery(d, d, "0101")), QStringList{"J2"});
  // "%": the user's stores only; every store for admin.
  Pub_QX_CK = QStringLiteral("'01','02'");
  // The rights text works by exact code: 01 in it does not bring in 0101, so J2 is missing here
  // although the store filter 01 finds it.
  EXPECT_EQ(ids(HandoverRecordsQuery(d, d, "%")), (QStringList{"J1", "J3"}));
  LogInAs("000", QStringLiteral("管理员"), "admin");
  EXPECT_EQ(ids(HandoverRecordsQuery(d, d, "%")), (QStringList{"J1", "J2", "J3"}));
}

}  // namespace
