// The points-redemption document on a real account set: entry checks, the audit moving
// the member's points relatively and guarded by the stored state, rights and lookups.
#include "sales/PointsRedemption.h"
#include "tests/sales/SalesFixture.h"

namespace jxc::test {
namespace {

// The member starts with LJJF 100, split into DXJF 10 and SYJF 90. An audit moves points between
// the last two, so the tests can check both sides of each move.
class PointsTest : public SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    LogInAs(QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("admin"));
    db().exec(
        "insert into BM_WLDW (BM,MC,DWLX,JP,QY_FLAG,LJJF,DXJF,SYJF) values "
        "('29001','王芳',2,'WF','T',100,10,90)");
  }
  // Reads the stored row and not the document object, so the tests see what an audit really wrote.
  double points(const char* col) {
    return db()
        .scalar(QStringLiteral("select %1 from BM_WLDW where BM='29001'").arg(col))
        .toDouble();
  }
  // A saved unaudited document of Points for the member.
  QString saved(PointsRedemption& d, double pts) {
    // The order matters: open, load a fresh number, set the member, then the points, which are
    // checked against that member, and save last. EXPECT is used because the fatal ASSERT macros
    // cannot stand in a function that returns a value.
    d.open();
    const QString id = PointsRedemption::NewNumber();
    EXPECT_TRUE(d.load(id));
    EXPECT_EQ(d.setMember("29001", true), PointsRedemption::MemberResult::Found);
    EXPECT_TRUE(d.setPointsText(QString::number(pts)));
    EXPECT_TRUE(d.save(true));
    return id;
  }
};

TEST_F(PointsTest, AuditMovesPointsAndUnauditRestores) {
  PointsRedemption d;
  const QString id = saved(d, 30);
  EXPECT_EQ(db().scalar("select ZY from DFD_ZB where ID=?", {id}).toString(), "兑现积分[王芳]");
  ASSERT_TRUE(d.sh(1));
  // 90 - 30 = 60 left and 10 + 30 = 40 redeemed.
  EXPECT_DOUBLE_EQ(points("SYJF"), 60);
  EXPECT_DOUBLE_EQ(points("DXJF"), 40);
  EXPECT_TRUE(d.audited());
  // An audited document refuses deletion with a message. It has to be unaudited first, which also
  // gives the points back, and then the same call succeeds.
  EXPECT_FALSE(d.remove(false));
  EXPECT_TRUE(texts().contains("该单已审核通过，不能删除！"));
  ASSERT_TRUE(d.sh(0));
  EXPECT_DOUBLE_EQ(points("SYJF"), 90);
  EXPECT_DOUBLE_EQ(points("DXJF"), 10);
  EXPECT_TRUE(d.remove(false));
  EXPECT_EQ(db().scalar("select count(*) from DFD_ZB").toInt(), 0);
}

TEST_F(PointsTest, PointsEntryRefusesNegativeAndMoreThanLeft) {
  PointsRedemption d;
  d.open();
  ASSERT_TRUE(d.load(PointsRedemption::NewNumber()));
  d.setMember("29001", true);
  // 91 is one more than the 90 left, while exactly 90 passes below. The messages are cleared for
  // each value, so each refusal is shown to give one message and to leave DXJF at 0.
  for (const char* bad : {"91", "-5", "abc"}) {
    messages.clear();
    EXPECT_FALSE(d.setPointsText(bad)) << bad;
    EXPECT_EQ(messages.size(), 1) << bad;
    EXPECT_DOUBLE_EQ(d.header.asDouble("DXJF"), 0) << bad;
  }
  EXPECT_TRUE(d.setPointsText("90"));
}

TEST_F(PointsTest, AuditChecksTheStoredPointsAgain) {
  PointsRedemption d;
  const QString id = saved(d, 50);
  // Points spent elsewhere meanwhile: the stored SYJF decides.
  db().exec("update BM_WLDW set SYJF=40 where BM='29001'");
  // The entry accepted 50 against 90 left, but only 40 are stored now. The refused audit must
  // leave both the points and SH as they were.
  EXPECT_FALSE(d.sh(1));
  EXPECT_TRUE(texts().last().contains(PointsRedemption::OutstandingText()));
  EXPECT_DOUBLE_EQ(points("SYJF"), 40);
  EXPECT_EQ(db().scalar("select SH from DFD_ZB where ID=?", {id}).toString(), "F");
  // A negative value written behind the window's back never adds points.
  db().exec("update DFD_ZB set DXJF=-20 where ID=?", {id});
  // A second object is loaded so that its header carries the stored -20. Posting that would turn
  // 40 into 60.
  PointsRedemption e;
  e.open();
  ASSERT_TRUE(e.load(id));
  EXPECT_FALSE(e.sh(1));
  EXPECT_DOUBLE_EQ(points("SYJF"), 40);
}

TEST_F(PointsTest, TwoWindowsAuditingOneDocumentPostOnce) {
  PointsRedemption a;
  const QString id = saved(a, 30);
  PointsRedemption b;
  b.open();
  // Loaded before the audit in the other window, so b goes on holding the unaudited state while
  // the stored one changes.
  ASSERT_TRUE(b.load(id));
  ASSERT_TRUE(a.sh(1));
  // A second posting would leave 30 instead of 60. The same guard holds for the unaudit below,
  // where giving back twice would make 120.
  EXPECT_FALSE(b.sh(1));
  EXPECT_DOUBLE_EQ(points("SYJF"), 60);
  ASSERT_TRUE(a.sh(0));
  EXPECT_FALSE(b.sh(0));
  EXPECT_DOUBLE_EQ(points("SYJF"), 90);
}

TEST_F(PointsTest, OthersDocumentsNeedSeeAllAndMemberFoundByInitials) {
  PointsRedemption d;
  const QString id = saved(d, 5);
  // The document belongs to user 001. The rights in Pub_QX_DJ alone do not let user 002 load it;
  // the same load succeeds once Pub_QX_QT is filled.
  LogInAs(QStringLiteral("002"), QStringLiteral("李四"), QStringLiteral("lisi"));
  Pub_QX_DJ = QStringLiteral("'DFD1','DFD2'");
  PointsRedemption other;
  other.open();
  EXPECT_FALSE(other.load(id));
  Pub_QX_QT = QStringLiteral("'SEE_ALL_DJ','HY_SG'");
  EXPECT_TRUE(other.load(id));

  PointsRedemption n;
  n.open();
  ASSERT_TRUE(n.load(PointsRedemption::NewNumber()));
  // The lower-case entry matches the stored initials WF, and the header receives the member's
  // code, not the typed text.
  EXPECT_EQ(n.setMember("wf", true), PointsRedemption::MemberResult::Found);
  EXPECT_EQ(n.header.asString("DWBM"), "29001");
  messages.clear();
  EXPECT_EQ(n.setMember("nobody", true), PointsRedemption::MemberResult::NotFound);
  EXPECT_EQ(texts(), QStringList{"无符合条件的往来单位！"});
  // A failed lookup also clears the member found before, so the header check then reports the
  // member as missing.
  EXPECT_TRUE(n.header.asString("DWBM").isEmpty());
  EXPECT_EQ(n.checkZB(false), PointsRedemption::Missing::Member);
}

TEST_F(PointsTest, HistoryListsAuditedOnly) {
  PointsRedemption d;
  saved(d, 10);
  PointsRedemption e;
  saved(e, 20);
  // Only the second document is audited, so the history holds one row of 20 and the 10 stays out.
  ASSERT_TRUE(e.sh(1, true));
  DataSet h;
  OpenRedemptionHistory(h, "29001");
  EXPECT_EQ(h.recordCount(), 1);
  EXPECT_DOUBLE_EQ(h.sum("DXJF"), 20);
}

}  // namespace
}  // namespace jxc::test
