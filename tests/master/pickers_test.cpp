// The pickers' logic on a demonstration account set: the partner kinds by rights, new
// partners with their codes and defaults, the delete guards, saving and choosing; the
// code picker's filter, codes and save checks; the batch list.
#include "core/base/LoginState.h"
#include "master/BatchPicker.h"
#include "master/CodePicker.h"
#include "master/PartnerPicker.h"
#include "tests/core/app/RoutinesFixture.h"

using namespace jxc;

namespace {

// Drives the partner, code and batch pickers through their query datasets on the fixture's account
// set, and checks both what they show and what reaches the database. Rights come from the global
// Pub_QX_QT, a comma-separated list of quoted names that a test sets before the call depending on
// it. Messages collect in the fixture's list and answer holds the reply to questions, so a test
// can also prove that nothing was asked. Expected codes such as 20002 and 30003 follow from the
// rows the fixture starts with.
class PartnerPickerTest : public test::AccountSetTest {
 protected:
  // Asks the database and not the picker's dataset, so it sees only what was saved. The condition
  // goes into the SQL as it stands and must be a complete expression.
  int stored(const QString& where) {
    return db().scalar("select count(*) from BM_WLDW where " + where).toInt();
  }
};

TEST_F(PartnerPickerTest, StartKindFollowsTheRights) {
  // For GHS the right SEE_GHS gives kind 1, failing that HY_SEE gives 2, and without either it is
  // 3. KH ignores SEE_GHS: HY_SEE gives 2, otherwise 3.
  struct Case {
    const char* rights;
    const char* ghs;
    const char* kh;
  } cases[] = {{"", "3", "3"},
               {"'HY_SEE'", "2", "2"},
               {"'SEE_GHS'", "1", "3"},
               {"'SEE_GHS','HY_SEE'", "1", "2"}};
  for (const Case& c : cases) {
    Pub_QX_QT = c.rights;
    PartnerPicker p;
    EXPECT_EQ(p.startKind("GHS"), c.ghs) << c.rights;
    EXPECT_EQ(p.startKind("KH"), c.kh) << c.rights;
  }
}

TEST_F(PartnerPickerTest, NewCustomersGetCodesAndDefaults) {
  // Emptied so that numbering starts afresh: the kind's digit, then a sequence beginning at 0001.
  db().exec("delete from BM_WLDW where DWLX=3");
  PartnerPicker p;
  ASSERT_TRUE(p.setKind("3"));
  EXPECT_EQ(p.query.recordCount(), 0);
  p.query.append();
  EXPECT_EQ(p.query.asString("BM"), "30001");
  EXPECT_EQ(p.query.asDouble("SYZK"), 100);
  EXPECT_EQ(p.query.asString("SYJG"), "零售价");
  EXPECT_EQ(p.query.asInteger("XYTS"), 360);
  EXPECT_EQ(p.query.asString("QY_FLAG"), "T");
  EXPECT_EQ(p.query.asDateTime("DJRQ").date(), QDate(2024, 3, 6));
  p.query.setValue("MC", "街口便利店");
  EXPECT_EQ(p.query.asString("JP"), "JKBLD");
  // The first new row is not in the database yet, so the next code has to take the unsaved rows
  // into account or 30001 would come twice.
  p.query.append();
  EXPECT_EQ(p.query.asString("BM"), "30002");
  p.query.setValue("MC", "二号");
  EXPECT_TRUE(p.save(false));
  EXPECT_EQ(texts().last(), "保存成功！");
  EXPECT_EQ(stored("DWLX=3 and BM in ('30001','30002')"), 2);

  // Members take the default level.
  Pub_QX_QT = "'HY_SEE','HY_BJ'";
  ASSERT_TRUE(p.setKind("2"));
  p.query.append();
  EXPECT_EQ(p.query.asString("BM"), "20002");
  EXPECT_EQ(p.query.asString("HYJB"), "1");
  EXPECT_EQ(p.query.asString("SYJG"), "会员价");
}

TEST_F(PartnerPickerTest, DeleteGuards) {
  // A purchase receipt that refers to partner 10001 and so makes it undeletable.
  db().exec("insert into RKD_ZB (ID,DWBM,SH) values ('R1','10001','F')");
  PartnerPicker p;
  ASSERT_TRUE(p.setKind("1"));
  ASSERT_TRUE(p.query.locate("BM", "10001"));
  p.query.deleteRecord();
  // A refused delete leaves the row in the dataset, where it can still be located.
  EXPECT_TRUE(p.query.locate("BM", "10001"));
  ASSERT_FALSE(messages.isEmpty());
  EXPECT_EQ(texts().last(), "该[往来单位]在[采购入库单主表]中已使用，不能删除！");
  ASSERT_TRUE(p.query.locate("BM", "10002"));
  p.query.deleteRecord();
  EXPECT_FALSE(p.query.locate("BM", "10002"));
  // Until this save the row is gone from the dataset only.
  EXPECT_TRUE(p.save(true));
  EXPECT_EQ(stored("BM='10002'"), 0);

  // Members: no in-use question, the right decides.
  Pub_QX_QT = "'HY_SEE','HY_BJ'";
  messages.clear();
  PartnerPicker m;
  ASSERT_TRUE(m.setKind("2"));
  ASSERT_TRUE(m.query.locate("BM", "20001"));
  m.query.deleteRecord();
  EXPECT_TRUE(m.query.locate("BM", "20001"));  // refused without HY_Delete (silent here)
  // The right is looked up at the moment of deleting: the same picker, not reloaded, now lets the
  // row go.
  Pub_QX_QT += ",'HY_Delete'";
  m.query.deleteRecord();
  EXPECT_FALSE(m.query.locate("BM", "20001"));
}

TEST_F(PartnerPickerTest, ChoosingAFreshRowSavesItFirst) {
  PartnerPicker p;
  ASSERT_TRUE(p.setKind("3"));
  p.query.append();
  p.query.setValue("MC", "新客户");
  ASSERT_TRUE(p.choose());
  EXPECT_EQ(p.resultCode, "30003");
  EXPECT_EQ(p.resultName, "新客户");
  EXPECT_EQ(stored("BM='30003' and MC='新客户'"), 1);
  EXPECT_TRUE(messages.isEmpty());  // silently

  // Posted but not yet saved counts as fresh too: the document never gets a partner
  // that was not stored.
  p.query.append();
  p.query.setValue("MC", "又一个");
  p.query.post();
  ASSERT_TRUE(p.choose());
  EXPECT_EQ(stored("MC='又一个'"), 1);

  // A row without a code is not chosen, and the picker stays open with the message.
  p.query.append();
  // setValue lets an empty code into the row, where setText refuses one, so the check in choose()
  // is what has to catch it.
  p.query.setValue("BM", "");
  p.query.setValue("MC", "无码");
  EXPECT_FALSE(p.choose());
  EXPECT_EQ(texts().last(), "当前行的[编码]还没有填呢！");
  EXPECT_EQ(stored("MC='无码'"), 0);
}

TEST_F(PartnerPickerTest, TypedCodesAndMemberEditsWithoutTheRight) {
  PartnerPicker p;
  ASSERT_TRUE(p.setKind("3"));
  p.query.append();
  // 10001 is a partner of kind 1 while this list shows kind 3: codes must be unique across the
  // kinds.
  EXPECT_FALSE(p.query.setText("BM", "10001"));
  EXPECT_EQ(texts().last(), "该编码已存在!");
  EXPECT_FALSE(p.query.setText("BM", ""));
  // The refused texts leave the generated code in place.
  EXPECT_EQ(p.query.asString("BM"), "30003");
  EXPECT_TRUE(p.query.setText("BM", "39999"));
  // Drops the new row, so that no pending change is left when the kind is switched below.
  p.query.cancel();

  // Members shown without HY_BJ: edits are never saved, and a reload drops them unasked.
  Pub_QX_QT = "'HY_SEE'";
  ASSERT_TRUE(p.setKind("2"));
  ASSERT_TRUE(p.query.locate("BM", "20001"));
  p.query.setValue("MC", "改名");
  messages.clear();
  EXPECT_FALSE(p.save(false));
  EXPECT_FALSE(p.regenerateJP());  // 简拼 writes too: the same right
  EXPECT_TRUE(p.load());
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_EQ(db().scalar("select MC from BM_WLDW where BM='20001'").toString(), "李明");

  // With the right the reload offers to save; a save that fails keeps the list.
  Pub_QX_QT = "'HY_SEE','HY_BJ'";
  ASSERT_TRUE(p.query.locate("BM", "20001"));
  // An empty code makes the save fail, even though the question is answered with Yes.
  p.query.setValue("BM", "");
  answer = MsgAnswer::Yes;
  EXPECT_FALSE(p.setKind("3"));
  // The picker stays on the old kind with its edits still pending, so nothing typed is lost.
  EXPECT_EQ(p.kind, "2");
  EXPECT_TRUE(p.query.HasPendingChanges());
}

TEST_F(PartnerPickerTest, FilterAndPages) {
  PartnerPicker p;
  // One row a page spreads the two partners of kind 1 over two pages.
  p.pages.pageSize = 1;
  p.filterItem = "简拼";
  p.filterText = "bdsp";
  ASSERT_TRUE(p.setKind("1"));
  EXPECT_EQ(p.pages.recordCount, 1);
  EXPECT_EQ(p.query.asString("BM"), "10002");
  p.filterText.clear();
  ASSERT_TRUE(p.load());
  EXPECT_EQ(p.pages.pageCount, 2);
  p.pages.page = 2;
  ASSERT_TRUE(p.load());
  EXPECT_EQ(p.query.asString("BM"), "10002");
  db().exec("update BM_WLDW set QY_FLAG='F' where BM='10002'");
  // Back to the first page, since with one partner disabled there is no second one.
  p.pages.page = 1;
  ASSERT_TRUE(p.load());
  EXPECT_EQ(p.pages.recordCount, 1);
}

class CodePickerTest : public test::AccountSetTest {};

TEST_F(CodePickerTest, FilterCodesAndSaveChecks) {
  // The rows tell the match rules apart: he1 starts with the filter text, the code "the" only
  // contains it, 07 and 08 contain it in JP, and 09 nowhere.
  db().exec(
      "insert into BM_SCCJ (BM,MC,JP,QY_FLAG) values ('he1','甲','J','T'),"
      "('07','Shell公司','SHELLGS','T'),('08','乙','AHEB','F'),('09','丙','B','T'),"
      "('the','丁','D','T')");
  CodePicker p("BM_SCCJ");
  p.open();
  EXPECT_EQ(p.query.recordCount(), 7);  // enabled or not
  p.filterText = "he";
  p.applyFilter();
  QStringList shown;
  for (int r = 0; r < p.query.recordCount(); ++r)
    shown << p.query.valueAt(r, p.query.fieldIndex("BM")).toString();
  // Without a chosen item, codes match from their start and JP anywhere, in either case. The row
  // "the" is therefore left out, while the disabled 08 is shown.
  EXPECT_EQ(shown.join(','), "07,08,he1");
  p.filterItem = "编码";
  p.applyFilter();
  EXPECT_EQ(p.query.recordCount(), 1);
  p.filterItem = "名称";
  p.filterText = "shell";
  p.applyFilter();
  // The name is Shell公司, so the comparison ignores case here as well.
  EXPECT_EQ(p.query.recordCount(), 1);
  EXPECT_TRUE(p.choose());
  EXPECT_EQ(p.resultCode, "07");
  EXPECT_EQ(p.widths().value("MC"), 50);
}

TEST_F(CodePickerTest, NewUnitsAndTheirChecks) {
  // Fills the codes 08 to 12, padded to two digits, so that the next one is 13.
  for (int i = 8; i <= 12; ++i)
    db().exec("insert into BM_JLDW (BM,MC,JP,QY_FLAG) values (?,?,'','T')",
              {QString::number(i).rightJustified(2, '0'), QString("单位%1").arg(i)});
  CodePicker p("BM_JLDW");
  p.open();
  // Moves off the last row first: the new code must not depend on where the cursor stands.
  p.query.first();
  p.query.append();
  EXPECT_EQ(p.query.asString("BM"), "13");
  EXPECT_EQ(p.query.asString("QY_FLAG"), "T");
  EXPECT_FALSE(p.save());
  EXPECT_EQ(texts().last(), "当前行的[名称]还没有填呢！");
  p.query.setValue("BM", "");
  EXPECT_FALSE(p.save());
  // The name is still empty too, so the code is checked before the name.
  EXPECT_EQ(texts().last(), "当前行的[编码]还没有填呢！");
  EXPECT_FALSE(p.query.setText("BM", "01"));
  EXPECT_EQ(texts().last(), "该编码已存在!");
  p.query.setValue("BM", "13");
  p.query.setValue("MC", "千克");
  EXPECT_EQ(p.query.asString("JP"), "QK");
  EXPECT_TRUE(p.save());
  EXPECT_EQ(db().scalar("select MC from BM_JLDW where BM='13'").toString(), "千克");
  // In plain SQL this text would read as a table with an alias, so open() has to throw instead of
  // running it.
  EXPECT_THROW(CodePicker("BM_JLDW x").open(), DbError);
}

TEST_F(CodePickerTest, BatchesWithStockInLotOrder) {
  // A0 has no stock and B1 lies in another store, so neither may appear.
  db().exec(
      "insert into KC_KCDTB (CKBM,SPBM,PH,SCRQ,BZQZ,KCSL,KCJE,CBJJ) values "
      "('01','01010001','A2','2024-01-02 00:00:00','2024-07-02 00:00:00',2,6,3),"
      "('01','01010001','A10','2024-01-10 00:00:00','2024-07-10 00:00:00',5,15,3),"
      "('01','01010001','A3','2024-01-03 00:00:00',null,1.5,6,4),"
      "('01','01010001','A0','2024-01-01 00:00:00',null,0,0,3),"
      "('02','01010001','B1','2024-01-01 00:00:00',null,9,9,1)");
  BatchPicker p;
  p.open("01", "01010001");
  QStringList lots;
  for (int r = 0; r < p.query.recordCount(); ++r) lots << p.query.valueAt(r, 0).toString();
  // Lots sort as text, which puts A10 before A2. The stock adds up to 5 + 2 + 1.5 = 8.5.
  EXPECT_EQ(lots.join(','), "A10,A2,A3");
  EXPECT_EQ(p.query.sum("KCSL"), 8.5);
  BatchChoice b;
  ASSERT_TRUE(p.choose(b));
  // choose() takes the current row, the first after opening, and passes its dates on without the
  // time.
  EXPECT_EQ(b.PH, "A10");
  EXPECT_EQ(b.SCRQ, "2024-01-10");
  EXPECT_EQ(b.BZQZ, "2024-07-10");
  EXPECT_EQ(b.CBJJ, 3);
  p.open("01", "none");
  // With no batch in the list there is nothing to choose.
  EXPECT_FALSE(p.choose(b));
}

}  // namespace
