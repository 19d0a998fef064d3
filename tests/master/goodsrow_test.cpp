// Goods rows edited in place on a demonstration account set: the code and defaults of a
// new goods, the refusals of the insert, the look-ups of maker, unit and brand, the code
// and barcode checks, whole-row paste, the delete guard and the save with its row checks
// and its failure.
#include "core/app/Pickers.h"
#include "core/base/LoginState.h"
#include "master/GoodsRowEditor.h"
#include "tests/core/app/RoutinesFixture.h"

using namespace jxc;

namespace {

class GoodsRowTest : public test::AccountSetTest {
 protected:
  DataSet* goods = nullptr;
  GoodsRowEditor* rows = nullptr;
  CategoryNode node{QStringLiteral("01"), QStringLiteral("01.食品"), false};
  // Calls of the code picker: caption, table, filter; answered by pickerAnswer.
  QStringList pickerCalls;
  bool pickerChooses = false;
  QString pickerCode, pickerName;

  void SetUp() override {
    AccountSetTest::SetUp();
    Pub_QX_QT = QStringLiteral("'SPTZ'");
    // Leaf category 01 with goods 010001 to 010012; the last one a lot goods in boxes.
    db().exec("delete from BM_SP");
    db().exec("delete from BM_SPLB");
    db().exec("insert into BM_SPLB (BM,MC,FL,CC,QY_FLAG) values ('01','食品','*',0,'T')");
    for (int i = 1; i <= 12; ++i)
      db().exec(
          "insert into BM_SP (BM,MC,LB,JLDW,CB_FLAG,BZQX,QY_FLAG) values (?,?,'01',?,?,?,'T')",
          {QStringLiteral("01%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("商品%1").arg(i),
           i == 12 ? "箱" : "个", i == 12 ? "A" : "M", i == 12 ? QVariant(180) : QVariant()});
    Pickers().chooseCode = [this](const QString& caption, const QString& table,
                                  const QString& filter, QString& code, QString& name) {
      pickerCalls << caption + "|" + table + "|" + filter;
      code = pickerCode;
      name = pickerName;
      return pickerChooses;
    };
    open();
  }

  void TearDown() override {
    delete rows;
    delete goods;
    Pickers() = PickerSlots{};
    AccountSetTest::TearDown();
  }

  void open(const QString& where = QStringLiteral("LB like '01%'")) {
    delete rows;
    delete goods;
    goods = new DataSet(&db());
    rows = new GoodsRowEditor(*goods);
    rows->setCategorySource([this] { return node; });
    goods->open("select * from BM_SP where " + where + " order by BM");
    rows->attach();
  }

  int stored(const QString& where) {
    return db().scalar("select count(*) from BM_SP where " + where).toInt();
  }
};

TEST_F(GoodsRowTest, NewGoodsTakesTheNextCodeTheLastRowsValuesAndTheFlags) {
  goods->first();  // the insert moves to the last row and takes its values
  goods->append();
  EXPECT_EQ(goods->asString("BM"), "010013");
  EXPECT_EQ(goods->asString("LB"), "01");
  EXPECT_EQ(goods->asString("JLDW"), "箱");
  EXPECT_EQ(goods->asString("CB_FLAG"), "A");
  EXPECT_EQ(goods->asInteger("BZQX"), 180);
  for (const auto& [flag, value] : {std::pair{"CZ_FLAG", "F"}, std::pair{"DZ_FLAG", "T"},
                                    std::pair{"JF_FLAG", "T"}, std::pair{"QY_FLAG", "T"}})
    EXPECT_EQ(goods->asString(flag), value) << flag;
  goods->setValue("MC", "花生米");
  EXPECT_EQ(goods->asString("JP"), "HSM");
  // The next one follows the unsaved one.
  goods->append();
  EXPECT_EQ(goods->asString("BM"), "010014");
}

TEST_F(GoodsRowTest, DefaultsFollowTheLastRowsCostingMethod) {
  struct Case {
    const char* method;
    QVariant shelfLife;
    const char* wantMethod;
    QVariant wantShelfLife;
  } cases[] = {{"", QVariant(), "M", QVariant()},
               {"A", QVariant(), "A", 360},
               {"A", 30, "A", 30},
               {"N", 30, "N", QVariant()}};
  for (const Case& c : cases) {
    db().exec("update BM_SP set CB_FLAG=?, BZQX=? where BM='010012'",
              {QString::fromLatin1(c.method), c.shelfLife});
    open();
    goods->append();
    EXPECT_EQ(goods->asString("CB_FLAG"), c.wantMethod) << c.method;
    EXPECT_EQ(goods->value("BZQX").isNull(), c.wantShelfLife.isNull()) << c.method;
    if (!c.wantShelfLife.isNull()) {
      EXPECT_EQ(goods->asInteger("BZQX"), c.wantShelfLife.toInt());
    }
  }
}

// The remembered unit, costing method and shelf life come from the row current before the
// insert, also on a page of one row (a receipt adding a new code opens such a page): each
// reopen is a move of the cursor, though the row number stays 0.
TEST_F(GoodsRowTest, DefaultsComeFromTheRowOfTheListedPageAlsoOnAPageOfOneRow) {
  db().exec("insert into BM_SPLB (BM,MC,FL,CC,QY_FLAG) values ('02','日用品','*',0,'T')");
  db().exec(
      "insert into BM_SP (BM,MC,LB,JLDW,CB_FLAG,BZQX,QY_FLAG) values "
      "('020001','毛巾','02','条','N',null,'T')");
  const struct {
    const char* page;
    const char* category;
    const char* unit;
    const char* method;
    QVariant shelfLife;
  } cases[] = {
      {"BM='010012'", "01", "箱", "A", 180},  // a batch goods page
      {"BM='020001'", "02", "条", "N", QVariant()},
      {"BM='010001'", "01", "个", "M", QVariant()},
      {"BM='010012'", "01", "箱", "A", 180},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    goods->open("select * from BM_SP where " + QString::fromLatin1(c.page) + " order by BM");
    node = {QString::fromLatin1(c.category), QString::fromLatin1(c.category), false};
    goods->append();
    EXPECT_EQ(goods->asString("JLDW"), c.unit);
    EXPECT_EQ(goods->asString("CB_FLAG"), c.method);
    EXPECT_EQ(goods->value("BZQX").isNull(), c.shelfLife.isNull());
    if (!c.shelfLife.isNull()) {
      EXPECT_EQ(goods->asInteger("BZQX"), c.shelfLife.toInt());
    }
    goods->cancel();
  }
}

// The tree's action nodes are no category: "+" on 新增类别 or 刷新列表 adds no goods.
TEST_F(GoodsRowTest, ActionNodesOfTheTreeTakeNoGoods) {
  for (const char* key : {"AddNewCode", "RefreshTreeView"}) {
    SCOPED_TRACE(key);
    messages.clear();
    node = {QString::fromLatin1(key), QStringLiteral("新增类别"), false};
    goods->append();
    EXPECT_EQ(goods->recordCount(), 12);
    EXPECT_EQ(texts(), QStringList{"请先在左侧窗口中选择具体的[商品类别]！"});
    // An import under such a node gets no category from it either.
    rows->importing = true;
    goods->append();
    EXPECT_TRUE(goods->asString("LB").isEmpty());
    goods->cancel();
    rows->importing = false;
  }
}

TEST_F(GoodsRowTest, InsertNeedsALeafCategory) {
  node = {QStringLiteral("%"), QStringLiteral("商品类别"), false};
  goods->append();
  node = {QStringLiteral("02"), QStringLiteral("02.日用品"), true};
  goods->append();
  EXPECT_EQ(goods->recordCount(), 12);
  EXPECT_EQ(texts(), (QStringList{"请先在左侧窗口中选择具体的[商品类别]！",
                                  "请先在左侧窗口中选择[02.日用品]的最下一级类别！"}));
  // An import skips the checks and takes no category from the root.
  node = {QStringLiteral("%"), QStringLiteral("商品类别"), false};
  rows->importing = true;
  goods->append();
  EXPECT_EQ(goods->recordCount(), 13);
  EXPECT_TRUE(goods->asString("LB").isEmpty());
  EXPECT_TRUE(goods->asString("BM").isEmpty());
  // ... and no defaults beyond the in-use flag (under a leaf: its category too).
  node = {QStringLiteral("0101"), QStringLiteral("0101.饮料"), false};
  goods->append();
  EXPECT_EQ(goods->asString("LB"), "0101");
  EXPECT_EQ(goods->asString("QY_FLAG"), "T");
  for (const char* f : {"BM", "CB_FLAG", "DZ_FLAG", "JF_FLAG", "CZ_FLAG", "JLDW", "BZQX"})
    EXPECT_TRUE(goods->isNull(f)) << f;
}

TEST_F(GoodsRowTest, MakerTextMatchingOneNoneOrSeveralRows) {
  db().exec("insert into BM_SCCJ (BM,MC,JP,QY_FLAG) values ('03','本地日化','BDRH','T')");
  goods->first();
  struct Case {
    const char* typed;
    bool chooses;
    const char* stored;
    int pickerCalls;
  } cases[] = {{"食品", false, "本地食品厂", 0},  // one by name
               {"rhgs", false, "日化公司", 0},    // one by initials
               {"外地", false, "外地", 0},        // none: the text itself
               {"本地", true, "本地日化", 1},     // two: the picker's choice
               {"本地", false, "本地日化", 2}};   // two, cancelled: unchanged
  for (const Case& c : cases) {
    pickerChooses = c.chooses;
    pickerName = "本地日化";
    goods->setText("SCCJ", QString::fromUtf8(c.typed));
    EXPECT_EQ(goods->asString("SCCJ"), c.stored) << c.typed;
    EXPECT_EQ(pickerCalls.size(), c.pickerCalls) << c.typed;
  }
  EXPECT_EQ(pickerCalls.last(), "厂家产地|BM_SCCJ|本地");
  goods->setText("SCCJ", "");
  EXPECT_TRUE(goods->asString("SCCJ").isEmpty());
}

TEST_F(GoodsRowTest, UnitAndBrandAreNeverFreeText) {
  goods->first();
  pickerChooses = false;
  EXPECT_FALSE(goods->setText("JLDW", "托盘"));
  EXPECT_EQ(goods->asString("JLDW"), "个");
  EXPECT_EQ(pickerCalls.last(), "计量单位|BM_JLDW|托盘");
  EXPECT_FALSE(goods->setText("JLDW", ""));  // cannot be cleared
  EXPECT_EQ(goods->asString("JLDW"), "个");
  EXPECT_TRUE(goods->setText("JLDW", "qk"));
  EXPECT_EQ(goods->asString("JLDW"), "千克");

  db().exec("insert into BM_PP (BM,MC,JP,QY_FLAG) values ('P1','好味','HW','T')");
  EXPECT_TRUE(goods->setText("PPMC", "hw"));
  EXPECT_EQ(goods->asString("PPBM"), "P1");
  EXPECT_EQ(goods->asString("PPMC"), "好味");
  EXPECT_FALSE(goods->setText("PPMC", "无此牌"));  // none: the picker, cancelled
  EXPECT_EQ(pickerCalls.last(), "品牌|BM_PP|无此牌");
  EXPECT_EQ(goods->asString("PPMC"), "好味");
  EXPECT_TRUE(goods->setText("PPMC", ""));
  EXPECT_TRUE(goods->isNull("PPBM"));
  EXPECT_TRUE(goods->asString("PPMC").isEmpty());
  // The ellipsis: the picker without a filter; a choice stores code and name.
  pickerChooses = true;
  pickerCode = "P9";
  pickerName = "新牌";
  EXPECT_TRUE(rows->chooseFor("PPMC"));
  EXPECT_EQ(pickerCalls.last(), "品牌|BM_PP|");
  EXPECT_EQ(goods->asString("PPBM"), "P9");
  EXPECT_EQ(goods->asString("PPMC"), "新牌");
}

TEST_F(GoodsRowTest, CodeAndBarcodeChecks) {
  goods->append();
  EXPECT_FALSE(goods->setText("BM", "010001"));
  EXPECT_EQ(texts().last(), "该编码已存在!");
  EXPECT_FALSE(goods->setText("BM", ""));
  EXPECT_EQ(goods->asString("BM"), "010013");
  EXPECT_TRUE(goods->setText("BM", "01X"));
  EXPECT_TRUE(goods->setText("BZQX", "12"));
  EXPECT_FALSE(goods->setText("BZQX", "1.5"));
  EXPECT_EQ(goods->asInteger("BZQX"), 12);
  EXPECT_FALSE(goods->setText("JJ", "abc"));

  db().exec("update BM_SP set TM='690001' where BM='010002'");
  answer = MsgAnswer::No;
  EXPECT_FALSE(goods->setText("TM", "690001"));
  EXPECT_TRUE(texts().last().startsWith("该条码已被[商品2(010002)]使用"));
  answer = MsgAnswer::Yes;
  EXPECT_TRUE(goods->setText("TM", "690001"));
}

TEST_F(GoodsRowTest, PastedBarcodeGoesThroughTheBarcodeRule) {
  EXPECT_FALSE(rows->canPaste());
  db().exec("update BM_SP set TM='690002',XHGG='500克',LSJ=9.5 where BM='010002'");
  db().exec("update BM_SP set TM='690003' where BM='010003'");
  open();
  ASSERT_TRUE(goods->locate("BM", "010002"));
  rows->copyRow();
  EXPECT_TRUE(rows->canPaste());
  ASSERT_TRUE(goods->locate("BM", "010003"));
  answer = MsgAnswer::No;
  rows->pasteRow();
  EXPECT_EQ(goods->asString("BM"), "010003");
  EXPECT_EQ(goods->asString("XHGG"), "500克");
  EXPECT_EQ(goods->asDouble("LSJ"), 9.5);
  EXPECT_EQ(goods->asString("TM"), "690003");  // No keeps the row's own barcode
  EXPECT_TRUE(texts().last().startsWith("该条码已被[商品2(010002)]使用"));
}

TEST_F(GoodsRowTest, DeletingAGoodsOnADocumentLineIsRefused) {
  db().exec("insert into XSD_MX (ID,XH,SPBM) values ('X1',1,'010003')");
  ASSERT_TRUE(goods->locate("BM", "010003"));
  goods->deleteRecord();
  EXPECT_TRUE(goods->locate("BM", "010003"));
  EXPECT_EQ(texts().last(), "该[商品]在[销售出库单明细表]中已使用，不能删除！");
  ASSERT_TRUE(goods->locate("BM", "010004"));
  goods->deleteRecord();
  EXPECT_TRUE(rows->save(true));
  EXPECT_EQ(stored("BM in ('010003','010004')"), 1);
}

TEST_F(GoodsRowTest, SaveStopsAtTheFirstRowMissingCategoryOrCode) {
  db().exec("update BM_SP set LB=null where BM='010003'");
  open("BM like '01%'");
  goods->setCurrentRow(5);
  goods->setValue("MC", "改名");
  goods->post();
  EXPECT_FALSE(rows->save());
  EXPECT_EQ(texts().last(), "当前行的[类别]还没有填呢！");
  EXPECT_EQ(goods->currentRow(), 2);
  EXPECT_EQ(stored("MC='改名'"), 0);
  // The code wins over the category when both are missing.
  goods->setValue("LB", "01");
  goods->append();
  goods->setValue("BM", QVariant());
  goods->setValue("LB", QVariant());
  EXPECT_FALSE(rows->save());
  EXPECT_EQ(texts().last(), "当前行的[商品编码]还没有填呢！");
  EXPECT_EQ(goods->currentRow(), 12);
}

TEST_F(GoodsRowTest, AFailedSaveRollsBackWholeAndKeepsTheCacheForAnotherTry) {
  goods->setCurrentRow(0);
  goods->setValue("MC", "改了名的");
  goods->append();
  goods->setValue("MC", "新一");
  EXPECT_EQ(goods->asString("BM"), "010013");
  // Another station saved the same next code meanwhile.
  db().exec("insert into BM_SP (BM,MC,LB,QY_FLAG) values ('010013','别处的','01','T')");
  EXPECT_FALSE(rows->save());
  EXPECT_TRUE(texts().last().startsWith("保存失败！原因："));
  EXPECT_EQ(stored("MC='改了名的'"), 0);  // nothing of the batch was written
  EXPECT_TRUE(rows->hasPendingChanges());
  ASSERT_TRUE(goods->locate("MC", "新一"));
  goods->setValue("BM", "010014");
  EXPECT_TRUE(rows->save());
  EXPECT_EQ(texts().last(), "保存成功！");
  EXPECT_EQ(stored("MC='改了名的' or (BM='010014' and MC='新一')"), 2);
  EXPECT_FALSE(rows->hasPendingChanges());
}

TEST_F(GoodsRowTest, SavingNeedsTheGoodsRight) {
  Pub_QX_QT.clear();
  goods->first();
  goods->setValue("MC", "改名");
  EXPECT_FALSE(rows->save());
  EXPECT_EQ(stored("MC='改名'"), 0);
  EXPECT_TRUE(rows->hasPendingChanges());
}

TEST_F(GoodsRowTest, PendingChangesAreOfferedBeforeAReloadAndOnClose) {
  goods->first();
  goods->setValue("MC", "改名");
  answer = MsgAnswer::No;
  EXPECT_FALSE(rows->mayClose());
  EXPECT_EQ(texts().last(), "数据还没有保存，您确信要退出吗？");
  EXPECT_TRUE(rows->offerSave());  // No drops them
  EXPECT_EQ(texts().last(), "数据没有保存，现在保存吗？");
  EXPECT_FALSE(rows->hasPendingChanges());
  goods->setValue("MC", "再改");
  answer = MsgAnswer::Yes;
  EXPECT_TRUE(rows->offerSave());
  EXPECT_EQ(stored("MC='再改'"), 1);
}

TEST_F(GoodsRowTest, GreyRowsAreTheDisabledGoods) {
  db().exec("update BM_SP set QY_FLAG='F' where BM='010001'");
  db().exec("update BM_SP set QY_FLAG=null where BM='010002'");
  open();
  EXPECT_TRUE(GoodsRowEditor::IsGreyRow(goods->rowAt(0)));
  EXPECT_TRUE(GoodsRowEditor::IsGreyRow(goods->rowAt(1)));
  EXPECT_FALSE(GoodsRowEditor::IsGreyRow(goods->rowAt(2)));
}

}  // namespace
