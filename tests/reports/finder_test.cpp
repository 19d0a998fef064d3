// The document finder and the purchase and sales journals on the demonstration set: the
// layouts by kind, the conditions a kind has boxes for, goods on lines or on the header,
// the audit state, bound codes, hidden cost columns, footer totals by one aggregate, the
// journals' negated returns, their date ranges, settlement boxes and the document-number
// condition over both halves, and the shipped journal templates.
#include <QCoreApplication>
#include <QFileInfo>

#include "core/app/DMForm.h"
#include "core/base/LoginState.h"
#include "core/db/DataSet.h"
#include "core/db/DbError.h"
#include "core/print/Report.h"
#include "core/print/ReportData.h"
#include "reports/DocumentFinder.h"
#include "reports/Journals.h"
#include "reports/ReportForm.h"
#include "reports/ReportRunner.h"
#include "reports/ResultTotalsReader.h"
#include "tests/reports/ReportsFixture.h"

using namespace jxc;

namespace {

const QString kChips = QStringLiteral("01010001");

class FinderTest : public test::ReportsTest {
 protected:
  QStringList ids(const QString& table, FinderCriteria c) {
    c.table = table;
    if (!c.from.isValid()) c.from = {2024, 3, 1};
    if (!c.to.isValid()) c.to = {2024, 3, 31};
    const SqlStatement st = FinderSearch(c, FinderLayoutFor(table));
    DataSet ds(&db());
    ds.open(st.sql, st.args);
    QStringList out;
    for (int i = 0; i < ds.recordCount(); ++i) out << ds.rowAt(i).asString("ID");
    return out;
  }
  QString otherGoods() {
    return db().scalar("select BM from BM_SP where BM<>? order by BM", {kChips}).toString();
  }
};

TEST_F(FinderTest, LayoutsFollowTheKindAndAnyOtherTableGetsItsOwnColumns) {
  struct Case {
    const char* table;
    bool warehouse, partner, state;
  } cases[] = {{"RKD_ZB", true, true, true},  {"XSD_ZB", true, true, true},
               {"BSD_ZB", true, false, true}, {"CLD_ZB", true, false, true},
               {"SKD_ZB", false, true, true}, {"CZD_ZB", false, true, true},
               {"DFD_ZB", false, true, true}, {"JBD_ZB", true, false, false}};
  for (const Case& c : cases) {
    const FinderLayout l = FinderLayoutFor(QString::fromLatin1(c.table));
    EXPECT_TRUE(l.known) << c.table;
    EXPECT_EQ(l.hasWarehouse(), c.warehouse) << c.table;
    EXPECT_EQ(l.hasPartner(), c.partner) << c.table;
    EXPECT_EQ(l.has("SHMC"), c.state) << c.table;
  }
  EXPECT_EQ(FinderLayoutFor("SKD_ZB").columns.value(4).title, "实收金额");
  EXPECT_EQ(FinderLayoutFor("FKD_ZB").columns.value(4).title, "实付金额");
  EXPECT_TRUE(FinderLayoutFor("XSD_ZB").dateWithTime());
  EXPECT_EQ(FinderLayoutFor("JBD_ZB").footerSums(), "XJ1,XJ2,XJ3,YYJE");
  // A table without a layout shows its own columns, not the previous kind's.
  const FinderLayout plain = FinderLayoutFor("bm_ck");
  EXPECT_FALSE(plain.known);
  EXPECT_EQ(plain.table, "BM_CK");
  EXPECT_TRUE(plain.has("MC"));
  EXPECT_FALSE(plain.has("SHMC"));
  EXPECT_THROW(FinderLayoutFor("NO_SUCH_ZB"), DbError);
  EXPECT_THROW(FinderLayoutFor("XSD_ZB;drop table BM_SP"), DbError);
}

TEST_F(FinderTest, ConditionsApplyWhereTheKindHasThemAndCodesAreBound) {
  const QString other = otherGoods();
  addDoc("RKD", "RK1", "2024-03-01 09:00:00", "01", {{other, "", 1, 1, 1}, {kChips, "", 5, 4, 20}});
  addDoc("RKD", "RK2", "2024-03-02 09:00:00", "0101", {{other, "", 1, 1, 1}});
  addDoc("RKD", "RK3", "2024-03-31 23:30:00", "02", {{other, "", 1, 1, 1}}, "F");
  addDoc("RKD", "RK4", "2024-04-01 00:00:00", "01", {{kChips, "", 1, 1, 1}});
  db().exec("update RKD_ZB set DWBM='G1' where ID='RK2'");
  db().exec("update RKD_ZB set SH='' where ID='RK1'");
  db().exec(
      "insert into CLD_ZB (ID,RQ,CKBM,CKMC,SPBM,SPMC,SL,SH) values "
      "('CL1','2024-03-05 10:00:00','01','仓01',?,'箱',1,'T'),"
      "('CL2','2024-03-05 11:00:00','01','仓01',?,'箱',1,'T')",
      {kChips, other});
  db().exec("insert into CLD_MX (ID,XH,SPBM,SL) values ('CL2',1,?,6)", {kChips});
  db().exec(
      "insert into SKD_ZB (ID,RQ,DWBM,DWMC,ZJE,SH) values "
      "('SK1','2024-03-03 08:00:00','G1','单位',5,'T')");

  EXPECT_EQ(ids("RKD_ZB", {}), (QStringList{"RK1", "RK2", "RK3"}));  // whole days
  FinderCriteria c;
  c.warehouse = "01";  // the warehouse and its sub-warehouses
  EXPECT_EQ(ids("RKD_ZB", c), (QStringList{"RK1", "RK2"}));
  c = {};
  c.goods = kChips;  // any line
  EXPECT_EQ(ids("RKD_ZB", c), QStringList{"RK1"});
  EXPECT_EQ(ids("CLD_ZB", c), QStringList{"CL1"});  // the header's goods, not the lines
  c.goods = "x' or '1'='1";
  EXPECT_TRUE(ids("RKD_ZB", c).isEmpty());
  c = {};
  c.partner = "G1";
  EXPECT_EQ(ids("RKD_ZB", c), QStringList{"RK2"});
  // Receipts have neither warehouse nor goods boxes: both are ignored there.
  c.warehouse = "01";
  c.goods = kChips;
  EXPECT_EQ(ids("SKD_ZB", c), QStringList{"SK1"});
  // An empty (or NULL) state is unaudited, as everywhere else.
  c = {};
  c.status = 1;
  EXPECT_EQ(ids("RKD_ZB", c), QStringList{"RK2"});
  c.status = 2;
  EXPECT_EQ(ids("RKD_ZB", c), (QStringList{"RK1", "RK3"}));
  // The free condition comes last.
  c = {};
  c.condition = "ID like '%2'";
  EXPECT_EQ(ids("RKD_ZB", c), QStringList{"RK2"});
  // A user limited to warehouse 02 sees only its documents.
  LogInAs("002", "李四", "lisi");
  Pub_QX_CK = "'02'";
  EXPECT_EQ(ids("RKD_ZB", {}), QStringList{"RK3"});
}

TEST_F(FinderTest, CostColumnsTotalsAndTheStateColumn) {
  EXPECT_EQ(FinderCostColumns(FinderLayoutFor("XSD_ZB")), (QStringList{"ZCB", "ZML"}));
  EXPECT_EQ(FinderCostColumns(FinderLayoutFor("RKD_ZB")),
            (QStringList{"ZJE", "TJE", "YJS", "XJS", "EJS", "WJS"}));
  EXPECT_TRUE(FinderCostColumns(FinderLayoutFor("SKD_ZB")).isEmpty());

  addDoc("XSD", "XS1", "2024-03-01 09:00:00", "01", {{kChips, "", 2, 3, 6}});
  addDoc("XSD", "XS2", "2024-03-02 09:00:00", "01", {{kChips, "", 1, 3, 3}}, "F");
  FinderCriteria c;
  c.table = "XSD_ZB";
  c.from = {2024, 3, 1};
  c.to = {2024, 3, 31};
  const SqlStatement st = FinderSearch(c, FinderLayoutFor("XSD_ZB"));
  const ResultTotals t = ReadResultTotals(db(), st, {"ZJE", "ZCB"});
  EXPECT_EQ(t.count, 2);
  EXPECT_DOUBLE_EQ(t.sums.value("ZJE"), 30);
  EXPECT_DOUBLE_EQ(t.sums.value("ZCB"), 9);
  DataSet ds(&db());
  AddDocStateField(ds);
  ds.open(st.sql, st.args);
  EXPECT_EQ(ds.rowAt(0).asString("SHMC"), "已审核");
  EXPECT_EQ(ds.rowAt(1).asString("SHMC"), "待审核");
}

class JournalTest : public test::ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    addDoc("RKD", "RK1", "2024-03-01 09:00:00", "01", {{kChips, "", 10, 5, 50}});
    addDoc("THD", "TH1", "2024-03-01 09:00:00", "01", {{kChips, "", 2, 5, 10}});
    addDoc("RKD", "RK2", "2024-03-02 08:00:00", "01", {{kChips, "", 1, 5, 5}});  // after midnight
    addDoc("RKD", "RK3", "2024-03-01 10:00:00", "01", {{kChips, "", 3, 5, 15}}, "F");
    addDoc("XSD", "XS1", "2024-03-02 23:59:59", "01", {{kChips, "", 2, 3, 6}});
    addDoc("XTD", "XT1", "2024-03-02 10:00:00", "01", {{kChips, "", 1, 3, 3}});
    db().exec("update XSD_ZB set WJS=5 where ID='XS1'");
  }
  JournalCriteria criteria(JournalKind kind) {
    JournalCriteria c;
    c.kind = kind;
    c.from = {2024, 3, 1};
    c.to = {2024, 3, 2};
    return c;
  }
  QStringList rows(const JournalCriteria& c, ResultTotals* totals = nullptr) {
    const SqlStatement st = JournalSearch(c);
    DataSet ds(&db());
    ds.open(st.sql, st.args);
    QStringList out;
    for (int i = 0; i < ds.recordCount(); ++i) {
      const DataRow r = ds.rowAt(i);
      out << r.asString("DJID") + ":" + QString::number(r.asDouble("SL")) + "/" +
                 QString::number(r.asDouble("JE"));
    }
    if (totals) *totals = ReadResultTotals(db(), st, JournalSums(c.kind).split(','));
    return out;
  }
};

TEST_F(JournalTest, ReturnsAreNegatedAndTheFootersAreNet) {
  const JournalCriteria c = criteria(JournalKind::Purchase);
  ResultTotals t;
  // Receipts before returns at the same time; the unaudited receipt is left out.
  EXPECT_EQ(rows(c, &t), (QStringList{"RK1:10/50", "TH1:-2/-10"}));
  EXPECT_EQ(t.count, 2);
  EXPECT_DOUBLE_EQ(t.sums.value("SL"), 8);
  EXPECT_DOUBLE_EQ(t.sums.value("JE"), 40);

  const SqlStatement st = JournalSearch(criteria(JournalKind::Sales));
  DataSet ds(&db());
  ds.open(st.sql, st.args);
  ASSERT_EQ(ds.recordCount(), 2);
  ds.first();
  EXPECT_EQ(ds.asString("DJID"), "XT1");
  EXPECT_EQ(ds.asString("DJLX"), "销售退货单");
  EXPECT_DOUBLE_EQ(ds.asDouble("XSCB"), -3);
  EXPECT_DOUBLE_EQ(ds.asDouble("CBJJ"), 3);  // the average cost is never negated
  EXPECT_DOUBLE_EQ(ds.asDouble("XSML"), -(10 - 3));
}

TEST_F(JournalTest, DateRangesSettlementAndTheDocumentNumberCondition) {
  // The purchase journal compares with the bare dates: 08:00 on the end date is outside.
  EXPECT_EQ(rows(criteria(JournalKind::Purchase)), (QStringList{"RK1:10/50", "TH1:-2/-10"}));
  // The sales journal covers whole days up to 23:59:59.
  EXPECT_EQ(rows(criteria(JournalKind::Sales)), (QStringList{"XT1:-1/-10", "XS1:2/20"}));
  JournalCriteria c = criteria(JournalKind::Sales);
  c.unsettled = true;
  EXPECT_EQ(rows(c), QStringList{"XS1:2/20"});
  c.unsettled = false;
  c.settled = true;
  EXPECT_EQ(rows(c), QStringList{"XT1:-1/-10"});
  // A remainder of a sum in WJS is settled at the cent, not open.
  db().exec("update XSD_ZB set WJS=? where ID='XS1'", {2.7755575615628914e-17});
  EXPECT_EQ(rows(c), (QStringList{"XT1:-1/-10", "XS1:2/20"}));
  c.unsettled = true;
  c.settled = false;
  EXPECT_TRUE(rows(c).isEmpty());
  db().exec("update XSD_ZB set WJS=0.01 where ID='XS1'");
  EXPECT_EQ(rows(c), QStringList{"XS1:2/20"});
  // A number condition on Z.ID filters both halves.
  c = criteria(JournalKind::Purchase);
  c.to = {2024, 3, 2};
  c.condition = "Z.ID like '%1'";
  EXPECT_EQ(rows(c), (QStringList{"RK1:10/50", "TH1:-2/-10"}));
  c.condition = "Z.ID like 'TH%'";
  EXPECT_EQ(rows(c), QStringList{"TH1:-2/-10"});
  c = criteria(JournalKind::Purchase);
  c.partner = "x' or '1'='1";
  EXPECT_TRUE(rows(c).isEmpty());
}

TEST_F(JournalTest, ThePurchaseJournalKeepsTheDocumentsOfItsLastDay) {
  // Documents dated without a time are stamped at midnight: the bare end date is that
  // day's midnight, so they count on the first and the last day of the range alike.
  addDoc("RKD", "RK4", "2024-03-02 00:00:00", "01", {{kChips, "", 4, 5, 20}});
  addDoc("THD", "TH2", "2024-03-02 00:00:00", "01", {{kChips, "", 1, 5, 5}});
  addDoc("RKD", "RK5", "2024-02-29 00:00:00", "01", {{kChips, "", 7, 5, 35}});
  JournalCriteria c = criteria(JournalKind::Purchase);
  ResultTotals t;
  EXPECT_EQ(rows(c, &t), (QStringList{"RK1:10/50", "TH1:-2/-10", "RK4:4/20", "TH2:-1/-5"}));
  EXPECT_EQ(t.count, 4);
  EXPECT_DOUBLE_EQ(t.sums.value("JE"), 55);
  // A one-day range is that midnight alone; the day before starts with its own midnight.
  c.from = c.to = {2024, 3, 2};
  EXPECT_EQ(rows(c), (QStringList{"RK4:4/20", "TH2:-1/-5"}));
  c.from = c.to = {2024, 2, 29};
  EXPECT_EQ(rows(c), QStringList{"RK5:7/35"});
  EXPECT_EQ(BareDateBound(QDate(2024, 3, 2)), "2024-03-02 00:00:00");
}

TEST_F(JournalTest, ShippedJournalTemplatesPrintTheLines) {
  const QString bin = QCoreApplication::applicationDirPath();
  for (const JournalKind kind : {JournalKind::Purchase, JournalKind::Sales}) {
    const QueryResult row =
        db().query("select FullName,FileName from GG_BB where ShortName=?", {JournalKey(kind)});
    ASSERT_EQ(row.rows.size(), 1);
    const QString file =
        bin + "/PrintFormatBB/" + row.rows[0][0].toString() + "/" + row.rows[0][1].toString();
    ASSERT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    const SqlStatement st = JournalSearch(criteria(kind));
    DataSet ds(&db());
    ds.setFetchBlock(1);
    ds.open(st.sql, st.args);
    ds.fetchAll();
    Report rep;
    ASSERT_TRUE(rep.loadFromFile(file));
    rep.addDataSource(DataSetReportSource("frDBDataSet1", ds));
    rep.setVariableResolver([](const QString& n) -> QVariant {
      return n == "起始日期" || n == "截止日期" ? QVariant(QDate(2024, 3, 1)) : QVariant();
    });
    EXPECT_GE(rep.prepare(), 1);
  }
}

}  // namespace
