// The query-condition dialog's logic: saved conditions with auto-save on and off, the
// editor kinds' texts, the PUBLIC items of a caller's query, the checks on the item's
// field and on the value's length, and a failed write on OK.
#include <memory>

#include "core/base/LoginState.h"
#include "core/settings/IniFile.h"
#include "reports/QueryConditions.h"
#include "tests/reports/ReportsFixture.h"

using namespace jxc;

namespace {

class ConditionsTest : public test::ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    ini = std::make_unique<IniFile>(path("Default.ini"));
    Pub_DefaultIni = ini.get();
    db().exec("delete from GG_CXXM where BB='T_1'");
    const QList<QVariantList> items = {
        {"T_1", 1, "供货商", "choice1", "", "", "Z.DWBM"},
        {"T_1", 2, "仓库", "Lookup4", "BM_CK", "", "Z.CKBM"},
        {"T_1", 3, "性别", "Lookup1", "", "男-男;女-女", "XB"},
        {"T_1", 4, "总金额", "numeric", "", "", "Z.ZJE"},
        {"T_1", 5, "摘要", "string", "", "", "Z.ZY"},
        {"T_1", 6, "单据日期", "date", "", "", "Z.RQ"},
        {"T_1", 7, "坏字段", "string", "", "", "Z.ZY;drop table X"},
    };
    for (const QVariantList& i : items)
      db().exec("insert into GG_CXXM (BB,XH,XM,LX,Z1,Z2,ZD) values (?,?,?,?,?,?,?)", SqlArgs(i));
  }
  void TearDown() override {
    Pub_DefaultIni = nullptr;
    ReportsTest::TearDown();
  }
  static void item(QueryConditions& c, int xh) { ASSERT_TRUE(c.items.locate("XH", xh)); }
  int stored() { return db().scalar("select count(*) from GG_CXTJ where BB='T_1'").toInt(); }

  std::unique_ptr<IniFile> ini;
  QString error;
};

TEST_F(ConditionsTest, AutoSaveKeepsRenumberedRowsOfThisOperatorOnly) {
  {
    QueryConditions c(db(), "T_1", nullptr);
    EXPECT_FALSE(c.autoSave);
    item(c, 1);
    EXPECT_EQ(c.currentPage(), "partner");
    EXPECT_TRUE(c.addPartner("10001", "供货商一", &error));
    item(c, 5);
    EXPECT_TRUE(c.addString("急", &error));
    item(c, 4);
    EXPECT_TRUE(c.addNumber(">", "100", &error));
    c.conditions.setRecNo(2);
    c.removeCurrent();
    c.autoSave = true;
    ASSERT_TRUE(c.accept(&error)) << error.toStdString();
    EXPECT_EQ(c.ConditionText, "Z.DWBM = '10001' and Z.ZJE>100");
  }
  EXPECT_TRUE(ini->ReadBool("CX_TJ", "AutoSave", false));
  EXPECT_EQ(
      db().scalar("select group_concat(XH) from GG_CXTJ where BB='T_1' and CZYBM='001'").toString(),
      "1,2");
  {
    QueryConditions c(db(), "T_1", nullptr);
    EXPECT_TRUE(c.autoSave);
    EXPECT_EQ(c.conditions.recordCount(), 2);
  }
  LogInAs("002", "李四", "lisi");
  {
    QueryConditions c(db(), "T_1", nullptr);
    EXPECT_EQ(c.conditions.recordCount(), 0);
  }
  LogInAs("001", "张三", "admin");
  {
    // Auto-save off: the conditions apply once and none stays stored.
    QueryConditions c(db(), "T_1", nullptr);
    c.autoSave = false;
    ASSERT_TRUE(c.accept(&error));
    EXPECT_EQ(c.ConditionText, "Z.DWBM = '10001' and Z.ZJE>100");
  }
  EXPECT_EQ(stored(), 0);
  {
    QueryConditions c(db(), "T_1", nullptr);
    ASSERT_TRUE(c.accept(&error));
    EXPECT_TRUE(c.ConditionText.isEmpty());  // OK with no conditions clears the caller's
  }
}

TEST_F(ConditionsTest, EditorKinds) {
  QueryConditions c(db(), "T_1", nullptr);
  item(c, 2);
  c.GetData("4");
  ASSERT_TRUE(c.choices.locate("BM", "0101"));
  EXPECT_EQ(c.choices.asString("MC"), "    分仓");  // indented by level
  EXPECT_TRUE(c.addLookup("01", "总仓", &error));   // a parent selects its children by prefix
  item(c, 3);
  c.GetData("1");
  EXPECT_EQ(c.choices.recordCount(), 1);  // the last pair without ";" is lost
  EXPECT_TRUE(c.addLookup("男", "男", &error));
  item(c, 6);
  EXPECT_TRUE(c.addDates({2024, 3, 1}, {2024, 3, 6}, &error));
  item(c, 4);
  EXPECT_FALSE(c.addNumber("=", "12abc", &error));  // pasted text adds nothing
  EXPECT_FALSE(c.addNumber("=", "1 or 1=1", &error));
  QStringList z2, fh;
  for (int i = 0; i < c.conditions.recordCount(); ++i) {
    z2 << c.conditions.rowAt(i).asString("Z2");
    fh << c.conditions.rowAt(i).asString("FH");
  }
  EXPECT_EQ(z2, (QStringList{"Z.CKBM like '01%'", "XB = '男'", "Z.RQ >= #2024-03-01 00:00:00#",
                             "Z.RQ <= #2024-03-06 23:59:59#"}));
  EXPECT_EQ(fh, (QStringList{"属于", "=", ">=", "<="}));
  // Apostrophes in a value stay inside its literal.
  item(c, 5);
  EXPECT_TRUE(c.addString("a'b", &error));
  c.conditions.last();
  EXPECT_EQ(c.conditions.asString("Z2"), "Z.ZY like '%a''b%'");
  // The conditions run against the documents they were made for.
  ASSERT_TRUE(c.accept(&error));
  EXPECT_NO_THROW(
      db().query("select * from XSD_ZB Z where " + c.ConditionText.replace("XB = '男'", "1=1")));
}

TEST_F(ConditionsTest, RefusedValuesAndFields) {
  QueryConditions c(db(), "T_1", nullptr);
  item(c, 5);
  EXPECT_FALSE(c.addString(QString(51, 'x'), &error));
  EXPECT_EQ(error, "条件值不能超过50个字符！");
  EXPECT_TRUE(c.addString(QString(50, 'x'), &error));
  item(c, 7);
  EXPECT_FALSE(c.addString("x", &error));
  EXPECT_TRUE(error.contains("不是本账套的数据字段"));
  EXPECT_EQ(c.conditions.recordCount(), 1);
}

TEST_F(ConditionsTest, QueryModeTakesPublicItemsByLabelAndLeavesTheSharedSetting) {
  ini->WriteBool("CX_TJ", "AutoSave", true);
  const QVector<QPair<QString, QString>> fields = {
      {"DWMC", "供货商"}, {"JLDW", "单位"}, {"ZJE", "总金额"}, {"XX", "无此项"}};
  QueryConditions c(db(), "", &fields);
  EXPECT_EQ(c.ReportKey, "PUBLIC");
  EXPECT_FALSE(c.autoSaveEnabled);
  ASSERT_EQ(c.items.recordCount(), 2);
  c.items.first();
  EXPECT_EQ(c.items.asString("XM"), "供货商");
  EXPECT_EQ(c.items.asString("ZD"), "DWMC");  // the PUBLIC item has none: the field's name
  c.items.next();
  EXPECT_EQ(c.items.asString("LX"), "numeric");
  EXPECT_TRUE(c.addNumber("<", "5.5", &error));
  ASSERT_TRUE(c.accept(&error));
  EXPECT_EQ(c.ConditionText, "ZJE<5.5");
  EXPECT_TRUE(ini->ReadBool("CX_TJ", "AutoSave", false));
}

TEST_F(ConditionsTest, FailedWriteIsReportedAndTheConditionsStillApply) {
  QueryConditions c(db(), "T_1", nullptr);
  item(c, 5);
  ASSERT_TRUE(c.addString("急", &error));
  c.autoSave = true;
  db().exec(
      "create trigger no_cx before insert on GG_CXTJ begin select raise(abort,'disk full'); end");
  EXPECT_FALSE(c.accept(&error));
  EXPECT_TRUE(error.contains("disk full"));
  EXPECT_EQ(c.ConditionText, "Z.ZY like '%急%'");
  EXPECT_FALSE(db().inTransaction());
}

}  // namespace
