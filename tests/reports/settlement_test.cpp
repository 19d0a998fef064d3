// The settlement reports on the demonstration set: money received and paid by grouping,
// by payment method and per document (two methods on one sale, lines summing to zero,
// unaudited receipts, write-offs); the partner ledger's opening, running, period and
// closing rows and its closing balance against the stored one after a real posting; the
// balance list's paging, totals, rights and debt types; the open and unsettled documents.
#include <QCoreApplication>
#include <QFileInfo>

#include "core/db/SqlDialect.h"
#include "core/print/Report.h"
#include "core/print/ReportData.h"
#include "master/PagedQuery.h"
#include "reports/PartnerAccounts.h"
#include "reports/ReportForm.h"
#include "reports/SettlementReports.h"
#include "stock/SettlementDocument.h"
#include "tests/reports/ReportsFixture.h"

using namespace jxc;

namespace {

// kShop and kWalkIn are partner codes in BM_WLDW with no balance of their own in these tests, so
// the balance list shows both under 互不欠款.
const QString kShop = QStringLiteral("30002");
const QString kWalkIn = QStringLiteral("30001");

struct Pay {
  QString method;  // BM of BM_JSFS
  double amount;
};

// Base of the settlement tests. doc() writes headers and payment lines straight into the tables
// and runs no posting code, so the balances in BM_WLDW stay as they are unless a test sets them or
// posts for real.
class SettlementReportsTest : public test::ReportsTest {
 protected:
  // A partner document (or, for SKD/FKD, a receipt or payment: Yjs is ZJE, Xjs TJE) with
  // its payment lines.
  void doc(const QString& kind, const QString& id, const QString& rq, const QString& partner,
           double yjs, double xjs, const QList<Pay>& pays = {}, const QString& sh = "T",
           const QString& handler = "001", const QString& creator = "张三") {
    // A settling document keeps its money in ZJE and TJE and gets 0 in YJS, XJS, EJS and WJS. The
    // other kinds get ZJE = YJS = yjs, TJE 0, EJS = XJS = xjs and WJS = yjs - xjs, so an XSD of
    // 120 with 20 paid is open with 100.
    const bool settle = kind == "SKD" || kind == "FKD";
    const double zje = yjs, tje = settle ? xjs : 0;
    // The kind is part of the table name, which cannot be a bound value. The values follow the
    // column list by position, with BZ as the literal '', so a new column needs its value at the
    // same place. ZY becomes kind plus id, for example XSDX1.
    db().exec("insert into " + kind +
                  "_ZB (ID,RQ,DWBM,DWMC,JBRBM,JBRMC,ZJE,TJE,YJS,XJS,EJS,WJS,SH,ZY,BZ,ZDR,SHR) "
                  "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,'',?,?)",
              {id, rq, partner, "单位" + partner, handler, handler == "001" ? "张三" : "李四", zje,
               tje, settle ? 0.0 : yjs, settle ? 0.0 : xjs, settle ? 0.0 : xjs,
               settle ? 0.0 : yjs - xjs, sh, kind + id, creator, creator});
    // The lines are numbered from 1 within the document, so two lines of the same method, as in
    // X2, remain two separate rows.
    int xh = 0;
    for (const Pay& p : pays)
      db().exec("insert into " + kind + "_JS (ID,XH,BM,MC,JSJE) values (?,?,?,?,?)",
                {id, ++xh, p.method, p.method == "1" ? "现金" : "银行卡", p.amount});
  }
  // The value of Field in the row whose Key field is Code ("" = the row without a code).
  QVariant cell(DataSet& ds, const QString& key, const QString& code, const QString& field) {
    // The scan returns the first match. In the ledger several rows have an empty ID, so its total
    // rows are looked up by their LX text instead.
    for (int r = 0; r < ds.recordCount(); ++r)
      if (ds.rowAt(r).asString(key) == code) return ds.rowAt(r).value(field);
    // The failure is recorded before the empty value goes back. Without it, a missing row would
    // satisfy every check that expects an empty cell.
    ADD_FAILURE() << "no row " << code.toStdString();
    return {};
  }
  // The values come in row order, so comparing the list checks the sorting and the number of rows
  // as well as the content.
  QStringList column(DataSet& ds, const QString& field) {
    QStringList out;
    for (int r = 0; r < ds.recordCount(); ++r) out << ds.rowAt(r).asString(field);
    return out;
  }

  // Both ends belong to the range. The end carries the last second of 31 March, so documents from
  // any hour of that day count, while X9 at midnight on 1 April is one second too late.
  const QString from = QStringLiteral("2024-03-01 00:00:00");
  const QString to = QStringLiteral("2024-03-31 23:59:59");
  QString error;
};

// ---- receipts and payments ----

class PaymentsTest : public SettlementReportsTest {
 protected:
  // The counted receipts are 30 + 20 from X1 and 50 from S2, together 100; the payments are 25
  // from R1 and 8 from T1, together 33. The totals in the tests below rest on these sums, so a new
  // document here changes several of them.
  void SetUp() override {
    SettlementReportsTest::SetUp();
    doc("XSD", "X1", "2024-03-02 15:00:00", kShop, 50, 50, {{"1", 30}, {"2", 20}});
    doc("XSD", "X2", "2024-03-03 09:00:00", kShop, 10, 0, {{"1", 10}, {"1", -10}});  // sums to 0
    doc("SKD", "S1", "2024-03-04 00:00:00", kShop, 40, 0, {{"1", 40}}, "F");         // not audited
    doc("SKD", "S2", "2024-03-05 00:00:00", kShop, 50, 5, {{"2", 50}});              // write-off 5
    // R1 is the one document with another handler and another creator, which lets the condition
    // tests single it out.
    doc("RKD", "R1", "2024-03-05 00:00:00", "10002", 25, 25, {{"1", 25}}, "T", "002", "李四");
    doc("XTD", "T1", "2024-03-06 11:00:00", kWalkIn, 8, 8, {{"1", 8}});
    doc("XSD", "X9", "2024-04-01 00:00:00", kShop, 7, 7, {{"1", 7}});  // after the range
  }
};

// Works through the summary by payment method: each line counts under its own method, so X1 is
// split into 30 and 20 and does not appear with its full 50 twice.
TEST_F(PaymentsTest, DetailCountsEachMethodOnceAndNeverAWriteOff) {
  DataSet ds;
  CreatePaymentSummaryResult(ds, true, {});
  ASSERT_TRUE(RunPaymentSummary(db(), ds, kPaymentMethodGroup, {}, from, to, &error))
      << error.toStdString();
  // The total row has no code and sorts first.
  EXPECT_EQ(column(ds, "BM"), (QStringList{"", "1", "2"}));
  EXPECT_EQ(cell(ds, "BM", "", "MC").toString(), "合  计");
  EXPECT_EQ(cell(ds, "BM", "1", "SK_XSD").toDouble(), 30);  // X2's lines sum to 0
  EXPECT_EQ(cell(ds, "BM", "2", "SK_XSD").toDouble(), 20);
  // S2 has ZJE 50 and TJE 5. Only ZJE is money that changed hands, and its payment line also says
  // 50.
  EXPECT_EQ(cell(ds, "BM", "2", "SK_SKD").toDouble(), 50);  // the received amount, not 55
  EXPECT_TRUE(cell(ds, "BM", "1", "SK_SKD").isNull());      // S1 is not audited
  EXPECT_EQ(cell(ds, "BM", "1", "FK_RKD").toDouble(), 25);
  // 25 from the purchase R1 plus 8 from the sales return T1.
  EXPECT_EQ(cell(ds, "BM", "1", "FK_HJ").toDouble(), 33);
  // SFKJE is received less paid: 30 - 33 for method 1. The total row gives 100 - 33 = 67 in the
  // same way.
  EXPECT_EQ(cell(ds, "BM", "1", "SFKJE").toDouble(), -3);
  EXPECT_EQ(cell(ds, "BM", "", "SK_HJ").toDouble(), 100);
  EXPECT_EQ(cell(ds, "BM", "", "SFKJE").toDouble(), 67);
  EXPECT_TRUE(cell(ds, "BM", "", "SK_THD").isNull());  // zero totals are empty
  // The creator's name as a condition.
  PaymentFilters f;
  // Only R1 was created by 李四 and it was paid with method 1, so the row of method 2 disappears
  // altogether while the total row stays.
  f.creator = "李四";
  ASSERT_TRUE(RunPaymentSummary(db(), ds, kPaymentMethodGroup, f, from, to, &error));
  EXPECT_EQ(column(ds, "BM"), (QStringList{"", "1"}));
  EXPECT_EQ(cell(ds, "BM", "1", "FK_HJ").toDouble(), 25);
}

TEST_F(PaymentsTest, SummaryGroupsAndTheGroupOfAZeroSumDocumentStays) {
  // The second text of each pair is SQL, a code expression and a name expression, which goes into
  // both the select list and the group by. The tests pick groupings by position: 0 is the day, 1
  // the month, 2 the handler.
  const QList<QPair<QString, QString>> groupings = PaymentGroupings(db().dialect());
  ASSERT_EQ(groupings.size(), 5);
  EXPECT_EQ(groupings[2].second, "Z.JBRBM,Z.JBRMC");
  DataSet ds;
  CreatePaymentSummaryResult(ds, false, "经办人");
  // In the summary form the code is hidden and the name column takes the heading of the chosen
  // grouping.
  EXPECT_FALSE(ds.field("BM").visible);
  EXPECT_EQ(ds.field("MC").label, "经办人");
  ASSERT_TRUE(RunPaymentSummary(db(), ds, groupings[2].second, {}, from, to, &error));
  EXPECT_EQ(column(ds, "BM"), (QStringList{"", "001", "002"}));
  EXPECT_EQ(cell(ds, "BM", "001", "MC").toString(), "张三");
  // X1's two lines, 30 and 20, fall into one group here; X2 adds 10 - 10 and changes nothing.
  EXPECT_EQ(cell(ds, "BM", "001", "SK_XSD").toDouble(), 50);  // both methods together
  EXPECT_EQ(cell(ds, "BM", "001", "FK_XTD").toDouble(), 8);
  // By day: X2's day is listed although its lines sum to nothing.
  ASSERT_TRUE(RunPaymentSummary(db(), ds, groupings[0].second, {}, from, to, &error));
  // 4 March is missing because its only document, S1, is not audited, and 1 April because it lies
  // after the range.
  EXPECT_EQ(column(ds, "BM"),
            (QStringList{"", "2024-03-02", "2024-03-03", "2024-03-05", "2024-03-06"}));
  // The row is there but its sum 10 - 10 is 0, and a zero shows as an empty cell.
  EXPECT_TRUE(cell(ds, "BM", "2024-03-03", "SK_HJ").isNull());
  ASSERT_TRUE(RunPaymentSummary(db(), ds, groupings[1].second, {}, from, to, &error));
  EXPECT_EQ(column(ds, "MC"), (QStringList{"合  计", "2024-03"}));
  // The other database kind's texts.
  const auto server = PaymentGroupings(SqlDialect::For(DbKind::SqlServer));
  // Only the text is built from the dialect object, so the SQL Server form can be checked without
  // a connection to such a server.
  EXPECT_EQ(server[1].second, "convert(char(7),Z.RQ,120),convert(char(7),Z.RQ,120)");
  // The condition is handed through unchanged, so any text will do here. The grouping must appear
  // word for word in both places, since a selected expression has to be grouped as well.
  EXPECT_EQ(PaymentSummarySql(PaymentLineKinds()[0], server[0].second, "where X"),
            "select convert(char(10),Z.RQ,120),convert(char(10),Z.RQ,120),sum(J.JSJE) from "
            "XSD_ZB Z,XSD_JS J where X group by convert(char(10),Z.RQ,120),convert(char(10),"
            "Z.RQ,120)");
  // A failing query leaves nothing behind.
  EXPECT_FALSE(RunPaymentSummary(db(), ds, "Z.NOSUCH,Z.NOSUCH", {}, from, to, &error));
  // The data set still held the month rows of the run before. They have to go, or old figures
  // would stand under a failed query.
  EXPECT_EQ(ds.recordCount(), 0);
  EXPECT_FALSE(error.isEmpty());
}

TEST_F(PaymentsTest, AnalysisListsDocumentsWithTheirSummedAmounts) {
  DataSet ds;
  CreatePaymentAnalysisResult(ds);
  const QDate today(2024, 3, 20);
  ASSERT_TRUE(RunPaymentAnalysis(db(), ds, "全部", {}, from, to, today, &error));
  // X2 is left out since its lines sum to 0, unlike its day in the summary, and S1 since it is not
  // audited. S2 and R1 share a date, and the receipt comes before the purchase. The last, empty ID
  // is the total row.
  EXPECT_EQ(column(ds, "ID"), (QStringList{"X1", "S2", "R1", "T1", ""}));
  ds.first();
  EXPECT_EQ(ds.asDateTime("RQ"), QDateTime(QDate(2024, 3, 2), QTime(0, 0)));  // date only
  EXPECT_EQ(ds.asDouble("ZJ"), 50);
  // ZJ holds money received and JS money paid; the side that does not apply to a document stays
  // empty instead of showing 0.
  EXPECT_TRUE(ds.isNull("JS"));
  EXPECT_EQ(ds.asString("LX"), "销售出库单");
  EXPECT_EQ(ds.asString("DWMC"), "单位30002");
  EXPECT_EQ(cell(ds, "ID", "R1", "JS").toDouble(), 25);
  ds.last();
  EXPECT_EQ(ds.asString("LX"), "合 计");
  // The total row carries SORT 99 and the date passed in as today, so the test does not depend on
  // the clock.
  EXPECT_EQ(ds.asInteger("SORT"), 99);
  EXPECT_EQ(ds.asDateTime("RQ").date(), today);
  EXPECT_EQ(ds.asDouble("ZJ"), 100);
  EXPECT_EQ(ds.asDouble("JS"), 33);
  // One kind and one method.
  PaymentFilters f;
  f.method = "1";
  ASSERT_TRUE(RunPaymentAnalysis(db(), ds, "销售出库单", f, from, to, today, &error));
  // With method 1 as the condition X1 counts with its cash line alone, 30 of its 50. X2 has only
  // cash lines, but they still sum to 0.
  EXPECT_EQ(column(ds, "ID"), (QStringList{"X1", ""}));
  EXPECT_EQ(cell(ds, "ID", "X1", "ZJ").toDouble(), 30);
  // The conditions are reset first, otherwise method 1 would stay in force beside the handler.
  f = PaymentFilters{};
  f.handler = "002";
  ASSERT_TRUE(RunPaymentAnalysis(db(), ds, "全部", f, from, to, today, &error));
  EXPECT_EQ(column(ds, "ID"), (QStringList{"R1", ""}));
  // Auditing the receipt adds its received amount.
  db().exec("update SKD_ZB set SH='T' where ID='S1'");
  ASSERT_TRUE(RunPaymentAnalysis(db(), ds, "收款单", {}, from, to, today, &error));
  EXPECT_EQ(cell(ds, "ID", "S1", "ZJ").toDouble(), 40);
}

TEST_F(PaymentsTest, ChoiceListsGetTheAllRowInMemoryOnly) {
  DataSet list;
  OpenChoiceList(db(), list, "select BM,MC from BM_YG where QY_FLAG='T' order by BM");
  // At least two rows means the added row and one real employee, so the checks do not run on a
  // list holding nothing else.
  ASSERT_GE(list.recordCount(), 2);
  list.first();
  // The all row has % as its code, the SQL pattern that matches any text.
  EXPECT_EQ(list.asString("BM"), "%");
  EXPECT_EQ(list.asString("MC"), "全部");
  // Shows that the row exists only in the data set and was not written to the table as an
  // employee.
  EXPECT_EQ(value("select count(*) from BM_YG where BM='%'"), 0);
}

// ---- the partner ledger ----

class PartnerLedgerTest : public SettlementReportsTest {
 protected:
  // Builds a fresh result and a fresh run record each time, so a test can run the ledger
  // repeatedly without values left from before. RunPartnerLedger also writes into r: the two date
  // texts and netBalance are read from it afterwards.
  bool run(const QString& partner, QDate fromDate = {2024, 3, 1}, QDate toDate = {2024, 3, 31}) {
    CreatePartnerLedgerResult(ds);
    r = PartnerLedgerRun();
    r.partner = partner;
    r.from = fromDate;
    r.to = toDate;
    r.today = QDate(2024, 4, 15);
    return RunPartnerLedger(db(), ds, r, &error);
  }
  DataSet ds;
  PartnerLedgerRun r;
};

// Follows one balance down the rows: 100 - 30 = 70 at the opening, 70 - 50 = 20 after the receipt,
// and 20 again at the closing.
TEST_F(PartnerLedgerTest, OpeningRunningPeriodAndClosingRows) {
  doc("XSD", "X1", "2024-02-10 10:00:00", kShop, 100, 30);  // before the range
  doc("SKD", "S1", "2024-03-05 00:00:00", kShop, 50, 0);
  doc("XSD", "X8", "2024-03-05 00:00:00", kShop, 5, 0, {}, "F");  // not audited
  doc("XSD", "X9", "2024-04-02 00:00:00", kShop, 9, 0);           // after the end
  ASSERT_TRUE(run(kShop)) << error.toStdString();
  // The lower bound is far before the requested 1 March, because the opening row needs the
  // documents from before the range, here X1 of February.
  EXPECT_EQ(r.DateFromText, "1899-01-01 00:00:00");
  EXPECT_EQ(r.DateToText, "2024-03-31 23:59:59");
  // X8 and X9 leave no row of their own, and the sums below show that they are not in the totals
  // either.
  EXPECT_EQ(column(ds, "LX"),
            (QStringList{"期初发生额及余额", "收款单", "本期发生额", "累计发生额及余额"}));
  ds.first();
  EXPECT_EQ(ds.asInteger("SORT"), 0);
  EXPECT_TRUE(ds.isNull("RQ"));
  EXPECT_EQ(ds.asDouble("YS_ZJ"), 100);
  EXPECT_EQ(ds.asDouble("YS_JS"), 30);
  EXPECT_EQ(ds.asDouble("YS_YE"), 70);
  EXPECT_TRUE(ds.isNull("YF_YE"));
  ds.next();
  EXPECT_EQ(ds.asDouble("YS_JS"), 50);
  EXPECT_EQ(ds.asDouble("YS_YE"), 20);
  EXPECT_TRUE(ds.isNull("YS_ZJ"));
  EXPECT_TRUE(ds.isNull("YF_YE"));  // the payable side is not touched
  EXPECT_TRUE(ds.isNull("BDWJS"));
  ds.next();
  // SORT 88 marks the period row. It sums only the movements inside the range, so it has no
  // balance.
  EXPECT_EQ(ds.asInteger("SORT"), 88);
  EXPECT_EQ(ds.asDouble("YS_JS"), 50);
  EXPECT_TRUE(ds.isNull("YS_YE"));
  ds.next();
  EXPECT_EQ(ds.asDouble("YS_ZJ"), 100);
  // The closing row covers opening and period together: 30 + 50 = 80.
  EXPECT_EQ(ds.asDouble("YS_JS"), 80);
  EXPECT_EQ(ds.asDouble("YS_YE"), 20);
  EXPECT_EQ(ds.asDateTime("RQ").date(), QDate(2024, 4, 15));
  EXPECT_EQ(r.netBalance, 20);
}

TEST_F(PartnerLedgerTest, OrderOnOneDateStartDateAndEverythingBefore) {
  // X1 carries the latest time of day but must come before S1 and F1. Sorting works on the date
  // and then on the kind, so the time must not decide.
  doc("XSD", "X1", "2024-03-01 15:00:00", kShop, 40, 0);  // shown under its date
  doc("RKD", "R1", "2024-03-01 00:00:00", kShop, 30, 0);
  doc("SKD", "S1", "2024-03-01 00:00:00", kShop, 40, 0);
  doc("FKD", "F1", "2024-03-01 00:00:00", kShop, 30, 0);
  ASSERT_TRUE(run(kShop));
  // Purchase receipt, sales out, receipt, payment: the kind order at one date.
  EXPECT_EQ(column(ds, "ID"), (QStringList{"", "R1", "X1", "S1", "F1", "", ""}));
  EXPECT_EQ(cell(ds, "ID", "X1", "RQ").toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
  // BDWJS is the document's own open amount: X1 was stored with WJS 40 - 0.
  EXPECT_EQ(cell(ds, "ID", "X1", "BDWJS").toDouble(), 40);
  EXPECT_TRUE(cell(ds, "ID", "S1", "YS_YE").isNull());  // a balance of exactly 0 is empty
  EXPECT_EQ(cell(ds, "ID", "F1", "YF_JS").toDouble(), 30);
  EXPECT_EQ(r.netBalance, 0);
  // All rows before the start: the three total rows only.
  ASSERT_TRUE(run(kShop, {2024, 3, 2}));
  // The later start moves all four documents into the opening. The opening, period and closing
  // rows remain even when the range holds no document.
  EXPECT_EQ(ds.recordCount(), 3);
  EXPECT_EQ(cell(ds, "LX", "期初发生额及余额", "YS_ZJ").toDouble(), 40);
  // No partner: every partner together.
  doc("XSD", "X2", "2024-03-03 00:00:00", kWalkIn, 12, 0);
  ASSERT_TRUE(run(QString()));
  // The shop's 40 - 40 cancels out, which leaves the 12 of the walk-in partner.
  EXPECT_EQ(cell(ds, "LX", "累计发生额及余额", "YS_YE").toDouble(), 12);
}

TEST_F(PartnerLedgerTest, ClosingBalanceEqualsTheStoredOneAfterAWriteOff) {
  doc("XSD", "X1", "2024-03-02 00:00:00", kShop, 100, 0);
  // doc() does not touch the stored balance, so it is set by hand. Without this the posting would
  // start from the wrong figure and the comparison at the end would mean nothing.
  db().exec("update BM_WLDW set YINSYE=100 where BM=?", {kShop});  // as the audit left it
  // A receipt settling all 100: 90 received and 10 written off, posted for real.
  doc("SKD", "S1", "2024-03-03 00:00:00", kShop, 90, 10, {{"1", 90}}, "F");
  db().exec(
      "insert into SKD_MX (ID,XH,DJLX,DJID,YJS,EJS,WJS,XJS) values ('S1',1,'XSD','X1',100,0,100,"
      "100)");
  // S1 is stored as unaudited and left to the real posting. The ledger lists audited documents
  // only, so finding S1 there below also shows that the posting marked it.
  ASSERT_TRUE(PostSettlement(db(), SettlementSpec::Receipt(), "S1", 1, "张三", false).ok);
  const double stored = value("select YINSYE from BM_WLDW where BM=?", {kShop});
  // 100 - 90 - 10 = 0. The value is asserted first, so that the later comparison is not between
  // two equally wrong figures.
  ASSERT_EQ(stored, 0);
  ASSERT_TRUE(run(kShop));
  EXPECT_EQ(cell(ds, "ID", "S1", "YS_JS").toDouble(), 100);  // received and written off
  EXPECT_TRUE(cell(ds, "LX", "累计发生额及余额", "YS_YE").isNull());
  EXPECT_EQ(r.netBalance, stored);
}

// ---- the balance list ----

class BalanceListTest : public SettlementReportsTest {
 protected:
  void SetUp() override {
    SettlementReportsTest::SetUp();
    // Makes the customers 40001 to 40045, each owed its own number, so any page's total can be
    // worked out: all 45 give 45 * 46 / 2 = 1035.
    for (int i = 1; i <= 45; ++i)
      db().exec(
          "insert into BM_WLDW (BM,MC,DWLX,JP,YINSYE,YINFYE,QY_FLAG) values (?,?,3,?,?,0,'T')",
          {QString("4%1").arg(i, 4, 10, QChar('0')), QString("客户%1").arg(i),
           QString("KH%1").arg(i), double(i)});
    db().exec("update BM_WLDW set YINFYE=10 where BM='10002'");
    db().exec("update BM_WLDW set YINSYE=7 where BM='20001'");
  }
};

TEST_F(BalanceListTest, PagesOfTwentyWithTotalsOverAllOrThePage) {
  PartnerBalanceList list(&db());
  list.pages.pageSize = 20;
  list.filter.debtType = 2;  // 对方欠我
  list.filter.unitType = 3;
  // The argument chooses the totals: false sums the rows of the page, true everything the filter
  // matches. 45 rows at 20 a page make 3 pages.
  list.run(false);
  EXPECT_EQ(PageLabelText(list.pages.page, list.pages.pageCount, list.pages.recordCount),
            "第1页 共3页 记录总数：45");
  EXPECT_EQ(list.SQL_ZB.recordCount(), 20);
  EXPECT_EQ(list.totalYS, 210);            // 1 + ... + 20, the page's own
  // pageCount was filled in by the run before, so the last page can be asked for only after a
  // first run.
  list.pages.page = list.pages.pageCount;  // 尾页
  list.run(true);
  EXPECT_EQ(list.SQL_ZB.recordCount(), 5);
  // The page itself, 41 to 45, sums to 215; 1035 shows that the total reaches beyond it.
  EXPECT_EQ(list.totalYS, 1035);  // all 45
  EXPECT_EQ(list.SQL_ZB.fieldNames(),
            (QStringList{"BM", "MC", "DZ", "DH", "SJ", "YINSYE", "YINFYE", "DWLX"}));
  EXPECT_FALSE(list.SQL_ZB.field("DWLX").visible);
  // A filter change: page 1 with its own totals.
  list.filter.filterItem = "全部";
  list.filter.filterText = "客户1";
  // The page number is still 3 from the step above, while 11 rows fill just one page, so it is set
  // back before the run.
  list.pages.page = 1;
  list.run(false);
  EXPECT_EQ(list.pages.recordCount, 11);  // 客户1, 客户10 .. 客户19
  EXPECT_EQ(list.totalYS, 1 + 145);
}

// Debt type 1 lists partners we owe, 2 those who owe us and 3 those with neither. A missing right
// removes that kind from every type: 10001 and 10002 need the suppliers right, 20001 the members
// right.
TEST_F(BalanceListTest, RightsAndDebtTypes) {
  struct Case {
    int unit, debt;
    bool suppliers, members;
    QStringList codes;
  };
  const QList<Case> cases{
      {0, 1, true, true, {"10002"}},  // 我欠对方
      {0, 2, false, false, {}},       // members out: 20001 is not listed
      {0, 2, true, true, {"20001"}},
      {0, 3, true, true, {"10001", "30001", "30002"}},  // 互不欠款
      {0, 3, false, false, {"30001", "30002"}},
  };
  // Without balances the generated customers drop out of types 1 and 2, but now all match type 3,
  // so they are taken out of the lists by their leading 4 before comparing.
  db().exec("update BM_WLDW set YINSYE=0 where BM like '4%'");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.debt);
    PartnerBalanceList list(&db());
    list.filter.unitType = c.unit;
    list.filter.debtType = c.debt;
    list.filter.seeSuppliers = c.suppliers;
    list.filter.seeMembers = c.members;
    list.run(true);
    QStringList codes = column(list.SQL_ZB, "BM");
    codes.removeIf([](const QString& s) { return s.startsWith('4'); });
    EXPECT_EQ(codes, c.codes);
  }
  // Without either right "全部" leaves both kinds out, in the totals too.
  PartnerBalanceList list(&db());
  list.filter.seeSuppliers = list.filter.seeMembers = false;
  list.run(true);
  // 10002 has a payable of 10 and 20001 a receivable of 7. Zero in both totals shows that hidden
  // partners cannot be noticed through the sums.
  EXPECT_EQ(list.totalYF, 0);
  EXPECT_EQ(list.totalYS, 0);
  QStringList codes = column(list.SQL_ZB, "BM");
  codes.removeIf([](const QString& s) { return s.startsWith('4'); });
  EXPECT_EQ(codes, (QStringList{"30001", "30002"}));
  for (int i = 0; i < list.SQL_ZB.recordCount(); ++i)
    EXPECT_EQ(list.SQL_ZB.rowAt(i).value("DWLX").toInt(), 3);
}

// ---- open and unsettled documents ----

TEST_F(SettlementReportsTest, OpenDocumentsOfOneSide) {
  doc("THD", "T1", "2024-03-02 00:00:00", kShop, 30, 0);
  doc("XSD", "X1", "2024-03-01 00:00:00", kShop, 120, 20);
  doc("XSD", "X2", "2024-03-01 00:00:00", kShop, 50, 50);          // settled
  doc("XSD", "X3", "2024-03-01 00:00:00", kShop, 60, 0, {}, "F");  // not audited
  doc("RKD", "R1", "2024-03-01 00:00:00", kShop, 70, 0);           // the other side
  DataSet ds;
  CreatePartnerDocumentsResult(ds, false);
  ASSERT_TRUE(FillOpenDocuments(db(), ds, true, kShop, &error));
  // The rows go by kind, sales before purchase returns, although T1 was stored first. The open
  // amounts are 120 - 20 = 100 and 30, so the total is 130.
  EXPECT_EQ(column(ds, "LX"), (QStringList{"合  计", "销售出库单", "采购退货单"}));
  EXPECT_EQ(cell(ds, "LX", "合  计", "WJS").toDouble(), 130);
  EXPECT_EQ(cell(ds, "ID", "X1", "EJS").toDouble(), 20);
  ASSERT_TRUE(FillOpenDocuments(db(), ds, true, kWalkIn, &error));
  // A partner without open documents still gets the total row, and here its 0 is a real value,
  // unlike the empty zeros of the payment summary.
  EXPECT_EQ(ds.recordCount(), 1);
  EXPECT_EQ(ds.asDouble("WJS"), 0);
  EXPECT_FALSE(ds.isNull("WJS"));
  ASSERT_TRUE(FillOpenDocuments(db(), ds, false, kShop, &error));
  EXPECT_EQ(column(ds, "ID"), (QStringList{"", "R1"}));
}

TEST_F(SettlementReportsTest, UnsettledDocumentsUpToTheCutOff) {
  doc("XSD", "X1", "2024-03-10 18:00:00", kShop, 100, 0);    // on the cut-off day
  doc("XSD", "X2", "2024-03-11 08:00:00", kShop, 100, 0);    // the next day
  doc("XSD", "X3", "2024-02-01 00:00:00", kWalkIn, 20, 40);  // over-settled: WJS -20
  doc("THD", "T1", "2024-03-01 00:00:00", kShop, 5, 0, {}, "F");
  DataSet ds;
  CreatePartnerDocumentsResult(ds, true);
  const QDate cutOff(2024, 3, 10);
  ASSERT_TRUE(FillUnsettledDocuments(db(), ds, true, QString(), cutOff, &error))
      << error.toStdString();
  // The cut-off day counts in full, so X1 at 18:00 is in. X3 is listed with -20: a document is
  // unsettled when its open amount is not zero, not only when it is positive. The total is 100 -
  // 20 = 80.
  EXPECT_EQ(column(ds, "ID"), (QStringList{"", "X3", "X1"}));
  EXPECT_EQ(cell(ds, "ID", "", "WJS").toDouble(), 80);
  EXPECT_EQ(cell(ds, "ID", "X1", "DWMC").toString(), "单位30002");
  EXPECT_EQ(cell(ds, "ID", "X1", "ZY").toString(), "XSDX1");
  ASSERT_TRUE(FillUnsettledDocuments(db(), ds, true, kShop, cutOff, &error));
  EXPECT_EQ(column(ds, "ID"), (QStringList{"", "X1"}));
  ASSERT_TRUE(FillUnsettledDocuments(db(), ds, false, QString(), cutOff, &error));
  EXPECT_EQ(ds.recordCount(), 1);
  EXPECT_EQ(ds.asString("LX"), "合  计");
  EXPECT_EQ(ds.asDouble("WJS"), 0);
}

// Runs the report files against real results. It uses the payment fixture so that both the summary
// and the ledger have rows to print.
TEST_F(PaymentsTest, ShippedTemplatesLoadAndPrintTheirResults) {
  DataSet summary, ledger;
  CreatePaymentSummaryResult(summary, true, {});
  ASSERT_TRUE(RunPaymentSummary(db(), summary, kPaymentMethodGroup, {}, from, to, &error));
  CreatePartnerLedgerResult(ledger);
  PartnerLedgerRun run;
  run.partner = kShop;
  run.from = {2024, 3, 1};
  run.to = {2024, 3, 31};
  run.today = {2024, 4, 1};
  ASSERT_TRUE(RunPartnerLedger(db(), ledger, run, &error));
  const QString bin = QCoreApplication::applicationDirPath();
  for (const QString code : {"JS101", "JS102", "JS103", "JS106", "JS107"}) {
    SCOPED_TRACE(code.toStdString());
    const QueryResult row =
        db().query("select FullName,FileName from GG_BB where ShortName=?", {code});
    // Exactly one row is required before rows[0] is read below, so a missing entry ends the test
    // instead of reading past an empty list.
    ASSERT_EQ(row.rows.size(), 1);
    const QString file =
        bin + "/PrintFormatBB/" + row.rows[0][0].toString() + "/" + row.rows[0][1].toString();
    ASSERT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    Report rep;
    ASSERT_TRUE(rep.loadFromFile(file));
    rep.addDataSource(DataSetReportSource("frDBDataSet1", code == "JS106" ? ledger : summary));
    // Each variable resolves to its own name, so no template variable is left without a value.
    rep.setVariableResolver([](const QString& n) -> QVariant { return n; });
    EXPECT_GE(rep.prepare(), 1);
  }
}

TEST(PartnerLookup, TypedTextIsBound) {
  EXPECT_EQ(PartnerLookupSql(false), "select * from BM_WLDW where BM=?\nor JP like ?");
  // The first value is the text as typed, for the exact code; the others are contains patterns.
  // The quote is kept undoubled because it never enters the SQL. The short SQL above has two
  // placeholders while this form has four values, so both must be built with the same flag.
  EXPECT_EQ(PartnerLookupArgs("a'b", true), (QVariantList{"a'b", "%a'b%", "%a'b%", "%a'b%"}));
}

}  // namespace
