// User switch, password change and the screen lock's check on the shipped account set
// (admin with the initial password "586", employee 001 张三 "zhangsan" / "123").
#include "core/app/Login.h"
#include "core/app/PasswordForms.h"
#include "core/app/UserSwitch.h"
#include "tests/core/app/LoginFixture.h"

using namespace jxc;
using namespace jxc::test;

namespace {

// Every test starts after a real login as admin, so the operator globals and the main connection
// are in the state that user switch, password change and lock check expect. The log rows and
// messages of that login are removed, and log() and the message texts then show only what the test
// caused. Stored passwords are read back from the tables, as the checks go by those and not by
// copies in memory.
class UserSwitchTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    LoginLogic l;
    // A failed ASSERT in SetUp keeps the test body from running, so no test goes on without a
    // login.
    ASSERT_TRUE(l.Open());
    ASSERT_EQ(l.Login(QStringLiteral("演示账套"), 0, "admin", "586", false), LoginOutcome::Ok);
    DM().MainConnection.exec("delete from GG_LOG");
    messages.clear();
  }
  // Sorted by ID so that the rows come in the order of writing; each becomes "code content".
  QStringList log() {
    QStringList out;
    const QueryResult r = DM().MainConnection.query("select BM,CONTENT from GG_LOG order by ID");
    for (const QVariantList& row : r.rows)
      out << row[0].toString() + QLatin1Char(' ') + row[1].toString();
    return out;
  }
  QString storedOf(const QString& bm) {
    return DM().MainConnection.scalar("select MM from BM_YG where BM=?", {bm}).toString();
  }
};

TEST_F(UserSwitchTest, SwitchToEmployeeTakesItsRightsAndWritesBothLogRows) {
  UserSwitch s;
  EXPECT_EQ(s.Submit("zhangsan", "123"), ReLoginOutcome::Ok);
  EXPECT_EQ(Pub_CZYBM, QStringLiteral("001"));
  EXPECT_EQ(Pub_CZYMC, QStringLiteral("张三"));
  EXPECT_EQ(Pub_DLMC, QStringLiteral("zhangsan"));
  EXPECT_TRUE(Pub_QX_CD.contains("'XS_XSD'"));
  EXPECT_EQ(Pub_QX_CK, QStringLiteral("'01','02'"));
  EXPECT_EQ(Pub_MRCK, QStringLiteral("01"));
  EXPECT_TRUE(Pub_HideCost);  // no SEE_CB among 张三's other rights
  // The leaving row carries 000 and the entering row 001, so the first must be written before the
  // operator globals change.
  EXPECT_EQ(log(), (QStringList{"000 退出系统(后台)", "001 进入系统(后台)"}));
  // The text password matched and was replaced by its hash.
  EXPECT_TRUE(IsHashedPassword(storedOf("001")));
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(UserSwitchTest, SwitchToAdminKeepsTheRightsTextsButAdminPassesAll) {
  UserSwitch toEmployee;
  ASSERT_EQ(toEmployee.Submit("001", "123"), ReLoginOutcome::Ok);  // the code is accepted too
  // Remembered because the switch to admin does not load new rights texts; the employee's list
  // stays and has no effect, since admin passes by identity.
  const QString cd = Pub_QX_CD;
  UserSwitch toAdmin;
  // The login name is accepted in capitals, yet Pub_DLMC gets the stored spelling and not what was
  // typed.
  EXPECT_EQ(toAdmin.Submit("ADMIN", "586"), ReLoginOutcome::Ok);
  EXPECT_EQ(Pub_CZYBM, QStringLiteral("000"));
  EXPECT_EQ(Pub_DLMC, QStringLiteral("admin"));
  EXPECT_EQ(Pub_QX_CD, cd);
  EXPECT_FALSE(Pub_HideCost);
}

TEST_F(UserSwitchTest, RefusalsAndTheThirdWrongPassword) {
  // The employee is disabled, and the password tried for it below is the right one, so the refusal
  // comes from the flag.
  DM().MainConnection.exec(
      "insert into BM_YG(BM,MC,DLMC,MM,QY_FLAG) values('009','停用','ty','1','F')");
  UserSwitch s;
  EXPECT_EQ(s.Submit("", "x"), ReLoginOutcome::Refused);
  EXPECT_EQ(s.Submit("nobody", "x"), ReLoginOutcome::Refused);
  EXPECT_EQ(s.Submit("ty", "1"), ReLoginOutcome::Refused);
  EXPECT_EQ(texts(), (QStringList{"[登录名称]还没有填写呢!", "[登录名称]不存在,请重新填写!",
                                  "员工[停用]已停止使用!"}));
  messages.clear();
  // Three refusals came before this on the same object, and still this is only the first wrong
  // password: an empty, unknown or disabled name does not count.
  EXPECT_EQ(s.Submit("zhangsan", "1"), ReLoginOutcome::WrongPassword);
  EXPECT_EQ(s.Submit("zhangsan", "2"), ReLoginOutcome::WrongPassword);
  EXPECT_EQ(s.Submit("zhangsan", "3"), ReLoginOutcome::TooManyWrong);
  // The third attempt adds no box; its outcome alone tells the caller to stop.
  EXPECT_EQ(texts(), (QStringList{"[登录密码]不正确,请重新填写!", "[登录密码]不正确,请重新填写!"}));
  // Failed attempts leave the current operator in place and write nothing to the log.
  EXPECT_EQ(Pub_CZYBM, QStringLiteral("000"));
  EXPECT_EQ(Pub_DLMC, QStringLiteral("admin"));
  EXPECT_TRUE(log().isEmpty());
}

TEST_F(UserSwitchTest, PasswordChangeStoresTheHashAndTheNextLoginNeedsIt) {
  struct Step {
    const char *oldp, *newp, *verify;
    ChangePassOutcome outcome;
    const char* message;
  } steps[] = {
      {"999", "abc", "abc", ChangePassOutcome::WrongOld, "[原密码]错，请重新填写！"},
      {"586", "", "", ChangePassOutcome::EmptyNew, "[新密码]还没有填写呢！"},
      {"586", "abc", "abd", ChangePassOutcome::Mismatch,
       "[新密码]与[验证密码]不一致！，请重新填写！"},
      {"586", "abc", "abc", ChangePassOutcome::Ok, "密码更改成功！"},
  };
  for (const Step& st : steps) {
    messages.clear();
    EXPECT_EQ(ChangeOwnPassword(st.oldp, st.newp, st.verify), st.outcome) << st.message;
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, QString::fromUtf8(st.message));
    EXPECT_EQ(messages[0].title, QStringLiteral("提示："));
  }
  // Admin's password is kept in the option row, while those of employees are in BM_YG.
  const QString stored = DM().MainConnection.scalar("select AdminPassword from GG_XTBL").toString();
  EXPECT_TRUE(IsHashedPassword(stored));
  EXPECT_FALSE(stored.contains("abc"));
  // The lock asks for the password as stored now.
  EXPECT_TRUE(MatchOperatorPassword("abc"));
  EXPECT_FALSE(MatchOperatorPassword("586"));

  // Dropping the data module closes the session, so the login below starts as after a restart of
  // the program.
  FreeDM();
  LoginLogic l;
  ASSERT_TRUE(l.Open());
  EXPECT_EQ(l.Login(QStringLiteral("演示账套"), 0, "admin", "586", false),
            LoginOutcome::WrongPassword);
  // The same login object takes the new password after one wrong attempt.
  EXPECT_EQ(l.Login(QStringLiteral("演示账套"), 0, "admin", "abc", false), LoginOutcome::Ok);
}

TEST_F(UserSwitchTest, LockChecksTheStoredPasswordOfTheCurrentOperator) {
  // This is the password of employee 001, not of the admin who is signed in.
  EXPECT_FALSE(CheckLockPassword("123"));
  EXPECT_EQ(texts(), QStringList{"密码错,请重新填写！"});
  EXPECT_TRUE(CheckLockPassword("586"));
  UserSwitch s;
  ASSERT_EQ(s.Submit("zhangsan", "123"), ReLoginOutcome::Ok);
  Pub_Password = QStringLiteral("586");  // a stale copy in memory opens nothing
  // After the switch the answers change places: the lock follows the current operator.
  EXPECT_FALSE(CheckLockPassword("586"));
  EXPECT_TRUE(CheckLockPassword("123"));
}

}  // namespace
