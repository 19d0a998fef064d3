// The master-data lists behind their windows, on a demonstration account set: the code
// trees of categories and warehouses (proposed codes, prefix checks, levels, delete
// guards), the goods master's nodes, employees, partners, the code tables, and the print
// and export of a list whose edit cannot be posted.
#include <QTreeWidget>

#include "core/base/LoginState.h"
#include "master/CategoryTree.h"
#include "master/EmployeeList.h"
#include "master/GoodsList.h"
#include "master/MasterLists.h"
#include "master/MemberLevelList.h"
#include "master/PartnerList.h"
#include "master/PaymentMethodList.h"
#include "master/Pinyin.h"
#include "master/PinyinTableList.h"
#include "tests/core/app/RoutinesFixture.h"

using namespace jxc;

namespace {

class ZlListsTest : public test::AccountSetTest {
 protected:
  int count(const QString& sql, const QVariantList& args = {}) {
    return db().scalar(sql, args).toInt();
  }
  void resetCategories(const QStringList& rows) {  // "BM FL" pairs
    db().exec("delete from BM_SPLB");
    for (const QString& r : rows) {
      const QStringList p = r.split(' ');
      db().exec("insert into BM_SPLB (BM,MC,FL,CC,QY_FLAG) values (?,?,?,0,'T')",
                {p[0], "类" + p[0], p[1]});
    }
  }
  void addGoods(const QString& bm, const QVariant& lb, const QString& qy = "T") {
    db().exec("insert into BM_SP (BM,MC,LB,QY_FLAG) values (?,?,?,?)", {bm, "货" + bm, lb, qy});
  }
};

// ---- code trees ----

TEST_F(ZlListsTest, NewCategoriesGetTheNextCodeBelowTheirParent) {
  resetCategories({"01 *", "02 *", "03 *"});
  CategoryList list;
  list.open("*", 0);
  list.query.append();
  EXPECT_EQ(list.query.asString("BM"), "04");
  EXPECT_EQ(list.query.asString("FL"), "*");
  EXPECT_EQ(list.query.asString("QY_FLAG"), "T");
  list.query.cancel();

  list.open("02", 1);
  EXPECT_EQ(list.query.recordCount(), 0);
  list.query.append();
  EXPECT_EQ(list.query.asString("BM"), "0201");
  list.query.setValue("MC", "洗护");
  list.query.append();  // the unsaved row counts
  EXPECT_EQ(list.query.asString("BM"), "0202");
  list.query.setValue("MC", "纸品");
  ASSERT_TRUE(list.save());
  EXPECT_EQ(count("select count(*) from BM_SPLB where FL='02' and CC=1"), 2);
}

TEST_F(ZlListsTest, SaveChecksCodesAgainstTheParentInOrder) {
  resetCategories({"02 *"});
  struct Case {
    const char* parent;
    int depth;
    const char* code;
    const char* message;
  } cases[] = {
      {"02", 1, "0301", "当前行[编码]的前2位必须是[02]！"},
      {"02", 1, "", "当前行[编码]还没有填呢！"},
      {"02", 1, "*", "当前行[编码]不能为[*]！"},  // "*" fails the prefix too: the later test wins
      {"*", 0, "*", "当前行[编码]不能为[*]！"},
      {"*", 0, "77", ""},
      {"02", 1, "02999", ""},  // only the prefix counts, not the length
  };
  for (const Case& c : cases) {
    CategoryList list;
    list.open(c.parent, c.depth);
    list.query.append();
    list.query.setValue("BM", QString::fromUtf8(c.code));
    list.query.setValue("MC", "新类");
    EXPECT_EQ(list.codeMessage(QString::fromUtf8(c.code)), QString::fromUtf8(c.message)) << c.code;
    messages.clear();
    const bool saved = list.save();
    EXPECT_EQ(saved, QString::fromUtf8(c.message).isEmpty()) << c.code;
    if (!saved) {
      ASSERT_FALSE(messages.isEmpty());
      EXPECT_EQ(messages.first().text, QString::fromUtf8(c.message));
      EXPECT_EQ(messages.first().title, "提示：");
      EXPECT_TRUE(list.hasPendingChanges());
    }
  }
  EXPECT_EQ(count("select count(*) from BM_SPLB where BM in ('0301','*')"), 0);
  EXPECT_EQ(count("select CC from BM_SPLB where BM='02999'"), 1);
  EXPECT_EQ(count("select CC from BM_SPLB where BM='77'"), 0);
}

TEST_F(ZlListsTest, SaveStopsAtTheFirstBadRowAndWritesNothing) {
  resetCategories({"01 *"});
  CategoryList list;
  list.open("01", 1);
  for (const char* code : {"0101", "0902", "0103"}) {
    list.query.append();
    list.query.setValue("BM", code);
  }
  EXPECT_FALSE(list.save());
  EXPECT_EQ(list.query.currentRow(), 1);
  EXPECT_EQ(count("select count(*) from BM_SPLB where FL='01'"), 0);
}

TEST_F(ZlListsTest, CategoryDeletesAreGuardedByChildrenAndGoods) {
  resetCategories({"02 *", "0201 02", "1_ *"});
  db().exec("delete from BM_SP");
  addGoods("02010001", "0201");
  addGoods("1A0001", "1A");  // "1_" as a pattern would take it
  CategoryList list;
  list.open("*", 0);
  ASSERT_TRUE(list.query.locate("BM", "02"));
  list.query.deleteRecord();
  EXPECT_EQ(texts().last(), "请先删除该类别的下级类别！");
  EXPECT_TRUE(list.query.locate("BM", "02"));

  ASSERT_TRUE(list.query.locate("BM", "1_"));
  list.query.deleteRecord();  // no goods begins with "1_" itself
  EXPECT_FALSE(list.query.locate("BM", "1_"));

  list.open("02", 1);
  ASSERT_TRUE(list.query.locate("BM", "0201"));
  list.query.deleteRecord();
  EXPECT_EQ(texts().last(), "请先删除该商品类别所属的商品资料！");
  EXPECT_EQ(list.query.recordCount(), 1);
  db().exec("delete from BM_SP where LB='0201'");
  list.query.deleteRecord();
  ASSERT_TRUE(list.save());
  EXPECT_EQ(count("select count(*) from BM_SPLB where BM='0201'"), 0);
}

TEST_F(ZlListsTest, WarehousesCheckPrefixLevelAndDeleteGuards) {
  db().exec("delete from BM_CK");
  db().exec("insert into BM_CK (BM,MC,FL,CC,QY_FLAG) values ('01','总仓','*',0,'T')");
  WarehouseList list;
  list.open("01", 1);
  list.query.append();
  EXPECT_EQ(list.query.asString("BM"), "0101");
  list.query.setValue("BM", "02x");
  EXPECT_FALSE(list.save());
  EXPECT_EQ(texts().last(), "当前行[编码]的前2位必须是[01]！");
  list.query.setValue("BM", "0101");
  list.query.setValue("MC", "一号库");
  ASSERT_TRUE(list.save());

  list.open("*", 0);
  list.query.append();
  EXPECT_EQ(list.query.asString("BM"), "02");
  list.query.setValue("BM", "A9");  // under the root any code but "*" goes
  list.query.setValue("MC", "门店");
  ASSERT_TRUE(list.save());
  EXPECT_EQ(count("select CC from BM_CK where BM='A9'"), 0);
  EXPECT_EQ(count("select CC from BM_CK where BM='0101'"), 1);

  ASSERT_TRUE(list.query.locate("BM", "01"));
  list.query.deleteRecord();
  EXPECT_EQ(texts().last(), "请先删除该仓库的下级仓库！");

  // Stock left in a warehouse blocks it; a stock row at zero or a document alone does not.
  db().exec("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE) values ('A9','X1','',0,0)");
  db().exec("insert into XSD_ZB (ID,CKBM) values ('XS-1','A9')");
  list.query.locate("BM", "A9");
  list.query.deleteRecord();
  EXPECT_FALSE(list.query.locate("BM", "A9"));
  list.query.cancelUpdates();
  list.open("*", 0);
  db().exec("update KC_KCDTB set KCJE=0.01 where CKBM='A9'");
  ASSERT_TRUE(list.query.locate("BM", "A9"));
  list.query.deleteRecord();
  EXPECT_EQ(texts().last(), "该仓库还有库存，不能删除！");
  EXPECT_TRUE(list.query.locate("BM", "A9"));
}

TEST_F(ZlListsTest, PrefixLookupsBindAndEscape) {
  addGoods("Z1", "5%");
  addGoods("Z2", "5A");
  EXPECT_TRUE(HasRowWithPrefix("BM_SP", "LB", "5%"));
  EXPECT_FALSE(HasRowWithPrefix("BM_SP", "LB", "5_"));
  EXPECT_FALSE(HasRowWithPrefix("BM_SP", "LB", "' or 1=1 --"));
  EXPECT_THROW(HasRowWithPrefix("BM_SP;drop table BM_SP", "LB", "5"), DbError);
}

// ---- goods master ----

TEST_F(ZlListsTest, GoodsNodesListTheirGoods) {
  resetCategories({"01 *", "0101 01"});
  db().exec("delete from BM_SP");
  addGoods("01010001", "0101");
  addGoods("01010002", "0101", "F");
  addGoods("99000001", "99");
  addGoods("N1", QVariant());
  addGoods("P1", "%");
  addGoods("E1", "");  // empty text is shown under "??" but not listed there
  GoodsList list;
  auto codes = [&](const QString& key) {
    list.node.key = key;
    EXPECT_TRUE(list.load());
    QStringList out;
    for (int r = 0; r < list.query.recordCount(); ++r)
      out << list.query.valueAt(r, list.query.fieldIndex("BM")).toString();
    return out.join(',');
  };
  EXPECT_EQ(codes("%"), "01010001,01010002,99000001,E1,N1,P1");  // disabled goods too
  EXPECT_EQ(codes("01"), "01010001,01010002");
  EXPECT_EQ(codes("99"), "99000001");
  EXPECT_EQ(codes("??"), "N1");
  EXPECT_EQ(codes("@@"), "P1");
  EXPECT_EQ(codes("AddNewCode"), "");

  QTreeWidget tree;
  FillCategoryTree(&tree, "商品类别", 1, "BM_SPLB");
  QStringList nodes;
  for (int i = 0; i < tree.topLevelItem(0)->childCount(); ++i)
    nodes << tree.topLevelItem(0)->child(i)->text(0);
  EXPECT_TRUE(nodes.contains("99.请归类")) << nodes.join('|').toStdString();

  EXPECT_EQ(GoodsList::CategoryCondition("01").text, "LB like ? escape '\\'");
}

TEST_F(ZlListsTest, GoodsInsertNeedsALeafUnlessImporting) {
  GoodsList list;
  list.node = {"%", "商品类别", false};
  ASSERT_TRUE(list.load());
  const int before = list.query.recordCount();
  list.query.append();
  EXPECT_EQ(texts().last(), "请先在左侧窗口中选择具体的[商品类别]！");
  EXPECT_EQ(list.query.recordCount(), before);

  list.node = {"01", "01.食品", true};
  list.query.append();
  EXPECT_EQ(texts().last(), "请先在左侧窗口中选择[01.食品]的最下一级类别！");

  list.node = {"%", "商品类别", false};
  list.setImporting(true);
  list.query.append();
  EXPECT_EQ(list.query.recordCount(), before + 1);
  EXPECT_TRUE(list.query.asString("LB").isEmpty());
  EXPECT_EQ(list.query.asString("QY_FLAG"), "T");
}

TEST_F(ZlListsTest, GoodsPagesFlipByKeyWithTheSameRowsAsTheScan) {
  db().exec("delete from BM_SP");
  for (int i = 1; i <= 11; ++i) addGoods(QString("G%1").arg(i, 2, 10, QChar('0')), "01");
  GoodsList list;
  list.pages.pageSize = 4;
  auto page = [&](int p) {
    list.pages.page = p;
    EXPECT_TRUE(list.load());
    QStringList out;
    for (int r = 0; r < list.query.recordCount(); ++r)
      out << list.query.valueAt(r, list.query.fieldIndex("BM")).toString();
    return out.join(',');
  };
  EXPECT_EQ(page(1), "G01,G02,G03,G04");
  EXPECT_EQ(list.query.field("LSJ").displayFormat, "0.00");  // decimals of GG_TB_XS
  EXPECT_EQ(list.pages.pageCount, 3);
  addGoods("G00", "01");  // not counted again while the condition stays
  EXPECT_EQ(page(2), "G05,G06,G07,G08");
  EXPECT_EQ(list.pages.recordCount, 11);
  EXPECT_EQ(page(3), "G09,G10,G11");
  EXPECT_EQ(page(2), "G05,G06,G07,G08");
  list.node.key = "0";  // another condition counts again
  EXPECT_EQ(page(1), "G00,G01,G02,G03");
  EXPECT_EQ(list.pages.recordCount, 12);
}

// ---- employees ----

TEST_F(ZlListsTest, EmployeesTakeLoginNamesAndCodes) {
  EmployeeList list;
  list.open();
  list.query.append();
  EXPECT_EQ(list.query.asString("BM"), "002");
  EXPECT_EQ(list.query.asString("PrintFormatDJ"), "2");
  EXPECT_EQ(list.query.asString("PrintFormatBB"), "2");
  EXPECT_EQ(list.query.asString("QY_FLAG"), "T");
  list.query.setValue("MC", "李四");
  EXPECT_EQ(list.query.asString("DLMC"), "LS");
  ASSERT_TRUE(list.query.locate("BM", "001"));
  list.query.setValue("MC", "张小");
  list.query.setValue("MC", "张三");
  EXPECT_EQ(list.query.asString("DLMC"), "ZS");  // existing employees too
}

TEST_F(ZlListsTest, EmployeeSaveNamesTheMissingOrTakenLoginName) {
  struct Case {
    const char* code;
    const char* login;
    const char* message;
  } cases[] = {
      {"", "", "当前行[编码]还没有填呢！"},
      {"009", "", "当前行[登录名称]还没有填呢！"},
      {"009", "ZhangSan", "当前行的[登录名称]已被其他员工使用！"},
      {"009", "ADMIN", "当前行的[登录名称]已被其他员工使用！"},
      {"009", "wangwu", ""},
  };
  for (const Case& c : cases) {
    EmployeeList list;
    list.open();
    list.query.append();
    list.query.setValue("MC", "王五");
    list.query.setValue("BM", QString::fromUtf8(c.code));
    list.query.setValue("DLMC", QString::fromUtf8(c.login));
    messages.clear();
    EXPECT_EQ(list.save(), QString::fromUtf8(c.message).isEmpty()) << c.login;
    if (*c.message) {
      EXPECT_EQ(texts().value(0), QString::fromUtf8(c.message)) << c.login;
      EXPECT_EQ(list.query.asString("MC"), "王五");  // stopped at that row
    }
  }
  EXPECT_EQ(count("select count(*) from BM_YG where DLMC='wangwu'"), 1);
}

TEST_F(ZlListsTest, OnlyTheAdministratorTypesTheCashFloat) {
  {
    EmployeeList list;
    list.open();
    list.query.first();
    EXPECT_FALSE(list.query.setText("CSJE", "200"));
  }
  LogInAs("", "管理员", "admin");
  EmployeeList list;
  list.open();
  list.query.first();
  EXPECT_TRUE(list.query.setText("CSJE", "200"));
  ASSERT_TRUE(list.save());
  EXPECT_EQ(count("select CSJE from BM_YG where BM='001'"), 200);
}

// ---- partners ----

TEST_F(ZlListsTest, NewPartnersGetKindCodesAndDefaults) {
  db().exec("delete from BM_WLDW");
  db().exec("delete from BM_HYJB");
  Pub_QX_QT = "'SEE_GHS','HY_SEE','HY_BJ'";
  PartnerList list;
  ASSERT_TRUE(list.setKind("1"));
  list.query.append();
  EXPECT_EQ(list.query.asString("BM"), "10001");
  EXPECT_TRUE(list.query.isNull("SYZK"));
  list.query.setValue("MC", "华东饮料");
  EXPECT_EQ(list.query.asString("JP"), "HDYL");
  list.query.append();
  EXPECT_EQ(list.query.asString("BM"), "10002");  // the unsaved row counts
  EXPECT_EQ(list.query.asDateTime("DJRQ").date(), QDate(2024, 3, 6));
  ASSERT_TRUE(list.save());

  ASSERT_TRUE(list.setKind("2"));
  list.query.append();
  EXPECT_EQ(list.query.asString("BM"), "20001");
  EXPECT_EQ(list.query.asString("SYJG"), "零售价");
  EXPECT_EQ(list.query.asDouble("SYZK"), 100);
  EXPECT_TRUE(list.query.asString("HYJB").isEmpty());
  ASSERT_TRUE(list.save());

  ASSERT_TRUE(list.setKind("3"));
  list.query.append();
  EXPECT_EQ(list.query.asString("BM"), "30001");
  EXPECT_EQ(list.query.asDouble("SYZK"), 100);
  EXPECT_EQ(list.query.asInteger("DWLX"), 3);

  // The import fills the rest itself.
  list.query.cancel();
  list.importing = true;
  list.query.append();
  EXPECT_TRUE(list.query.asString("BM").isEmpty());
  EXPECT_EQ(list.query.asInteger("DWLX"), 3);
  EXPECT_EQ(list.query.asString("QY_FLAG"), "T");
}

TEST_F(ZlListsTest, KindSwitchOffersTheSaveByTheListedKind) {
  // Without HY_BJ member edits are dropped silently on a switch.
  Pub_QX_QT = "'SEE_GHS','HY_SEE'";
  {
    PartnerList list;
    ASSERT_TRUE(list.setKind("2"));
    list.query.first();
    list.query.setValue("MC", "改过的会员");
    messages.clear();
    ASSERT_TRUE(list.setKind("1"));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(count("select count(*) from BM_WLDW where MC='改过的会员'"), 0);
    EXPECT_EQ(list.listedKind, "1");
  }
  // Supplier edits are offered before members are listed; Yes saves them.
  PartnerList list;
  ASSERT_TRUE(list.setKind("1"));
  list.query.first();
  list.query.setValue("MC", "改过的供货商");
  answer = MsgAnswer::Yes;
  ASSERT_TRUE(list.setKind("2"));
  EXPECT_EQ(texts().value(0), "数据没有保存，现在保存吗？");
  EXPECT_EQ(count("select count(*) from BM_WLDW where MC='改过的供货商'"), 1);
  EXPECT_EQ(list.listedKind, "2");
  // Members cannot be saved without HY_BJ.
  list.query.first();
  list.query.setValue("MC", "又改");
  EXPECT_FALSE(list.save());
  EXPECT_EQ(count("select count(*) from BM_WLDW where MC='又改'"), 0);
}

TEST_F(ZlListsTest, PartnerDeletesAndBalancesFollowUseAndRights) {
  db().exec("insert into RKD_ZB (ID,DWBM) values ('RK-1','10001')");
  Pub_QX_QT = "'SEE_GHS','HY_SEE','HY_BJ','HY_Delete'";
  PartnerList list;
  ASSERT_TRUE(list.setKind("1"));
  ASSERT_TRUE(list.query.locate("BM", "10001"));
  list.query.deleteRecord();
  EXPECT_TRUE(texts().last().startsWith("该[往来单位]在["));
  EXPECT_TRUE(list.query.locate("BM", "10001"));
  EXPECT_FALSE(list.query.setText("YINFYE", "50"));  // balances: not for this user

  // A member is deleted by the right alone, even when documents name it.
  db().exec("insert into XSD_ZB (ID,DWBM) values ('XS-2','20001')");
  ASSERT_TRUE(list.setKind("2"));
  ASSERT_TRUE(list.query.locate("BM", "20001"));
  list.query.deleteRecord();
  EXPECT_FALSE(list.query.locate("BM", "20001"));
  list.query.cancelUpdates();

  LogInAs("", "管理员", "admin");
  PartnerList admin;
  ASSERT_TRUE(admin.setKind("1"));
  ASSERT_TRUE(admin.query.locate("BM", "10001"));
  EXPECT_FALSE(admin.query.setText("YINFYE", "5x"));  // numbers are checked as typed
  EXPECT_TRUE(admin.query.setText("YINFYE", "50"));
  ASSERT_TRUE(admin.save());
  EXPECT_EQ(count("select YINFYE from BM_WLDW where BM='10001'"), 50);
}

// ---- code tables ----

TEST_F(ZlListsTest, PaymentMethodsStartAtOneAsCash) {
  db().exec("delete from BM_JSFS");
  PaymentMethodList list;
  list.open();
  list.query.append();
  EXPECT_EQ(list.query.asString("BM"), "1");
  EXPECT_EQ(list.query.asInteger("LX"), 0);
  EXPECT_EQ(list.query.asString("QY_FLAG"), "T");
  list.query.setValue("MC", "现金");
  list.query.append();
  EXPECT_EQ(list.query.asString("BM"), "2");
  list.query.setValue("MC", "转账");
  list.query.setValue("LX", QVariant());
  EXPECT_FALSE(list.save());
  EXPECT_EQ(texts().last(), "当前行[结算方式类型]还没有填呢！");
  list.query.setValue("LX", 1);
  ASSERT_TRUE(list.save());
  EXPECT_EQ(count("select LX from BM_JSFS where BM='2'"), 1);
}

TEST_F(ZlListsTest, LevelUpdateReachesUnsavedLevelsInOneTransaction) {
  db().exec("update BM_WLDW set HYJB='2', SYZK=100, SYJG='零售价' where BM='20001'");
  MemberLevelList list;
  list.open();
  ASSERT_TRUE(list.query.locate("BM", "2"));
  list.query.setValue("ZK", 88);  // not saved
  list.query.setValue("JG", "会员价");
  answer = MsgAnswer::Yes;
  ASSERT_TRUE(list.updateMembers());
  EXPECT_EQ(texts().last(), "更新成功！");
  EXPECT_EQ(count("select SYZK from BM_WLDW where BM='20001'"), 88);
  EXPECT_EQ(db().scalar("select SYJG from BM_WLDW where BM='20001'").toString(), "会员价");

  // A failing update keeps every member as it was: level 2 runs before level 1 fails.
  db().exec("update BM_WLDW set SYZK=100 where BM='20001'");
  db().exec("insert into BM_WLDW (BM,MC,DWLX,HYJB,SYZK) values ('20009','甲',2,'1',100)");
  db().exec(
      "create trigger no_level_1 before update on BM_WLDW when new.HYJB='1' "
      "begin select raise(abort,'级别1不能更新'); end");
  messages.clear();
  EXPECT_FALSE(list.updateMembers());
  EXPECT_TRUE(texts().last().startsWith("更新失败！原因：")) << texts().last().toStdString();
  EXPECT_EQ(count("select SYZK from BM_WLDW where BM='20001'"), 100);

  // No: nothing runs.
  db().exec("drop trigger no_level_1");
  answer = MsgAnswer::No;
  EXPECT_FALSE(list.updateMembers());
  EXPECT_EQ(count("select SYZK from BM_WLDW where BM='20001'"), 100);
}

TEST_F(ZlListsTest, PinyinRowsReachTheInitialsOnSave) {
  const QString rare = QString::fromUtf8("丂");  // outside the built-in tables
  EXPECT_EQ(MakeJP(rare), "");
  PinyinTableList list;
  list.open();
  list.query.append();
  list.query.setValue("HZ", rare);
  list.query.setValue("SZM", "K");
  list.query.append();
  list.query.setValue("HZ", QString::fromUtf8("丄"));  // an empty letter is kept as it is
  ASSERT_TRUE(list.save());
  EXPECT_EQ(MakeJP(rare), "K");
  EXPECT_EQ(count("select count(*) from GG_HZ where SZM is null or SZM=''"), 1);
}

// ---- print and export ----

TEST_F(ZlListsTest, OutputOfAListWhoseEditCannotBePostedKeepsTheEdit) {
  PaymentMethodList list;
  list.open();
  list.query.setBeforePost([](DataSet&) { return false; });
  list.query.first();
  list.query.setValue("MC", "改名");
  EXPECT_FALSE(PrintList(list.query, "结算方式", 9, nullptr));
  EXPECT_TRUE(texts().last().startsWith("打印失败！原因：")) << texts().last().toStdString();
  EXPECT_EQ(list.query.state(), DataSetState::Edit);
  EXPECT_FALSE(ExportList(list.query, "结算方式", nullptr));
  EXPECT_TRUE(texts().last().startsWith("导出失败！原因："));
  EXPECT_EQ(list.query.asString("MC"), "改名");

  list.query.setBeforePost({});
  list.query.field("MC").required = true;
  list.query.setValue("MC", "");
  EXPECT_FALSE(PrintList(list.query, "结算方式", 9, nullptr));
  EXPECT_TRUE(texts().last().contains("名称") || texts().last().contains("MC"));
  EXPECT_EQ(list.query.state(), DataSetState::Edit);
}

}  // namespace
