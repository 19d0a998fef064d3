// Report variables on the shipped account set: every name against a small fixture of a
// customer, a member card, goods and stock; the field-name check before SQL; the values
// reaching a rendered report line by line.
#include "core/base/LoginState.h"
#include "core/print/Report.h"
#include "core/print/ReportEngine.h"
#include "core/print/ReportValues.h"
#include "tests/core/print/PrintFmtFixture.h"

using namespace jxc;
using namespace jxc::test;

namespace {

// Checks how a variable name from a template becomes text, first by direct calls to GetReportValue
// and then through a rendered report. SetUp links a customer, a member card, a warehouse and two
// goods by code to one header row and two detail rows, and the lookups follow those codes from the
// current row of each data set. Later tests reopen the header or change the customer's rows, so
// their expected texts still rest on the figures set here.
class ValuesTest : public PrintFmtTest {
 protected:
  DataSet header{&DM().MainConnection};
  DataSet detail{&DM().MainConnection};

  void SetUp() override {
    PrintFmtTest::SetUp();
    // Removes any K900 of the shipped set, so the row inserted below is the only one with that
    // code.
    db().exec("delete from BM_WLDW where BM='K900'");
    db().exec("insert into BM_DWLB (BM,MC) values ('L9','批发客户')");
    db().exec("insert into BM_HYJB (BM,MC) values ('J9','金卡会员')");
    db().exec(
        "insert into BM_WLDW (BM,MC,DWLX,LB,HYJB,WLYE,CARD_YE) values "
        "('K900','好运来','2','L9','J9',300,80)");
    db().exec("insert into HY_CARD (CARD,KHBM) values ('C0001','K900')");
    db().exec("insert into BM_CK (BM,MC,DH) values ('CK9','九号库','555-1')");
    db().exec("insert into BM_SP (BM,MC,XHGG,HWBH,LSJ) values ('SP91','可乐','500ml','A-01',3)");
    db().exec("insert into BM_SP (BM,MC,XHGG,HWBH,LSJ) values ('SP92','雪碧','1L','B-02',5)");
    // SP91 has two batches in CK9 and more stock in CK1. KCSL must add up the batches of the
    // header's warehouse only: 10 + 2.5 = 12.5, without the 100.
    db().exec("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL) values ('CK9','SP91','',10)");
    db().exec("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL) values ('CK9','SP91','P2',2.5)");
    db().exec("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL) values ('CK1','SP91','',100)");
    // The amounts give the expected totals: 1000.5 + 20.25 = 1020.75 for ZQHJ, 20.25 + 5 = 25.25
    // for ZK_ADD_TJ, 300 - 100 = 200 for QZ_PRIOR and 80 - 50 = 30 for CZ_PRIOR.
    header.open(
        "select 'XS001' as ID, 'K900' as DWBM, 'CK9' as CKBM, 1000.5 as ZHJ, 20.25 as ZZK, "
        "5 as TJE, 100 as WJS, 50 as HJ");
    detail.open(
        "select 'SP91' as SPBM, '可乐' as SPMC, '500ml' as XHGG union all "
        "select 'SP92', '雪碧', '1L'");
    Pub_DWJC = "好运";
    Pub_MoneySign = QStringLiteral("￥");
  }
  QString value(const QString& name, double amount = 0, const QString& title = "销售出库单") {
    QString v;
    GetReportValue(&header, &detail, name, title, amount, v);
    return v;
  }
};

TEST_F(ValuesTest, EveryVariable) {
  struct Case {
    const char* name;
    double amount;
    QString expected;
  };
  // A name that is not known answers with the literal text empty, and so does a SQL_MX field when
  // asked for directly, though a bound report prints it from the row. Table and field names match
  // in either case, and blanks inside the quotes are dropped.
  const Case cases[] = {
      {"TITLE", 0, "好运销售出库单"},
      {"dxje", 10.5, "合计：壹拾元伍角 ￥10.50"},
      {"DX", 10.5, "壹拾元伍角"},
      {"CZYBM", 0, "101"},
      {"RECORDCOUNT", 0, "2"},
      {"PMGG", 0, "可乐500ml"},
      {"ZQHJ", 0, "1020.75"},
      {"YJHJ", 0, "1020.75"},
      {"ZK_ADD_TJ", 0, "25.25"},
      {"QZ_ALL", 0, "300"},
      {"QZ_PRIOR", 0, "200"},
      {"CZ_ALL", 0, "80"},
      {"CZ_PRIOR", 0, "30"},
      {"HYKH", 0, "C0001"},
      {"DWLB", 0, "批发客户"},
      {"HYJB", 0, "金卡会员"},
      {"KCSL", 0, "12.5"},
      {"HWBH", 0, "A-01"},
      {"SQL_ZB.\"ID\"", 0, "XS001"},
      {"SQL_MX.\"SPMC\"", 0, "empty"},
      {"BM_WLDW.\"MC\"", 0, "好运来"},
      {"bm_ck.\"dh\"", 0, "555-1"},
      {"BM_SP.\" XHGG \"", 0, "500ml"},
      {"GG_XTBL.\"ID\"", 0, "1"},
      {"OTHER.\"X\"", 0, "empty"},
      {"单位名称", 0, "empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(value(QString::fromUtf8(c.name), c.amount), c.expected);
  }
  // Only the length can be compared, as the time changes; 19 is that of a text like 2024-03-06
  // 08:05:09.
  EXPECT_EQ(value("NOW").size(), 19);
  // A partner without rows gives empty texts, not "empty".
  db().exec("update BM_WLDW set BM='K901' where BM='K900'");
  // The header still says K900, which no longer matches a partner.
  EXPECT_EQ(value("HYJB"), QString());
  EXPECT_EQ(value("BM_WLDW.\"MC\""), QString());
}

TEST_F(ValuesTest, DatesPrintWithoutAMidnightTime) {
  db().exec("insert into XSD_ZB (ID,RQ,SH) values ('D1','2024-03-06 00:00:00','F')");
  db().exec("insert into XSD_ZB (ID,RQ,SH) values ('D2','2024-03-06 08:05:09','F')");
  db().exec("update BM_WLDW set DJRQ='2024-05-01 00:00:00' where BM='K900'");
  // K900 is selected again as DWBM because the BM_WLDW lookup below takes the partner from the
  // reopened header.
  header.open("select ID,RQ,'K900' as DWBM from XSD_ZB where ID in ('D1','D2') order by ID");
  EXPECT_EQ(value("SQL_ZB.\"RQ\""), "2024-03-06");
  header.next();
  EXPECT_EQ(value("SQL_ZB.\"RQ\""), "2024-03-06 08:05:09");
  EXPECT_EQ(value("BM_WLDW.\"DJRQ\""), "2024-05-01");
}

TEST_F(ValuesTest, FieldNamesFromTemplatesAreCheckedBeforeTheyReachSql) {
  const int before = db().scalar("select count(*) from BM_YG").toInt();
  // A field name cannot be bound as a parameter, so it has to be refused by its form: these
  // contain blanks, punctuation or nothing at all.
  for (const char* bad : {"BM_WLDW.\"MC from BM_YG; delete from BM_YG --\"", "BM_SP.\"MC,MM\"",
                          "GG_XTBL.\"(select MM from BM_YG)\"", "BM_CK.\"\""}) {
    SCOPED_TRACE(bad);
    QString v;
    EXPECT_THROW(GetReportValue(&header, &detail, QString::fromUtf8(bad), "", 0, v), DbError);
  }
  // An unchanged count shows that the delete inside the first name did not run.
  EXPECT_EQ(db().scalar("select count(*) from BM_YG").toInt(), before);
  // A value with quotes is a bound parameter, never SQL.
  db().exec("insert into BM_WLDW (BM,MC,DWLX) values ('K''1','引号',2)");
  DataSet h(&db());
  h.open("select 'K''1' as DWBM");
  QString v;
  GetReportValue(&h, nullptr, "BM_WLDW.\"MC\"", "", 0, v);
  EXPECT_EQ(v, QStringLiteral("引号"));
}

TEST_F(ValuesTest, MissingDatasetsAndFieldsAreErrors) {
  QString v;
  // PMGG needs the detail and QZ_ALL the header; without them an error is raised, so a blank is
  // not mistaken for a value.
  EXPECT_THROW(GetReportValue(&header, nullptr, "PMGG", "", 0, v), DbError);
  EXPECT_THROW(GetReportValue(nullptr, &detail, "QZ_ALL", "", 0, v), DbError);
  EXPECT_THROW(GetReportValue(&header, &detail, "SQL_ZB.\"NOPE\"", "", 0, v), DbError);
  // Names that need nothing still answer.
  GetReportValue(nullptr, nullptr, "TITLE", "收款单", 0, v);
  EXPECT_EQ(v, QStringLiteral("好运收款单"));
}

TEST_F(ValuesTest, BoundReportAsksPerLineAndKeepsErrors) {
  ReportTemplate t;
  ReportBand h;
  h.kind = ReportBandKind::ReportTitle;
  ReportObject o;
  o.text = "[TITLE]|[QZ_PRIOR]|[MINE]";
  h.objects << o;
  ReportBand m;
  m.kind = ReportBandKind::MasterData;
  m.dataset = "SQL_MX";
  // Except for the field of SQL_MX itself, these are looked up from the detail's current row, so
  // the data set has to move along with the printed lines.
  o.text = "[SQL_MX.\"SPBM\"]:[HWBH]:[KCSL]:[BM_SP.\"LSJ\"]";
  m.objects << o;
  ReportBand s;
  s.kind = ReportBandKind::Summary;
  o.text = "[DXJE]|[BM_CK.\"1NOPE\"]";
  s.objects << o;
  t.bands << h << m << s;
  Report rep;
  rep.setTemplate(t);
  ReportBinding b;
  b.header = &header;
  b.detail = &detail;
  b.title = "销售出库单";
  b.amount = 10.5;
  // An invalid QVariant leaves the name to the other variables, so TITLE still gets its usual
  // text.
  b.own = [](const QString& n, const ReportValueContext&) {
    return n == QLatin1String("MINE") ? QVariant("自己的") : QVariant();
  };
  BindReportValues(rep, b);
  // The last error is kept outside the report, so one left by earlier calls could otherwise
  // satisfy the final check.
  ClearReportValueError();
  rep.prepare();
  const QStringList texts = rep.engine().pageTexts(0);
  EXPECT_TRUE(texts.contains("好运销售出库单|200|自己的")) << texts.join(" / ").toStdString();
  EXPECT_TRUE(texts.contains("SP91:A-01:12.5:3"));
  // SP92 has no stock rows, so KCSL prints as nothing and two colons meet.
  EXPECT_TRUE(texts.contains("SP92:B-02::5"));
  // The refused field prints as nothing after the bar and the rest of the text stands; prepare
  // goes on and the error is kept for later.
  EXPECT_TRUE(texts.contains("合计：壹拾元伍角 ￥10.50|"));
  EXPECT_TRUE(LastReportValueError().contains("NOPE"));
}

}  // namespace
