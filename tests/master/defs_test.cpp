// The goods definitions and price tools behind their windows, on a demonstration account
// set: split shares and the checks of split and assembly definitions with their save,
// the code look-up of their code column, price adjustment with its conditions and filter,
// the goods check's report and the suppliers of a goods.
#include "core/app/Pickers.h"
#include "core/base/LoginState.h"
#include "master/CheckErrorReport.h"
#include "master/PriceManager.h"
#include "master/SPSplitDefinition.h"
#include "tests/core/app/RoutinesFixture.h"

using namespace jxc;

namespace {

class DefsTest : public test::AccountSetTest {
 protected:
  void SetUp() override {
    AccountSetTest::SetUp();
    Pub_DJ_XSW = 2;
    db().exec("delete from BM_SP");
    // A pack P and pieces A..G; G disabled.
    db().exec(
        "insert into BM_SP (BM,MC,JLDW,LB,QY_FLAG,TM,JP) values "
        "('P','整箱','箱','0101','T','690000','ZX')");
    for (char c = 'A'; c <= 'H'; ++c)
      db().exec("insert into BM_SP (BM,MC,JLDW,LB,QY_FLAG,TM,JP) values (?,?,'个','0101',?,?,?)",
                {QString(c), QStringLiteral("零件") + QChar(c), c == 'H' ? "F" : "T",
                 QStringLiteral("69%1").arg(int(c)), QStringLiteral("LJ")});
  }
  void TearDown() override {
    Pickers() = PickerSlots{};
    Pub_DJ_XSW = 0;
    AccountSetTest::TearDown();
  }
  static void addRow(GoodsDefinition& d, const QString& code, double num, QVariant share = {}) {
    d.rows.append();
    d.rows.setValue(d.codeField(), code);
    d.rows.setValue(d.numberField(), num);
    if (share.isValid()) d.rows.setValue("CBBL", share);
    d.rows.post();
  }
  QStringList savedShares() {
    QStringList out;
    for (const QVariantList& r :
         db().query("select CBBL from SP_SPLIT where SPBM='P' order by SPLIT_SPBM").rows)
      out << QString::number(r[0].toDouble(), 'f', 2);
    return out;
  }
};

// ---- split and assembly ----

TEST_F(DefsTest, SplitSharesAreFilledInAndMustTotalExactlyOneHundred) {
  struct Case {
    QList<QVariant> shares;  // per piece A, B, ...; invalid = left empty
    bool saves;
    QStringList saved;
  } cases[] = {
      {{{}, {}, {}}, true, {"33.33", "33.33", "33.34"}},
      {{{}, {}, {}, {}, {}, {}, {}},
       true,
       {"14.29", "14.29", "14.29", "14.29", "14.29", "14.29", "14.26"}},
      {{50.0, {}, {}}, true, {"50.00", "33.33", "16.67"}},
      {{0.0, 60.0, {}}, true, {"33.33", "60.00", "6.67"}},
      {{40.0, 50.0}, false, {}},
      {{}, true, {}},  // no rows: nothing to check
  };
  for (const Case& c : cases) {
    db().exec("delete from SP_SPLIT");
    messages.clear();
    GoodsDefinition d(DefinitionKind::Split, "P");
    d.open();
    for (int i = 0; i < c.shares.size(); ++i) addRow(d, QString(QChar('A' + i)), 1, c.shares[i]);
    EXPECT_EQ(d.save(), c.saves) << c.shares.size();
    if (c.saves) {
      EXPECT_EQ(savedShares(), c.saved);
      EXPECT_EQ(texts().last(), "保存成功！");
      EXPECT_FALSE(d.hasUnsaved());
    } else {
      EXPECT_EQ(texts().last(), "[分摊成本比例]的合计不等于100！");
      EXPECT_TRUE(savedShares().isEmpty());
      EXPECT_TRUE(d.hasUnsaved());
    }
  }
}

TEST_F(DefsTest, RowChecksNameTheFirstMissingFieldAndLeaveThatRowCurrent) {
  struct Case {
    DefinitionKind kind;
    const char* code;
    double num;
    const char* field;
  } cases[] = {
      {DefinitionKind::Split, "B", 0, "数量"},
      {DefinitionKind::Split, "", 2, "商品编码"},
      {DefinitionKind::Assembly, "", 0, "商品编码"},  // the code wins
      {DefinitionKind::Assembly, "B", -1, "数量"},
  };
  for (const Case& c : cases) {
    messages.clear();
    GoodsDefinition d(c.kind, "P");
    d.open();
    addRow(d, "A", 1, c.kind == DefinitionKind::Split ? QVariant(50.0) : QVariant());
    addRow(d, c.code, c.num);
    EXPECT_FALSE(d.save());
    EXPECT_EQ(texts().value(0), QStringLiteral("当前行的[%1]还没有填写呢！").arg(c.field));
    EXPECT_EQ(d.rows.recNo(), 2);
  }
  EXPECT_EQ(db().scalar("select count(*) from SP_SPLIT").toInt() +
                db().scalar("select count(*) from SP_ASS").toInt(),
            0);
}

TEST_F(DefsTest, AssemblySavesItsComponentsAndTheProductsFeeInOneTransaction) {
  GoodsDefinition d(DefinitionKind::Assembly, "P");
  d.open();
  EXPECT_EQ(d.caption(), "商品组装定义 － 品名：整箱 单位：箱");
  addRow(d, "A", 2);
  addRow(d, "B", 1.5);
  EXPECT_FALSE(d.setFee("abc"));
  ASSERT_TRUE(d.setFee("12.5"));
  ASSERT_TRUE(d.save());
  EXPECT_DOUBLE_EQ(db().scalar("select FY from BM_SP where BM='P'").toDouble(), 12.5);
  EXPECT_EQ(db().scalar("select sum(ASS_NUM) from SP_ASS where SPBM='P'").toDouble(), 3.5);

  // A failing write (a component twice) rolls the fee back too and keeps the edits.
  addRow(d, "A", 1);
  ASSERT_TRUE(d.setFee("20"));
  EXPECT_FALSE(d.save());
  EXPECT_TRUE(texts().last().startsWith("保存失败！原因：")) << texts().last().toStdString();
  EXPECT_DOUBLE_EQ(db().scalar("select FY from BM_SP where BM='P'").toDouble(), 12.5);
  EXPECT_EQ(db().scalar("select count(*) from SP_ASS").toInt(), 2);
  EXPECT_TRUE(d.hasUnsaved());
}

TEST_F(DefsTest, TypedCodesFindEnabledGoodsByCodeBarcodeOrInitials) {
  int misses = 0;
  GoodsDefinition d(DefinitionKind::Split, "P");
  d.open();
  d.onMiss = [&] { ++misses; };
  Pickers().showGoodsRows = [](DataSet&, const QString&) { return false; };
  d.rows.append();
  // A barcode finds its goods; the row takes its copies and quantity 1.
  ASSERT_TRUE(d.rows.setText("SPLIT_SPBM", QStringLiteral("69%1").arg(int('C'))));
  EXPECT_EQ(d.rows.asString("SPLIT_SPBM"), "C");
  EXPECT_EQ(d.rows.asString("SPMC"), "零件C");
  EXPECT_EQ(d.rows.asString("JLDW"), "个");
  EXPECT_EQ(d.rows.asDouble("SPLIT_NUM"), 1);

  struct Case {
    const char* typed;
    CodeEntry result;
    const char* message;
  } cases[] = {
      {"H", CodeEntry::NotFound, "无符合条件的商品！"},  // disabled
      {"nothing", CodeEntry::NotFound, "无符合条件的商品！"},
      {"690000", CodeEntry::OwnGoods, "不能选择本商品！"},
      {"lj", CodeEntry::Cancelled, ""},  // several: the chooser, cancelled
  };
  for (const Case& c : cases) {
    messages.clear();
    EXPECT_EQ(d.enterCode(c.typed), c.result) << c.typed;
    EXPECT_EQ(texts().value(0), QString::fromUtf8(c.message)) << c.typed;
    EXPECT_EQ(d.rows.asString("SPLIT_SPBM"), "C") << c.typed;  // the row is unchanged
  }
  // The typed path sends the focus back after a miss, and keeps the old code.
  EXPECT_FALSE(d.rows.setText("SPLIT_SPBM", "nothing"));
  EXPECT_EQ(misses, 1);
  EXPECT_EQ(d.rows.asString("SPLIT_SPBM"), "C");

  // The picker: the first code chosen is entered without moving the focus on a miss.
  Pickers().chooseGoods = [](QStringList& codes) {
    codes = {"P", "B"};
    return true;
  };
  EXPECT_FALSE(d.chooseGoods());
  EXPECT_EQ(misses, 1);
  Pickers().chooseGoods = [](QStringList& codes) {
    codes = {"D"};
    return true;
  };
  EXPECT_TRUE(d.chooseGoods());
  EXPECT_EQ(d.rows.asString("SPLIT_SPBM"), "D");
}

// ---- price management ----

class PriceTest : public DefsTest {
 protected:
  void SetUp() override {
    DefsTest::SetUp();
    db().exec("update BM_SP set JJ=10, LSJ=10, HYJ=9");
    db().exec("update BM_SP set LSJ=0 where BM='A'");
  }
  PriceManagerList list;
};

TEST_F(PriceTest, AdjustmentComputesFromTheBaseInTheRightOrder) {
  struct Case {
    int base;
    const char* retail;
    const char* member;
    double lsj, hyj;
  } cases[] = {
      {0, "30", "20", 13.00, 12.00},
      {1, "10", "-5", 11.00, 10.45},  // the member price from the new retail price
      {0, "-100", "", 0, 9},
      {2, "", "", 10, 9},  // both empty: nothing changes, still a success
  };
  for (const Case& c : cases) {
    messages.clear();
    list.query.close();
    list.category = "%";
    list.list();
    list.basePrice = c.base;
    list.retailPercent = c.retail;
    list.memberPercent = c.member;
    ASSERT_TRUE(list.adjust());
    EXPECT_EQ(texts().last(), "调价成功！");
    ASSERT_TRUE(list.query.locate("BM", "B"));
    EXPECT_DOUBLE_EQ(list.query.asDouble("LSJ"), c.lsj) << c.retail;
    EXPECT_DOUBLE_EQ(list.query.asDouble("HYJ"), c.hyj) << c.member;
  }
  // Nothing reaches the database before 保存, and closing drops it after the question.
  EXPECT_DOUBLE_EQ(db().scalar("select LSJ from BM_SP where BM='B'").toDouble(), 10);
  list.retailPercent = "1";
  list.memberPercent.clear();
  ASSERT_TRUE(list.adjust());
  answer = MsgAnswer::No;
  EXPECT_FALSE(list.mayClose());
  answer = MsgAnswer::Yes;
  EXPECT_TRUE(list.mayClose());
  EXPECT_FALSE(list.hasPendingChanges());
  EXPECT_DOUBLE_EQ(db().scalar("select LSJ from BM_SP where BM='B'").toDouble(), 10);
}

// A goods without a base price keeps its prices: an empty base is no 0.
TEST_F(PriceTest, GoodsWithoutTheBasePriceKeepTheirPrices) {
  db().exec("update BM_SP set JJ=null where BM='C'");
  db().exec("update BM_SP set LSJ=null, HYJ=8 where BM='D'");
  const struct {
    int base;
    const char* goods;
    double lsj, hyj;
  } cases[] = {
      {0, "C", 10, 9},     // 进价 empty: left as it was
      {0, "B", 11, 11},    // the others move
      {1, "D", 0, 8},      // 零售价 empty: nothing is computed, the member price stays
      {1, "B", 11, 12.1},  // the member price from the new retail price
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QString("%1 %2").arg(c.base).arg(c.goods).toStdString());
    list.query.close();
    list.category = "%";
    list.list();
    list.basePrice = c.base;
    list.retailPercent = "10";
    list.memberPercent = "10";
    ASSERT_TRUE(list.adjust());
    ASSERT_TRUE(list.query.locate("BM", c.goods));
    EXPECT_EQ(list.query.asDouble("LSJ"), c.lsj);
    EXPECT_EQ(list.query.asDouble("HYJ"), c.hyj);
    list.query.cancelUpdates();
  }
  list.query.locate("BM", "D");
  EXPECT_TRUE(list.query.isNull("LSJ"));
}

TEST_F(PriceTest, BadPercentagesAndOutOfRangePricesChangeNothing) {
  list.list();
  list.retailPercent = "abc";
  EXPECT_FALSE(list.adjust());
  EXPECT_EQ(texts().last(), "调价失败！原因：[调价幅度]在转换成数值时出错。");
  // One price too large for the number rules stops the whole adjustment.
  list.query.locate("BM", "E");
  list.query.setValue("JJ", 1e13);
  list.query.post();
  list.retailPercent = "10";
  EXPECT_FALSE(list.adjust());
  EXPECT_TRUE(texts().last().contains("超出允许范围")) << texts().last().toStdString();
  for (int row = 0; row < list.query.recordCount(); ++row)
    EXPECT_DOUBLE_EQ(list.query.rowAt(row).asDouble("LSJ"),
                     list.query.rowAt(row).asString("BM") == "A" ? 0 : 10);
}

TEST_F(PriceTest, ConditionsFilterAndSaveDecideWhichRowsChange) {
  // "大于" 0 on 零售价 leaves out A; a value that is no number is ignored.
  list.conditions[1] = {1, "0"};
  list.conditions[0] = {0, "abc"};
  list.list();
  EXPECT_FALSE(list.query.locate("BM", "A"));
  EXPECT_FALSE(list.query.locate("BM", "H"));  // disabled goods are not listed
  EXPECT_EQ(list.query.recordCount(), 7);      // P, B..G
  list.query.append();                         // no rows added or deleted here
  list.query.deleteRecord();
  EXPECT_EQ(list.query.recordCount(), 7);

  // The text filter limits the adjustment to the rows it shows.
  list.filterItem = "编码";
  list.filterText = "C";
  list.applyFilter();
  EXPECT_EQ(list.query.recordCount(), 1);
  list.retailPercent = "50";
  ASSERT_TRUE(list.adjust());
  Pub_QX_QT = "'SPTZ'";
  ASSERT_TRUE(list.save());
  EXPECT_EQ(db().scalar("select count(*) from BM_SP where LSJ=15").toInt(), 1);
  EXPECT_DOUBLE_EQ(db().scalar("select LSJ from BM_SP where BM='C'").toDouble(), 15);
}

// ---- goods check and suppliers ----

TEST_F(DefsTest, CheckReportsUnknownGoodsByTableAndSharedBarcodes) {
  db().exec(
      "insert into RKD_ZB (ID,RQ,DWBM,DWMC,SH) values ('R1','2024-03-01','1001','甲供货商','F')");
  db().exec("insert into RKD_MX (ID,XH,SPBM,SPMC,SL) values ('R1',1,'GONE','删掉的货',1)");
  db().exec("insert into RKD_MX (ID,XH,SPBM,SPMC,SL) values ('R1',2,'GONE','改过名的货',1)");
  db().exec("insert into RKD_MX (ID,XH,SPBM,SPMC,SL) values ('R1',3,'A','零件A',1)");
  db().exec("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL) values ('01','LOST','',1)");
  db().exec("update BM_SP set TM='' where BM in ('A','B')");
  db().exec("update BM_SP set TM=null where BM in ('C','D')");
  const QStringList tables = GoodsCheck::Tables();
  EXPECT_TRUE(tables.contains("RKD_MX"));
  EXPECT_FALSE(tables.contains("BM_SP"));
  int last = 0, count = 0;
  const QStringList report = GoodsCheck::Run([&](int at, int n) {
    last = at;
    count = n;
  });
  EXPECT_EQ(last, count);
  EXPECT_EQ(count, tables.size());
  const QString text = report.join('\n');
  EXPECT_TRUE(
      text.contains("=>在[采购入库单明细表]有，在[商品编码表]不存在的商品：\n"
                    "商品编码：GONE 商品名称："))
      << text.toStdString();
  EXPECT_TRUE(text.contains("商品编码：GONE 商品名称：删掉的货"));
  EXPECT_TRUE(text.contains("商品编码：GONE 商品名称：改过名的货"));
  EXPECT_TRUE(report.contains("商品编码：LOST"));  // a table without SPMC: codes only
  EXPECT_TRUE(report.contains(" "));
  EXPECT_TRUE(text.contains(
      "=>在[商品编码表]中[条码]重复的商品：\n商品编码：A  商品名称：零件A  商品条码：\n"
      "商品编码：B  商品名称：零件B  商品条码："));
  EXPECT_FALSE(text.contains("商品编码：C  "));

  // A catalogue table the account set does not have is skipped, not reported as an error.
  db().exec("drop table SP_PIC");
  EXPECT_FALSE(GoodsCheck::Tables().contains("SP_PIC"));
  EXPECT_EQ(GoodsCheck::Run().join('\n'), text);

  // A clean account set gives an empty report.
  db().exec("delete from RKD_MX where SPBM<>'A'");
  db().exec("delete from KC_KCDTB");
  db().exec("update BM_SP set TM=BM");
  EXPECT_TRUE(GoodsCheck::Run().isEmpty());

  // Suppliers come from the purchase receipts; a goods never bought has none.
  DataSet s(&db());
  OpenGoodsSuppliers(s, "A");
  ASSERT_EQ(s.recordCount(), 1);
  EXPECT_EQ(s.asString("DWMC"), "甲供货商");
  EXPECT_EQ(s.field("DWBM").displayLabel(), "供货商编码");
  OpenGoodsSuppliers(s, "B");
  EXPECT_EQ(s.recordCount(), 0);
}

}  // namespace
