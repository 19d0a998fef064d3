// Paging, filters, the category tree, the in-use guard and the next-code generator on a
// demonstration account set.
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "master/CategoryTree.h"
#include "master/ListFilters.h"
#include "master/MasterCodes.h"
#include "master/PagedQuery.h"
#include "master/SqlCondition.h"
#include "tests/core/app/RoutinesFixture.h"

using namespace jxc;

namespace {

// There is no SetUp of its own: the tests run on the demonstration data, and each one empties or
// fills the tables whose exact content it counts on.
class ListRoutinesTest : public test::AccountSetTest {
 protected:
  // Replaces the rows of a code table by codes From..To written with Width digits.
  void fillCodes(const QString& table, int from, int to, int width) {
    // A table name cannot be a bound value, so it is joined into the text; the row values are
    // bound. With width 3, code 7 is written as 007, which makes text order equal to number order.
    db().exec("delete from " + table);
    for (int i = from; i <= to; ++i)
      db().exec("insert into " + table + " (BM,MC,JP,QY_FLAG) values (?,?,?,'T')",
                {QString::number(i).rightJustified(width, '0'), QString("名称%1").arg(i), "MC"});
  }
  void addGoods(const QString& bm, const QString& lb) {
    db().exec("insert into BM_SP (BM,MC,LB,QY_FLAG) values (?,?,?,'T')", {bm, "货" + bm, lb});
  }
};

TEST_F(ListRoutinesTest, PagedQueryCountsPagesAndSetsTheButtons) {
  DataSet q(&db());
  // The counters start at 7 so that the zeros checked below must have been written by the call.
  int pages = 7, records = 7;
  db().exec("delete from BM_SCCJ");
  PagedQuery(q, "BM_SCCJ", "BM", "*", {}, 20, 1, pages, records);
  EXPECT_EQ(q.recordCount(), 0);
  EXPECT_EQ(pages, 0);
  EXPECT_EQ(records, 0);
  QPushButton first, prior, next, last;
  QLabel label;
  UpdatePageButtons(&first, &prior, &next, &last, &label, 20, 1, pages, records);
  // An empty table has 0 pages while the page number stays 1, so all four buttons must be off.
  EXPECT_EQ(label.text(), "第1页 共0页 记录总数：0");
  EXPECT_FALSE(first.isEnabled() || prior.isEnabled() || next.isEnabled() || last.isEnabled());

  fillCodes("BM_SCCJ", 1, 41, 3);
  PagedQuery(q, "BM_SCCJ", "BM", "*", {}, 20, 1, pages, records);
  EXPECT_EQ(q.recordCount(), 20);
  // 41 rows at 20 a page need three pages, the last with a single row. Page 2 therefore starts at
  // 021 and page 3 holds just 041.
  EXPECT_EQ(pages, 3);
  EXPECT_EQ(records, 41);
  UpdatePageButtons(&first, &prior, &next, &last, &label, 20, 1, pages, records);
  EXPECT_FALSE(first.isEnabled() || prior.isEnabled());
  EXPECT_TRUE(next.isEnabled() && last.isEnabled());

  PagedQuery(q, "BM_SCCJ", "BM", "*", {}, 20, 2, pages, records);
  q.first();
  EXPECT_EQ(q.asString("BM"), "021");
  PagedQuery(q, "BM_SCCJ", "BM", "*", {}, 20, 3, pages, records);
  ASSERT_EQ(q.recordCount(), 1);
  EXPECT_EQ(q.asString("BM"), "041");
  UpdatePageButtons(&first, &prior, &next, &last, &label, 20, 3, pages, records);
  EXPECT_TRUE(first.isEnabled() && prior.isEnabled());
  EXPECT_FALSE(next.isEnabled() || last.isEnabled());
  EXPECT_EQ(label.text(), "第3页 共3页 记录总数：41");

  // A condition with bound values takes part in the page subquery as well.
  SqlCondition c{"BM like ?", {"03%"}};
  // The pattern matches 030 to 039. That is ten rows or two pages of five, and the second page
  // begins at 035.
  PagedQuery(q, "BM_SCCJ", "BM", "BM,MC", c, 5, 2, pages, records);
  EXPECT_EQ(records, 10);
  EXPECT_EQ(pages, 2);
  q.first();
  EXPECT_EQ(q.asString("BM"), "035");

  // Without paging: every row; the label hides and the buttons are off.
  PagedQuery(q, "BM_SCCJ", "BM", "*", {}, 0, 1, pages, records);
  EXPECT_EQ(q.recordCount(), 41);
  UpdatePageButtons(&first, &prior, &next, &last, &label, 0, 1, pages, records);
  EXPECT_TRUE(label.isHidden());
  EXPECT_FALSE(next.isEnabled());

  // Table name and column list become part of the SQL text, so anything beyond plain names has to
  // be refused with DbError before it runs.
  EXPECT_THROW(PagedQuery(q, "BM_SCCJ;drop table BM_SP", "BM", "*", {}, 20, 1, pages, records),
               DbError);
  EXPECT_THROW(PagedQuery(q, "BM_SCCJ", "BM", "* from BM_SP --", {}, 20, 1, pages, records),
               DbError);
}

TEST(PagedQueryText, IsTheServerTextOfThePage) {
  // Page 3 of 20 skips (3 - 1) * 20 = 40 rows: the inner query finds the greatest of the first 40
  // codes, and the outer one takes the next 20 above it. This needs a unique key in sorted order.
  // The condition appears twice, so its values have to be bound twice as well.
  EXPECT_EQ(PagedQueryText("BM_SP", "BM", "*", "LB like ? and QY_FLAG='T'", 20, 3),
            "select top 20 * from BM_SP\n"
            "where LB like ? and QY_FLAG='T'\n"
            "and\n"
            "(BM>(select max(ID) from\n"
            "(select top 40 BM as ID from BM_SP\n"
            "where LB like ? and QY_FLAG='T'\n"
            "order by BM) as T))\n"
            "order by BM");
  EXPECT_EQ(PagedQueryText("BM_SP", "BM", "*", "", 20, 2),
            "select top 20 * from BM_SP\nwhere\n(BM>(select max(ID) from\n"
            "(select top 20 BM as ID from BM_SP\norder by BM) as T))\norder by BM");
  // The first page has nothing to skip and drops the subquery. A page size of 0 drops "top" too
  // and ignores the page number.
  EXPECT_EQ(PagedQueryText("BM_SP", "BM", "*", "", 20, 1),
            "select top 20 * from BM_SP\norder by BM");
  EXPECT_EQ(PagedQueryText("BM_SP", "BM", "BM,MC", "X=?", 0, 4),
            "select BM,MC from BM_SP\nwhere X=?\norder by BM");
}

TEST(Filters, ItemsAndConditions) {
  // The first eight items are common to the partner types; mid(8) shows what type 1 and type 2 add
  // to them.
  EXPECT_EQ(PartnerFilterItems(0).join(','), "全部,编码,名称,地址,电话,手机,传真,简拼");
  EXPECT_EQ(PartnerFilterItems(1).mid(8).join(','), "卡号,状态");
  EXPECT_EQ(PartnerFilterItems(2).mid(8).join(','), "生日");
  EXPECT_EQ(GoodsFilterItems(true).join(','),
            "全部,编码,条码,名称,简拼,型号规格,厂家产地,附加特性,货位编号");

  // The number of values must equal the number of question marks in the text. An empty search text
  // or an unknown item gives no condition at all, so nothing is filtered. The third argument is a
  // table alias put before each column.
  struct Case {
    SqlCondition got;
    QString text;
    int values;
  } cases[] = {
      {PartnerFilter("全部", "", "", 0), "", 0},
      {PartnerFilter("名称", "", "W", 2), "", 0},
      {PartnerFilter("名称", "李", "W", 0), "W.MC like ?", 1},
      {PartnerFilter("全部", "1", "", 0),
       "BM like ? or MC like ? or DZ like ? or DH like ? or SJ like ? or CZ like ? or JP like ?",
       7},
      {PartnerFilter("生日", "06-18", "", 2), "SR like ?", 1},
      {PartnerFilter("没有", "x", "", 0), "", 0},
      {GoodsFilter("全部", "a", "", 1),
       "BM like ? or TM like ? or MC like ? or JP like ? or XHGG like ? or SCCJ like ? or "
       "FJTX like ? or HWBH like ?",
       8},
      {GoodsFilter("品牌", "a", "S", 0), "S.PPMC like ?", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got.text, c.text);
    EXPECT_EQ(c.got.values.size(), c.values) << c.text.toStdString();
  }
  EXPECT_TRUE(
      PartnerFilter("全部", "1", "", 1).text.endsWith("JP like ? or CARD like ? or STATE like ?"));
  // The text is a value: a quote stays a character of the pattern.
  EXPECT_EQ(PartnerFilter("名称", "O'Neil", "", 0).values, QVariantList{"%O'Neil%"});
}

TEST_F(ListRoutinesTest, FiltersFindRowsAndInjectionTextChangesNothing) {
  DataSet q(&db());
  int pages = 0, records = 0;
  SqlCondition c{"DWLX=? and QY_FLAG='T'", {1}};
  // The brackets matter: "and" binds tighter than "or", so without them the type and in-use tests
  // would apply to the first alternative only. append() must also keep the values in the order of
  // their question marks.
  c.append(" and ", SqlCondition{"(" + PartnerFilter("全部", "x' or '1'='1", "", 0).text + ")",
                                 PartnerFilter("全部", "x' or '1'='1", "", 0).values});
  PagedQuery(q, "BM_WLDW", "BM", "*", c, 20, 1, pages, records);
  EXPECT_EQ(q.recordCount(), 0);
  // The quoted text was compared as data, so the demonstration partners are all still there.
  EXPECT_EQ(db().scalar("select count(*) from BM_WLDW").toInt(), 5);

  // Typed initials find upper-case ones.
  const SqlCondition jp = PartnerFilter("简拼", "bdsp", "", 0);
  PagedQuery(q, "BM_WLDW", "BM", "*", jp, 0, 1, pages, records);
  ASSERT_EQ(q.recordCount(), 1);
  EXPECT_EQ(q.asString("MC"), "本地食品厂");

  DataSet goods(&db());
  // The last argument chooses the source: 0 queries the database, 1 filters the rows already
  // loaded.
  FilterGoods("简拼", "ywsp", goods, 0);
  ASSERT_EQ(goods.recordCount(), 1);
  EXPECT_EQ(goods.asString("BM"), "01010001");
  FilterGoods("全部", "", goods, 0);
  const int all = goods.recordCount();
  EXPECT_GT(all, 1);
  FilterGoods("名称", "饼干", goods, 1);  // on the loaded rows
  ASSERT_EQ(goods.recordCount(), 1);
  EXPECT_EQ(goods.asString("MC"), "牛奶饼干");
  // An empty text brings every loaded row back, so filtering in this mode hides rows and does not
  // discard them.
  FilterGoods("名称", "", goods, 1);
  EXPECT_EQ(goods.recordCount(), all);
}

TEST(LikeMatch, FollowsSqlWildcards) {
  // Matching ignores case and covers the whole value, so "the" fails on he%. An underscore stands
  // for exactly one character. The last argument is the escape character: a\%b matches a literal
  // percent sign and nothing else in its place.
  struct Case {
    const char* value;
    const char* pattern;
    bool match;
  } cases[] = {{"HEBEI", "he%", true}, {"he", "%HE%", true},    {"the", "he%", false},
               {"ab", "a_", true},     {"abc", "a_", false},    {"", "%", true},
               {"a%b", "a\\%b", true}, {"axb", "a\\%b", false}, {"商品", "%品%", true}};
  for (const Case& c : cases)
    EXPECT_EQ(LikeMatch(QString::fromUtf8(c.value), QString::fromUtf8(c.pattern), '\\'), c.match)
        << c.value << " " << c.pattern;
}

TEST_F(ListRoutinesTest, NextCodeFollowsTheGreatestCode) {
  db().exec("delete from BM_SP");
  for (int i = 1; i <= 9; ++i) addGoods(QString("01000%1").arg(i), "01");
  // If "_" worked as a wildcard, the filter 1_ would find this code. Taken literally it finds
  // nothing, and the numbering starts at 1_0001.
  addGoods("1A0005", "1A");
  fillCodes("BM_JLDW", 1, 12, 2);

  // The next code is the greatest one under the filter plus one, or the filter followed by "first"
  // when there is none. A seed above the greatest stored code is counted on from instead: 30009
  // gives 30010.
  struct Case {
    QString seed, filter, first, table, selector, want;
  } cases[] = {
      {"", "01", "0001", "BM_SP", "lb", "010010"},
      {"", "02", "0001", "BM_SP", "lb", "020001"},
      {"", "1_", "0001", "BM_SP", "lb", "1_0001"},  // "_" is no wildcard
      {"", "", "01", "BM_JLDW", "", "13"},
      {"", "3", "0001", "BM_WLDW", "dwlx", "30003"},
      {"", "4", "0001", "BM_WLDW", "dwlx", "40001"},
      {"30009", "3", "0001", "BM_WLDW", "dwlx", "30010"},  // a later seed wins
      {"", "*", "01", "BM_SPLB", "fl", ""},
  };
  // Top-level categories 01..09: the next is 10.
  db().exec("delete from BM_SPLB");
  for (int i = 1; i <= 9; ++i)
    db().exec("insert into BM_SPLB (BM,MC,FL,QY_FLAG) values (?,?,'*','T')",
              {QString("0%1").arg(i), "类"});
  // Index 7 is the "*" case, so a new case placed before it would shift this index. The "*" stands
  // for the top level and does not become part of the code.
  cases[7].want = "10";
  for (const Case& c : cases) {
    QString code = c.seed;
    NextCode(code, c.filter, c.first, c.table, c.selector);
    EXPECT_EQ(code, c.want) << c.filter.toStdString() << " " << c.table.toStdString();
  }

  db().exec("delete from BM_SP");
  addGoods("01AB", "01");
  QString code;
  // After the prefix comes AB, which cannot be counted up, so no code is proposed.
  NextCode(code, "01", "0001", "BM_SP", "lb");
  EXPECT_EQ(code, "");

  // Twenty digits are incremented exactly.
  db().exec("delete from BM_SP");
  addGoods("0199999999999999999999", "01");
  NextCode(code, "01", "0001", "BM_SP", "lb");
  // Just the part after the prefix 01 is counted up, and it may grow: twenty nines become a 1 with
  // twenty zeros. Counting the whole text as one number would give 02 followed by zeros. Values of
  // this size do not fit a 64-bit integer.
  EXPECT_EQ(code, "01100000000000000000000");
  EXPECT_EQ(IncrementDigits("12345678901234567890"), "12345678901234567891");
  // Leading zeros are kept, so the width stays the same. Text with anything but digits, such as a
  // minus sign, gives an empty result.
  EXPECT_EQ(IncrementDigits("0009"), "0010");
  EXPECT_EQ(IncrementDigits("-1"), "");

  // A table that is not the account set's gives no code (and runs nothing).
  code = "x";
  NextCode(code, "", "01", "BM_SP where 1=1; --", "");
  EXPECT_EQ(code, "");
}

TEST_F(ListRoutinesTest, CheckCodeInUseNamesTheTableAndRefusesWhenItCannotCheck) {
  db().exec("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values ('01','01010001','',1,1,1)");
  // True means the delete must not go on, and the user has been told why. False comes without a
  // message.
  EXPECT_TRUE(CheckCodeInUse("SPBM", "01010001", "商品"));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0].text, "该[商品]在[库存表]中已使用，不能删除！");
  messages.clear();
  EXPECT_FALSE(CheckCodeInUse("SPBM", "01010002", "商品"));
  EXPECT_TRUE(messages.isEmpty());

  // A catalogue table the account set does not use is skipped ...
  db().exec(
      "insert into GG_TB_ZB (ID,TableName,DisplayName,IsUse) values ('0001','ZZ_OLD','旧表','F')");
  db().exec("insert into GG_TB_MX (TableName,XH,MC,LX,KD) values ('ZZ_OLD',1,'SPBM','varchar',30)");
  // The catalogue tables were changed directly in the database, so the account catalogue is reset
  // before the next check has to see the new rows.
  ResetAccountCatalogue();
  EXPECT_FALSE(CheckCodeInUse("SPBM", "01010002", "商品"));
  EXPECT_TRUE(messages.isEmpty());
  // ... but one it claims and lacks stops the delete with the reason.
  db().exec("update GG_TB_ZB set IsUse='T' where TableName='ZZ_OLD'");
  ResetAccountCatalogue();
  // No table uses this code, yet the answer is true: when a table cannot be checked, the code
  // counts as in use. An invalid field name, as in the last call, is treated the same way.
  EXPECT_TRUE(CheckCodeInUse("SPBM", "01010002", "商品"));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].text.startsWith("删除失败！原因：")) << messages[0].text.toStdString();
  messages.clear();
  EXPECT_TRUE(CheckCodeInUse("SPBM=1 or 1", "x", "商品"));
  EXPECT_TRUE(messages[0].text.startsWith("删除失败！原因："));
}

TEST_F(ListRoutinesTest, DefaultMemberLevelIsTheSmallestReduction) {
  QString code = "keep", price;
  double zk = 0;
  GetDefaultMemberLevel(code, price, zk);
  EXPECT_EQ(code, "1");
  EXPECT_EQ(price, "会员价");
  EXPECT_EQ(zk, 100);
  db().exec("delete from BM_HYJB");
  code = "keep";
  // With no levels left the code keeps the caller's value, while the price name falls back to the
  // retail price.
  GetDefaultMemberLevel(code, price, zk);
  EXPECT_EQ(code, "keep");
  EXPECT_EQ(price, "零售价");
}

TEST_F(ListRoutinesTest, CategoryTreeModesAndTheFirstRow) {
  QTreeWidget tree;
  // One top-level category is switched off to tell the modes apart: mode 0 still lists it and mode
  // 2 leaves it out, hence allTop - 1. The root key differs as well, "*" against "%".
  db().exec("update BM_SPLB set QY_FLAG='F' where BM='02'");
  FillCategoryTree(&tree, "全部类别", 0, "BM_SPLB");
  ASSERT_EQ(tree.topLevelItemCount(), 1);
  QTreeWidgetItem* root = tree.topLevelItem(0);
  EXPECT_EQ(TreeNodeKey(root), "*");
  EXPECT_EQ(tree.currentItem(), root);
  const int allTop = root->childCount();
  FillCategoryTree(&tree, "全部类别", 2, "BM_SPLB");
  EXPECT_EQ(TreeNodeKey(tree.topLevelItem(0)), "%");
  EXPECT_EQ(tree.topLevelItem(0)->childCount(), allTop - 1);

  // Children appear once, on demand; a null sender reloads them.
  tree.setCurrentItem(tree.topLevelItem(0)->child(0));
  const QString parent = TreeNodeKey(tree.currentItem());
  // Children are added under the current item, so the item has to be selected first. Passing the
  // tree as sender loads them once: the second call below does not show the row inserted
  // meanwhile, and the null sender does.
  LoadTreeChildren(&tree, &tree, parent, 2, "BM_SPLB");
  const int kids = tree.currentItem()->childCount();
  EXPECT_GT(kids, 0);
  EXPECT_TRUE(TreeNodeKey(tree.currentItem()->child(0)).startsWith(parent));
  db().exec("insert into BM_SPLB (BM,MC,FL,QY_FLAG) values (?,?,?,'T')",
            {parent + "99", "新", parent});
  LoadTreeChildren(&tree, &tree, parent, 2, "BM_SPLB");
  EXPECT_EQ(tree.currentItem()->childCount(), kids);
  LoadTreeChildren(nullptr, &tree, parent, 2, "BM_SPLB");
  EXPECT_EQ(tree.currentItem()->childCount(), kids + 1);

  // Mode 1: goods without a known category, then the action nodes.
  db().exec("insert into BM_SP (BM,MC,LB,QY_FLAG) values ('X1','无类','','T')");
  db().exec("insert into BM_SP (BM,MC,QY_FLAG) values ('X2','空类','T')");
  db().exec("insert into BM_SP (BM,MC,LB,QY_FLAG) values ('X3','百分','%','T')");
  // The three goods added above have an empty, a null and a "%" category, none of which is a known
  // one. They must surface as nodes ending in 请归类 so that such goods can still be found.
  FillCategoryTree(&tree, "全部类别", 1, "BM_SPLB");
  ASSERT_EQ(tree.topLevelItemCount(), 3);
  EXPECT_EQ(TreeNodeKey(tree.topLevelItem(1)), "AddNewCode");
  EXPECT_EQ(tree.topLevelItem(2)->text(0), "刷新列表");
  QStringList loose;
  for (int i = 0; i < tree.topLevelItem(0)->childCount(); ++i)
    if (tree.topLevelItem(0)->child(i)->text(0).endsWith(".请归类"))
      loose << tree.topLevelItem(0)->child(i)->text(0);
  EXPECT_TRUE(loose.contains("??.请归类"));
  EXPECT_TRUE(loose.contains("@@.请归类"));

  db().exec("delete from BM_SPLB");
  // Filling the tree from an empty category table also writes to the database: a first category 01
  // is inserted at the top level, and the tree shows it.
  FillCategoryTree(&tree, "全部类别", 0, "BM_SPLB");
  ASSERT_EQ(tree.topLevelItem(0)->childCount(), 1);
  EXPECT_EQ(tree.topLevelItem(0)->child(0)->text(0), "01.第一类");
  EXPECT_EQ(db().scalar("select MC from BM_SPLB where BM='01' and FL='*'").toString(), "第一类");
}

TEST_F(ListRoutinesTest, RegenerateJPWritesEveryRowOrNothing) {
  DataSet q(&db());
  q.open("select * from BM_JLDW order by BM");
  // Overwrites JP behind the open data set, which is why q is opened again before the confirmed
  // run.
  db().exec("update BM_JLDW set JP='?'");
  answer = MsgAnswer::No;
  EXPECT_FALSE(RegenerateJP("MC", "JP", q, "BM_JLDW"));
  answer = MsgAnswer::Yes;
  q.open("select * from BM_JLDW order by BM");
  EXPECT_TRUE(RegenerateJP("MC", "JP", q, "BM_JLDW"));
  EXPECT_EQ(db().scalar("select JP from BM_JLDW where BM='03'").toString(), "QK");
  // The new values must already be written to the table, with nothing left waiting in the data set
  // for a later save.
  EXPECT_FALSE(q.HasPendingChanges());
  EXPECT_EQ(messages.last().text, "生成简拼成功！");
}

}  // namespace
