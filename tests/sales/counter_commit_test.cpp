// Payment and commit of the counter sale on the demonstration account set: the payment
// split's cases as a table, and the commit's stock, receivable and points, its refusals
// (each leaving a saved, unaudited sale), the hang, and two tills committing one hung sale.
#include "core/app/DMForm.h"
#include "core/app/DocNumbers.h"
#include "sales/AssignJEPayments.h"
#include "sales/CounterHungSales.h"
#include "sales/CounterSale.h"
#include "tests/sales/SalesFixture.h"

using namespace jxc;

namespace {

class CounterCommitTest : public test::SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    LogInAs(QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("admin"));
    Pub_JSFS = QStringLiteral("1");
    Pub_DEFAULT_KH = QStringLiteral("30001");
    putStock(kM, "", 100, 320);
  }
  void TearDown() override {
    Pub_JSFS.clear();
    Pub_DEFAULT_KH.clear();
    SalesTest::TearDown();
  }
  // A sale with Count of the 'M' goods at 5.50 (the due is Count x 5.5 minus WriteOff).
  std::unique_ptr<CounterSale> sale(const QString& id, double count, double writeOff = 0) {
    auto s = test::Answered(std::make_unique<CounterSale>(db()));
    EXPECT_TRUE(s->load(id));
    s->enterCode("6901234567892");
    s->enterCode(QString("+%1").arg(count));
    if (writeOff != 0) s->document().setWriteOffText(QString::number(writeOff));
    return s;
  }
  // Pays Amounts (method code -> received) through the split; true when confirmed.
  static bool pay(CounterSale& s, const QList<QPair<QString, double>>& amounts) {
    SalesDocument& d = s.document();
    PaymentSplit split(d.header, d.payments, d.payMethods, {}, true);
    split.open();
    for (const auto& [code, amount] : amounts) {
      d.payments.locate("BM", code);
      if (!split.setReceivedText(QString::number(amount))) return false;
    }
    const bool ok = split.confirm();
    split.close(ok);
    return ok;
  }
  QString stored(const QString& id, const QString& field) {
    return db().scalar("select " + field + " from XSD_ZB where ID=?", {id}).toString();
  }
  double stock() { return row(kM, "")->KCSL; }
};

TEST_F(CounterCommitTest, PaymentSplitCases) {
  struct {
    const char* name;
    double count, writeOff;
    QList<QPair<QString, double>> amounts;
    bool confirmed;
    const char* message;
    double sk, zl, xjs, wjs;
    int lines;
    const char* method;
  } cases[] = {
      {"cash with change", 20, 10, {{"1", 150}}, true, "", 150, 50, 100, 0, 1, "1"},
      {"non-cash above the due",
       20,
       10,
       {{"2", 120}},
       true,
       "当前结算方式的[收款]不能大于[应收金额]！",
       0,
       0,
       0,
       100,
       0,
       "1"},
      {"cash short", 20, 10, {{"1", 80}}, true, "", 80, 0, 80, 20, 1, "1"},
      {"one non-cash method", 20, 10, {{"2", 100}}, true, "", 100, 0, 100, 0, 1, "2"},
      // Refused, then closed without confirming: no payment at all.
      {"two methods",
       20,
       10,
       {{"1", 50}, {"2", 50}},
       false,
       "该版本不支持[多帐户]结算方式！",
       0,
       0,
       0,
       100,
       0,
       ""},
      {"all written off", 2, 11, {}, true, "", 0, 0, 0, 0, 0, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = sale(QStringLiteral("S") + QString::fromUtf8(c.name).left(6), c.count, c.writeOff);
    SalesDocument& d = s->document();
    EXPECT_EQ(d.payments.recordCount(), 0);
    messages.clear();
    PaymentSplit split(d.header, d.payments, d.payMethods, {}, true);
    split.open();
    // One line per method, never the special one (LX 9).
    EXPECT_EQ(d.payments.recordCount(), 3);
    for (const auto& [code, amount] : c.amounts) {
      d.payments.locate("BM", code);
      split.setReceivedText(QString::number(amount));
    }
    EXPECT_EQ(split.confirm(), c.confirmed);
    split.close(c.confirmed);
    EXPECT_EQ(texts(), c.message[0] ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    EXPECT_DOUBLE_EQ(d.header.asDouble("SK"), c.sk);
    EXPECT_DOUBLE_EQ(d.header.asDouble("ZL"), c.zl);
    EXPECT_DOUBLE_EQ(d.header.asDouble("XJS"), c.xjs);
    EXPECT_DOUBLE_EQ(d.header.asDouble("WJS"), c.wjs);
    if (c.confirmed) {
      EXPECT_EQ(d.payments.recordCount(), c.lines);
      EXPECT_EQ(d.header.asString("JSFSBM"), c.method);
    }
  }
}

TEST_F(CounterCommitTest, PaymentSplitKeepsLinesAndEscRemovesThem) {
  auto s = sale("E1", 20, 10);
  SalesDocument& d = s->document();
  QList<QPair<int, double>> shown;
  {
    PaymentSplit split(
        d.header, d.payments, d.payMethods,
        [&](int mode, double v) { shown << qMakePair(mode, v); }, true);
    split.open();
    d.payments.locate("BM", "1");
    split.setReceivedText("150");
    // Inserts and deletes are refused while the dialog is open.
    d.payments.append();
    EXPECT_EQ(d.payments.recordCount(), 3);
    split.close(false);  // Esc
  }
  EXPECT_EQ(d.payments.recordCount(), 0);
  EXPECT_DOUBLE_EQ(d.header.asDouble("WJS"), 100);
  EXPECT_DOUBLE_EQ(d.header.asDouble("SK"), 0);
  EXPECT_EQ(shown.last(), qMakePair(3, 0.0));
  EXPECT_TRUE(shown.contains(qMakePair(3, 150.0)));
  // Lines already there (a commit that stopped after the payment) are shown unchanged.
  ASSERT_TRUE(pay(*s, {{"1", 80}}));
  PaymentSplit again(d.header, d.payments, d.payMethods, {}, true);
  again.open();
  EXPECT_EQ(d.payments.recordCount(), 1);
  EXPECT_DOUBLE_EQ(d.payments.asDouble("SK"), 80);
  again.close(true);
}

TEST_F(CounterCommitTest, CommitMovesStockReceivableAndPoints) {
  Pub_JF = 10;
  auto s = sale("C1", 20, 10);
  s->setCustomer("20001");  // the member: member price column for new lines, discount 100
  const double due = s->header().asDouble("YJS");
  ASSERT_DOUBLE_EQ(due, 100);
  s->settle = [&] { return pay(*s, {{"1", 90}}); };  // 10 left unpaid
  answer = MsgAnswer::Yes;                           // "有欠款，您确信要落单吗？"
  messages.clear();
  ASSERT_TRUE(s->commit()) << texts().join('|').toStdString();
  EXPECT_EQ(texts(), QStringList{"有欠款，您确信要落单吗？"});
  EXPECT_EQ(stored("C1", "SH"), "T");
  EXPECT_EQ(stored("C1", "SHR"), "张三");
  EXPECT_DOUBLE_EQ(stock(), 80);
  EXPECT_DOUBLE_EQ(row(kM, "")->KCJE, 320 - 20 * 3.2);
  EXPECT_DOUBLE_EQ(db().scalar("select YINSYE from BM_WLDW where BM='20001'").toDouble(), 10);
  EXPECT_DOUBLE_EQ(db().scalar("select LJJF from BM_WLDW where BM='20001'").toDouble(), 11);
  EXPECT_TRUE(s->isCommitted());
  EXPECT_DOUBLE_EQ(s->previous.due, 100);
  EXPECT_DOUBLE_EQ(s->previous.received, 90);
  // The serial moved on: the next number is a new one.
  EXPECT_NE(NewDocNumber("XSD"), "C1");
}

TEST_F(CounterCommitTest, RefusalsLeaveASavedUnauditedSale) {
  // A cancelled payment: nothing is written.
  auto s = sale("R1", 2);
  s->settle = [] { return false; };
  EXPECT_FALSE(s->commit());
  EXPECT_TRUE(stored("R1", "SH").isEmpty());
  // Arrears without the right.
  LogInAs("002", "李四", "lisi");
  Pub_QX_DJ = "'XSD1','XSD2','XSD6'";
  s = sale("R2", 2);
  s->settle = [&] { return pay(*s, {}); };
  messages.clear();
  EXPECT_FALSE(s->commit());
  EXPECT_EQ(texts(), QStringList{"有欠款，不能销售！"});
  EXPECT_EQ(stored("R2", "SH"), "F");
  // Below the cost without CanLowPrice: refused inside the posting.
  Pub_QX_QT = "'SJTZ'";
  s = sale("R3", 2);
  s->enterCode("1.00");  // the unit price, below the cost 3.20
  s->settle = [&] { return pay(*s, {{"1", 2}}); };
  messages.clear();
  EXPECT_FALSE(s->commit());
  EXPECT_EQ(texts().last(), "落单失败！原因：当前行商品的售价低于成本均价！");
  EXPECT_EQ(stored("R3", "SH"), "F");
  EXPECT_DOUBLE_EQ(stock(), 100);
  // An expired card stops after the save.
  LogInAs("001", "张三", "admin");
  db().exec("update HY_CARD set YXQZ=? where CARD='88000001'", {"2024-03-05 00:00:00"});
  s = sale("R4", 2);
  s->setMemberCard("20001", "88000001");
  s->settle = [&] { return pay(*s, {{"1", 20}}); };
  messages.clear();
  EXPECT_FALSE(s->commit());
  EXPECT_TRUE(texts().last().startsWith("该会员卡号已过期！"));
  EXPECT_EQ(stored("R4", "SH"), "F");
  db().exec("update HY_CARD set YXQZ='2034-01-01 00:00:00', STATE='停用' where CARD='88000001'");
  s = sale("R5", 2);
  s->setMemberCard("20001", "88000001");
  s->settle = [&] { return pay(*s, {{"1", 20}}); };
  messages.clear();
  EXPECT_FALSE(s->commit());
  EXPECT_EQ(texts().last(), "该会员卡号已停用！");
  // Two lines of one batch, 2 + 2 on a stock of 3: the second fails and both roll back.
  putStock(kA, "001", 3, 6.3);
  s = test::Answered(std::make_unique<CounterSale>(db()));
  ASSERT_TRUE(s->load("R6"));
  s->enterCode("6901234567915");
  s->enterCode("+2");
  s->enterCode("6901234567915");
  s->enterCode("+2");
  ASSERT_EQ(s->lines().recordCount(), 2);
  s->settle = [&] { return pay(*s, {{"1", 14}}); };
  messages.clear();
  EXPECT_FALSE(s->commit());
  EXPECT_EQ(texts().last(), "落单失败！原因：落单后，当前行商品的库存数量(1)将为负数！");
  EXPECT_DOUBLE_EQ(row(kA, "001")->KCSL, 3);
  EXPECT_EQ(stored("R6", "SH"), "F");
}

TEST_F(CounterCommitTest, HangAndTwoTillsCommittingOneHungSale) {
  auto s = sale("H1", 2);
  s->document().setHandler(QString());
  messages.clear();
  EXPECT_FALSE(s->hang());  // the check fails; the sale stays on the window
  EXPECT_EQ(texts(), QStringList{"还没有填写[营业员]呢！"});
  EXPECT_TRUE(s->isOpen());
  EXPECT_EQ(s->lines().recordCount(), 1);
  s->document().setHandler("001");
  ASSERT_TRUE(s->hang());
  EXPECT_EQ(stored("H1", "SH"), "F");
  // Two tills recall the hung sale; both commit, the stock moves once.
  auto a = test::Answered(std::make_unique<CounterSale>(db()));
  auto b = test::Answered(std::make_unique<CounterSale>(db()));
  ASSERT_TRUE(a->load("H1"));
  ASSERT_TRUE(b->load("H1"));
  a->settle = [&] { return pay(*a, {{"1", 11}}); };
  b->settle = [&] { return pay(*b, {{"1", 11}}); };
  ASSERT_TRUE(a->commit());
  messages.clear();
  EXPECT_FALSE(b->commit());
  EXPECT_DOUBLE_EQ(stock(), 98);
  EXPECT_EQ(stored("H1", "SH"), "T");
}

}  // namespace

namespace {

TEST_F(CounterCommitTest, HungSalesListAndQuickFilter) {
  // Two hung sales of today, one of another operator; one committed sale.
  auto hang = [&](const QString& id, double count) {
    auto s = sale(id, count);
    EXPECT_TRUE(s->hang());
  };
  hang("T112", 2);
  hang("T200", 12);
  db().exec("update XSD_ZB set ZDR='李四' where ID='T200'");
  auto c = sale("T300", 1);
  c->settle = [&] { return pay(*c, {{"1", 5.5}}); };
  ASSERT_TRUE(c->commit());
  const QDate today = ServerNow().date();
  auto ids = [&](const HungSalesQuery& q, const RowPredicate& filter = nullptr) {
    QStringList out;
    for (const auto& r : db().query(q.sql, q.params).rows) out << r[0].toString();
    if (!filter) return out;
    DataSet ds(&db());
    ds.open(q.sql, q.params);
    ds.setFilter(filter);
    out.clear();
    for (int i = 0; i < ds.recordCount(); ++i) out << ds.rowAt(i).asString("ID");
    return out;
  };
  EXPECT_EQ(ids(BuildHungSalesQuery(today, today, true, true)), QStringList{"T112"});
  EXPECT_EQ(ids(BuildHungSalesQuery(today, today, false, false)).size(), 2);
  EXPECT_TRUE(
      ids(BuildHungSalesQuery(today.addDays(-2), today.addDays(-1), false, false)).isEmpty());
  const HungSalesQuery all = BuildHungSalesQuery(today, today, false, false);
  struct {
    const char* field;
    const char* text;
    QStringList found;
  } cases[] = {
      {"全部", "112", {"T112"}},          // the number contains it
      {"全部", "66", {"T200"}},           // the total 66 (12 x 5.50)
      {"单号", "T2", {"T200"}},           //
      {"总数量", "2", {"T112"}},          //
      {"总数量", "x", {"T200", "T112"}},  // not a number: nothing filtered
      {"客户", "零散", {"T200", "T112"}},
  };
  for (const auto& c : cases) {
    QStringList got = ids(all, HungSalesFilter(QString::fromUtf8(c.field), c.text));
    got.sort();
    QStringList want = c.found;
    want.sort();
    EXPECT_EQ(got, want) << c.field << " " << c.text;
  }
}

}  // namespace
