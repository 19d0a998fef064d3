// The counter return on the demonstration account set: the settlement split's cases as a
// table, the return's own lookup and line rules, a referenced sale taken back as sold,
// the audit's stock, payable and points, the zero-refund question, a posting that fails
// after the save, and two connections auditing one return.
#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/DocNumbers.h"
#include "core/base/Messages.h"
#include "sales/AssignJEPayments.h"
#include "sales/CounterReturn.h"
#include "sales/CounterSale.h"
#include "tests/sales/SalesFixture.h"

using namespace jxc;

namespace {

class CounterReturnTest : public test::SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    LogInAs(QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("admin"));
    Pub_JSFS = QStringLiteral("1");
    Pub_DEFAULT_KH = QStringLiteral("30001");
  }
  void TearDown() override {
    Pub_JSFS.clear();
    Pub_DEFAULT_KH.clear();
    SalesTest::TearDown();
  }
  // A return on Db with Count of the goods scanned by Barcode.
  std::unique_ptr<CounterReturn> ret(const QString& id, const QString& barcode, double count,
                                     Database* on = nullptr) {
    auto r = test::Answered(std::make_unique<CounterReturn>(on ? *on : db()));
    EXPECT_TRUE(r->load(id));
    if (!barcode.isEmpty()) {
      r->enterCode(barcode);
      r->enterCode(QString("+%1").arg(count));
    }
    return r;
  }
  // Settles Amounts (method code -> amount) through the return's split; true when confirmed.
  static bool refund(SalesDocument& d, const QList<QPair<QString, double>>& amounts,
                     const QString& kind = QStringLiteral("XTD_POS")) {
    PaymentSplit split(d.header, d.payments, d.payMethods, kind);
    split.open();
    for (const auto& [code, amount] : amounts) {
      d.payments.locate("BM", code);
      split.setSettledText(QString::number(amount));
    }
    const bool ok = split.confirm();
    split.close(ok);
    return ok;
  }
  QString stored(const QString& id, const QString& field) {
    return db().scalar("select " + field + " from XTD_ZB where ID=?", {id}).toString();
  }
  double partner(const QString& code, const QString& field) {
    return db().scalar("select " + field + " from BM_WLDW where BM=?", {code}).toDouble();
  }
};

TEST_F(CounterReturnTest, SettlementSplitCases) {
  struct {
    const char* name;
    const char* kind;
    QList<QPair<QString, double>> amounts;
    bool confirmed;
    const char* message;
    double xjs, wjs;
    int lines;
    const char* method;
  } cases[] = {
      {"all in cash", "XTD_POS", {{"1", 100}}, true, "", 100, 0, 1, "1"},
      {"part by card", "XTD_POS", {{"2", 60}}, true, "", 60, 40, 1, "2"},
      {"nothing refunded", "XTD_POS", {}, true, "", 0, 100, 0, "1"},
      {"above the due",
       "XTD_POS",
       {{"1", 120}},
       false,
       "[结算金额]合计不能大于[应付]！",
       0,
       100,
       0,
       ""},
      {"two methods",
       "XTD_POS",
       {{"1", 50}, {"2", 50}},
       false,
       "该版本不支持[多帐户]结算方式！",
       0,
       100,
       0,
       ""},
      {"negative", "XTD_POS", {{"1", -5}}, true, "[结算金额]不能为负数！", 0, 100, 0, "1"},
      // Outside the counter neither refusal applies.
      {"two methods elsewhere", "XTD", {{"1", 50}, {"2", 70}}, true, "", 120, -20, 2, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // 20 x 5.50 less 10 written off: 100 due.
    auto r = ret(QStringLiteral("J") + QString::fromUtf8(c.name).left(8), "6901234567892", 20);
    SalesDocument& d = r->document();
    d.setWriteOffText("10");
    ASSERT_DOUBLE_EQ(d.header.asDouble("YJS"), 100);
    EXPECT_EQ(d.payments.recordCount(), 0);
    messages.clear();
    PaymentSplit split(d.header, d.payments, d.payMethods, QString::fromLatin1(c.kind));
    split.open();
    // One line per method but the special one (LX 9), with the method's kind.
    ASSERT_EQ(d.payments.recordCount(), 3);
    EXPECT_TRUE(d.payments.locate("BM", "2"));
    EXPECT_EQ(d.payments.asInteger("LX"), 1);
    for (const auto& [code, amount] : c.amounts) {
      d.payments.locate("BM", code);
      split.setSettledText(QString::number(amount));
    }
    EXPECT_EQ(split.confirm(), c.confirmed);
    split.close(c.confirmed);
    EXPECT_EQ(texts(), c.message[0] ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    EXPECT_DOUBLE_EQ(d.header.asDouble("XJS"), c.xjs);
    EXPECT_DOUBLE_EQ(d.header.asDouble("EJS"), c.xjs);
    EXPECT_DOUBLE_EQ(d.header.asDouble("WJS"), c.wjs);
    EXPECT_EQ(d.payments.recordCount(), c.lines);
    if (c.confirmed) {
      EXPECT_EQ(d.header.asString("JSFSBM"), c.method);
    }
  }
}

TEST_F(CounterReturnTest, LookupAndLineRules) {
  // Goods come back whatever the store holds; a batch goods takes the working date as
  // its batch and the last purchase price as its cost.
  auto r = ret("L1", "6901234567915", 2);
  ASSERT_EQ(r->lines().recordCount(), 1);
  DataSet& l = r->lines();
  EXPECT_EQ(l.asString("SPBM"), kA);
  EXPECT_EQ(l.asString("PH"), TodayText());
  EXPECT_DOUBLE_EQ(l.asDouble("CBJJ"), 2.1);
  EXPECT_DOUBLE_EQ(l.asDouble("JE"), 7);
  // A barcode found by its end, as scanned without its first digits.
  r->enterCode("4567892");
  ASSERT_EQ(l.recordCount(), 2);
  EXPECT_EQ(l.asString("SPBM"), kM);
  // A write-off moves the amount due at once.
  r->document().setWriteOffText("0.5");
  EXPECT_DOUBLE_EQ(r->header().asDouble("YJS"), 12);
  EXPECT_DOUBLE_EQ(r->header().asDouble("WJS"), 12);
  // Negative quantities and prices are refused as typed and at the check.
  messages.clear();
  EXPECT_FALSE(l.setText("SL", "-3"));
  EXPECT_FALSE(l.setText("DJ", "-1"));
  EXPECT_EQ(texts(), (QStringList{"当前行的[数量]不能为负数！", "当前行的[单价]不能为负数！"}));
  EXPECT_DOUBLE_EQ(l.asDouble("SL"), 1);
  l.edit();
  l.setValue("SL", -3);
  l.post();
  messages.clear();
  EXPECT_FALSE(r->CheckMX());
  EXPECT_EQ(texts(), QStringList{"当前行的[数量]不能为负数！"});
  // A batch typed that has no stock row: no dates, the last purchase price.
  l.first();
  l.setText("PH", "B77");
  EXPECT_EQ(l.asString("PH"), "B77");
  EXPECT_TRUE(l.isNull("BZQZ"));
  EXPECT_DOUBLE_EQ(l.asDouble("CBJJ"), 2.1);
}

TEST_F(CounterReturnTest, ReferencedSaleComesBackAsSold) {
  Pub_JF = 1;
  putStock(kA, "001", 5, 10);  // cost 2.00 a piece
  putStock(kM, "", 10, 32);
  auto s = test::Answered(std::make_unique<CounterSale>(db()));
  ASSERT_TRUE(s->load("S1"));
  s->setCustomer("20001");
  s->enterCode("6901234567915");
  s->enterCode("+3");
  s->enterCode("6901234567892");
  s->enterCode("+2");
  s->document().setHandler("002");
  s->settle = [&] {
    SalesDocument& d = s->document();
    PaymentSplit split(d.header, d.payments, d.payMethods, {}, true);
    split.open();
    d.payments.locate("BM", "1");
    split.setReceivedText("100");
    const bool ok = split.confirm();
    split.close(ok);
    return ok;
  };
  ASSERT_TRUE(s->commit()) << texts().join('|').toStdString();
  const double spent = partner("20001", "LJXF");
  const double points = partner("20001", "LJJF");
  ASSERT_GT(spent, 0);
  // Prices and costs changed since the sale.
  db().exec("update BM_SP set LSJ=99, HYJ=99, JJ=50");
  auto r = ret("R1", "", 0);
  ASSERT_TRUE(r->reference("S1"));
  EXPECT_EQ(r->header().asString("DWBM"), "20001");
  EXPECT_EQ(r->header().asString("JBRBM"), "002");
  const QueryResult sold =
      db().query("select SPBM,PH,SL,DJ,JE,CBJJ from XSD_MX where ID='S1' order by XH");
  DataSet& l = r->lines();
  ASSERT_EQ(l.recordCount(), sold.rows.size());
  for (int i = 0; i < l.recordCount(); ++i) {
    const DataRow line = l.rowAt(i);
    EXPECT_EQ(line.asString("SPBM"), sold.rows[i][0].toString());
    EXPECT_EQ(line.asString("PH"), sold.rows[i][1].toString());
    EXPECT_DOUBLE_EQ(line.asDouble("DJ"), sold.rows[i][3].toDouble());
    EXPECT_DOUBLE_EQ(line.asDouble("CBJJ"), sold.rows[i][5].toDouble());
  }
  EXPECT_DOUBLE_EQ(r->header().asDouble("YJS"), s->previous.due);
  // All refunded: the stock returns to its batches at the sale's cost, the member's
  // consumption and points go back, the payable stays.
  r->settle = [&] { return refund(r->document(), {{"1", s->previous.due}}); };
  messages.clear();
  ASSERT_TRUE(r->audit()) << texts().join('|').toStdString();
  EXPECT_EQ(texts().last(), "审核成功！");
  EXPECT_EQ(stored("R1", "SH"), "T");
  EXPECT_EQ(stored("R1", "SHR"), "张三");
  EXPECT_DOUBLE_EQ(row(kA, "001")->KCSL, 5);
  EXPECT_DOUBLE_EQ(row(kA, "001")->KCJE, 10);
  EXPECT_DOUBLE_EQ(row(kM, "")->KCSL, 10);
  EXPECT_DOUBLE_EQ(row(kM, "")->KCJE, 32);
  EXPECT_DOUBLE_EQ(partner("20001", "YINFYE"), 0);
  EXPECT_DOUBLE_EQ(partner("20001", "LJXF"), 0);
  EXPECT_DOUBLE_EQ(partner("20001", "LJJF"), points - stored("R1", "BCJF").toDouble());
  EXPECT_EQ(db().scalar("select count(*) from XTD_JS where ID='R1'").toInt(), 1);
}

TEST_F(CounterReturnTest, NothingRefundedRaisesThePayableAndMethodNMovesNoStock) {
  const int rows = stockRows();
  // No: the return stays saved and unaudited.
  auto r = ret("N1", "9990001", 2);  // 'N' goods, 40.00
  r->settle = [&] { return refund(r->document(), {}); };
  answer = MsgAnswer::No;
  messages.clear();
  EXPECT_FALSE(r->audit());
  EXPECT_EQ(texts(), QStringList{"您确信[本次现付]为零吗？"});
  EXPECT_EQ(stored("N1", "SH"), "F");
  EXPECT_TRUE(r->isEditable());
  // Yes: the whole amount goes onto the customer's payable; no stock row moves.
  answer = MsgAnswer::Yes;
  ASSERT_TRUE(r->audit()) << texts().join('|').toStdString();
  EXPECT_EQ(stored("N1", "SH"), "T");
  EXPECT_DOUBLE_EQ(partner("30001", "YINFYE"), 40);
  EXPECT_EQ(stockRows(), rows);
  EXPECT_TRUE(db().scalar("select XSCB from XTD_MX where ID='N1'").isNull());
  // Not a member: no points.
  EXPECT_EQ(stored("N1", "BCJF"), QString());
  // The audited return is read-only: no line goes in or out.
  EXPECT_FALSE(r->deleteCurrentLine());
  EXPECT_EQ(r->enterCode("9990001"), CounterDocument::Entry::Done);
  EXPECT_EQ(r->lines().recordCount(), 1);
}

TEST_F(CounterReturnTest, PostingFailureLeavesTheReturnSaved) {
  putStock(kM, "", 4, 12.8);
  db().exec(
      "create trigger KC_FAIL before update on KC_KCDTB begin select raise(abort,'库存表已锁定'); "
      "end");
  auto r = ret("F1", "6901234567892", 2);
  r->settle = [&] { return refund(r->document(), {{"1", 11}}); };
  messages.clear();
  EXPECT_FALSE(r->audit());
  ASSERT_FALSE(texts().isEmpty());
  EXPECT_TRUE(texts().last().startsWith("审核失败！原因：")) << texts().last().toStdString();
  EXPECT_TRUE(texts().last().contains("库存表已锁定"));
  EXPECT_EQ(stored("F1", "SH"), "F");
  EXPECT_EQ(db().scalar("select count(*) from XTD_MX where ID='F1'").toInt(), 1);
  EXPECT_EQ(db().scalar("select JSJE from XTD_JS where ID='F1'").toDouble(), 11);
  EXPECT_DOUBLE_EQ(row(kM, "")->KCSL, 4);
  EXPECT_DOUBLE_EQ(partner("30001", "YINFYE"), 0);
  EXPECT_TRUE(r->isEditable());
  // Once the cause is gone the same return audits.
  db().exec("drop trigger KC_FAIL");
  ASSERT_TRUE(r->audit());
  EXPECT_DOUBLE_EQ(row(kM, "")->KCSL, 6);
}

TEST_F(CounterReturnTest, TwoConnectionsAuditOneReturnOnce) {
  // Both windows stamp their header with one instant, so the second window's save is refused
  // only by the audit guard, not by a date that moved on between the two saves.
  const QDateTime instant = ServerNow();
  SetServerNowHook([instant] { return instant; });
  struct ClockBack {
    ~ClockBack() { SetServerNowHook({}); }
  } clockBack;
  putStock(kM, "", 4, 12.8);
  {
    auto made = ret("W1", "6901234567892", 1);
    ASSERT_TRUE(made->Save(false));
  }
  Database conn;
  conn.openSqlite(demoFile(), false);
  auto a = ret("W1", "", 0);
  auto b = ret("W1", "", 0, &conn);
  a->settle = [&] { return refund(a->document(), {{"1", 5.5}}); };
  b->settle = [&] { return refund(b->document(), {}); };
  // While the second window waits on its zero-refund question, the first audits.
  bool first = false;
  SetMessageHook([&](const MessageRecord& m) {
    messages << m;
    if (m.text == QStringLiteral("您确信[本次现付]为零吗？") && !first) {
      first = true;
      EXPECT_TRUE(a->audit());
    }
    return m.buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Yes;
  });
  EXPECT_FALSE(b->audit());
  EXPECT_TRUE(first);
  EXPECT_EQ(texts().last(), "审核失败！原因：该单已审核通过，不能重复审核！");
  EXPECT_DOUBLE_EQ(row(kM, "")->KCSL, 5);
  EXPECT_DOUBLE_EQ(partner("30001", "YINFYE"), 0);
  EXPECT_EQ(stored("W1", "SH"), "T");
  // An audited return is not deleted by the document window's delete either.
  DocumentStore store(db(), DocumentTables::ForKind("XTD"));
  QString error;
  EXPECT_FALSE(store.remove("W1", &error));
  EXPECT_EQ(error, DocumentStore::AuditedText());
  EXPECT_EQ(db().scalar("select count(*) from XTD_MX where ID='W1'").toInt(), 1);
}

}  // namespace
