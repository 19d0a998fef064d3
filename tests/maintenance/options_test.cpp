// The account-set options on the shipped set: the decimals check, the typed partner
// lookup, the set's own defaults, Default.ini written only after the database commit,
// and the stored slogan colours.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>

#include "maintenance/AccountSetOptions.h"
#include "tests/maintenance/MaintenanceFixture.h"

using namespace jxc;

namespace {

// Runs the option object against demo.mdb. Edits stay in memory until Save, which takes them to
// the database and a separate IniOptions value to Default.ini. SetUp opens the connection first
// and opt second, because opt loads its values through that connection. Tests edit through
// SetDecimals, setValue and LookupPartner; those that save check the result with direct SQL and
// ini reads, so they see what was stored and not what opt still holds. The messages list and the
// Pub_ globals are shared state. The colour conversions at the end need no account set.
class OptionsTest : public test::MaintenanceTest {
 protected:
  void SetUp() override {
    MaintenanceTest::SetUp();
    DM().MainConnection.openSqlite(dataFile("demo.mdb"), false);
    QString why;
    // opt is constructed before SetUp runs, so it can be opened only here, once the file is
    // connected. A fatal failure at this point makes GoogleTest skip the test body.
    ASSERT_TRUE(opt.Open(&why)) << why.toStdString();
    // Dropped so that last() and size() in a test speak of its own messages.
    messages.clear();
  }
  // Reads the file from disk, past Pub_DefaultIni. A missing file gives the same empty array as an
  // empty one.
  QByteArray iniBytes() const {
    QFile f(root + "Default.ini");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  Database& db() { return DM().MainConnection; }
  AccountSetOptions opt{DM().MainConnection};
};

TEST_F(OptionsTest, DecimalsRefuseOutOfRangeAndTextAndClearToNull) {
  ASSERT_GE(opt.decimals().size(), 2);
  EXPECT_EQ(opt.decimals()[0].xm, "数量");
  EXPECT_FALSE(opt.SetDecimals(0, "5"));
  EXPECT_EQ(messages.last(), "[保留小数位位数]的值[5]超出允许范围[0 - 4]！");
  EXPECT_FALSE(opt.SetDecimals(0, "a"));
  EXPECT_EQ(messages.last(), "[保留小数位位数]的值[a]不是合法的整数！");
  EXPECT_FALSE(opt.SetDecimals(0, "-1"));
  EXPECT_EQ(opt.decimals()[0].xsw.toInt(), 3);  // refused values are not taken
  // Empty text is a legal value that clears the number, and 4 is accepted because the upper end of
  // the range is inclusive.
  EXPECT_TRUE(opt.SetDecimals(0, ""));
  EXPECT_TRUE(opt.SetDecimals(1, "4"));
  ASSERT_TRUE(opt.Save(ReadIniOptions(Pub_DefaultIni), Pub_DefaultIni));
  EXPECT_EQ(messages.last(), "保存成功！");
  // Tested with isNull because toInt would turn both a null and a stored 0 into 0.
  EXPECT_TRUE(db().scalar("select XSW from GG_TB_XS where XM='数量'").isNull());
  EXPECT_EQ(db().scalar("select XSW from GG_TB_XS where XM='单价'").toInt(), 4);
}

TEST_F(OptionsTest, MissingAmountDecimalsReadsAsYuanAndIsWrittenAfterTheCommit) {
  ASSERT_FALSE(Pub_DefaultIni->ValueExists("Public", "JD"));
  IniOptions o = ReadIniOptions(Pub_DefaultIni);
  EXPECT_EQ(o.jd, 0);
  EXPECT_TRUE(o.dh);
  EXPECT_FALSE(o.qx);
  EXPECT_EQ(o.codeBarStorage, "DB_Codebar.mdb");
  o.qxfs = "LPT4";  // typed, not in the list
  o.dzcBtl = "4800";
  opt.setValue("DWMC", "新公司");
  ASSERT_TRUE(opt.Save(o, Pub_DefaultIni));
  // The fallback "x" would come back if the key were still missing, so "0" shows that Save wrote
  // the default out.
  EXPECT_EQ(Pub_DefaultIni->ReadString("Public", "JD", "x"), "0");
  EXPECT_EQ(Pub_DefaultIni->ReadString("Public", "QXFS", ""), "LPT4");
  EXPECT_EQ(Pub_DefaultIni->ReadString("Public", "DzcBTL", ""), "4800");
  EXPECT_EQ(Pub_DefaultIni->ReadString("POS", "DH", ""), "1");
  EXPECT_EQ(db().scalar("select DWMC from GG_XTBL").toString(), "新公司");
}

TEST_F(OptionsTest, FailedSaveChangesNeitherTheDatabaseNorDefaultIni) {
  // The file starts with JD 2 while the save asks for 1, so an ini write ahead of the failure
  // would change the bytes compared below.
  Pub_DefaultIni->WriteInteger("Public", "JD", 2);
  const QByteArray before = iniBytes();
  ASSERT_TRUE(opt.SetDecimals(0, "1"));
  opt.setValue("DWMC", "不该保存");
  IniOptions o = ReadIniOptions(Pub_DefaultIni);
  o.jd = 1;
  o.dh = false;
  // Takes away one table the save needs while GG_TB_XS stays usable, so the pending change from 3
  // to 1 must not survive there.
  db().exec("alter table GG_XTBL rename to GG_XTBL_GONE");
  EXPECT_FALSE(opt.Save(o, Pub_DefaultIni));
  EXPECT_TRUE(messages.last().startsWith("保存失败！原因：")) << messages.last().toStdString();
  EXPECT_EQ(iniBytes(), before);
  EXPECT_EQ(db().scalar("select XSW from GG_TB_XS where XM='数量'").toInt(), 3);  // rolled back
  // The edits stay: once the table is back the same save goes through.
  db().exec("alter table GG_XTBL_GONE rename to GG_XTBL");
  ASSERT_TRUE(opt.Save(o, Pub_DefaultIni));
  EXPECT_EQ(Pub_DefaultIni->ReadString("Public", "JD", ""), "1");
  EXPECT_EQ(db().scalar("select XSW from GG_TB_XS where XM='数量'").toInt(), 1);
}

TEST_F(OptionsTest, TheSetsOwnDefaultsAreEditedNotTheOperators) {
  Pub_DEFAULT_KH = "30002";  // the operator's personal default customer
  // Opened after the global is set: picking up the operator's 30002 in place of the set's 30001
  // would show here and in the saved row.
  AccountSetOptions fresh(db());
  ASSERT_TRUE(fresh.Open());
  EXPECT_EQ(fresh.value("DEFAULT_KH").toString(), "30001");
  EXPECT_EQ(fresh.PartnerName("30001"), "零散客户");
  ASSERT_TRUE(fresh.Save(ReadIniOptions(Pub_DefaultIni), Pub_DefaultIni));
  EXPECT_EQ(db().scalar("select DEFAULT_KH from GG_XTBL").toString(), "30001");
  // The global outlives the test and would reach the next one.
  Pub_DEFAULT_KH.clear();
}

TEST_F(OptionsTest, TypedPartnerLookup) {
  QString name;
  EXPECT_EQ(opt.LookupPartner("KH", "30002", &name), "30002");
  EXPECT_EQ(name, "街口便利店");
  EXPECT_EQ(opt.value("DEFAULT_KH").toString(), "30002");
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_EQ(opt.LookupPartner("GHS", "bdsp", &name), "10002");  // pinyin initials, any case
  EXPECT_EQ(opt.LookupPartner("KH", "NOSUCH", &name), "");
  EXPECT_EQ(messages, QStringList{"无符合条件的客户！"});
  // A failed lookup empties the option too; the 30002 chosen above is not kept.
  EXPECT_EQ(opt.value("DEFAULT_KH").toString(), "");
  EXPECT_EQ(opt.LookupPartner("GHS", "", &name), "");  // emptied: cleared without a message
  EXPECT_EQ(messages.size(), 1);
}

TEST(OptionColors, NamesOrHexBothWays) {
  // The hex form is $00BBGGRR: in $000080FF blue is 00, green is 80 (128) and red is FF (255).
  const struct {
    QColor color;
    const char* text;
  } cases[] = {{QColor(0, 128, 0), "clGreen"},
               {QColor(255, 0, 0), "clRed"},
               {QColor(255, 128, 0), "$000080FF"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ColorToText(c.color), c.text);
    EXPECT_EQ(TextToColor(c.text), c.color);
  }
  EXPECT_EQ(TextToColor("CLBLUE"), QColor(0, 0, 255));
  // The # form runs red, green, blue, the reverse of the $ form.
  EXPECT_EQ(TextToColor("#FF8000"), QColor(255, 128, 0));
  EXPECT_EQ(TextToColor("255"), QColor(255, 0, 0));  // a stored number is BGR
  EXPECT_EQ(TextToColor("nonsense"), QColor(0, 128, 0));
}

}  // namespace
