// The SMS account settings and the phrase library on a real account set.
#include "core/app/PasswordForms.h"
#include "core/base/LoginState.h"
#include "core/settings/IniFile.h"
#include "sales/Sms.h"
#include "sales/SmsPhrases.h"
#include "tests/sales/SalesFixture.h"

namespace jxc::test {
namespace {

// Two process-wide objects carry the SMS settings: the ini behind Pub_DefaultIni and the struct
// returned by SmsState(). SetUp replaces both and TearDown clears them, so no test sees another's
// account data. The settings tests write through WriteSmsOptions or straight into the ini, then
// compare the raw keys, ReadSmsOptions and SmsState(). The phrase tests drive SmsPhraseLibrary and
// count rows in SMS_ZB with their own SQL, which checks the stored rows apart from what the
// library holds in memory.
class SmsWindowsTest : public SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    SetSecretKeyFile(path("secret.key"));
    Pub_DefaultIni = new IniFile(path("Default.ini"));
    // A static left over from an earlier test would otherwise satisfy the checks on typedPassword
    // and sendWay2.
    SmsState() = SmsSettings{};
    // Saved phrases take their ZZ from this name; the count in the phrase test filters on it.
    Pub_CZYMC = QStringLiteral("系统管理员");
  }
  void TearDown() override {
    SmsState() = SmsSettings{};
    delete Pub_DefaultIni;
    Pub_DefaultIni = nullptr;
    SalesTest::TearDown();
  }
  int count(const char* sql) { return db().scalar(sql).toInt(); }
};

TEST_F(SmsWindowsTest, EmptyTemplatesGetTheDefaultsAndAllKeysAreWritten) {
  SmsOptions o = ReadSmsOptions();
  EXPECT_EQ(o.content1, DefaultRechargeTemplate());
  EXPECT_EQ(o.content2, DefaultConsumptionTemplate());
  // The blanks around the user id and the second template are cut on writing: " corp1 " is stored
  // as "corp1".
  o.userId = QStringLiteral(" corp1 ");
  o.password = QStringLiteral("p&w");
  o.providerType = 1;
  o.sendWay2 = 2;
  o.content2 = QStringLiteral("  您好[会员姓名]  ");
  ASSERT_TRUE(WriteSmsOptions(o));

  IniFile& ini = *Pub_DefaultIni;
  EXPECT_EQ(ini.ReadString("SMS", "Content1"), DefaultRechargeTemplate());
  EXPECT_EQ(ini.ReadString("SMS", "Content2"), "您好[会员姓名]");
  EXPECT_EQ(ini.ReadString("SMS", "UserId"), "corp1");
  EXPECT_EQ(ini.ReadInteger("SMS", "ProviderType", -1), 1);
  // SendWay1 was left at its default, so the fallback of -1 tells a written 0 from a key that is
  // absent.
  EXPECT_EQ(ini.ReadInteger("SMS", "SendWay1", -1), 0);
  EXPECT_EQ(ini.ReadInteger("SMS", "SendWay2", -1), 2);
  // The password is never in the clear, and the run's settings follow at once.
  const QString stored = ini.ReadString("SMS", "Pwd");
  EXPECT_FALSE(stored.contains("p&w"));
  EXPECT_TRUE(IsProtectedSecret(stored));
  EXPECT_EQ(ReadSmsOptions().password, "p&w");
  EXPECT_EQ(SmsState().typedPassword, "p&w");
  EXPECT_EQ(SmsState().sendWay2, 2);
  // An MD5 digest in hex has 32 characters, while the typed password has 3; both forms are kept
  // side by side.
  EXPECT_EQ(SmsState().password.size(), 32);  // provider B signs in with the MD5
}

TEST_F(SmsWindowsTest, EarlierScrambledPasswordIsStillRead) {
  Pub_DefaultIni->WriteString("SMS", "Pwd", ScramblePassword("abc", 0));
  EXPECT_EQ(ReadSmsOptions().password, "abc");
  LoadSmsSettings(false);
  EXPECT_EQ(SmsState().typedPassword, "abc");
}

TEST_F(SmsWindowsTest, PlaceholderGoesToTheCaretWithoutLeadingBlanks) {
  int caret = -1;
  EXPECT_EQ(InsertPlaceholder("ab", 1, "  [会员姓名]", &caret), "a[会员姓名]b");
  // The caret lands behind the inserted text: position 1 plus the 6 characters left after trimming
  // gives 7.
  EXPECT_EQ(caret, 7);
  // A position past the end is held to the end of the text, and the caret pointer may be omitted.
  EXPECT_EQ(InsertPlaceholder("ab", 99, "[x]"), "ab[x]");
  EXPECT_EQ(SmsPlaceholders().size(), 13);
}

TEST_F(SmsWindowsTest, PhrasesAreSavedInTheirCategoryByTheOperator) {
  SmsPhraseLibrary lib(db());
  ASSERT_TRUE(lib.addCategory("节日"));
  ASSERT_TRUE(lib.addCategory("生日"));
  EXPECT_FALSE(lib.addCategory("  "));
  EXPECT_EQ(lib.categories(), (QStringList{"节日", "生日"}));

  lib.showCategory("生日");
  lib.appendPhrase("生日快乐");
  // The apostrophe would end an SQL literal if the text were pasted into the statement, so this
  // phrase fails unless it is bound or escaped.
  lib.appendPhrase("O'Brien 祝您");
  EXPECT_TRUE(lib.editing());
  QString error;
  ASSERT_TRUE(lib.save(&error)) << error.toStdString();
  EXPECT_FALSE(lib.editing());
  EXPECT_EQ(count("select count(*) from SMS_ZB where LB='生日' and ZZ='系统管理员'"), 2);
  EXPECT_EQ(lib.phrases.recordCount(), 2);
  EXPECT_GT(lib.phrases.asInteger("ID"), 0);  // the numbers the database gave

  lib.showCategory("节日");
  EXPECT_EQ(lib.phrases.recordCount(), 0);
}

TEST_F(SmsWindowsTest, DeletingACategoryDeletesItsPhrasesOnly) {
  SmsPhraseLibrary lib(db());
  lib.addCategory("节日");
  lib.addCategory("生日");
  db().exec(
      "insert into SMS_ZB (NR,ZZ,LB) values ('a','x','节日'),('b','x','节日'),"
      "('c','x','生日')");
  // The category about to be deleted is the one on show, which is why the phrase set has to be
  // closed afterwards.
  lib.showCategory("节日");
  ASSERT_TRUE(lib.deleteCategory("节日"));
  EXPECT_EQ(lib.categories(), QStringList{"生日"});
  EXPECT_EQ(count("select count(*) from SMS_ZB"), 1);
  EXPECT_EQ(count("select count(*) from SMS_ZB where LB='生日'"), 1);
  EXPECT_FALSE(lib.phrases.isOpen());
}

TEST_F(SmsWindowsTest, FailedCategoryDeleteKeepsThePhrases) {
  SmsPhraseLibrary lib(db());
  lib.addCategory("节日");
  db().exec("insert into SMS_ZB (NR,ZZ,LB) values ('a','x','节日')");
  // The category cannot go: the phrases deleted before must come back.
  db().exec(
      "create trigger keep_lb before delete on SMS_LB begin "
      "select raise(abort, 'locked'); end");
  QString error;
  EXPECT_FALSE(lib.deleteCategory("节日", &error));
  EXPECT_FALSE(error.isEmpty());
  // One phrase and its category are both still there, so the two deletes are undone together.
  EXPECT_EQ(count("select count(*) from SMS_ZB"), 1);
  EXPECT_EQ(lib.categories(), QStringList{"节日"});
}

TEST_F(SmsWindowsTest, ChosenPhraseWithTheCompany) {
  db().exec("update GG_XTBL set DWJC='鑫源', DZ='人民路1号', DH='0571-1234'");
  SmsPhraseLibrary lib(db());
  lib.addCategory("节日");
  // The phrase is inserted before showCategory, which loads the rows that chosenText picks from.
  db().exec("insert into SMS_ZB (NR,ZZ,LB) values ('新年快乐','x','节日')");
  lib.showCategory("节日");
  EXPECT_EQ(lib.chosenText(false), "新年快乐");
  EXPECT_EQ(lib.chosenText(true), "新年快乐  鑫源 地址：人民路1号 电话：0571-1234。");
}

}  // namespace
}  // namespace jxc::test
