// The login rules on the shipped registry and account set: admin and employees, wrong
// passwords, the upgrade of a text password, remembered logins, the registry patches.
#include "core/app/Login.h"

#include "core/app/SystemSettings.h"
#include "tests/core/app/LoginFixture.h"

using namespace jxc;
using namespace jxc::test;

namespace {

// Runs whole logins through LoginLogic on a copied program folder. Open reads the registry and
// comes before Login, which takes an account set, its list position, a name and a password and
// fills the Pub_ globals on success. The tests compare the outcome with the recorded messages, the
// globals and the rows in the registry and the account set. The helpers open a short side
// connection for each statement, so they see what is stored and not what the logic holds in
// memory. This name has to match the set in the shipped registry.
const QString kSet = QStringLiteral("演示账套");

class LoginTest : public ProgramFolderTest {
 protected:
  // Position 0 is the place of the shipped set in the list. It matters beyond the choice itself,
  // because the station code is built from it.
  LoginOutcome login(LoginLogic& l, const QString& name, const QString& pass,
                     bool remember = false) {
    return l.Login(kSet, 0, name, pass, remember);
  }
  QVariant demo(const QString& sql, const QVariantList& args = {}) {
    // The connection lives only for this call, so it holds no lock on the file when the next login
    // writes to it.
    Database db;
    db.openSqlite(demoFile());
    return db.scalar(sql, args);
  }
  void demoExec(const QString& sql, const QVariantList& args = {}) {
    Database db;
    db.openSqlite(demoFile());
    db.exec(sql, args);
  }
  // The rows are returned as a result of their own and can be read after the side connection has
  // closed.
  QueryResult registry(const QString& sql) {
    Database db;
    db.openSqlite(root() + QStringLiteral("data/zt.mdb"));
    return db.query(sql);
  }
};

TEST_F(LoginTest, AdminInAnyCaseWithTheInitialPassword) {
  LoginLogic l;
  ASSERT_TRUE(l.Open());
  ASSERT_TRUE(l.accountSets().contains(kSet));
  EXPECT_EQ(l.accountSets().value(l.defaultIndex()), kSet);

  // No admin password is stored in the shipped set, yet an empty one is refused: the initial
  // password from the settings applies instead.
  EXPECT_EQ(login(l, QStringLiteral("ADMIN"), QString()), LoginOutcome::WrongPassword);
  EXPECT_EQ(texts(), QStringList{QStringLiteral("[登录密码]不正确,请重新填写!")});
  EXPECT_EQ(login(l, QStringLiteral("ADMIN"), QStringLiteral("586")), LoginOutcome::Ok);
  EXPECT_EQ(Pub_CZYBM, QStringLiteral("000"));
  EXPECT_EQ(Pub_CZYMC, QStringLiteral("管理员"));
  // The name was typed in capitals but is kept, and remembered in the settings, in lower case.
  EXPECT_EQ(Pub_DLMC, QStringLiteral("admin"));
  // Account set kind 0 at list position 0 gives station 00.
  EXPECT_EQ(Pub_DocNoSuffix, QStringLiteral("00"));
  EXPECT_EQ(Pub_ZTMC, kSet);
  EXPECT_EQ(Pub_DBName, demoFile());
  EXPECT_EQ(Pub_Today, QDate::currentDate());
  EXPECT_EQ(Pub_DefaultIni->ReadString("Public", "LoginName"), QStringLiteral("admin"));
  EXPECT_EQ(Pub_DefaultIni->ReadString("Public", "LineNo"), QStringLiteral("1"));
  // Nothing was stored for admin: the initial password stays a setting.
  EXPECT_TRUE(demo("select AdminPassword from GG_XTBL").toString().isEmpty());
}

TEST_F(LoginTest, InitialAdminPasswordIsAnInstallationSetting) {
  // Has to be set before the login. The configured value replaces the built-in one, which is then
  // refused.
  Pub_DefaultIni->WriteString("Install", "AdminInitPassword", "x9");
  LoginLogic l;
  ASSERT_TRUE(l.Open());
  EXPECT_EQ(login(l, "admin", "586"), LoginOutcome::WrongPassword);
  EXPECT_EQ(login(l, "admin", "x9"), LoginOutcome::Ok);
}

TEST_F(LoginTest, AdminTextPasswordIsReplacedByItsHash) {
  demoExec("update GG_XTBL set AdminPassword='secret'");
  LoginLogic l;
  ASSERT_TRUE(l.Open());
  // Once a password is stored in the account set, the initial one no longer opens it.
  EXPECT_EQ(login(l, "admin", "586"), LoginOutcome::WrongPassword);
  EXPECT_EQ(login(l, "admin", "secret"), LoginOutcome::Ok);
  const QString stored = demo("select AdminPassword from GG_XTBL").toString();
  EXPECT_TRUE(IsHashedPassword(stored));
  // The stored value is checked by matching the password against it, not by comparing it with an
  // expected text.
  EXPECT_TRUE(MatchStoredPassword("secret", stored));
}

TEST_F(LoginTest, EmployeeByLoginNameOrCodeAndTextPasswordUpgrade) {
  // Demo employee 001 "张三", login name zhangsan, password stored as text "123".
  ASSERT_EQ(demo("select MM from BM_YG where BM='001'").toString(), QStringLiteral("123"));
  {
    // The block ends the first login session before a second one is opened on the same files.
    LoginLogic l;
    ASSERT_TRUE(l.Open());
    EXPECT_EQ(login(l, "zhangsan", "123"), LoginOutcome::Ok) << texts().join('|').toStdString();
    EXPECT_EQ(Pub_CZYBM, QStringLiteral("001"));
    EXPECT_EQ(Pub_CZYMC, QStringLiteral("张三"));
    EXPECT_EQ(Pub_DLMC, QStringLiteral("zhangsan"));
    EXPECT_EQ(Pub_MRCK, QStringLiteral("01"));
    EXPECT_TRUE(Pub_QX_DJ.contains("'XSD2'"));
    // The warehouse codes come quoted and separated by commas, the form an SQL list needs.
    EXPECT_EQ(Pub_QX_CK, QStringLiteral("'01','02'"));
    EXPECT_TRUE(Pub_HideCost);  // no SEE_CB
    EXPECT_EQ(Pub_DEFAULT_KH, QStringLiteral("30001"));
  }
  const QString stored = demo("select MM from BM_YG where BM='001'").toString();
  ASSERT_TRUE(IsHashedPassword(stored));
  // The code works as login name too, now against the hash.
  LoginLogic l2;
  ASSERT_TRUE(l2.Open());
  // A shortened password must fail against the hash too.
  EXPECT_EQ(login(l2, "001", "12"), LoginOutcome::WrongPassword);
  EXPECT_EQ(login(l2, "001", "123"), LoginOutcome::Ok);
  // Keeps what was typed, here the code, and not the login name from the employee row.
  EXPECT_EQ(Pub_DLMC, QStringLiteral("001"));
}

TEST_F(LoginTest, EmployeeWithoutPasswordTakesOnlyAnEmptyOne) {
  demoExec("update BM_YG set MM='' where BM='001'");
  LoginLogic l;
  ASSERT_TRUE(l.Open());
  // Unlike admin, an employee without a stored password has no initial one to fall back on: only
  // empty input matches.
  EXPECT_EQ(login(l, "zhangsan", "123"), LoginOutcome::WrongPassword);
  EXPECT_EQ(login(l, "zhangsan", ""), LoginOutcome::Ok);
}

TEST_F(LoginTest, ThirdWrongPasswordClosesWithoutMessage) {
  LoginLogic l;
  ASSERT_TRUE(l.Open());
  EXPECT_EQ(login(l, "admin", "1"), LoginOutcome::WrongPassword);
  // The count belongs to the session and not to a name, so errors for different names add up to
  // the limit.
  EXPECT_EQ(login(l, "zhangsan", "2"), LoginOutcome::WrongPassword);
  EXPECT_EQ(messages.size(), 2);
  EXPECT_EQ(login(l, "admin", "3"), LoginOutcome::TooManyWrong);
  // The third error ends the login at once, so the message count stays at two.
  EXPECT_EQ(messages.size(), 2);
  EXPECT_EQ(l.wrongCount(), 3);
}

TEST_F(LoginTest, RefusalsWithTheirMessages) {
  // The employee exists and the password used below is the right one, so only this flag can cause
  // the refusal.
  demoExec("update BM_YG set QY_FLAG='F' where BM='001'");
  LoginLogic l;
  ASSERT_TRUE(l.Open());
  struct Case {
    QString name;
    QString message;
  };
  const Case cases[] = {
      {"", "[登录名称]还没有填写呢!"},
      {"nobody", "[登录名称]不存在,请重新填写!"},
      {"zhangsan", "员工[张三]已停止使用!"},
      {"x' or '1'='1", "[登录名称]不存在,请重新填写!"},
  };
  // The last name contains quotes and a condition. It has to be treated as plain data and so ends
  // as an unknown name, with the same message as "nobody".
  for (const Case& c : cases) {
    messages.clear();
    EXPECT_EQ(login(l, c.name, "123"), LoginOutcome::Refused) << c.name.toStdString();
    EXPECT_EQ(texts(), QStringList{c.message}) << c.name.toStdString();
  }
  // A refusal is no password error and uses up none of the three tries.
  EXPECT_EQ(l.wrongCount(), 0);
}

TEST_F(LoginTest, RememberedLoginWithAndWithoutPassword) {
  {
    LoginLogic l;
    ASSERT_TRUE(l.Open());
    ASSERT_EQ(login(l, "zhangsan", "123", true), LoginOutcome::Ok);
  }
  QueryResult r = registry("select MM,JZMM,DLMC,MC from GG_DL where BM='001'");
  ASSERT_EQ(r.rows.size(), 1);
  // The remembered password must be stored in protected form, never as the typed text.
  EXPECT_TRUE(IsProtectedSecret(r.rows[0][0].toString()));
  EXPECT_EQ(r.rows[0][1].toString(), QStringLiteral("T"));
  EXPECT_EQ(r.rows[0][2].toString(), QStringLiteral("zhangsan"));
  EXPECT_EQ(r.rows[0][3].toString(), QStringLiteral("张三"));
  {
    LoginLogic l;
    ASSERT_TRUE(l.Open());
    QString pass;
    EXPECT_TRUE(l.RememberedPassword("zhangsan", &pass));
    EXPECT_EQ(pass, QStringLiteral("123"));
    EXPECT_FALSE(l.RememberedPassword("admin", &pass));
    // pass still held the text from the call before, so a failed lookup has to clear it or the
    // dialog would show another user's password.
    EXPECT_TRUE(pass.isEmpty());
    // A login without the remember option also withdraws what was stored earlier.
    ASSERT_EQ(login(l, "zhangsan", "123", false), LoginOutcome::Ok);
  }
  r = registry("select MM,JZMM from GG_DL where BM='001'");
  // The row itself stays, so the name remains in the list. Only the password is emptied and the
  // flag set to F.
  EXPECT_TRUE(r.rows[0][0].toString().isEmpty());
  EXPECT_EQ(r.rows[0][1].toString(), QStringLiteral("F"));
}

TEST_F(LoginTest, ScrambledRememberedPasswordStillReads) {
  {
    Database zt;
    zt.openSqlite(root() + "data/zt.mdb");
    // Stores the password in the scrambled form, which differs from the protected form that a
    // remembered login writes. Reading has to recognise both.
    zt.exec("insert into GG_DL(BM,MC,DLMC,MM,JZMM) values('001','张三','zhangsan',?,'T')",
            {ScramblePassword("123", 0)});
  }
  LoginLogic l;
  ASSERT_TRUE(l.Open());
  QString pass;
  EXPECT_TRUE(l.RememberedPassword("zhangsan", &pass));
  EXPECT_EQ(pass, QStringLiteral("123"));
}

TEST_F(LoginTest, MissingRememberedRowsGetAdminWithoutPassword) {
  {
    Database zt;
    zt.openSqlite(root() + "data/zt.mdb");
    // Leaves the table in place but empty, which Open answers by adding a single admin row.
    zt.exec("delete from GG_DL");
  }
  LoginLogic l;
  ASSERT_TRUE(l.Open());
  const QueryResult r = registry("select BM,MC,DLMC,MM,JZMM from GG_DL");
  ASSERT_EQ(r.rows.size(), 1);
  EXPECT_EQ(r.rows[0][0].toString(), QStringLiteral("000"));
  EXPECT_EQ(r.rows[0][1].toString(), QStringLiteral("管理员"));
  EXPECT_EQ(r.rows[0][2].toString(), QStringLiteral("admin"));
  EXPECT_TRUE(r.rows[0][3].toString().isEmpty());
  EXPECT_EQ(r.rows[0][4].toString(), QStringLiteral("F"));

  answer = MsgAnswer::No;
  // With No as the answer the list is kept and the call reports false. No is also the default, so
  // a careless key press deletes nothing.
  EXPECT_FALSE(l.ClearRememberedLogins());
  EXPECT_EQ(messages.last().text, QStringLiteral("您确信要清空[登录名称]列表吗?"));
  EXPECT_EQ(messages.last().defaultAnswer, MsgAnswer::No);
  answer = MsgAnswer::Yes;
  EXPECT_TRUE(l.ClearRememberedLogins());
  // Clearing leaves the table really empty. The admin row seen above came from Open, not from
  // here.
  EXPECT_TRUE(registry("select * from GG_DL").rows.isEmpty());
}

TEST_F(LoginTest, RegistryPatchesAddLineNoAndRenewOldDates) {
  {
    Database zt;
    zt.openSqlite(root() + "data/zt.mdb");
    // Open has to add the column again and fill it with 1 for rows that already exist. The block
    // closes this connection first, so the change is complete before Open looks at the table.
    zt.exec("alter table GG_ZT drop column LineNo");
    zt.exec("update GG_ZT set RQ='2008-01-01 00:00:00'");
  }
  LoginLogic l;
  ASSERT_TRUE(l.Open());
  const QueryResult r = registry("select LineNo,RQ from GG_ZT");
  ASSERT_FALSE(r.rows.isEmpty());
  EXPECT_EQ(r.rows[0][0].toInt(), 1);
  // Only the year is compared, which does not depend on the time of day stored with the date.
  EXPECT_TRUE(r.rows[0][1].toString().startsWith(QString::number(QDate::currentDate().year())));
}

TEST_F(LoginTest, StationCodeFollowsKindAndPosition) {
  {
    Database zt;
    zt.openSqlite(root() + "data/zt.mdb");
    // Default is an SQL keyword and must be quoted to serve as a column name. The row has XH 9 but
    // comes second in the list, which tells the two apart below.
    zt.exec(
        "insert into GG_ZT(XH,MC,DBType,DBName1,TimeOut,LineNo,\"Default\") "
        "values(9,'第二账套',0,'demo',0,2,0)");
  }
  LoginLogic l;
  ASSERT_TRUE(l.Open());
  ASSERT_EQ(l.accountSets().size(), 2);
  ASSERT_EQ(l.accountSets().at(1), QStringLiteral("第二账套"));
  EXPECT_EQ(l.Login(QStringLiteral("第二账套"), 1, "admin", "586", false), LoginOutcome::Ok);
  // Kind 0 and position 1 give 01. The 9 in XH plays no part.
  EXPECT_EQ(Pub_DocNoSuffix, QStringLiteral("01"));
  // The row stores 0, which becomes the default of 15 seconds.
  EXPECT_EQ(l.timeout(), 15);
  // The service line of the chosen set is remembered, replacing the 1 that a login to the shipped
  // set would write.
  EXPECT_EQ(Pub_DefaultIni->ReadString("Public", "LineNo"), QStringLiteral("2"));
}

TEST_F(LoginTest, NewerDatabaseEndsTheLogin) {
  // A version above the program's own must stop even a login with the right password.
  demoExec("update GG_XTBL set SoftVersion='Ver20.0914'");
  LoginLogic l;
  ASSERT_TRUE(l.Open());
  EXPECT_EQ(login(l, "admin", "586"), LoginOutcome::MustQuit);
  EXPECT_TRUE(Pub_MustQuit);
  // The settings are closed already at this point, so TearDown closes them a second time and must
  // be able to.
  EXPECT_EQ(Pub_DefaultIni, nullptr);  // CloseAllData
  EXPECT_FALSE(DM().MainConnection.isOpen());
  EXPECT_EQ(messages.last().title, QStringLiteral("升级提示"));
}

TEST_F(LoginTest, UnreadableRegistryReportsAndOpensEmpty) {
  QFile::remove(root() + "data/zt.mdb");
  LoginLogic l;
  EXPECT_FALSE(l.Open());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("读取账套配置信息失败！原因：")));
  EXPECT_FALSE(l.isOpen());
  // The fixture would answer Yes, so false here comes from the registry not being open.
  EXPECT_FALSE(l.ClearRememberedLogins());
}

TEST_F(LoginTest, UnreadableRememberedLoginsStillListTheAccountSets) {
  {
    Database zt;
    zt.openSqlite(root() + "data/zt.mdb");
    // Only the remembered logins are lost. The account sets are in another table and can still be
    // read.
    zt.exec("drop table GG_DL");
  }
  LoginLogic l;
  // True because a login is still possible, while isOpen() below stays false. Callers must not
  // take one for the other.
  EXPECT_TRUE(l.Open());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("读取账套配置信息失败！原因：")));
  EXPECT_TRUE(l.accountSets().contains(kSet));
  EXPECT_TRUE(l.rememberedLogins().isEmpty());
  // The account-set button and the list clearing need the remembered logins.
  EXPECT_FALSE(l.isOpen());
  EXPECT_FALSE(l.ClearRememberedLogins());
}

TEST_F(LoginTest, TextPasswordUpgradeKeepsAPasswordChangedMeanwhile) {
  // Employee 001 still has the text password "123" when the login reads it; meanwhile
  // another station sets a new password. The upgrade must not write over it.
  const QString changed = MakeStoredPassword("456");
  Database db;
  db.openSqlite(demoFile());
  db.exec("update BM_YG set MM=? where BM='001'", {changed});
  // The last argument is the stored value as read earlier, while the row already holds the new
  // hash. The login still succeeds on the earlier value.
  EXPECT_TRUE(MatchLoginPassword(db, false, "001", "123", "123"));
  // The upgrade writes only while the row still holds the text that was read, so the other
  // station's password survives.
  EXPECT_EQ(db.scalar("select MM from BM_YG where BM='001'").toString(), changed);
  // Without a change in between the text value is upgraded.
  db.exec("update BM_YG set MM='123' where BM='001'");
  // The same call now finds the row unchanged and replaces the text by a hash.
  EXPECT_TRUE(MatchLoginPassword(db, false, "001", "123", "123"));
  const QString stored = db.scalar("select MM from BM_YG where BM='001'").toString();
  EXPECT_TRUE(IsHashedPassword(stored));
  EXPECT_TRUE(MatchStoredPassword("123", stored));
}

}  // namespace
