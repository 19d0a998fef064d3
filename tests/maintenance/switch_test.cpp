// The account-set switch on two registered file sets: the station code, the
// administrator and employees, the wrong-password count and the connect messages.
#include <gtest/gtest.h>

#include "maintenance/AccountSetManager.h"
#include "maintenance/AccountSetSwitch.h"
#include "tests/maintenance/MaintenanceFixture.h"

using namespace jxc;

namespace {

// Logs in to a second account set and checks what a successful or refused switch does to the
// connection and the login globals. SetUp registers the set through the manager, creates its file,
// adds an active and a disabled employee through a connection of its own, and then fills the
// globals with a recognisable previous operator. Login takes the set's name and list position with
// the name and password typed. Success replaces the globals and moves MainConnection to the other
// file, while a refusal must leave the old operator in place. TearDown clears the globals because
// they outlive the test.
class SwitchTest : public test::MaintenanceTest {
 protected:
  void SetUp() override {
    MaintenanceTest::SetUp();
    AccountSetManager mgr(DM().ZTConnection);
    ASSERT_TRUE(mgr.registry().Load());
    const int i = mgr.registry().InsertRow(Pub_Today);
    ASSERT_TRUE(mgr.registry().SetValue(i, "MC", "第二"));
    ASSERT_TRUE(mgr.registry().SetValue(i, "DBName1", "Second"));
    ASSERT_TRUE(mgr.CreateAccountSet(i, false, false, "创建正式数据库"));
    // The manager lets go of its connection before the new file is opened through another one.
    mgr.connection().close();
    Database second;
    second.openSqlite(dataFile("Second.mdb"));
    // Goes in with MakeStoredPassword because the column holds the stored form, while Login is
    // given the plain text.
    second.exec("insert into BM_YG(BM,MC,DLMC,MM,QX_CD,QY_FLAG,MRCK) values(?,?,?,?,?,?,?)",
                {"101", "张三", "zs", MakeStoredPassword("123"), "'XS_XSD'", "T", "01"});
    second.exec("insert into BM_YG(BM,MC,DLMC,MM,QY_FLAG) values('102','李四','ls','','F')");
    // Messages from creating the set would upset the exact lists compared in the tests.
    messages.clear();
    // The operator before the switch.
    Pub_CZYBM = "007";
    Pub_CZYMC = "前任";
    Pub_DLMC = "qr";
    Pub_QX_CD = "'CG_RKD'";
    Pub_DocNoSuffix = "00";
  }
  void TearDown() override {
    // Pointers are listed so that the loop clears the globals themselves and not copies.
    for (QString* s : {&Pub_CZYBM, &Pub_CZYMC, &Pub_DLMC, &Pub_QX_CD, &Pub_DocNoSuffix, &Pub_ZTMC,
                       &Pub_DBName, &Pub_Password, &Pub_MRCK})
      s->clear();
    MaintenanceTest::TearDown();
  }
  // Login works without FillList: one test fills the list and the others log in directly.
  AccountSetSwitch sw{DM().ZTConnection, DM().MainConnection};
};

TEST_F(SwitchTest, AdministratorOnTheSecondSetGetsStationCode20) {
  ASSERT_TRUE(sw.FillList());
  EXPECT_EQ(sw.names(), (QStringList{"演示账套", "第二"}));
  EXPECT_EQ(sw.defaultIndex(), 0);
  EXPECT_EQ(sw.switchResult(), 0);  // nothing attempted yet
  EXPECT_EQ(sw.Login("第二", 1, "Admin", "586"), SwitchOutcome::Switched);
  // The result is 0 before an attempt, 1 after a failed one and 2 after a switch.
  EXPECT_EQ(sw.switchResult(), 2);
  // The first digit is the list position plus one and the second the database type: position 1
  // with type 0 gives 20, position 2 with type 1 gives 31.
  EXPECT_EQ(Pub_DocNoSuffix, "20");
  EXPECT_EQ(Pub_ZTMC, "第二");
  EXPECT_EQ(Pub_DBType, 0);
  EXPECT_EQ(Pub_CZYBM, "000");
  EXPECT_EQ(Pub_CZYMC, "管理员");
  // The login name is matched without regard to case and kept in lower case.
  EXPECT_EQ(Pub_DLMC, "admin");
  EXPECT_EQ(Pub_QX_CD, "'CG_RKD'");  // the administrator passes every test anyway
  EXPECT_EQ(Pub_Password, "586");
  EXPECT_EQ(DM().MainConnection.fileName(), dataFile("Second.mdb"));
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
  EXPECT_EQ(AccountSetSwitch::StationCode(0, 0), "10");
  EXPECT_EQ(AccountSetSwitch::StationCode(2, 1), "31");
}

TEST_F(SwitchTest, EmployeeTakesOverTheLoginState) {
  EXPECT_EQ(sw.Login("第二", 1, "zs", "123"), SwitchOutcome::Switched);
  EXPECT_EQ(Pub_CZYBM, "101");
  EXPECT_EQ(Pub_CZYMC, "张三");
  EXPECT_EQ(Pub_DLMC, "zs");
  // An employee's menu rights replace those of the previous operator, unlike the administrator's
  // login, which leaves them alone.
  EXPECT_EQ(Pub_QX_CD, "'XS_XSD'");
  EXPECT_EQ(Pub_MRCK, "01");
}

TEST_F(SwitchTest, RefusalsLeaveTheOperatorAndTheFourthWrongPasswordEnds) {
  const struct {
    const char* name;
    const char* message;
  } refused[] = {{"", "[登录名称]还没有填写呢!"},
                 {"nobody", "[登录名称]不存在,请重新填写!"},
                 {"ls", "员工[李四]已停止使用!"}};
  for (const auto& r : refused) {
    messages.clear();
    // These three refusals do not count as wrong passwords: three wrong ones are still allowed
    // afterwards. The disabled employee is turned away with a message of its own, not one about
    // the password.
    EXPECT_EQ(sw.Login("第二", 1, r.name, "x"), SwitchOutcome::Refused);
    EXPECT_EQ(messages, QStringList{r.message});
  }
  messages.clear();
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(sw.Login("第二", 1, "zs", "bad"), SwitchOutcome::WrongPassword);
  EXPECT_EQ(messages, QStringList(3, "[登录密码]不正确,请重新填写!"));
  // The fourth wrong password adds no message; the outcome alone tells the caller to end.
  EXPECT_EQ(sw.Login("第二", 1, "zs", "bad"), SwitchOutcome::EndProgram);
  EXPECT_EQ(messages.size(), 3);
  EXPECT_EQ(sw.switchResult(), 1);
  EXPECT_EQ(Pub_CZYBM, "007");
  EXPECT_EQ(Pub_DocNoSuffix, "00");
}

TEST_F(SwitchTest, MissingFileNamesThePathAndTheManager) {
  // Changed in the registry table itself, so the login has to find the file name there. The
  // message shows it completed to gone.mdb in the data folder.
  DM().ZTConnection.exec("update GG_ZT set DBName1='gone' where MC='第二'");
  EXPECT_EQ(sw.Login("第二", 1, "admin", "586"), SwitchOutcome::NotConnected);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith("当前所选账套配置的数据库文件[" + dataFile("gone.mdb") +
                                     "]不存在！\r\r"))
      << messages[0].toStdString();
  EXPECT_TRUE(messages[0].contains("[账套管理]"));
  EXPECT_EQ(sw.switchResult(), 1);
  EXPECT_FALSE(sw.choiceConnected());
}

}  // namespace
