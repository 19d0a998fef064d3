// LoadSystemSettings on the shipped account set: Default.ini keys and defaults, the
// option row, the version check, the slogan defaults, the operator's customer, decimals.
#include "core/app/SystemSettings.h"
#include "tests/core/app/LoginFixture.h"

using namespace jxc;
using namespace jxc::test;

namespace {

// Tests change Default.ini or rows of the demo account set, call LoadSystemSettings() and compare
// the Pub_ globals it fills. Several tests load more than once, since a value from an earlier load
// has to give way when its source changes. Admin 000 is the operator at the start; tests about an
// employee set both the code and the login name before loading.
class SettingsTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    DM().MainConnection.openSqlite(demoFile());
    Pub_CZYBM = QStringLiteral("000");
    Pub_DLMC = QStringLiteral("admin");
  }
  Database& db() { return DM().MainConnection; }
};

TEST_F(SettingsTest, PublicKeyDefaultsAndSpecialValues) {
  // 7 differs from the default, so finding 2 afterwards shows that the load wrote the global.
  Pub_JD = 7;
  LoadSystemSettings();
  EXPECT_EQ(Pub_QXBTL, QStringLiteral("9600"));
  EXPECT_EQ(Pub_DzcBtl, QStringLiteral("9600"));
  EXPECT_EQ(Pub_JD, 2);
  EXPECT_EQ(Pub_MoneySign, QStringLiteral("￥"));
  EXPECT_EQ(Pub_SeparatorL, QStringLiteral("["));
  EXPECT_EQ(Pub_SeparatorR, QStringLiteral("]"));
  EXPECT_FALSE(Pub_Allow_Beep);
  EXPECT_EQ(Pub_FS, 0);
  EXPECT_TRUE(Pub_SRF.isEmpty());

  // Later loads see what is written through this reference, without the file being opened again.
  IniFile& ini = *Pub_DefaultIni;
  // This text is loaded as an empty type and not kept as a type name.
  ini.WriteString("Public", "GXType", "无顾显");
  // An empty value counts like a missing key, so the default bracket comes back.
  ini.WriteString("Public", "SeparatorL", "");
  // The key is written in lower case on purpose: key names match without regard to case.
  ini.WriteString("Public", "separatorr", "}");
  ini.WriteString("Public", "DzcBTL", "4800");  // the options dialog's spelling
  ini.WriteString("Public", "JD", "3");
  ini.WriteString("Public", "Allow_Beep", "1");
  ini.WriteString("Public", "QXFS", "COM2");
  LoadSystemSettings();
  EXPECT_TRUE(Pub_GXType.isEmpty());
  EXPECT_EQ(Pub_SeparatorL, QStringLiteral("["));
  EXPECT_EQ(Pub_SeparatorR, QStringLiteral("}"));
  EXPECT_EQ(Pub_DzcBtl, QStringLiteral("4800"));
  EXPECT_EQ(Pub_JD, 3);
  EXPECT_TRUE(Pub_Allow_Beep);
  EXPECT_EQ(Pub_QXFS, QStringLiteral("COM2"));
  // Decimals of amounts outside what is stored take the default.
  for (const char* jd : {"2147483647", "-1", "5", "0x7fffffff"}) {
    // Values of 3 and 4 are kept, while -1 and 5 fall back. The fallback is the default and not
    // the nearest limit: 5 gives 2, not 4. The hexadecimal entry is the same number as the first
    // one.
    ini.WriteString("Public", "JD", jd);
    LoadSystemSettings();
    EXPECT_EQ(Pub_JD, 2) << jd;
  }
  // 4 is the highest value accepted here, and it differs from the 2 left by the loop.
  ini.WriteString("Public", "JD", "4");
  LoadSystemSettings();
  EXPECT_EQ(Pub_JD, 4);
}

TEST_F(SettingsTest, OptionRowValues) {
  // JF=0 and QCDZ_BL=-5 are unusable on purpose; they load as 1 and 100 while the row itself keeps
  // them.
  db().exec(
      "update GG_XTBL set DWMC='甲公司',DWJC='甲',JF=0,QCDZ_QY='T',QCDZ_BL=-5,"
      "BJ_AUTO='T',BJ_DATE=12,ALLOW_FKC='T',TS_AUTO='F'");
  LoadSystemSettings();
  EXPECT_EQ(Pub_DWMC, QStringLiteral("甲公司"));
  EXPECT_EQ(Pub_DWJC, QStringLiteral("甲"));
  EXPECT_EQ(Pub_JF, 1);
  EXPECT_EQ(Pub_QCDZ_BL, 100);
  EXPECT_TRUE(Pub_BJ_AUTO);
  EXPECT_EQ(Pub_BJ_DATE, 12);
  EXPECT_TRUE(Pub_ALLOW_FKC);
  EXPECT_FALSE(Pub_TS_Auto);
  // The update above did not touch these two codes, so they show the values the demo account set
  // was delivered with.
  EXPECT_EQ(Pub_DEFAULT_GHS, QStringLiteral("10001"));
  EXPECT_EQ(Pub_DEFAULT_KH, QStringLiteral("30001"));

  // QCDZ_QY is still 'T' from the first update, so the stored 85 applies. 2.5 is exact in binary,
  // which allows comparing with EXPECT_EQ.
  db().exec("update GG_XTBL set JF=2.5,QCDZ_BL=85");
  LoadSystemSettings();
  EXPECT_EQ(Pub_JF, 2.5);
  EXPECT_EQ(Pub_QCDZ_BL, 85);
  // The row still holds 85, but with the switch off the load gives 100.
  db().exec("update GG_XTBL set QCDZ_QY='F'");
  LoadSystemSettings();
  EXPECT_EQ(Pub_QCDZ_BL, 100);
  EXPECT_FALSE(Pub_HideCost);  // admin
}

TEST_F(SettingsTest, SloganDefaultsWrittenOnlyWhenEmpty) {
  // The font columns get values unlike the defaults, so it shows that an empty slogan replaces all
  // four columns together.
  db().exec("update GG_XTBL set Adv_Word='',Adv_FontName='x',Adv_FontSize=9,Adv_FontColor='clRed'");
  LoadSystemSettings();
  const QueryResult r =
      db().query("select Adv_Word,Adv_FontName,Adv_FontSize,Adv_FontColor from GG_XTBL");
  // Read from the table and not from globals: the load writes the defaults back to the account
  // set.
  EXPECT_EQ(r.rows[0][0].toString(), QStringLiteral("质量第一.信誉至上.用心服务.顾客满意!"));
  EXPECT_EQ(r.rows[0][1].toString(), QStringLiteral("华文新魏"));
  EXPECT_EQ(r.rows[0][2].toInt(), 18);
  EXPECT_EQ(r.rows[0][3].toString(), QStringLiteral("clGreen"));
  // With a slogan present the whole group is left alone; a size of 18 here would mean that the
  // defaults had been written again.
  db().exec("update GG_XTBL set Adv_Word='自己的',Adv_FontSize=9");
  LoadSystemSettings();
  EXPECT_EQ(db().scalar("select Adv_FontSize from GG_XTBL").toInt(), 9);
}

TEST_F(SettingsTest, OperatorCustomerAndDecimals) {
  // The employee's own customer takes precedence over the option row's 30001.
  db().exec("update BM_YG set MRKH='39999' where BM='001'");
  db().exec("delete from GG_TB_XS");
  // FW is a list with a comma before and after each code. The fences are part of the match, so SL
  // finds ',SL,SL1,' by its own entry and not as the start of SL1.
  db().exec(
      "insert into GG_TB_XS(XM,XSW,FW) "
      "values('数量',3,',SL,SL1,'),('单价',2,',DJ,'),('折扣',1,'ZK')");
  Pub_CZYBM = "001";
  Pub_DLMC = "zhangsan";
  LoadSystemSettings();
  EXPECT_EQ(Pub_DEFAULT_KH, QStringLiteral("39999"));
  EXPECT_EQ(Pub_SL_XSW, 3);
  EXPECT_EQ(Pub_DJ_XSW, 2);
  EXPECT_EQ(Pub_ZK_XSW, 0);  // "ZK" without the commas does not match
  // Back at 000 the general customer returns, so the employee's choice does not outlive the
  // switch.
  Pub_CZYBM = "000";
  Pub_DLMC = "admin";
  LoadSystemSettings();
  EXPECT_EQ(Pub_DEFAULT_KH, QStringLiteral("30001"));
}

TEST_F(SettingsTest, VersionCheck) {
  struct Case {
    const char* version;
    bool quits;
  };
  // Versions compare as text. "Ver20.0914" is greater at its last character, and "Ver20.0913a" is
  // greater because it goes on after an equal start. An equal or lower text passes, and so do
  // texts without the "Ver" prefix, such as "20.9999".
  const Case cases[] = {{"Ver20.0913", false}, {"Ver19.1231", false}, {"Ver20.0101", false},
                        {"", false},           {"20.9999", false},    {"Ver20.0914", true},
                        {"Ver21.0101", true},  {"Ver20.0913a", true}};
  for (const Case& c : cases) {
    // Reset for each case, or the flag from a quitting case would carry over into the next one.
    Pub_MustQuit = false;
    messages.clear();
    // Emptied as a probe: this code is loaded after the version check, so it tells whether the
    // load went on or stopped there.
    Pub_DEFAULT_GHS.clear();
    db().exec("update GG_XTBL set SoftVersion=?", {QString::fromUtf8(c.version)});
    LoadSystemSettings();
    EXPECT_EQ(Pub_MustQuit, c.quits) << c.version;
    if (c.quits) {
      ASSERT_EQ(messages.size(), 1);
      EXPECT_EQ(messages[0].title, QStringLiteral("升级提示"));
      EXPECT_EQ(messages[0].text,
                QStringLiteral("当前软件版本过低！\r为了保证数据的一致性，请您升级到最新版本。"));
      EXPECT_TRUE(Pub_DEFAULT_GHS.isEmpty()) << "options after the check are not loaded";
    } else {
      EXPECT_TRUE(messages.isEmpty()) << c.version;
      EXPECT_FALSE(Pub_DEFAULT_GHS.isEmpty());
    }
  }
}

TEST_F(SettingsTest, MissingRowOrTableKeepsValuesAndStillSetsHideCost) {
  Pub_CZYBM = "001";
  Pub_DLMC = "zhangsan";
  Pub_QX_QT.clear();
  // A marker that the demo data does not contain; if it survives, the load did not overwrite the
  // global.
  Pub_DWMC = QStringLiteral("旧值");
  db().exec("delete from GG_XTBL");
  LoadSystemSettings();
  EXPECT_EQ(Pub_DWMC, QStringLiteral("旧值"));
  // Without SEE_CB among the other rights, costs are hidden from the employee.
  EXPECT_TRUE(Pub_HideCost);
  db().exec("drop table GG_XTBL");
  // Granting the right turns the expected result round, so the second load must have worked it out
  // anew although the option table cannot be read.
  Pub_QX_QT = QStringLiteral("'SEE_CB'");
  LoadSystemSettings();
  EXPECT_FALSE(Pub_HideCost);
  EXPECT_TRUE(messages.isEmpty());
}

TEST(SoftVersion, TextComparison) {
  // The text must be greater, not equal. The trailing blank below is not trimmed and makes the
  // text longer, hence newer; the prefix is matched with its exact case, so "ver99" is ignored.
  EXPECT_FALSE(IsNewerSoftVersion("Ver20.0913"));
  EXPECT_TRUE(IsNewerSoftVersion("Ver20.0913 "));
  EXPECT_FALSE(IsNewerSoftVersion("ver99"));  // no "Ver"
}

TEST(Updater, NoneConfiguredStartsNothing) {
  // An empty updater is a normal state: starting it reports false.
  EXPECT_TRUE(ConfiguredUpdater().isEmpty());
  EXPECT_FALSE(StartUpdater());
}

}  // namespace
