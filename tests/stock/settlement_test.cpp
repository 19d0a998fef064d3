// Receipts and payments without their windows, on the demonstration account set: listing
// a partner's open documents, the amount rules and automatic allocation, the checks, the
// posting into the settled documents and the partner balance (guarded against a second
// station, deleted or un-audited documents and foreign kinds), and the settlement history.
#include <cmath>

#include "core/db/DataSet.h"
#include "maintenance/ZT_CreateDB.h"
#include "stock/SettlementDocument.h"
#include "stock/SettlementHistory.h"
#include "tests/stock/StockFixture.h"

using namespace jxc;

namespace {

const QString kCustomer = QStringLiteral("30002");
const QString kSupplier = QStringLiteral("10002");

class SettlementTest : public test::StockDocTest {
 protected:
  void SetUp() override {
    StockDocTest::SetUp();
    answer = MsgAnswer::Yes;
  }

  // An audited partner document of Kind with amount to settle Yjs and Xjs paid at entry.
  void putDoc(const QString& kind, const QString& id, const QString& partner, double yjs,
              double xjs = 0, const QString& date = QStringLiteral("2024-03-01 00:00:00"),
              const QString& sh = QStringLiteral("T")) {
    db().exec(
        QStringLiteral("insert into %1_ZB (ID,RQ,DWBM,DWMC,ZJE,TJE,YJS,XJS,EJS,WJS,SH,ZY,"
                       "JBRMC,ZDR,SHR) values (?,?,?,'x',?,0,?,?,?,?,?,?,'张三','张三','张三')")
            .arg(kind),
        {id, date, partner, yjs, yjs, xjs, xjs, yjs - xjs, sh, kind + id});
  }
  double docValue(const QString& kind, const QString& id, const QString& field) {
    return db().scalar("select " + field + " from " + kind + "_ZB where ID=?", {id}).toDouble();
  }
  std::unique_ptr<SettlementDocument> open(const QString& id, bool payment = false) {
    auto d = std::make_unique<SettlementDocument>(
        payment ? SettlementSpec::Payment() : SettlementSpec::Receipt(), db());
    d->setQuestions(test::HookQuestions::instance());
    EXPECT_TRUE(d->load(id));
    return d;
  }
  // A saved receipt for the customer settling the amounts given per listed line.
  std::unique_ptr<SettlementDocument> receipt(const QString& id, const QList<double>& amounts,
                                              bool payment = false) {
    auto d = open(id, payment);
    d->takePartner(payment ? kSupplier : kCustomer);
    for (int i = 0; i < amounts.size() && i < d->lines.recordCount(); ++i) {
      d->lines.setCurrentRow(i);
      EXPECT_TRUE(d->setLineAmountText(QString::number(amounts[i])));
      d->lines.post();
    }
    return d;
  }
  // EJS of the document = XJS + the audited lines pointing at it; WJS = YJS - EJS.
  void expectInvariant(const QString& kind, const QString& id) {
    const double linked =
        db().scalar(
                "select coalesce(sum(M.XJS),0) from SKD_ZB Z,SKD_MX M where Z.ID=M.ID and "
                "Z.SH='T' and M.DJLX=? and M.DJID=?",
                {kind, id})
            .toDouble();
    EXPECT_EQ(storedCents(docValue(kind, id, "EJS")),
              storedCents(docValue(kind, id, "XJS")) + std::llround(linked * 100));
    EXPECT_EQ(storedCents(docValue(kind, id, "WJS")),
              storedCents(docValue(kind, id, "YJS")) - storedCents(docValue(kind, id, "EJS")));
  }
  // A stored amount exactly on a whole cent (the nearest double or the number rules'
  // rounding of it), in cents.
  static qint64 storedCents(double v) {
    const qint64 c = std::llround(v * 100);
    EXPECT_TRUE(v == double(c) / 100 || v == RoundTo(2, double(c) / 100) ||
                v == RoundTo(4, double(c) / 100))
        << "off a whole cent: " << QString::number(v, 'g', 17).toStdString();
    return c;
  }
};

TEST_F(SettlementTest, ListsSalesOutThenPurchaseReturnsOnlyOpenAndAudited) {
  putDoc("THD", "T1", kCustomer, 20, 0, "2024-01-01 00:00:00");
  putDoc("XSD", "X2", kCustomer, 50, 0, "2024-03-02 00:00:00");
  putDoc("XSD", "X1", kCustomer, 60, 10, "2024-03-01 00:00:00");
  putDoc("XSD", "X3", kCustomer, 40, 40);                             // settled in full
  putDoc("XSD", "X4", kCustomer, 40, 0, "2024-03-01 00:00:00", "F");  // not audited
  putDoc("XSD", "X5", QStringLiteral("30001"), 40);                   // another customer
  auto d = open("S1");
  EXPECT_TRUE(d->isNew());
  ASSERT_EQ(d->payments.recordCount(), 1);  // the default method's line at once
  d->takePartner(kCustomer);
  EXPECT_EQ(d->header.asString("DWMC"), "街口便利店");
  EXPECT_EQ(d->header.asString("JBRBM"), "001");
  ASSERT_EQ(d->lines.recordCount(), 3);
  QStringList ids;
  for (int i = 0; i < 3; ++i) ids << d->lines.rowAt(i).asString("DJID");
  EXPECT_EQ(ids, (QStringList{"X1", "X2", "T1"}));
  d->lines.first();
  EXPECT_EQ(d->lines.asString("DJLX"), "XSD");
  EXPECT_DOUBLE_EQ(d->lines.asDouble("WJS"), 50);
  EXPECT_EQ(d->lines.asString("ZY"), "XSDX1");
  EXPECT_EQ(d->lines.asString("JBRMC"), "张三");
  EXPECT_TRUE(d->lines.isNull("XJS"));
  // Lines are never added by hand.
  d->lines.append();
  EXPECT_EQ(d->lines.recordCount(), 3);
  // A partner typed that matches nothing empties the list.
  d->setPartnerText("nobody-like-this");
  EXPECT_EQ(texts().last(), "无符合条件的往来单位！");
  EXPECT_EQ(d->lines.recordCount(), 0);
  EXPECT_TRUE(d->header.asString("DWBM").isEmpty());
}

TEST_F(SettlementTest, APartnerIsFoundByCodeOrInitialsInAnyState) {
  db().exec("update BM_WLDW set QY_FLAG='F' where BM=?", {kCustomer});
  putDoc("XSD", "X1", kCustomer, 60);
  struct Case {
    const char* typed;
    bool found;
  };
  // Neither the telephone nor the partner's state counts.
  for (const Case& c : {Case{"30002", true}, Case{"KBL", true}, Case{"88880002", false}}) {
    SCOPED_TRACE(c.typed);
    auto d = open("S1");
    messages.clear();
    d->setPartnerText(c.typed);
    EXPECT_EQ(d->header.asString("DWBM"), c.found ? kCustomer : QString());
    EXPECT_EQ(d->lines.recordCount(), c.found ? 1 : 0);
    if (!c.found) {
      EXPECT_EQ(texts().last(), "无符合条件的往来单位！");
    }
  }
  // The picker's code is taken as it stands; an unknown one empties partner and lines.
  auto d = open("S1");
  d->takePartner(kCustomer);
  EXPECT_EQ(d->lines.recordCount(), 1);
  d->takePartner("99999");
  EXPECT_TRUE(d->header.asString("DWBM").isEmpty());
  EXPECT_EQ(d->lines.recordCount(), 0);
  EXPECT_TRUE(d->receivableText().isEmpty());
  // An emptied partner box changes nothing.
  d->takePartner(kCustomer);
  d->setPartnerText("");
  EXPECT_EQ(d->header.asString("DWBM"), kCustomer);
  EXPECT_EQ(d->lines.recordCount(), 1);
  // An amount typed into the header field runs the received-amount rule.
  d->lines.first();
  ASSERT_TRUE(d->setLineAmountText("60"));
  d->lines.post();
  d->header.setText("ZJE", "45");
  EXPECT_EQ(d->header.asDouble("ZJE"), 45);
  EXPECT_EQ(d->header.asDouble("TJE"), 15);
  EXPECT_EQ(d->payments.asDouble("JSJE"), 45);
}

TEST_F(SettlementTest, AutomaticAllocation) {
  struct Case {
    double amount;
    QList<QVariant> expected;  // per line; null = left empty
    double received;
  };
  const QList<Case> cases{{100, {60.0, 30.0, 10.0}, 100},
                          {90, {60.0, 30.0, 0.0}, 90},
                          {0, {60.0, 30.0, 50.0}, 140},
                          {200, {60.0, 30.0, 50.0}, 140}};
  putDoc("XSD", "X1", kCustomer, 60, 0, "2024-03-01 00:00:00");
  putDoc("XSD", "X2", kCustomer, 30, 0, "2024-03-02 00:00:00");
  putDoc("XSD", "X3", kCustomer, 50, 0, "2024-03-03 00:00:00");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    auto d = open("S1");
    d->takePartner(kCustomer);
    ASSERT_TRUE(d->setReceivedText(QString::number(c.amount)));
    d->autoAllocate();
    for (int i = 0; i < 3; ++i)
      EXPECT_DOUBLE_EQ(d->lines.rowAt(i).asDouble("XJS"), c.expected[i].toDouble()) << i;
    EXPECT_DOUBLE_EQ(d->header.asDouble("ZJE"), c.received);
    EXPECT_DOUBLE_EQ(d->header.asDouble("TJE"), 0);
    EXPECT_DOUBLE_EQ(d->linesTotal(), c.received);
    EXPECT_DOUBLE_EQ(d->payments.asDouble("JSJE"), c.received);
  }
}

TEST_F(SettlementTest, WriteOffFollowsTheReceivedAmountAndTheAuditPostsTheTotal) {
  putDoc("XSD", "X1", kCustomer, 60);
  putDoc("XSD", "X2", kCustomer, 30, 0, "2024-03-02 00:00:00");
  putDoc("XSD", "X3", kCustomer, 50, 0, "2024-03-03 00:00:00");
  db().exec("update BM_WLDW set YINSYE=500 where BM=?", {kCustomer});
  auto d = receipt("S1", {60, 30, 50});
  EXPECT_DOUBLE_EQ(d->header.asDouble("ZJE"), 140);
  ASSERT_TRUE(d->setReceivedText("120"));
  EXPECT_DOUBLE_EQ(d->header.asDouble("TJE"), 20);
  // Typing the write-off sets the received amount to the rest.
  ASSERT_TRUE(d->setWriteOffText("25"));
  EXPECT_DOUBLE_EQ(d->header.asDouble("ZJE"), 115);
  ASSERT_TRUE(d->setReceivedText("120"));
  // A saved receipt opened again keeps its write-off, and its audit posts it so.
  ASSERT_TRUE(d->Save(false));
  d = open("S1");
  EXPECT_DOUBLE_EQ(d->header.asDouble("TJE"), 20);
  EXPECT_FALSE(d->hasPendingChanges());
  ASSERT_TRUE(d->audit());
  EXPECT_EQ(texts().last(), "审核通过成功！");
  EXPECT_DOUBLE_EQ(partnerValue(kCustomer, "YINSYE"), 360);
  EXPECT_DOUBLE_EQ(docValue("XSD", "X1", "WJS"), 0);
  EXPECT_DOUBLE_EQ(docValue("XSD", "X3", "EJS"), 50);
  EXPECT_DOUBLE_EQ(db().scalar("select JSJE from SKD_JS where ID='S1'").toDouble(), 120);
  EXPECT_EQ(db().scalar("select ZY from SKD_ZB where ID='S1'").toString(),
            "收款[收款：街口便利店]");
  for (const char* id : {"X1", "X2", "X3"}) expectInvariant("XSD", id);
  // The audited receipt's lines show their documents as the audit left them, at once and
  // when opened again.
  const struct {
    const char* doc;
    double ejs, wjs;
  } settled[] = {{"X1", 60, 0}, {"X2", 30, 0}, {"X3", 50, 0}};
  for (const auto& c : settled) {
    SCOPED_TRACE(c.doc);
    ASSERT_TRUE(d->lines.locate("DJID", c.doc));
    EXPECT_EQ(d->lines.asDouble("EJS"), c.ejs);
    EXPECT_EQ(d->lines.asDouble("WJS"), c.wjs);
    EXPECT_EQ(db().scalar("select WJS from SKD_MX where ID='S1' and DJID=?", {c.doc}).toDouble(),
              c.wjs);
  }
  // Opened again, the receipt shows what was received and written off.
  auto again = open("S1");
  EXPECT_DOUBLE_EQ(again->header.asDouble("ZJE"), 120);
  EXPECT_DOUBLE_EQ(again->header.asDouble("TJE"), 20);
  EXPECT_DOUBLE_EQ(again->linesTotal(), 140);
  ASSERT_TRUE(again->lines.locate("DJID", "X3"));
  EXPECT_EQ(again->lines.asDouble("EJS"), 50);
  EXPECT_EQ(again->lines.asDouble("WJS"), 0);
  // Un-audit restores all and lists the open documents afresh.
  ASSERT_TRUE(d->unaudit());
  EXPECT_DOUBLE_EQ(partnerValue(kCustomer, "YINSYE"), 500);
  EXPECT_DOUBLE_EQ(docValue("XSD", "X1", "WJS"), 60);
  EXPECT_EQ(d->lines.recordCount(), 3);
  EXPECT_TRUE(d->lines.isNull("XJS"));
  EXPECT_FALSE(d->isAudited());
}

TEST_F(SettlementTest, HeaderAndLineChecks) {
  putDoc("XSD", "X1", kCustomer, 140);
  struct Case {
    QString received;
    bool passes;
  };
  for (const Case& c : {Case{"140.01", true}, Case{"140.02", false}}) {
    SCOPED_TRACE(c.received.toStdString());
    auto d = receipt("S1", {140});
    ASSERT_TRUE(d->setReceivedText(c.received));
    messages.clear();
    EXPECT_EQ(d->CheckZB(), c.passes);
    if (!c.passes) {
      EXPECT_EQ(texts().last(), "[实收金额]不能大于[收款合计]！");
    }
  }
  // The header's missing items, in order.
  auto d = open("S1");
  EXPECT_FALSE(d->Save(false));
  EXPECT_EQ(texts().last(), "还没有填写[往来单位]呢！");
  d->takePartner(kCustomer);
  d->header.setValue("JSFSBM", QVariant());
  EXPECT_FALSE(d->Save(false));
  EXPECT_EQ(texts().last(), "还没有填写[结算方式]呢！");
  d->setPaymentMethod("1");
  EXPECT_FALSE(d->Save(false));
  EXPECT_EQ(messages.last().text, "还没有填写[实收金额]或[调减]呢！");
  EXPECT_EQ(messages.last().icon, MsgIcon::Information);
  // A line above its listed open amount.
  d->lines.first();
  ASSERT_TRUE(d->setLineAmountText("150"));
  d->lines.post();
  EXPECT_FALSE(d->Save(false));
  EXPECT_EQ(texts().last(), "当前行的[本次收款]大于[未结算金额]！");
  // A plain save keeps the lines without amount; the silent one drops them.
  putDoc("XSD", "X2", kCustomer, 30, 0, "2024-03-02 00:00:00");
  d->refreshLines();
  d->lines.first();
  ASSERT_TRUE(d->setLineAmountText("40"));
  d->lines.post();
  ASSERT_TRUE(d->Save(false));
  EXPECT_EQ(db().scalar("select count(*) from SKD_MX where ID='S1'").toInt(), 2);
  ASSERT_TRUE(d->Save(true));
  EXPECT_EQ(db().scalar("select count(*) from SKD_MX where ID='S1'").toInt(), 1);
}

TEST_F(SettlementTest, TwoReceiptsAgainstOneDocumentNeverOverSettleIt) {
  putDoc("XSD", "X1", kCustomer, 100);
  auto a = receipt("S1", {80});
  auto b = receipt("S2", {80});
  ASSERT_TRUE(a->Save(false));
  ASSERT_TRUE(b->Save(false));  // both pass their checks against the listed 100
  ASSERT_TRUE(a->audit());
  messages.clear();
  EXPECT_FALSE(b->audit());
  EXPECT_TRUE(texts().last().startsWith("审核通过失败！原因：销售出库单[X1]的未结算金额(20)"))
      << texts().last().toStdString();
  EXPECT_FALSE(b->isAudited());
  EXPECT_EQ(db().scalar("select SH from SKD_ZB where ID='S2'").toString(), "F");
  EXPECT_DOUBLE_EQ(docValue("XSD", "X1", "WJS"), 20);
  EXPECT_DOUBLE_EQ(partnerValue(kCustomer, "YINSYE"), -80);
  expectInvariant("XSD", "X1");
}

TEST_F(SettlementTest, InvariantOverSequencesOfAuditsAndUnaudits) {
  // Two receipts of 30 and 50 against one document of 100, audited and un-audited in
  // different orders; after every step EJS = XJS + the audited lines.
  const QList<QStringList> sequences{{"A+", "B+", "A-", "B-"},
                                     {"A+", "B+", "B-", "A-"},
                                     {"B+", "A+", "A-", "A+"},
                                     {"A+", "A-", "B+", "A+", "B-"}};
  for (const QStringList& seq : sequences) {
    SCOPED_TRACE(seq.join(' ').toStdString());
    db().exec("delete from XSD_ZB");
    db().exec("delete from SKD_ZB");
    db().exec("delete from SKD_MX");
    db().exec("delete from SKD_JS");
    db().exec("update BM_WLDW set YINSYE=100 where BM=?", {kCustomer});
    putDoc("XSD", "X1", kCustomer, 100, 10);
    auto a = receipt("SA", {30});
    auto b = receipt("SB", {50});
    ASSERT_TRUE(a->Save(true));
    ASSERT_TRUE(b->Save(true));
    for (const QString& step : seq) {
      SettlementDocument& d = step.startsWith('A') ? *a : *b;
      const bool ok = step.endsWith('+') ? d.audit() : d.unaudit();
      ASSERT_TRUE(ok) << step.toStdString() << " " << texts().last().toStdString();
      if (step.endsWith('-')) {  // re-listed: settle the same amount again
        d.lines.first();
        d.setLineAmountText(&d == a.get() ? "30" : "50");
        d.lines.post();
      }
      expectInvariant("XSD", "X1");
      const double open = db().scalar("select WJS from XSD_ZB where ID='X1'").toDouble();
      EXPECT_EQ(storedCents(partnerValue(kCustomer, "YINSYE")), 10000 - (9000 - storedCents(open)));
    }
  }
}

TEST_F(SettlementTest, PostingRefusesWhatChangedSinceTheListing) {
  struct Case {
    const char* name;
    const char* change;  // applied to the stored data after the save
    const char* reason;
  };
  const QList<Case> cases{
      {"deleted", "delete from XSD_ZB where ID='X1'", "销售出库单[X1]已被删除，不能审核通过！"},
      {"unaudited", "update XSD_ZB set SH='F' where ID='X1'",
       "销售出库单[X1]已取消审核，不能审核通过！"},
      {"foreign kind", "update SKD_MX set DJLX='GG_XTBL' where ID='S1'",
       "结算明细中的单据类型[GG_XTBL]不是收款单能结算的单据，不能审核通过！"},
      {"payable kind", "update SKD_MX set DJLX='RKD' where ID='S1'",
       "结算明细中的单据类型[RKD]不是收款单能结算的单据，不能审核通过！"},
      {"second window", "update SKD_ZB set SH='T' where ID='S1'", "该单已审核通过，不能重复审核！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db().exec("delete from XSD_ZB");
    db().exec("delete from SKD_ZB");
    db().exec("delete from SKD_MX");
    db().exec("update BM_WLDW set YINSYE=0 where BM=?", {kCustomer});
    putDoc("XSD", "X1", kCustomer, 100);
    putDoc("XSD", "X2", kCustomer, 50, 0, "2024-03-02 00:00:00");
    auto d = receipt("S1", {40, 50});
    ASSERT_TRUE(d->Save(true));
    db().exec(QString::fromLatin1(c.change));
    const SettlementPostResult r =
        PostSettlement(db(), SettlementSpec::Receipt(), "S1", 1, "张三", false);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QString::fromUtf8(c.reason));
    // Nothing moved: the other document, the balance.
    EXPECT_DOUBLE_EQ(docValue("XSD", "X2", "WJS"), 50);
    EXPECT_DOUBLE_EQ(partnerValue(kCustomer, "YINSYE"), 0);
  }
}

TEST_F(SettlementTest, BalanceMovesByTheStoredLinesAndOpeningLinesAreSettled) {
  putDoc("XSD", "X1", kCustomer, 100);
  db().exec("insert into QCWLD_MX (KXLX,DJID,DWBM,EJS,WJS) values ('应收账款','QC1',?,0,70)",
            {kCustomer});
  db().exec("insert into QCWLD_MX (KXLX,DJID,DWBM,EJS,WJS) values ('应收账款','QC1',?,0,80)",
            {kCustomer});
  auto d = receipt("S1", {40});
  ASSERT_TRUE(d->Save(true));
  // A stored line pointing at an opening balance (no window makes one).
  db().exec("insert into SKD_MX (ID,XH,DJLX,DJID,XJS) values ('S1',2,'QCWLD','QC1',25)");
  const SettlementPostResult r =
      PostSettlement(db(), SettlementSpec::Receipt(), "S1", 1, "张三", false);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_DOUBLE_EQ(r.posted, 65);
  EXPECT_DOUBLE_EQ(partnerValue(kCustomer, "YINSYE"), -65);
  // The newest opening line is the one settled.
  EXPECT_DOUBLE_EQ(db().scalar("select WJS from QCWLD_MX order by ID desc").toDouble(), 55);
  EXPECT_DOUBLE_EQ(db().scalar("select WJS from QCWLD_MX order by ID").toDouble(), 70);
  ASSERT_TRUE(PostSettlement(db(), SettlementSpec::Receipt(), "S1", 0, "张三", false).ok);
  EXPECT_DOUBLE_EQ(partnerValue(kCustomer, "YINSYE"), 0);
  EXPECT_DOUBLE_EQ(db().scalar("select WJS from QCWLD_MX order by ID desc").toDouble(), 80);
  EXPECT_DOUBLE_EQ(docValue("XSD", "X1", "WJS"), 100);
  // A receipt without lines moves nothing.
  auto e = open("S2");
  e->takePartner(QStringLiteral("30001"));
  ASSERT_TRUE(e->setWriteOffText("5"));
  ASSERT_TRUE(e->audit());
  EXPECT_DOUBLE_EQ(partnerValue(QStringLiteral("30001"), "YINSYE"), 0);
}

TEST_F(SettlementTest, PaymentListsPurchaseReceiptsBeforeSalesReturns) {
  putDoc("XTD", "XT1", kSupplier, 20, 0, "2024-01-01 00:00:00");
  putDoc("RKD", "R1", kSupplier, 80, 0, "2024-03-01 00:00:00");
  db().exec("update BM_WLDW set YINFYE=100 where BM=?", {kSupplier});
  auto d = open("F1", true);
  d->takePartner(kSupplier);
  ASSERT_EQ(d->lines.recordCount(), 2);
  EXPECT_EQ(d->lines.rowAt(0).asString("DJID"), "R1");
  ASSERT_TRUE(d->setReceivedText("90"));
  d->autoAllocate();
  EXPECT_DOUBLE_EQ(d->lines.rowAt(0).asDouble("XJS"), 80);
  EXPECT_DOUBLE_EQ(d->lines.rowAt(1).asDouble("XJS"), 10);
  ASSERT_TRUE(d->setReceivedText("85"));  // write-off 5
  EXPECT_DOUBLE_EQ(d->header.asDouble("TJE"), 5);
  ASSERT_TRUE(d->audit());
  EXPECT_DOUBLE_EQ(partnerValue(kSupplier, "YINFYE"), 10);
  EXPECT_DOUBLE_EQ(docValue("XTD", "XT1", "WJS"), 10);
  EXPECT_DOUBLE_EQ(db().scalar("select JSJE from FKD_JS where ID='F1'").toDouble(), 85);
  // The payment's own texts.
  auto e = open("F2", true);
  e->takePartner(kSupplier);
  EXPECT_FALSE(e->Save(false));
  EXPECT_EQ(messages.last().text, "还没有填写[实付金额]或[调减]呢！");
  EXPECT_EQ(messages.last().icon, MsgIcon::Warning);
}

TEST_F(SettlementTest, HistoryOfADocument) {
  putDoc("RKD", "R1", kSupplier, 100, 30, "2024-03-01 00:00:00");
  auto d = receipt("F1", {}, true);
  d->lines.first();
  ASSERT_TRUE(d->setLineAmountText("20"));
  d->lines.post();
  ASSERT_TRUE(d->Save(true));
  // A second line of the same payment pointing at the same document.
  db().exec("insert into FKD_MX (ID,XH,DJLX,DJID,XJS) values ('F1',2,'RKD','R1',15)");
  ASSERT_TRUE(PostSettlement(db(), SettlementSpec::Payment(), "F1", 1, "张三", false).ok);
  db().exec("update FKD_ZB set RQ='2024-03-05 00:00:00', JBRMC='李四', BZ='尾款' where ID='F1'");
  // An unaudited payment is absent.
  db().exec("insert into FKD_ZB (ID,RQ,SH) values ('F9','2024-03-04 00:00:00','F')");
  db().exec("insert into FKD_MX (ID,XH,DJLX,DJID,XJS) values ('F9',1,'RKD','R1',5)");
  DataSet t;
  // Issued with a time on the day of the payment: the day counts, so the amount at entry
  // still comes before the payment.
  BuildSettlementHistory(db(), t, "RKD", "R1", QDateTime(QDate(2024, 3, 5), QTime(15, 30)), 30);
  ASSERT_EQ(t.recordCount(), 4);
  t.first();
  EXPECT_EQ(t.asString("LX"), "合  计");
  EXPECT_DOUBLE_EQ(t.asDouble("JE"), 65);
  t.next();
  EXPECT_EQ(t.asString("LX"), "现结算");
  EXPECT_DOUBLE_EQ(t.asDouble("JE"), 30);
  t.next();
  EXPECT_EQ(t.asString("LX"), "付款单");
  EXPECT_EQ(t.asString("ID"), "F1");
  EXPECT_EQ(t.asString("JBRMC"), "李四");
  t.next();
  EXPECT_EQ(t.asString("ID"), "F1");
  // A kind without a settlement at entry.
  DataSet u;
  BuildSettlementHistory(db(), u, "SKD", "R1", QDateTime(), 30);
  ASSERT_EQ(u.recordCount(), 1);
  EXPECT_DOUBLE_EQ(u.asDouble("JE"), 0);
}

}  // namespace

namespace {

TEST_F(SettlementTest, AnOlderAccountSetGetsTheLineCopiesWhenOpened) {
  for (const char* t : {"SKD_MX", "FKD_MX"})
    for (const char* c : {"JBRMC", "ZDR", "SHR", "BZ"})
      db().exec(
          QStringLiteral("alter table %1 drop column %2").arg(QLatin1String(t), QLatin1String(c)));
  QString err;
  ASSERT_TRUE(UpgradeToShippedCatalogue(db(), &err)) << err.toStdString();
  for (const char* t : {"SKD_MX", "FKD_MX"})
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from pragma_table_info('%1') where "
                                         "name in ('JBRMC','ZDR','SHR','BZ')")
                              .arg(QLatin1String(t)))
                  .toInt(),
              4)
        << t;
}

}  // namespace
