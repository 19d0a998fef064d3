// The counter sale without its window, on the demonstration account set: the barcode box
// (weighed barcodes, "+n", typed prices), the goods lookup and its index against the
// plain LIKE query, accumulating scans, stock rules, the batch split, customer pricing,
// totals and points, the amount due on the display, the live scale and the line guards.
#include "core/app/Pickers.h"
#include "core/db/SqlDialect.h"
#include "core/devices/DeviceQueue.h"
#include "core/devices/RawPort.h"
#include "sales/CounterDevices.h"
#include "sales/CounterLookup.h"
#include "sales/CounterSale.h"
#include "tests/sales/SalesFixture.h"

using namespace jxc;

namespace {

class CounterSaleTest : public test::SalesTest {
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
    Pickers() = PickerSlots{};
    SalesTest::TearDown();
  }

  std::unique_ptr<CounterSale> sale(const QString& id = QStringLiteral("P1")) {
    auto s = test::Answered(std::make_unique<CounterSale>(db()));
    EXPECT_TRUE(s->load(id));
    return s;
  }
  static QStringList lineGoods(CounterSale& s) {
    QStringList g;
    for (int i = 0; i < s.lines().recordCount(); ++i) g << s.lines().rowAt(i).asString("SPBM");
    return g;
  }
  static QList<double> lineQty(CounterSale& s) {
    QList<double> q;
    for (int i = 0; i < s.lines().recordCount(); ++i) q << s.lines().rowAt(i).asDouble("SL");
    return q;
  }
};

// ---- Weighed barcodes ----

struct WeighedCase {
  const char* name;
  const char* layout[5];  // CZTMBZ, BMW, SLW, DJW, HJW
  double lsj;             // retail price of the weighed goods
  const char* barcode;
  double qty, listPrice;  // the line's SL and YJ; qty < 0: no line, a message instead
  const char* message;
};

TEST_F(CounterSaleTest, WeighedBarcodes) {
  const WeighedCase cases[] = {
      {"quantity slice", {"22", "3,5", "8,5", "", ""}, 5.98, "2210001012504", 1.25, 5.98, ""},
      {"total only: quantity from the price",
       {"22", "3,5", "", "", "8,5"},
       3.20,
       "2210001012802",
       4,
       3.20,
       ""},
      {"unit price in the code",
       {"22", "3,5", "8,5", "13,5", ""},
       5.98,
       "221000100500007500",
       0.5,
       7.5,
       ""},
      {"no price anywhere: total over quantity",
       {"22", "3,5", "8,5", "", "13,5"},
       0,
       "221000102000005000",
       2,
       2.5,
       ""},
      {"layout without a comma",
       {"22", "3;5", "8,5", "", ""},
       5.98,
       "2210001012504",
       -1,
       0,
       "电子秤条码格式[3;5]不正确，无法识别该条码！"},
      {"layout with text",
       {"22", "3,5", "8,x", "", ""},
       5.98,
       "2210001012504",
       -1,
       0,
       "电子秤条码格式[8,x]不正确，无法识别该条码！"},
      {"code shorter than the layout",
       {"22", "3,5", "8,5", "", ""},
       5.98,
       "22100",
       -1,
       0,
       "无符合条件的商品！"},
  };
  putStock("01020001", "", 20, 60);
  db().exec("update BM_SP set BZQX=3, HWBH='A-01' where BM='01020001'");
  for (const WeighedCase& c : cases) {
    SCOPED_TRACE(c.name);
    db().exec("update GG_DZC set CZTMBZ=?, BMW=?, SLW=?, DJW=?, HJW=?",
              {c.layout[0], c.layout[1], c.layout[2], c.layout[3], c.layout[4]});
    db().exec("update BM_SP set LSJ=? where BM='01020001'", {c.lsj});
    messages.clear();
    auto s = sale(QStringLiteral("W") + QString::fromUtf8(c.name).left(4));
    EXPECT_EQ(s->enterCode(c.barcode), CounterSale::Entry::Done);
    if (c.qty < 0) {
      EXPECT_EQ(texts(), QStringList{QString::fromUtf8(c.message)});
      EXPECT_EQ(lineGoods(*s), QStringList{QString()});
      continue;
    }
    EXPECT_TRUE(messages.isEmpty()) << texts().join('|').toStdString();
    ASSERT_EQ(lineGoods(*s), QStringList{"01020001"});
    EXPECT_DOUBLE_EQ(s->lines().asDouble("SL"), c.qty);
    EXPECT_DOUBLE_EQ(s->lines().asDouble("YJ"), c.listPrice);
    // A weighed line takes neither the shelf life nor the location of the goods.
    EXPECT_TRUE(s->lines().isNull("BZQX"));
    EXPECT_TRUE(s->lines().asString("HWBH").isEmpty());
  }
  // The same goods scanned by their own barcode carry both.
  db().exec("update GG_DZC set CZTMBZ=''");
  auto s = sale("W9");
  s->enterCode("10001");
  EXPECT_EQ(s->lines().asInteger("BZQX"), 3);
  EXPECT_EQ(s->lines().asString("HWBH"), "A-01");
}

// ---- Lookup ----

// The lookup as plain text with quoted literals and LIKE: the reference the index must match.
QStringList referenceLookup(Database& db, const QString& wh, const QString& code, bool fast,
                            bool negative) {
  auto q = [](const QString& t) { return "'" + QString(t).replace("'", "''") + "'"; };
  const QString cond = fast ? "(S.TM=" + q(code) + " or S.BM=" + q(code) + ")"
                            : "(S.TM like " + q("%" + code) + " or S.BM=" + q(code) +
                                  " or S.JP like " + q("%" + code + "%") + ")";
  const QString sql =
      "select S.BM,K.SL,S.CB_FLAG from BM_SP S left join (select SPBM,sum(KCSL) "
      "as SL from KC_KCDTB where CKBM=" +
      q(wh) + (negative ? "" : " and KCSL>0") + " group by SPBM) as K on S.BM=K.SPBM where " +
      cond + " and S.QY_FLAG='T' order by S.LB,S.BM";
  QStringList out;
  for (const auto& r : db.query(sql).rows)
    if (negative || r[1].toDouble() > 0 || r[2].toString() == "N") out << r[0].toString();
  return out;
}

QStringList indexedLookup(Database& db, const QString& wh, const QString& code, bool fast,
                          bool negative) {
  const CounterGoodsQuery q =
      CounterGoodsQueryFor(db, wh, code, LookupMode::Barcode, fast, negative);
  QStringList out;
  const QueryResult r = db.query(q.sql, q.params);
  const int bm = r.columnIndex("BM");
  for (const auto& row : r.rows) out << row[bm].toString();
  return out;
}

TEST_F(CounterSaleTest, IndexedLookupFindsWhatTheLikeQueryFinds) {
  ASSERT_TRUE(EnsureGoodsSearchIndex(db()));
  ASSERT_TRUE(HasGoodsSearchIndex(db()));
  db().exec(
      "insert into BM_SP (BM,TM,MC,LB,JLDW,JJ,LSJ,HYJ,CB_FLAG,DZ_FLAG,JF_FLAG,QY_FLAG,JP) values "
      "('03010001','1112345','螺丝','0101','个',1,2,2,'M','T','T','T','LS345'),"
      "('03010002','99345','垫片','0101','个',1,2,2,'M','T','T','T','DP'),"
      "('03010003','2345678','停用','0101','个',1,2,2,'M','T','T','F','TY345')");
  putStock("03010001", "", 5, 5);
  putStock("03010002", "", -1, -1);
  putStock(kM, "", 10, 32);
  const QStringList texts{"345",      "6901234567892", "7892", "ywsp", "W", "S",
                          "01010001", "99345",         "FW",   "'",    "zz"};
  for (bool negative : {false, true}) {
    for (bool fast : {false, true}) {
      for (const QString& t : texts) {
        SCOPED_TRACE((t + (fast ? " fast" : "") + (negative ? " negative" : "")).toStdString());
        EXPECT_EQ(indexedLookup(db(), "01", t, fast, negative),
                  referenceLookup(db(), "01", t, fast, negative));
      }
    }
  }
  // 345: barcodes ending with it and initials containing it; never the disabled goods.
  EXPECT_EQ(indexedLookup(db(), "01", "345", false, true), (QStringList{"03010001", "03010002"}));
  // Without negative stock the goods whose stock is below zero are left out.
  EXPECT_EQ(indexedLookup(db(), "01", "345", false, false), QStringList{"03010001"});

  // The triggers keep the index with the goods.
  db().exec("update BM_SP set TM='5550000', JP='QT' where BM='03010001'");
  db().exec("delete from BM_SP where BM='03010002'");
  db().exec(
      "insert into BM_SP (BM,TM,MC,LB,CB_FLAG,QY_FLAG,JP) values "
      "('03010004','7000345','新品','0101','N','T','XP')");
  for (const QString& t : {QString("345"), QString("5550000"), QString("QT"), QString("xp")})
    EXPECT_EQ(indexedLookup(db(), "01", t, false, false),
              referenceLookup(db(), "01", t, false, false))
        << t.toStdString();
  EXPECT_EQ(indexedLookup(db(), "01", "345", false, false), QStringList{"03010004"});
}

TEST_F(CounterSaleTest, WildcardsInTheScannedTextFindNothing) {
  putStock(kM, "", 10, 32);
  auto s = sale();
  for (const char* t : {"%", "_", "6901234567%", "[0-9]"}) {
    messages.clear();
    EXPECT_FALSE(s->FillSP(t, LookupMode::Barcode)) << t;
    EXPECT_EQ(texts(), QStringList{"无符合条件的商品！"});
  }
  EXPECT_EQ(lineGoods(*s), QStringList{QString()});
  // The same on SQL Server, whose LIKE also knows "[": the text is escaped.
  const CounterGoodsQuery q = BuildCounterGoodsQuery(
      SqlDialect::For(DbKind::SqlServer), "01", "[5%_", LookupMode::Barcode, false, false, false);
  EXPECT_TRUE(q.sql.contains("(S.TM like ? escape '\\' or S.BM=? or S.JP like ? escape '\\')"));
  EXPECT_TRUE(
      q.sql.startsWith("select * from BM_SP S left join\n(select SPBM,sum(KCSL) as SL "
                       "from KC_KCDTB where CKBM=?\nand KCSL>0\ngroup by SPBM) as K on "
                       "S.BM=K.SPBM where"));
  EXPECT_EQ(q.params, (QVariantList{"01", "%\\[5\\%\\_", "[5%_", "%\\[5\\%\\_%"}));
}

TEST_F(CounterSaleTest, LookupRulesOfTheBarcodeBox) {
  putStock(kM, "", 10, 32);
  // Without negative stock goods without stock are not found unless they keep none.
  {
    auto s = sale("P1");
    messages.clear();
    EXPECT_FALSE(s->FillSP("6901234567908", LookupMode::Barcode));  // 01010002, no stock
    EXPECT_EQ(texts(), QStringList{"无符合条件的商品！"});
    EXPECT_TRUE(s->FillSP("9990001", LookupMode::Barcode));  // method N
    EXPECT_TRUE(s->FillSP("6901234567892", LookupMode::Barcode));
    EXPECT_EQ(lineGoods(*s), (QStringList{kN, kM}));
  }
  Pub_ALLOW_FKC = true;
  {
    auto s = sale("P2");
    EXPECT_TRUE(s->FillSP("6901234567908", LookupMode::Barcode));
  }
  Pub_ALLOW_FKC = false;
  // Accumulate on: the same goods twice is one line of 2; off: two lines.
  for (bool acc : {true, false}) {
    auto s = sale(acc ? "P3" : "P4");
    s->settings.accumulate = acc;
    s->enterCode("6901234567892");
    s->enterCode("9990001");
    s->enterCode("6901234567892");
    if (acc) {
      EXPECT_EQ(lineGoods(*s), (QStringList{kM, kN}));
      EXPECT_EQ(lineQty(*s), (QList<double>{2, 1}));
      EXPECT_DOUBLE_EQ(s->header().asDouble("ZJE"), 2 * 5.5 + 20);
    } else {
      EXPECT_EQ(lineGoods(*s), (QStringList{kM, kN, kM}));
    }
  }
  // "检索加速": only the exact barcode or code; otherwise a suffix finds the goods.
  {
    auto s = sale("P5");
    s->settings.searchFast = true;
    messages.clear();
    EXPECT_FALSE(s->FillSP("7892", LookupMode::Barcode));
    s->settings.searchFast = false;
    EXPECT_TRUE(s->FillSP("7892", LookupMode::Barcode));
    EXPECT_TRUE(s->FillSP("fw", LookupMode::Barcode));  // initials of the service
    EXPECT_EQ(lineGoods(*s), (QStringList{kM, kN}));
  }
  // Several matches go to the chooser; a cancel leaves the lines.
  {
    db().exec("update BM_SP set JP='YWSPFW' where BM=?", {kN});
    auto s = sale("P6");
    int shown = 0;
    bool take = false;
    Pickers().showGoodsRows = [&](DataSet& g, const QString& prices) {
      ++shown;
      EXPECT_EQ(g.recordCount(), 2);
      EXPECT_EQ(prices, "LSJ,LSJ");
      g.last();
      return take;
    };
    EXPECT_FALSE(s->FillSP("YWSP", LookupMode::Barcode));
    EXPECT_EQ(lineGoods(*s), QStringList{QString()});
    take = true;
    EXPECT_TRUE(s->FillSP("YWSP", LookupMode::Barcode));
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(lineGoods(*s), QStringList{kN});
  }
  // No store on the sale.
  {
    auto s = sale("P7");
    s->header().setValue("CKBM", QString());
    messages.clear();
    EXPECT_FALSE(s->FillSP("6901234567892", LookupMode::Barcode));
    EXPECT_EQ(texts(), QStringList{"请先填写[仓库]！"});
  }
}

TEST_F(CounterSaleTest, QuantityAndPriceShortcuts) {
  putStock(kM, "", 10, 32);
  auto s = sale();
  // Empty text: the focus moves on; nothing else.
  EXPECT_EQ(s->enterCode(""), CounterSale::Entry::FocusCommit);
  s->settings.salespersonEachTime = true;
  EXPECT_EQ(s->enterCode(" "), CounterSale::Entry::FocusSalesperson);
  s->enterCode("6901234567892");
  s->enterCode("+3");
  EXPECT_DOUBLE_EQ(s->lines().asDouble("SL"), 3);
  EXPECT_DOUBLE_EQ(s->header().asDouble("ZJE"), 16.5);
  s->enterCode("4.5");
  EXPECT_DOUBLE_EQ(s->lines().asDouble("DJ"), 4.5);
  EXPECT_DOUBLE_EQ(s->header().asDouble("ZJE"), 13.5);
  EXPECT_EQ(s->goodsText(), "原味薯片 ￥4.50");
  // A lone plus sign is a code.
  messages.clear();
  s->enterCode("+");
  EXPECT_EQ(texts(), QStringList{"无符合条件的商品！"});
  // Without SJTZ a price is looked up as a code.
  LogInAs("002", "李四", "lisi");
  Pub_QX_DJ = "'XSD1','XSD2'";
  auto t = sale("P2");
  EXPECT_FALSE(t->priceEditable());
  t->enterCode("6901234567892");
  messages.clear();
  t->enterCode("4.5");
  EXPECT_EQ(texts(), QStringList{"无符合条件的商品！"});
  EXPECT_DOUBLE_EQ(t->lines().asDouble("DJ"), 5.5);
}

// ---- Batches, prices, totals ----

TEST_F(CounterSaleTest, QuantityOfBatchGoodsIsSplitOverTheBatches) {
  putStock(kA, "001", 2, 4.2);
  putStock(kA, "002", 10, 23);
  struct {
    double typed;
    QList<double> qty;
    QStringList batches;
  } cases[] = {{5, {2, 3}, {"001", "002"}}, {15, {2, 10, 3}, {"001", "002", ""}}};
  for (const auto& c : cases) {
    auto s = sale(QString("B%1").arg(c.typed));
    s->enterCode("6901234567915");
    EXPECT_EQ(s->lines().asString("PH"), "001");
    s->enterCode(QString("+%1").arg(c.typed));
    EXPECT_EQ(lineQty(*s), c.qty);
    QStringList b;
    for (int i = 0; i < s->lines().recordCount(); ++i) b << s->lines().rowAt(i).asString("PH");
    EXPECT_EQ(b, c.batches);
    EXPECT_DOUBLE_EQ(s->header().asDouble("ZSL"), c.typed);
    EXPECT_DOUBLE_EQ(s->header().asDouble("ZJE"), c.typed * 3.5);
  }
  // A line already on batch 002 (from the picker, stock shown for POS_SEE_KCSL) with 3
  // typed stays one line on 002.
  auto s = sale("B3");
  s->enterCode("6901234567915");
  bool stockShown = false;
  Pickers().chooseBatch = [&](const QString& wh, const QString& goods, bool showQty,
                              BatchChoice& b) {
    EXPECT_EQ(wh, "01");
    EXPECT_EQ(goods, kA);
    stockShown = showQty;
    b = {"002", "", "", 2.3};
    return true;
  };
  s->chooseBatch();
  EXPECT_TRUE(stockShown);
  s->enterCode("+3");
  EXPECT_EQ(lineQty(*s), QList<double>{3});
  EXPECT_EQ(s->lines().asString("PH"), "002");
  EXPECT_DOUBLE_EQ(s->lines().asDouble("CBJJ"), 2.3);
}

TEST_F(CounterSaleTest, CustomerPricingPointsAndAmountDue) {
  putStock(kM, "", 100, 320);
  Pub_JF = 10;
  StartPortCapture();
  Pub_GXType = "HK-VC110";
  Pub_GXPort = "COM3";
  CustomerDisplay display;
  ASSERT_TRUE(display.open(Pub_GXType, Pub_GXPort, nullptr));
  auto s = sale();
  s->setDisplay(&display);
  s->enterCode("6901234567892");
  s->enterCode("9990001");  // a service line: no points, no cost
  // The member: member prices, discount 100 (SYZK 100); the non-discountable service stays.
  s->setCustomer("20001");
  EXPECT_EQ(s->document().priceColumn(), "HYJ");
  EXPECT_DOUBLE_EQ(s->document().discount(), 100);
  EXPECT_DOUBLE_EQ(s->lines().rowAt(0).asDouble("YJ"), 5.5);  // list prices stay
  Pub_QCDZ_BL = 90;
  s->setCustomer("20001");
  EXPECT_DOUBLE_EQ(s->document().discount(), 90);
  EXPECT_DOUBLE_EQ(s->lines().rowAt(0).asDouble("DJ"), 4.95);
  EXPECT_DOUBLE_EQ(s->lines().rowAt(1).asDouble("ZK"), 100);
  EXPECT_DOUBLE_EQ(s->lines().rowAt(1).asDouble("DJ"), 20);
  EXPECT_EQ(s->header().asString("JBRBM"), "001");  // the customer does not pick the seller
  // Points: 57.80 of point-earning amount at Pub_JF 10 earns 5.
  s->lines().setCurrentRow(0);
  s->enterCode("+1");
  s->lines().edit();
  s->lines().setValue("JE", 57.80);
  s->lines().post();
  EXPECT_DOUBLE_EQ(s->header().asDouble("BCJF"), 5);
  EXPECT_DOUBLE_EQ(s->lines().rowAt(1).asDouble("XSML"), 20);
  EXPECT_TRUE(s->lines().rowAt(1).isNull("XSCB"));
  Pub_QCDZ_BL = 100;
  s->setCustomer("30001");
  EXPECT_TRUE(s->header().isNull("BCJF"));
  // A write-off of 5 on 100 due: YJS and WJS 95, the display shows 95.00 as a total.
  for (int row : {0, 1}) {
    s->lines().setCurrentRow(row);
    s->lines().edit();
    s->lines().setValue("JE", row == 0 ? 57.80 : 42.20);
    s->lines().post();
  }
  ASSERT_DOUBLE_EQ(s->header().asDouble("ZJE"), 100);
  ASSERT_TRUE(DeviceOutputQueue::instance().waitIdle(2000));
  ClearCapturedBytes();
  ASSERT_TRUE(s->document().setWriteOffText("5"));
  EXPECT_DOUBLE_EQ(s->header().asDouble("YJS"), 95);
  EXPECT_DOUBLE_EQ(s->header().asDouble("WJS"), 95);
  EXPECT_DOUBLE_EQ(s->header().asDouble("XJS"), 0);
  ASSERT_TRUE(DeviceOutputQueue::instance().waitIdle(2000));
  EXPECT_EQ(CapturedBytes("COM3"), QByteArray("\x1bQA95.00\r\x1bs2"));
  display.close();
  DeviceOutputQueue::instance().waitIdle(2000);
  StopPortCapture();
  Pub_GXType.clear();
  Pub_GXPort.clear();
}

TEST_F(CounterSaleTest, ScaleWeightAndLineGuards) {
  putStock(kM, "", 10, 32);
  auto s = sale();
  s->enterCode("6901234567892");
  s->takeWeight(1.2);
  EXPECT_DOUBLE_EQ(s->lines().asDouble("SL"), 1.2);
  EXPECT_DOUBLE_EQ(s->header().asDouble("ZJE"), 6.6);
  s->takeWeight(0);
  EXPECT_DOUBLE_EQ(s->lines().asDouble("SL"), 1.2);
  // Without POS_DeleteSP a line with goods stays, an empty one goes.
  LogInAs("002", "李四", "lisi");
  Pub_QX_DJ = "'XSD1','XSD2'";
  auto t = sale("P2");
  EXPECT_TRUE(t->lineDeleteRefused());
  t->enterCode("6901234567892");
  EXPECT_FALSE(t->deleteCurrentLine());
  EXPECT_EQ(t->lines().recordCount(), 1);
  t->lines().append();
  t->lines().post();
  EXPECT_EQ(t->lines().recordCount(), 2);
  EXPECT_TRUE(t->deleteCurrentLine());
  EXPECT_EQ(lineGoods(*t), QStringList{kM});
}

}  // namespace

// ---- One rule for every entry path ----

// A quantity and a discount keep the sales document's rules whichever way they come in:
// typed into the counter grid's cell, "+n" in the barcode box, or typed into the sales-out
// grid. 35 on a batch holding 1 (the next one holds 55) is split over both batches; a
// discount on goods that may not be discounted is refused and the line keeps 100.
TEST_F(CounterSaleTest, EveryEntryPathKeepsTheDocumentsLineRules) {
  putStock(kA, "001", 1, 2.1);
  putStock(kA, "002", 55, 115.5);
  db().exec("update BM_SP set DZ_FLAG='F' where BM=?", {kA});
  enum class Path { CounterGrid, BarcodeBox, SalesOutGrid };
  const struct {
    const char* name;
    Path path;
  } cases[] = {{"typed in the counter grid's cell", Path::CounterGrid},
               {"+n in the barcode box", Path::BarcodeBox},
               {"typed in the sales-out grid", Path::SalesOutGrid}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString id = QStringLiteral("E%1").arg(++n);
    std::unique_ptr<CounterSale> s;
    std::unique_ptr<SalesDocument> d;
    DataSet* lines = nullptr;
    if (c.path == Path::SalesOutGrid) {
      d = std::make_unique<SalesDocument>(SalesKind::Sale, db());
      ASSERT_TRUE(d->load(id));
      ASSERT_TRUE(d->FillSP(kA, 1));
      lines = &d->lines;
    } else {
      s = sale(id);
      s->enterCode("6901234567915");
      lines = &s->lines();
    }
    ASSERT_EQ(lines->asString("PH"), "001");
    if (c.path == Path::BarcodeBox)
      s->enterCode("+35");
    else
      lines->setText("SL", "35");
    QList<double> qty;
    QStringList batches;
    for (int i = 0; i < lines->recordCount(); ++i) {
      qty << lines->rowAt(i).asDouble("SL");
      batches << lines->rowAt(i).asString("PH");
    }
    EXPECT_EQ(qty, (QList<double>{1, 34}));
    EXPECT_EQ(batches, (QStringList{"001", "002"}));
    messages.clear();
    lines->setCurrentRow(0);
    EXPECT_FALSE(lines->setText("ZK", "90"));
    EXPECT_EQ(texts(), QStringList{"该商品不允许打折！"});
    EXPECT_EQ(lines->asDouble("ZK"), 100);
  }
}
