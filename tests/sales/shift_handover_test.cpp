// The shift handover on the demonstration account set: the giver 张三 (float 200) hands
// over to 李四 (002, "456").
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include "core/app/UserSwitch.h"
#include "sales/ShiftHandover.h"
#include "tests/sales/ShiftFixture.h"

using namespace jxc;
using namespace jxc::test;

namespace {

// Checks a shift handover from opening to the change of operator, against the database the base
// fixture prepares. A test puts documents in, opens a ShiftHandover and reads its header, lines
// and summary; then it chooses a taker, checks the password, confirms, and compares the stored
// rows, stamps and floats. The order counts: checkTaker refuses until a taker is chosen, and the
// operator changes in handOver, after confirm. Further tests cover hung sales, the counter menu
// right and print values, and the last one confirms from two processes on one database file.
class HandoverTest : public ShiftTest {
 protected:
  // A shift with two sales (one half in cash and half by card), a return, a hung sale, a
  // sale of another cashier and one handed over before.
  void putShift() {
    // The five figures reach the header as YJS1, EJS1, WJS1, TJE1 and ZZK1, in that order. The
    // pairs after them are payments by method code, "1" for cash and "2" for the bank card.
    putDoc("XSD", "S1", "张三", {100, 100, 0, 1, 2}, {{"1", 50}, {"2", 50}});
    // With S1 this gives 130, 120 and 10 in the first three sums, and 50 + 20 = 70 in cash.
    putDoc("XSD", "S2", "张三", {30, 20, 10, 0, 0}, {{"1", 20}});
    putDoc("XTD", "R1", "张三", {15, 15, 0, 0, 0}, {{"1", 15}});
    // The empty operator marks a hung sale. If it were counted, SL1 would be 3 and XJ1 79.
    putDoc("XSD", "H1", "", {9, 0, 9, 0, 0}, {{"1", 9}});
    // Belongs to the taker, so the giver's handover may neither add its 7 nor stamp it.
    putDoc("XSD", "O1", "李四", {7, 7, 0, 0, 0}, {{"1", 7}});
    // Already carries the handover number OLD, so it must not be counted again or get a new
    // number.
    putDoc("XSD", "P1", "张三", {5, 5, 0, 0, 0}, {{"1", 5}}, {}, "OLD");
  }
  double num(const DataSet& ds, const char* f) { return ds.asDouble(QString::fromLatin1(f)); }
  // Tells an empty field from a zero: the header leaves a zero sum such as WJS2 empty.
  bool null(const DataSet& ds, const char* f) { return ds.isNull(QString::fromLatin1(f)); }
  // Lines as "BM MC SK TK YE" with empty values as "-".
  static QStringList linesText(const QueryResult& r) {
    QStringList out;
    for (const QVariantList& row : r.rows) {
      QStringList cells;
      // A null prints as "-", so an expected "2 银行卡 90 - 90" proves that TK was stored as null and
      // not as 0.
      for (const QVariant& v : row) cells << (v.isNull() ? QStringLiteral("-") : v.toString());
      out << cells.join(QLatin1Char(' '));
    }
    return out;
  }
  QStringList storedLines(const QString& id) {
    // Sorted by XH, so a test can compare the whole list with the cash line first.
    return linesText(db().query("select BM,MC,SK,TK,YE from JBD_MX where ID=? order by XH", {id}));
  }
  QStringList log() {
    QStringList out;
    // Sorted by ID, which puts the giver's exit before the taker's entry in the expected list.
    for (const QVariantList& row : db().query("select BM,CONTENT from GG_LOG order by ID").rows)
      out << row[0].toString() + QLatin1Char(' ') + row[1].toString();
    return out;
  }
  // The choice has to come first, because checkTaker refuses while no taker is chosen.
  bool confirmTo(ShiftHandover& h, const QString& taker, const QString& password) {
    h.chooseTaker(taker);
    // A refused password keeps confirm from running, so a false result does not tell which of the
    // two steps failed.
    return h.checkTaker(password) && h.confirm();
  }
};

// Suffix 1 stands for sales and 2 for returns. Only S1, S2 and R1 may count, although putShift
// stores six documents.
TEST_F(HandoverTest, OpeningSumsTheGiversShiftCashAndMethods) {
  putShift();
  ShiftHandover h(QStringLiteral("后台"));
  h.open();
  const DataSet& hd = h.header;
  EXPECT_EQ(hd.asInteger("SL1"), 2);
  EXPECT_EQ(hd.asInteger("SL2"), 1);
  EXPECT_DOUBLE_EQ(num(hd, "YJS1"), 130);
  EXPECT_DOUBLE_EQ(num(hd, "EJS1"), 120);
  EXPECT_DOUBLE_EQ(num(hd, "WJS1"), 10);
  EXPECT_DOUBLE_EQ(num(hd, "TJE1"), 1);
  EXPECT_DOUBLE_EQ(num(hd, "ZZK1"), 2);
  EXPECT_DOUBLE_EQ(num(hd, "YJS2"), 15);
  EXPECT_TRUE(null(hd, "WJS2"));  // a zero sum stays empty
  // Only the cash half of the card sale counts as cash.
  EXPECT_DOUBLE_EQ(num(hd, "XJ1"), 70);
  EXPECT_DOUBLE_EQ(num(hd, "XJ2"), 15);
  // 70 in cash from sales less the 15 paid back; the 50 by card stays out.
  EXPECT_DOUBLE_EQ(num(hd, "YYJE"), 55);
  EXPECT_DOUBLE_EQ(num(hd, "CSJE"), 200);
  // The float of 200 plus the 55 of the shift.
  EXPECT_DOUBLE_EQ(num(hd, "QXJE"), 255);
  EXPECT_EQ(hd.asString("JBR"), QStringLiteral("张三"));
  EXPECT_EQ(hd.asString("CKMC"), QStringLiteral("总仓"));
  // A stored float of the giver cannot be changed here.
  EXPECT_FALSE(h.initialCashEditable());

  QStringList methods;
  for (int i = 0; i < h.lines.recordCount(); ++i) {
    const DataRow r = h.lines.rowAt(i);
    methods << QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(r.asString("XH"), r.asString("MC"), r.asString("SK"), r.asString("TK"),
                        r.asString("YE"));
  }
  // The card line has no returns, so its TK is empty text and two spaces stand between the
  // fifties.
  EXPECT_EQ(methods, (QStringList{"1 现金 70 15 55", "2 银行卡 50  50"}));

  // A wrong count has to stop the test here, because the next line reads rows 0 and 1.
  ASSERT_EQ(h.summary.recordCount(), 2);
  const DataRow sale = h.summary.rowAt(0), ret = h.summary.rowAt(1);
  EXPECT_EQ(sale.asString("MC"), QStringLiteral("销售出库单"));
  EXPECT_EQ(sale.asDouble("SL"), 2);
  EXPECT_EQ(sale.asDouble("SXJ"), 70);
  // A row of sales leaves the cash of returns empty; the 15 stands on the row of the return.
  EXPECT_TRUE(sale.isNull("TXJ"));
  EXPECT_EQ(ret.asString("MC"), QStringLiteral("销售退货单"));
  EXPECT_EQ(ret.asDouble("TXJ"), 15);
  // Nothing is written by opening.
  EXPECT_EQ(db().scalar("select count(*) from JBD_ZB").toInt(), 0);
}

TEST_F(HandoverTest, AnEmptyShiftAndTheFloatRules) {
  // A CSJE of 0 counts as no stored float, which is what makes the field editable below.
  db().exec("update BM_YG set CSJE=0 where BM='001'");
  ShiftHandover h(QStringLiteral("后台"));
  h.open();
  EXPECT_TRUE(null(h.header, "SL1"));
  EXPECT_TRUE(null(h.header, "XJ1"));
  EXPECT_EQ(h.lines.recordCount(), 0);
  EXPECT_DOUBLE_EQ(num(h.header, "YYJE"), 0);
  // Without a stored float the giver types it, and the cash total follows.
  EXPECT_TRUE(h.initialCashEditable());
  ASSERT_TRUE(h.header.setText("CSJE", "30"));
  // 30 typed plus 0 from the shift. Nothing is called in between, so the change of CSJE alone must
  // bring QXJE up to date.
  EXPECT_DOUBLE_EQ(num(h.header, "QXJE"), 30);
  ASSERT_TRUE(confirmTo(h, "002", "456"));
  // A shift without documents can be confirmed too, and the typed float reaches the stored header.
  EXPECT_DOUBLE_EQ(db().scalar("select QXJE from JBD_ZB").toDouble(), 30);
}

// S3 makes the figures at confirm differ from those at opening. A confirm that stored the opening
// figures would fail here with SL1 at 2 instead of 3 and YJS1 at 130 instead of 170.
TEST_F(HandoverTest, ConfirmStampsCountsAndStoresAndMovesTheFloat) {
  putShift();
  ShiftHandover h(QStringLiteral("后台"));
  h.open();
  const QString opened = h.number();
  EXPECT_TRUE(opened.startsWith(QStringLiteral("240306001")));
  // Audited by the giver at another station while the dialog was open: counted as well.
  putDoc("XSD", "S3", "张三", {40, 40, 0, 0, 0}, {{"2", 40}});
  // The cash kept for the next shift; the confirm turns it into the taker's float.
  ASSERT_TRUE(h.header.setText("BBYE", "100"));
  h.header.setValue("BZ", QStringLiteral("正常交班"));
  ASSERT_TRUE(confirmTo(h, "002", "456"));
  // The figures changed since opening, yet the confirm takes S3 in without a message.
  EXPECT_TRUE(messages.isEmpty());

  const QString id = h.number();
  EXPECT_EQ(id, opened);
  // S3 arrived after open, so it gets the number only if confirm stamps what the database holds at
  // that moment, not a list read at opening.
  for (const char* doc : {"S1", "S2", "S3"}) EXPECT_EQ(handoverOf("XSD_ZB", doc), id) << doc;
  EXPECT_EQ(handoverOf("XTD_ZB", "R1"), id);
  EXPECT_EQ(handoverOf("XSD_ZB", "H1"), QString());
  EXPECT_EQ(handoverOf("XSD_ZB", "O1"), QString());
  EXPECT_EQ(handoverOf("XSD_ZB", "P1"), QStringLiteral("OLD"));

  const QueryResult r = db().query(
      "select SH,JBR,GBR,SL1,SL2,YJS1,XJ1,XJ2,CSJE,YYJE,QXJE,BBYE,BZ,SJ from JBD_ZB where ID=?",
      {id});
  ASSERT_EQ(r.rows.size(), 1);
  // The values are read by position, so the indexes below must follow the order of the select
  // list.
  const QVariantList& row = r.rows[0];
  EXPECT_EQ(row[0].toString(), "T");
  EXPECT_EQ(row[1].toString(), QStringLiteral("张三"));
  EXPECT_EQ(row[2].toString(), QStringLiteral("李四"));
  EXPECT_EQ(row[3].toInt(), 3);
  EXPECT_EQ(row[4].toInt(), 1);
  // 100 + 30 + 40, the last from S3.
  EXPECT_DOUBLE_EQ(row[5].toDouble(), 170);
  // S3 was paid by card, so the cash stays at 70 and QXJE at 255 although the sales went up.
  EXPECT_DOUBLE_EQ(row[6].toDouble(), 70);
  EXPECT_DOUBLE_EQ(row[7].toDouble(), 15);
  EXPECT_DOUBLE_EQ(row[8].toDouble(), 200);
  EXPECT_DOUBLE_EQ(row[9].toDouble(), 55);
  EXPECT_DOUBLE_EQ(row[10].toDouble(), 255);
  EXPECT_DOUBLE_EQ(row[11].toDouble(), 100);
  EXPECT_EQ(row[12].toString(), QStringLiteral("正常交班"));
  EXPECT_FALSE(row[13].toString().isEmpty());
  // S3 lifts the card line from 50 to 90; the cash line is as it was at opening.
  EXPECT_EQ(storedLines(id), (QStringList{"1 现金 70 15 55", "2 银行卡 90 - 90"}));
  // The dialog shows what was stored.
  EXPECT_EQ(h.header.asInteger("SL1"), 3);
  EXPECT_EQ(h.lines.recordCount(), 2);

  // The giver's 200 is cleared, and the taker gets the 100 of BBYE, not the 255 of QXJE.
  EXPECT_DOUBLE_EQ(floatOf("001"), 0);
  EXPECT_DOUBLE_EQ(floatOf("002"), 100);
  // The serial of GG_LSH is not advanced for handovers.
  EXPECT_EQ(db().scalar("select coalesce(max(LSH),0) from GG_LSH where DJLX='JBD'").toInt(), 0);
}

// BBYE is left empty here. The giver's float is cleared all the same, but the taker's is not
// overwritten with 0.
TEST_F(HandoverTest, AnEmptyKeptCashLeavesTheTakersFloat) {
  // A value other than 0, so that an overwrite would show.
  db().exec("update BM_YG set CSJE=33 where BM='002'");
  ShiftHandover h(QStringLiteral("后台"));
  h.open();
  ASSERT_TRUE(confirmTo(h, "002", "456"));
  EXPECT_DOUBLE_EQ(floatOf("001"), 0);
  EXPECT_DOUBLE_EQ(floatOf("002"), 33);
}

TEST_F(HandoverTest, TakerAndPasswordChecks) {
  ShiftHandover h(QStringLiteral("后台"));
  h.open();
  EXPECT_EQ(h.takers.recordCount(), 1);  // the giver is not offered
  // This is the taker's right password, but it is refused because nobody has been chosen yet.
  EXPECT_FALSE(h.checkTaker("456"));
  h.chooseTaker("002");
  EXPECT_FALSE(h.checkTaker("123"));  // the giver's own password
  // The stored form of a password is not accepted in place of the password itself.
  EXPECT_FALSE(h.checkTaker(MakeStoredPassword("456")));
  EXPECT_EQ(texts(),
            (QStringList{"请先填写[接班人]！", "[密码]错,请重新填写!", "[密码]错,请重新填写!"}));
  EXPECT_TRUE(h.checkTaker("456"));
  // A right password only opens the way: nothing is confirmed or written until confirm is called.
  EXPECT_FALSE(h.confirmed());
  EXPECT_EQ(db().scalar("select count(*) from JBD_ZB").toInt(), 0);
}

TEST_F(HandoverTest, TwoHandoversADayGetConsecutiveNumbers) {
  QStringList numbers;
  for (int i = 0; i < 2; ++i) {
    LogInAs("001", QStringLiteral("张三"), "zhangsan");
    putDoc("XSD", QStringLiteral("D%1").arg(i), "张三", {10, 10, 0, 0, 0}, {{"1", 10}});
    ShiftHandover h(QStringLiteral("后台"));
    h.open();
    ASSERT_TRUE(confirmTo(h, "002", "456"));
    numbers << h.number();
    // In the second round this is still 1, because the sale of the first round was stamped by its
    // confirm and no longer counts.
    EXPECT_EQ(db().scalar("select SL1 from JBD_ZB where ID=?", {h.number()}).toInt(), 1);
  }
  EXPECT_EQ(numbers, (QStringList{"240306001010001", "240306001010002"}));
}

// Only the last four digits count up: 0007 gives 0008 and 0999 gives 1000. 9999 wraps to 0000
// without a carry, so the digits in front never change.
TEST_F(HandoverTest, StepHandoverNumberCountsTheLastFourPlaces) {
  const std::pair<const char*, const char*> cases[] = {{"240306001010007", "240306001010008"},
                                                       {"240306001010999", "240306001011000"},
                                                       {"240306001019999", "240306001010000"}};
  for (const auto& [from, to] : cases) EXPECT_EQ(StepHandoverNumber(from), QString(to)) << from;
}

// Closes the dialog twice. Without a confirm, operator, log, stamps and float must all stay; after
// one, the taker becomes the operator with his own login, rights and stores.
TEST_F(HandoverTest, ClosingSwitchesTheOperatorOnlyAfterAConfirm) {
  putShift();
  {
    // A block of its own, so the unconfirmed handover is already destroyed when its effects are
    // checked.
    ShiftHandover h(QStringLiteral("前台"));
    h.open();
    h.chooseTaker("002");
    // Choosing a taker is not enough, as no password was checked and nothing confirmed.
    EXPECT_FALSE(h.handOver());
  }
  EXPECT_EQ(Pub_CZYBM, QStringLiteral("001"));
  EXPECT_TRUE(log().isEmpty());
  EXPECT_EQ(handoverOf("XSD_ZB", "S1"), QString());
  EXPECT_DOUBLE_EQ(floatOf("001"), 200);

  // Filled in so that the check for an empty password below can prove that handOver clears it.
  Pub_Password = QStringLiteral("123");
  ShiftHandover h(QStringLiteral("前台"));
  h.open();
  ASSERT_TRUE(confirmTo(h, "002", "456"));
  // The lists opened after the confirm still work with the giver.
  EXPECT_EQ(Pub_CZYMC, QStringLiteral("张三"));
  ASSERT_TRUE(h.handOver());
  EXPECT_EQ(Pub_CZYBM, QStringLiteral("002"));
  EXPECT_EQ(Pub_CZYMC, QStringLiteral("李四"));
  EXPECT_EQ(Pub_DLMC, QStringLiteral("lisi"));
  // Rights and default store have to change along with the name, or the taker would work on with
  // the giver's.
  EXPECT_EQ(Pub_QX_CD, QStringLiteral("'QT_XS'"));
  EXPECT_EQ(Pub_QX_CK, QStringLiteral("'02'"));
  EXPECT_EQ(Pub_MRCK, QStringLiteral("02"));
  EXPECT_TRUE(Pub_HideCost);
  EXPECT_TRUE(Pub_Password.isEmpty());  // no password kept in clear
  EXPECT_EQ(log(), (QStringList{"001 退出系统(前台)-交班", "002 进入系统(前台)-接班"}));
  // The screen lock now takes the taker's password, not the giver's.
  EXPECT_FALSE(CheckLockPassword("123"));
  EXPECT_TRUE(CheckLockPassword("456"));
}

TEST_F(HandoverTest, DeleteHungSalesTakesHeadersLinesAndPaymentsTogether) {
  putShift();
  // Has a goods line as well as a payment, so the delete must reach XSD_MX and XSD_JS besides the
  // header.
  putDoc("XSD", "H2", "", {3, 0, 3, 0, 0}, {{"2", 3}}, {{kM, 1, 3, 2, 1}});
  db().exec("update XSD_ZB set ZDR='李四' where ID='O1'");
  putDoc("XSD", "H3", "", {4, 0, 4, 0, 0}, {{"1", 4}});
  // Like H1 and H2 this sale is hung; the other name in ZDR is what keeps it from being deleted.
  db().exec("update XSD_ZB set ZDR='李四' where ID='H3'");
  // A table name cannot be bound as an argument, so it is put into the text of the query.
  auto count = [this](const char* table) {
    return db()
        .scalar(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(table)))
        .toInt();
  };
  answer = MsgAnswer::No;
  EXPECT_FALSE(DeleteHungSales());
  // Five sales from putShift, whose return lies in another table, plus H2 and H3.
  EXPECT_EQ(count("XSD_ZB"), 7);
  answer = MsgAnswer::Yes;
  // Drops the question from the refused run, or it would stand twice in the list below.
  messages.clear();
  EXPECT_TRUE(DeleteHungSales());
  EXPECT_EQ(texts(), (QStringList{"您确信要删除所有被挂起的单据？", "删除成功！"}));
  EXPECT_EQ(db().scalar("select count(*) from XSD_ZB where ID in ('H1','H2')").toInt(), 0);
  EXPECT_EQ(db().scalar("select count(*) from XSD_JS where ID in ('H1','H2')").toInt(), 0);
  EXPECT_EQ(db().scalar("select count(*) from XSD_MX where ID='H2'").toInt(), 0);
  // Another operator's hung sale and every audited sale stay.
  EXPECT_EQ(count("XSD_ZB"), 5);
  EXPECT_EQ(db().scalar("select count(*) from XSD_JS where ID='H3'").toInt(), 1);
}

// The result is true when the right is missing. The login admin passes even with an empty rights
// text, while for another login an empty text refuses. 'QT_XS' does not grant QT_XSMX, although
// the one begins with the other.
TEST_F(HandoverTest, CounterMenuRightRefusesAnEmptyRightsText) {
  struct Case {
    const char* login;
    const char* rights;
    bool refused;
  } cases[] = {{"admin", "", false},
               {"zhangsan", "'QT_XSMX'", false},
               {"zhangsan", "'QT_XS'", true},
               {"zhangsan", "", true}};
  for (const Case& c : cases) {
    // Emptied for each case. The last case is a refusal, so its message is still there after the
    // loop.
    messages.clear();
    Pub_DLMC = QString::fromLatin1(c.login);
    Pub_QX_CD = QString::fromLatin1(c.rights);
    EXPECT_EQ(CheckCounterMenuRight(nullptr, "QT_XSMX", QStringLiteral("销售明细")), c.refused)
        << c.login << " " << c.rights;
    EXPECT_EQ(messages.size(), c.refused ? 1 : 0);
  }
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0].text, QStringLiteral("对不起，您没有[销售明细]权！\n\n"
                                             "请在[系统维护->权限设置->菜单->前台]中设置！"));
  EXPECT_EQ(messages[0].title, QStringLiteral("提示："));
}

TEST_F(HandoverTest, PrintVariables) {
  putShift();
  ShiftHandover h(QStringLiteral("后台"));
  h.open();
  h.chooseTaker("002");
  ASSERT_TRUE(h.header.setText("BBYE", "100"));
  // Names also work in lower case or in brackets. SJJE is 255 - 100 = 155, QXJE less BBYE, and
  // CZSL gives 0 rather than nothing.
  const std::pair<const char*, QVariant> cases[] = {{"jbr", QStringLiteral("张三")},
                                                    {"[GBR]", QStringLiteral("李四")},
                                                    {"KDSL", 2},
                                                    {"TDSL", 1},
                                                    {"CZSL", 0},
                                                    {"BBSK", 70.0},
                                                    {"bbtk", 15.0},
                                                    {"QXJE", 255.0},
                                                    {"SJJE", 155.0},
                                                    {"YJS_JB", 130.0},
                                                    {"ZZK_JB", 2.0},
                                                    {"JSFS_JB", QStringLiteral("现金")}};
  for (const auto& [name, value] : cases)
    EXPECT_EQ(h.printValue(name).toString(), value.toString()) << name;
  // The second argument picks the payment line, counted from zero: 1 is the bank card. Left out,
  // it means the cash line, as JSFS_JB shows above.
  EXPECT_EQ(h.printValue("JSJE_JB", 1).toDouble(), 50);
  // A name without a value here comes back as an invalid QVariant, not as empty text.
  EXPECT_FALSE(h.printValue("DWMC").isValid());
}

// Two counters confirm the same giver's handover at once, each in a process of its own.
TEST_F(HandoverTest, TwoCountersConfirmingAtOnceGetDistinctNumbersAndCountEachDocumentOnce) {
  for (int i = 0; i < 6; ++i)
    putDoc("XSD", QStringLiteral("C%1").arg(i), "张三", {10, 10, 0, 0, 0}, {{"1", 10}});
  const QString child = QCoreApplication::applicationDirPath() + "/handover_station_child";
  ASSERT_TRUE(QFile::exists(child)) << child.toStdString();
  const QString go = path("go");
  QList<QProcess*> procs;
  for (int i = 0; i < 2; ++i) {
    auto* p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both children work on the database file of this test. Each has a ready file of its own, but
    // they share the go file, so one signal releases both.
    env.insert("JXC_HANDOVER_FILE", demoFile());
    env.insert("JXC_HANDOVER_READY", path(QStringLiteral("ready%1").arg(i)));
    env.insert("JXC_HANDOVER_GO", go);
    p->setProcessEnvironment(env);
    p->start(child, {});
    procs << p;
  }
  // Both counters stand at their confirm before either may go on; a counter that never
  // got there fails the test instead of letting the other confirm alone.
  bool ready = true;
  for (int i = 0; i < 2; ++i) {
    const QString flag = path(QStringLiteral("ready%1").arg(i));
    // At most 6000 waits of 10 ms, about a minute for each child.
    for (int t = 0; t < 6000 && !QFile::exists(flag); ++t) QThread::msleep(10);
    // Looks once more, because the loop also ends when its tries run out.
    ready = ready && QFile::exists(flag);
  }
  if (!ready) {
    // Ends both children before FAIL leaves the test, so that neither runs on.
    for (QProcess* p : procs) {
      p->kill();
      p->waitForFinished(5000);
      delete p;
    }
    FAIL() << "a counter process did not reach its confirm";
  }
  // The file's existence is the signal; nothing is written to it.
  QFile(go).open(QIODevice::WriteOnly);
  QStringList out;
  for (QProcess* p : procs) {
    // Waiting for the end first makes sure that the output read next is complete.
    EXPECT_TRUE(p->waitForFinished(60000));
    out << QString::fromUtf8(p->readAllStandardOutput()).trimmed();
    delete p;
  }
  for (const QString& o : out) EXPECT_TRUE(o.startsWith("OK:")) << o.toStdString();
  const QueryResult r = db().query("select ID,SL1 from JBD_ZB order by ID");
  ASSERT_EQ(r.rows.size(), 2);
  EXPECT_NE(r.rows[0][0], r.rows[1][0]);
  // Any split will do, even 6 and 0. A sum above 6 would mean a sale counted twice, one below it a
  // sale left out.
  EXPECT_EQ(r.rows[0][1].toInt() + r.rows[1][1].toInt(), 6);
  EXPECT_EQ(db().scalar("select count(*) from XSD_ZB where ID_JBD=? or ID_JBD=?",
                        {r.rows[0][0], r.rows[1][0]})
                .toInt(),
            6);
}

}  // namespace
