// SQL Server login maintenance: the statements as text (quotes doubled, md5 names sending
// the digest), the checks in their order, and the new login dropped again when it cannot
// become a user of the database.
#include <gtest/gtest.h>

#include <QStringList>

#include "core/base/Messages.h"
#include "core/db/DbError.h"
#include "core/text/Md5.h"
#include "maintenance/SqlServerLogins.h"

using namespace jxc;

namespace {

// Runs login maintenance without a server or message boxes: the statement runner handed to
// SqlServerLogins and the message hook both write into lists on the fixture. A test calls
// CreateLogin or ChangePassword and then compares run and messages with the expected texts. Both
// lists keep growing within a test, so a test with several steps clears them or looks at the last
// entry.
class LoginsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageHook([this](const MessageRecord& r) {
      messages << r.text;
      return MsgAnswer::Ok;
    });
  }
  // The hook captures this, so it must be removed before the fixture is destroyed.
  void TearDown() override { SetMessageHook(nullptr); }
  // Runs statements into a list; a statement starting with FailOn throws.
  SqlServerLogins logins(const QString& failOn = QString()) {
    // failOn is captured by value because the returned object outlives the parameter.
    return SqlServerLogins([this, failOn](const QString& sql) {
      // The throw comes before the append, so run lists only statements that succeeded.
      if (!failOn.isEmpty() && sql.startsWith(failOn))
        throw DbError(DbErrorKind::Other, "服务器拒绝");
      run << sql;
    });
  }
  QStringList messages, run;
};

TEST_F(LoginsTest, StatementsQuoteEveryValueAndDigestMd5Names) {
  // The digest is taken of the raw password, before any quote is doubled.
  const QString digest = MD5Hex("pa'ss");
  EXPECT_EQ(SqlServerLogins::AddLoginSql("shop_md5", "pa'ss"),
            "sp_addlogin 'shop_md5','" + digest + "'");
  // The suffix test is case-sensitive: SHOP_MD5 sends the password itself, with its quote doubled.
  EXPECT_EQ(SqlServerLogins::AddLoginSql("SHOP_MD5", "pa'ss"), "sp_addlogin 'SHOP_MD5','pa''ss'");
  EXPECT_EQ(SqlServerLogins::AddLoginSql("o'neil", "x"), "sp_addlogin 'o''neil','x'");
  EXPECT_EQ(SqlServerLogins::AddUserSql("shop_md5"), "sp_adduser  'shop_md5','shop_md5',db_owner");
  EXPECT_EQ(SqlServerLogins::PasswordSql("a_md5", "old", "new"),
            "sp_password '" + MD5Hex("old") + "','" + MD5Hex("new") + "','a_md5'");
  EXPECT_EQ(SqlServerLogins::PasswordSql("clerk", "o'1", "n"), "sp_password 'o''1','n','clerk'");
  EXPECT_EQ(SqlServerLogins::DropLoginSql("x'y"), "sp_droplogin 'x''y'");
}

TEST_F(LoginsTest, CreateChecksInOrderThenRunsBothStatements) {
  // Each row gets one check further than the row before, so a changed order of checks shows up as
  // a different message.
  const struct {
    const char *user, *pass, *verify, *message;
  } refused[] = {
      {"", "", "", "[用户名]还没有填写呢！"},
      {"u", "", "", "[密码]还没有填写呢！"},
      {"u", "p", "", "[验证密码]还没有填写呢！"},
      {"u", "p", "q", "[密码]与[验证密码]不一致，请重新填写！"},
  };
  for (const auto& c : refused) {
    messages.clear();
    EXPECT_FALSE(logins().CreateLogin(c.user, c.pass, c.verify));
    EXPECT_EQ(messages, QStringList{c.message});
  }
  // The loop never clears run, so this covers all four refusals.
  EXPECT_TRUE(run.isEmpty());
  messages.clear();
  EXPECT_TRUE(logins().CreateLogin("shop_md5", "p'1", "p'1"));
  EXPECT_EQ(run, (QStringList{"sp_addlogin 'shop_md5','" + MD5Hex("p'1") + "'",
                              "sp_adduser  'shop_md5','shop_md5',db_owner"}));
  EXPECT_EQ(messages, QStringList{"新建用户成功！"});
}

TEST_F(LoginsTest, LoginIsDroppedWhenItCannotBecomeAUser) {
  EXPECT_FALSE(logins("sp_adduser").CreateLogin("clerk", "p", "p"));
  // sp_adduser threw and is therefore missing between the two; the drop undoes the login already
  // added.
  EXPECT_EQ(run, (QStringList{"sp_addlogin 'clerk','p'", "sp_droplogin 'clerk'"}));
  EXPECT_EQ(messages, QStringList{"新建用户失败！原因：服务器拒绝"});

  run.clear();
  messages.clear();
  EXPECT_FALSE(logins("sp_addlogin").CreateLogin("clerk", "p", "p"));
  // When sp_addlogin itself fails there is no login to undo, so no sp_droplogin may follow.
  EXPECT_TRUE(run.isEmpty());
  EXPECT_EQ(messages, QStringList{"新建用户失败！原因：服务器拒绝"});
}

TEST_F(LoginsTest, PasswordChangeChecksAndReportsTheServer) {
  // The arguments are user, old password, new password and its repetition.
  EXPECT_FALSE(logins().ChangePassword("u", "o", "n", "m"));
  EXPECT_EQ(messages.last(), "[新密码]与[验证密码]不一致，请重新填写！");
  EXPECT_FALSE(logins().ChangePassword("u", "", "n", "n"));
  EXPECT_EQ(messages.last(), "[原密码]还没有填写呢！");
  EXPECT_FALSE(logins("sp_password").ChangePassword("u", "o", "n", "n"));
  EXPECT_EQ(messages.last(), "修改密码失败！原因：服务器拒绝");
  EXPECT_TRUE(logins().ChangePassword("u", "o", "n", "n"));
  // One entry proves that neither the two refusals nor the failed attempt left a statement behind.
  EXPECT_EQ(run, QStringList{"sp_password 'o','n','u'"});
  EXPECT_EQ(messages.last(), "修改密码成功！");
}

}  // namespace
