// The four rights checks with their refusals, the warehouse condition
// (run against the account set), the operation log and the host information.
#include "core/app/Rights.h"

#include <QHostAddress>
#include <QWidget>

#include "tests/core/app/LoginFixture.h"

using namespace jxc;
using namespace jxc::test;

namespace {

// Each test opens the demo account set through SQLite as the data module's main connection and
// starts as employee 001. The checks take no user argument: the operator and most rights texts are
// Pub_ globals, so a test sets those it needs, makes the call and then looks at the refusals
// collected in messages. A true result from a Check function means the right is missing, so
// EXPECT_FALSE marks the permitted cases. Switching to asAdmin within a test shows that the same
// calls then pass.
class RightsTest : public ProgramFolderTest {
 protected:
  // asEmployee comes last so that it overrides whatever operator globals the earlier steps or a
  // previous test left behind.
  void SetUp() override {
    ProgramFolderTest::SetUp();
    DM().MainConnection.openSqlite(demoFile());
    asEmployee();
  }
  void asEmployee() {
    Pub_DLMC = "zhangsan";
    Pub_CZYBM = "001";
    Pub_CZYMC = QStringLiteral("张三");
  }
  // Only the operator globals change here. The rights texts keep what the test put in them, so a
  // pass after this call comes from the identity and not from wider rights.
  void asAdmin() {
    Pub_DLMC = "admin";
    Pub_CZYBM = "000";
    Pub_CZYMC = QStringLiteral("管理员");
  }
  Database& db() { return DM().MainConnection; }
};

TEST_F(RightsTest, DocRight) {
  // Entries are quoted, each a document kind followed by a digit. No entry names XSD_POS, yet its
  // Add passes, so that kind is answered from the XSD entries; XTD has no entry and is refused.
  Pub_QX_DJ = QStringLiteral("'XSD1','XSD2','RKD6'");
  struct Case {
    const char* kind;
    const char* action;
    bool missing;
    const char* message;
  };
  // A null message means that no box may appear. "Approve" is not an action the check knows, so it
  // gets the general error text instead of one naming a right.
  const Case cases[] = {
      {"XSD", "See", false, nullptr},
      {"XSD_POS", "Add", false, nullptr},
      {"RKD", "OK", false, nullptr},
      {"XSD", "Delete", true,
       "对不起，您没有该单据的[删除权]！\r\r请在[系统维护->权限设置->单据]中设置！"},
      {"RKD", "Not OK", true,
       "对不起，您没有该单据的[反审权(取消审核权)]！\r\r请在[系统维护->权限设置->单据]中设置！"},
      {"XTD", "Print", true,
       "对不起，您没有该单据的[打印权]！\r\r请在[系统维护->权限设置->单据]中设置！"},
      {"XSD", "Approve", true, "权限错误！"},
  };
  for (const Case& c : cases) {
    // Without clearing, a box from the previous case would be counted for this one.
    messages.clear();
    EXPECT_EQ(CheckDocRight(c.kind, c.action), c.missing) << c.kind << " " << c.action;
    if (c.message) {
      // ASSERT rather than EXPECT: with an empty list the index below would be out of range.
      ASSERT_EQ(messages.size(), 1) << c.kind << " " << c.action;
      EXPECT_EQ(messages[0].text, QString::fromUtf8(c.message));
      EXPECT_EQ(messages[0].title, QStringLiteral("提示："));
    } else {
      EXPECT_TRUE(messages.isEmpty());
    }
  }
  asAdmin();
  messages.clear();
  // Admin passes ahead of both tests above: a kind without an entry and an unknown action return
  // false without a box.
  EXPECT_FALSE(CheckDocRight("XTD", "Print"));
  EXPECT_FALSE(CheckDocRight("XSD", "Approve"));
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(RightsTest, OtherRight) {
  QWidget owner;
  Pub_QX_QT = QStringLiteral("'HY_SEE'");
  EXPECT_FALSE(CheckOtherRight(&owner, "HY_SEE"));
  // Without an owner the question is silent: the right is still refused, but no box is shown.
  EXPECT_TRUE(CheckOtherRight(nullptr, "SEE_CB"));
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_TRUE(CheckOtherRight(&owner, "SEE_CB"));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(
      messages[0].text,
      QStringLiteral("对不起，您没有[查看成本价权限]！\r\r请在[系统维护->权限设置->其它]中设置！"));
  EXPECT_EQ(messages[0].owner, &owner);
  messages.clear();
  // A code that is in no catalogue row is refused as well; there is no name to show, so the
  // brackets stay empty.
  EXPECT_TRUE(CheckOtherRight(&owner, "NO_SUCH"));
  EXPECT_EQ(messages[0].text,
            QStringLiteral("对不起，您没有[]！\r\r请在[系统维护->权限设置->其它]中设置！"));
  // A quote in the code reaches the lookup as a value only.
  messages.clear();
  // Pasted into the SQL text, this code would turn the condition into a like that matches any
  // name, and some right's name would stand in the brackets.
  EXPECT_TRUE(CheckOtherRight(&owner, "x' or ZJF like '%"));
  EXPECT_EQ(messages[0].text,
            QStringLiteral("对不起，您没有[]！\r\r请在[系统维护->权限设置->其它]中设置！"));
  asAdmin();
  messages.clear();
  EXPECT_FALSE(CheckOtherRight(&owner, "SEE_CB"));
  EXPECT_TRUE(messages.isEmpty());
}

// The refusal is shown from button handlers: a failed read of the right's name must not
// throw out of them, and the right stays refused.
TEST_F(RightsTest, OtherRightRefusesWhenItsNameCannotBeRead) {
  QWidget owner;
  // The right has to be missing so that its name is needed; dropping the table then makes that
  // lookup fail.
  Pub_QX_QT.clear();
  db().exec("drop table GG_QX");
  // Starts as false, so the check after the call can only hold if the call returned true.
  bool missing = false;
  EXPECT_NO_THROW(missing = CheckOtherRight(&owner, "SEE_CB"));
  EXPECT_TRUE(missing);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0].text,
            QStringLiteral("对不起，您没有[]！\r\r请在[系统维护->权限设置->其它]中设置！"));
}

TEST_F(RightsTest, MenuRightReadsTheDatabaseEachTime) {
  // The list goes into the employee's row and not into a global, and the later update takes effect
  // without a new login. It is bound as a parameter because the text contains quotes itself.
  db().exec("update BM_YG set QX_CD=? where BM='001'", {QStringLiteral("'XS_XSD','CG_RKD'")});
  EXPECT_FALSE(CheckMenuRight("XS_XSD", QStringLiteral("销售出库单")));
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_TRUE(CheckMenuRight("KC_BSD", QStringLiteral("报损单")));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(
      messages[0].text,
      QStringLiteral("对不起，您没有[报损单]操作权限！\r\r请在[系统维护->权限设置->菜单]中设置！"));
  // Empty QX_CD stores no menu restriction: documents still open from ledgers (their own
  // document rights still apply in the window).
  db().exec("update BM_YG set QX_CD='' where BM='001'");
  messages.clear();
  EXPECT_FALSE(CheckMenuRight("KC_BSD", QStringLiteral("报损单")));
  EXPECT_TRUE(messages.isEmpty());
  asAdmin();
  EXPECT_FALSE(CheckMenuRight("anything", "x"));
}

TEST_F(RightsTest, WarehouseFilterRequotesEveryCode) {
  struct Case {
    QString rights;
    QString expected;
  };
  // Quoted entries are taken out one by one and quoted again, and '%' is added to the list. From
  // "'01') or (1=1" only 01 survives, since the rest stands outside quotes; in 'a''b' the doubled
  // quote is part of one entry. With no entry left the column is compared with an empty code
  // instead of being left unrestricted.
  const Case cases[] = {
      {"'01','0102'", " and Z.CKBM in ('01','0102','%')"},
      {"", " and Z.CKBM=''"},
      {"01,02", " and Z.CKBM=''"},  // no quoted entry: no warehouse
      {"'01') or (1=1", " and Z.CKBM in ('01','%')"},
      {"'a''b'", " and Z.CKBM in ('a''b','%')"},
  };
  for (const Case& c : cases) {
    Pub_QX_CK = c.rights;
    EXPECT_EQ(WarehouseFilter("Z.CKBM", "and"), c.expected) << c.rights.toStdString();
  }
  // Against the data: the demo warehouses are 01 and 02 (or more); the condition limits
  // the rows to the user's codes.
  Pub_QX_CK = "'01') or (1=1";
  // "where 1=1" gives the condition, which begins with " and", something to attach to. Had the
  // rights text gone in unchanged, its "or (1=1" would count the whole table.
  const int n =
      db().scalar("select count(*) from BM_CK Z where 1=1" + WarehouseFilter("Z.BM", "and"))
          .toInt();
  EXPECT_EQ(n, db().scalar("select count(*) from BM_CK where BM='01'").toInt());
  Pub_QX_CK.clear();
  EXPECT_EQ(db().scalar("select count(*) from BM_CK Z where 1=1" + WarehouseFilter("Z.BM", "and"))
                .toInt(),
            0);
  asAdmin();
  // For admin an empty condition means no restriction, the opposite of an empty rights text for an
  // employee.
  EXPECT_TRUE(WarehouseFilter("Z.CKBM", "and").isEmpty());
}

TEST_F(RightsTest, SystemLogRowAndIgnoredErrors) {
  // The log row takes both host values from these globals, so fixed texts make the result
  // independent of the machine.
  Pub_HostName = "pc1";
  Pub_HostIP = "10.0.0.9";
  WriteSystemLog(QStringLiteral("进入系统(后台)"));
  const QueryResult r =
      db().query("select BM,MC,CONTENT,COMPUTER_NAME,COMPUTER_IP,LOGIN_TIME from GG_LOG");
  ASSERT_EQ(r.rows.size(), 1);
  EXPECT_EQ(r.rows[0][0].toString(), QStringLiteral("001"));
  EXPECT_EQ(r.rows[0][1].toString(), QStringLiteral("张三"));
  EXPECT_EQ(r.rows[0][2].toString(), QStringLiteral("进入系统(后台)"));
  EXPECT_EQ(r.rows[0][3].toString(), QStringLiteral("pc1"));
  EXPECT_EQ(r.rows[0][4].toString(), QStringLiteral("10.0.0.9"));
  // Only the date is compared, as the time of writing is not known to the test.
  EXPECT_TRUE(r.rows[0][5].toString().startsWith(QDate::currentDate().toString("yyyy-MM-dd")));
  // With the table gone the insert must fail; the call may neither throw nor show a box.
  db().exec("drop table GG_LOG");
  WriteSystemLog(QStringLiteral("退出系统(后台)"));
  EXPECT_TRUE(messages.isEmpty());
}

TEST(HostInfo, NameAndDottedAddress) {
  // The values depend on the machine, so only their form is checked: a name of 1 to 100 characters
  // and an address.
  GetHostInfo();
  EXPECT_FALSE(Pub_HostName.isEmpty());
  EXPECT_LE(Pub_HostName.size(), 100);
  QHostAddress addr;
  // setAddress also accepts IPv6 text, which is why the protocol is checked afterwards.
  ASSERT_TRUE(addr.setAddress(Pub_HostIP));
  EXPECT_EQ(addr.protocol(), QAbstractSocket::IPv4Protocol);
}

}  // namespace
