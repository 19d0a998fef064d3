// Picker launchers: an unfilled slot says so and counts as a cancel; the match choosers'
// preparation of the queries and their explicit results.
#include "core/app/Pickers.h"

#include "core/db/DataSet.h"
#include "tests/core/app/RoutinesFixture.h"

using namespace jxc;

namespace {

// Drives the picker launchers through the callbacks in Pickers(), which take the place of the
// windows. A test fills a slot with a lambda, calls the launcher, and checks the result together
// with the caller's variables or dataset. The simple choosers return a bool and must leave the
// arguments alone on cancel; the row choosers work on an open dataset and return a RowChoice, with
// the dataset's current row as the choice.
class PickerTest : public test::AccountSetTest {
 protected:
  void TearDown() override {
    // The slots outlive a test and their lambdas hold references to its local variables, so they
    // are emptied before the next one runs.
    Pickers() = PickerSlots{};
    AccountSetTest::TearDown();
  }
};

TEST_F(PickerTest, UnfilledSlotsShowAMessageAndCancel) {
  // Recognisable starting values, so that a launcher that writes to them despite the cancel is
  // noticed.
  QStringList list{"A"};
  QString code = "c", name = "n", ph = "p", scrq, bzqz;
  double cbjj = 1.5;
  EXPECT_FALSE(ChooseGoods(list));
  EXPECT_FALSE(ChooseStockGoods(list));
  EXPECT_FALSE(ChoosePartner(code, name, "KH"));
  EXPECT_FALSE(ChooseCode(code, name, "仓库", "BM_CK", ""));
  EXPECT_FALSE(ChooseBatch(ph, scrq, bzqz, cbjj, "01", "0001", true));
  EXPECT_FALSE(InputMemberCard(code, name));
  ShowGoodsPicture("", "01");  // nothing for no goods: no message
  ShowGoodsPicture("0001", "01");
  // Six choosers and the second ShowGoodsPicture call make seven.
  EXPECT_EQ(messages.size(), 7);
  EXPECT_EQ(messages[0].text, "[商品选择]窗口尚未安装，不能使用！");
  EXPECT_EQ(list, QStringList{"A"});
  EXPECT_EQ(code, "c");
  EXPECT_EQ(ph, "p");
  EXPECT_EQ(cbjj, 1.5);
}

TEST_F(PickerTest, ChoicesReachTheCallerOnlyOnOk) {
  bool ok = false;
  Pickers().choosePartner = [&](const QString& kind, QString& code, QString& name) {
    EXPECT_EQ(kind, "GHS");
    // Written even when the slot then returns false, so the launcher has to keep these values from
    // the caller, whose code is still "old" after the first call.
    code = "10001";
    name = "我的供货商";
    return ok;
  };
  QString code = "old", name = "old";
  EXPECT_FALSE(ChoosePartner(code, name, "GHS"));
  EXPECT_EQ(code, "old");
  ok = true;
  EXPECT_TRUE(ChoosePartner(code, name, "GHS"));
  EXPECT_EQ(name, "我的供货商");

  Pickers().inputMemberCard = [](QString& m, QString& c) {
    m.clear();
    c = "123";
    return true;
  };
  QString m = "x", c = "y";
  EXPECT_FALSE(InputMemberCard(m, c));  // OK without a member is no choice
  EXPECT_EQ(c, "y");
}

TEST_F(PickerTest, GoodsRowChooserPreparesTheColumnsAndClosesOnCancel) {
  DataSet goods(&db());
  goods.open("select * from BM_SP where BM=?", {"none"});
  // No goods have the code none, so there is nothing to choose and no window is needed; the slot
  // is still empty here.
  EXPECT_EQ(ChooseGoodsRow(goods, "PFJ"), RowChoice::NotNeeded);
  goods.open("select * from BM_SP order by BM");
  // With two rows or more a choice is needed, and last() below really moves the cursor.
  ASSERT_GE(goods.recordCount(), 2);

  QString fields;
  bool ok = true;
  Pickers().showGoodsRows = [&](DataSet& g, const QString& priceFields) {
    fields = priceFields;
    // Moving the cursor is how the window reports its choice.
    g.last();
    return ok;
  };
  EXPECT_EQ(ChooseGoodsRow(goods, "PFJ"), RowChoice::Taken);
  // LSJ is added to the price field asked for; with no price field, as below, the list stays
  // empty.
  EXPECT_EQ(fields, "PFJ,LSJ");
  EXPECT_TRUE(goods.isOpen());
  EXPECT_EQ(goods.recNo(), goods.recordCount());
  EXPECT_EQ(goods.field("MC").label, "商品名称");
  EXPECT_EQ(goods.field("BM").displayWidth, 15);
  int visible = 0;
  for (int i = 0; i < goods.fieldCount(); ++i) visible += goods.field(i).visible ? 1 : 0;
  EXPECT_EQ(visible, 6);

  ok = false;
  EXPECT_EQ(ChooseGoodsRow(goods, ""), RowChoice::Cancelled);
  EXPECT_EQ(fields, "");
  // Cancel closes the goods dataset, whereas Taken leaves it open on the chosen row.
  EXPECT_FALSE(goods.isOpen());
}

TEST_F(PickerTest, PartnerRowChooserHidesSuppliersWithoutTheRight) {
  db().exec("insert into BM_WLDW (BM,MC,DWLX) values ('10009','第二供货商',1)");
  DataSet p(&db());
  p.open("select * from BM_WLDW where DWLX=1 order by BM");
  ASSERT_EQ(p.recordCount(), 3);
  bool shown = false;
  // Would record the call and accept, so shown staying false proves the window was never offered.
  Pickers().showPartnerRows = [&](DataSet&) { return shown = true; };
  // zhangsan holds neither HY_SEE nor SEE_GHS: only suppliers matched, none is offered.
  EXPECT_EQ(ChoosePartnerRow(p), RowChoice::Cancelled);
  EXPECT_FALSE(shown);
  // Unlike the goods chooser, this cancel leaves the dataset open, with its rows filtered out.
  EXPECT_TRUE(p.isOpen());
  EXPECT_TRUE(p.isEmpty());

  // Grants the right to see suppliers but not HY_SEE, so members stay hidden.
  Pub_QX_QT = "'SEE_GHS'";
  p.open("select * from BM_WLDW order by BM");
  Pickers().showPartnerRows = [&](DataSet& ds) {
    EXPECT_FALSE(ds.locate("BM", "20001"));  // the member is left out
    // A successful locate also moves to 10002, which makes it the chosen row.
    EXPECT_TRUE(ds.locate("BM", "10002"));
    return true;
  };
  EXPECT_EQ(ChoosePartnerRow(p), RowChoice::Taken);
  // After Taken the dataset is narrowed to the chosen partner.
  ASSERT_EQ(p.recordCount(), 1);
  EXPECT_EQ(p.asString("BM"), "10002");
  EXPECT_EQ(p.field("MC").label, "名称");
  EXPECT_FALSE(p.field("XB").visible);
  // Asks the table itself: the member missing from the dataset is still stored.
  EXPECT_EQ(db().scalar("select count(*) from BM_WLDW where DWLX=2").toInt(),
            1);  // nothing deleted
}

}  // namespace
