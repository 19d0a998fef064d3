// Rights of employees and permission groups on the demonstration set.
#include <gtest/gtest.h>

#include "core/base/LoginState.h"
#include "maintenance/MenuRightsTree.h"
#include "maintenance/RightsSetup.h"
#include "tests/maintenance/MaintenanceFixture.h"

namespace jxc::test {
namespace {

// Checks how rights travel between ticks on screen, texts of quoted codes such as
// 'XT','XT_Option', and the database. The menu tree is tested without a database: click changes
// ticks, load sets them from a text and rightsText writes them back. The document kinds do the
// same with seven flags per kind. The last test stores such texts for an employee, overwrites them
// with those of the employee's group and finally loads them into the Pub_ globals, so its steps
// depend on the order in which they run.
TEST(MenuRightsTreeTest, PropagationReachesTheDirectParentOnly) {
  MenuRightsTree t;
  BuildMenuRightsFromModel(&t);
  const int clear = t.indexOf(QStringLiteral("ZT_Clear"));
  ASSERT_GE(clear, 0);
  t.click(clear, true);
  EXPECT_TRUE(t.isChecked(QStringLiteral("XT_QCJZ")));
  EXPECT_FALSE(t.isChecked(QStringLiteral("XT")));
  // A second ticked child under XT_QCJZ, so that unticking the first does not yet clear the
  // parent.
  t.click(t.indexOf(QStringLiteral("ZT_SPKC")), true);
  t.click(clear, false);
  EXPECT_TRUE(t.isChecked(QStringLiteral("XT_QCJZ")));  // 期初商品库存 still ticked
  // With its last ticked child gone the parent loses its tick as well.
  t.click(t.indexOf(QStringLiteral("ZT_SPKC")), false);
  EXPECT_FALSE(t.isChecked(QStringLiteral("XT_QCJZ")));
  // A node's state goes to every descendant.
  t.click(t.indexOf(QStringLiteral("BB")), true);
  EXPECT_TRUE(t.isChecked(QStringLiteral("BB_KC")));
  EXPECT_TRUE(t.isChecked(QStringLiteral("KC_TZ")));
  t.click(t.indexOf(QStringLiteral("BB")), false);
  EXPECT_FALSE(t.isChecked(QStringLiteral("KC_TZ")));
}

TEST(MenuRightsTreeTest, TextInTreeOrderWithTheCounterGroupLast) {
  MenuRightsTree t;
  BuildMenuRightsFromModel(&t);
  EXPECT_EQ(t.nodes().at(0).text, QStringLiteral("系统维护"));
  EXPECT_EQ(t.rightsText(), QString());  // nothing ticked: an empty text, not "''"
  // Loaded out of order on purpose: the text written back follows the tree, whatever the order of
  // the stored one.
  t.load(QStringLiteral("'QT_XS','ZT_Clear','XT_Option','XT','XT_QCJZ'"));
  EXPECT_EQ(t.rightsText(), QStringLiteral("'XT','XT_Option','XT_QCJZ','ZT_Clear','QT_XS'"));
  // Ticking the group also ticks its children. QT_XS was ticked already and still appears once, in
  // its tree position.
  t.click(t.indexOf(QStringLiteral("POS")), true);
  EXPECT_TRUE(t.rightsText().endsWith(QStringLiteral(
      "'POS','QT_XS','QT_TH','QT_JB','QT_XSMX','QT_HYGL','QT_XGMM','QT_SCXZ','QT_CSPZ'")));
  // A code the tree does not hold (an item no longer in the menu) is dropped on saving.
  t.load(QStringLiteral("'Gone','XT'"));
  EXPECT_EQ(t.rightsText(), QStringLiteral("'XT'"));
}

class RightsSetupTest : public MaintenanceTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because the test data folder must be ready before dataFile is
    // opened.
    MaintenanceTest::SetUp();
    DM().MainConnection.openSqlite(dataFile(QStringLiteral("demo.mdb")), false);
  }
  Database& db() { return DM().MainConnection; }
};

TEST_F(RightsSetupTest, DocumentKindsAndTheirSevenRights) {
  QList<DocKindRights> kinds = LoadDocKinds(db());
  // Guards the access to the last two entries, the opening documents, and to the one searched for
  // below.
  ASSERT_GE(kinds.size(), 3);
  EXPECT_EQ(kinds.at(kinds.size() - 2).djlx, QStringLiteral("QCKCD"));
  EXPECT_EQ(kinds.last().djlx, QStringLiteral("QCWLD"));
  // The iterator points into kinds, so changes made through it show in DocRightsText(kinds). The
  // list must not grow or be reassigned while it is in use.
  auto rkd = std::find_if(kinds.begin(), kinds.end(),
                          [](const DocKindRights& k) { return k.djlx == QLatin1String("RKD"); });
  ASSERT_NE(rkd, kinds.end());
  EXPECT_EQ(rkd->djmc, QStringLiteral("采购入库单"));
  // The code is the kind followed by the flag's index plus one: qx[0] gives RKD1 and qx[6] gives
  // RKD7.
  rkd->qx[0] = true;
  EXPECT_EQ(DocRightsText(kinds), QStringLiteral("'RKD1'"));
  // Seeing a document and its seven rights go together: setSee(true) turns all seven on and
  // setSee(false) turns them all off.
  rkd->setSee(true);
  EXPECT_EQ(DocRightsText(kinds),
            QStringLiteral("'RKD1','RKD2','RKD3','RKD4','RKD5','RKD6','RKD7'"));
  rkd->setSee(false);
  EXPECT_EQ(DocRightsText(kinds), QString());
  // The way back from text to flags: RKD3 sets qx[2] and QCWLD7 sets qx[6] of the last kind.
  ShowDocRights(kinds, QStringLiteral("'RKD3','QCWLD7'"));
  EXPECT_TRUE(rkd->qx[2]);
  EXPECT_FALSE(rkd->qx[0]);
  EXPECT_TRUE(kinds.last().qx[6]);
}

TEST_F(RightsSetupTest, SaveAndGroupUpdateRoundTrip) {
  // Doubled quotes inside an SQL literal stand for one, so '''XT''' stores 'XT' with its quotes,
  // the form the rights texts use.
  db().exec(
      QStringLiteral("insert into BM_QXZ (BM,MC,QY_FLAG,QX_CD,QX_DJ,QX_CK,QX_QT) values "
                     "('01','收银组','T','''XT''','''RKD1''','''01''','''SEE_CB''')"));
  db().exec(QStringLiteral("insert into BM_YG (BM,MC,QXZ) values ('901','甲','01')"));
  db().exec(QStringLiteral("insert into BM_YG (BM,MC,QXZ) values ('902','乙','')"));
  QList<CodeChoice> other = LoadOtherRightChoices(db());
  ASSERT_FALSE(other.isEmpty());
  EXPECT_EQ(other.first().code, QStringLiteral("SEE_CB"));
  other[0].selected = true;
  RightsTexts t{QStringLiteral("'ZL'"), QStringLiteral("'XSD1'"), QString(), ChoicesText(other)};
  // The last argument is the group. It moves 902 into 01, which is why the group update below
  // reaches two members and not just 901.
  SaveRights(db(), RightsOwner::Employee, QStringLiteral("902"), t, QStringLiteral("01"));
  RightsTexts back;
  QString group;
  ASSERT_TRUE(ReadRights(db(), RightsOwner::Employee, QStringLiteral("902"), &back, &group));
  EXPECT_EQ(back.cd, QStringLiteral("'ZL'"));
  // The null text saved for ck comes back equal to an empty one, as QString compares null and
  // empty as equal.
  EXPECT_EQ(back.ck, QString());
  EXPECT_EQ(back.qt, QStringLiteral("'SEE_CB'"));
  EXPECT_EQ(group, QStringLiteral("01"));
  // Both members take the group's stored texts.
  EXPECT_EQ(UpdateGroupMembers(db(), QStringLiteral("01")), 2);
  // 902 was saved with 'ZL' a moment ago; the update replaces a member's own texts and does not
  // merge them.
  for (const char* code : {"901", "902"}) {
    ASSERT_TRUE(ReadRights(db(), RightsOwner::Employee, QLatin1String(code), &back));
    EXPECT_EQ(back.cd, QStringLiteral("'XT'"));
    EXPECT_EQ(back.dj, QStringLiteral("'RKD1'"));
  }
  // The operator's own rights are read again; Pub_HideCost follows SEE_CB.
  Pub_CZYBM = QStringLiteral("901");
  Pub_DLMC = QStringLiteral("甲");
  ReloadOwnRights(db());
  EXPECT_EQ(Pub_QX_DJ, QStringLiteral("'RKD1'"));
  EXPECT_FALSE(Pub_HideCost);
  // Without an operator the reload empties the rights, which also leaves the globals clean for
  // later tests.
  Pub_CZYBM.clear();
  Pub_DLMC.clear();
  ReloadOwnRights(db());
  EXPECT_EQ(Pub_QX_CD, QString());
}

}  // namespace
}  // namespace jxc::test
