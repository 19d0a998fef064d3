// The counter settings on the shipped account set: defaults on a first start, the keys
// written in their order, typed values kept, the reload that follows, and a file that
// cannot be written reported by name.
#include <QDir>
#include <QFile>

#include "core/app/DeviceSettings.h"
#include "core/app/Login.h"
#include "core/app/SystemSettings.h"
#include "counter/SetupPosCS.h"
#include "tests/core/app/LoginFixture.h"

using namespace jxc;
using namespace jxc::test;

namespace {

class PosSettingsTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    LoginLogic l;
    ASSERT_TRUE(l.Open());
    ASSERT_EQ(l.Login(QStringLiteral("演示账套"), 0, "admin", "586", false), LoginOutcome::Ok);
    LoadSystemSettings();
  }
};

TEST_F(PosSettingsTest, FirstStartShowsTheDefaultsAndASaveWritesEveryKeyInOrder) {
  Pub_DefaultIni->EraseSection("POS");
  for (const char* k : {"QXBTL", "DzcBTL", "GXType"}) Pub_DefaultIni->DeleteKey("Public", k);
  Pub_DefaultIni->WriteString("Public", "GXType", "无顾显");
  LoadSystemSettings();
  CounterDeviceSettings s = ReadCounterDeviceSettings(Pub_DefaultIni);
  EXPECT_TRUE(s.dh);
  EXPECT_FALSE(s.qx || s.dy || s.lj || s.bx);
  EXPECT_EQ(s.qxbtl, QStringLiteral("9600"));
  EXPECT_EQ(s.dzcBtl, QStringLiteral("9600"));
  EXPECT_EQ(s.gxType, QString());  // "无顾显" shows empty

  // A fresh file shows the order of the writes.
  IniFile fresh(path("fresh/Default.ini"));
  s.qxfs = QStringLiteral("LPT4");  // typed, not in the list
  s.srf = QStringLiteral("fcitx5");
  s.bx = true;
  QString why;
  ASSERT_TRUE(WritePosSettings(&fresh, s, &why)) << why.toStdString();
  EXPECT_EQ(fresh.ReadSection("Public"),
            (QStringList{"SRF", "QXFS", "QXBTL", "QXSTR", "GXType", "GXPort", "CardType", "DzcPort",
                         "DzcBTL", "CardPort", "JSFS"}));
  EXPECT_EQ(fresh.ReadSection("POS"), (QStringList{"DH", "QX", "DY", "LJ", "BX"}));
  EXPECT_EQ(fresh.ReadSections(), (QStringList{"Public", "POS"}));
  EXPECT_EQ(PosSettingsKeyOrder(), fresh.ReadSection("Public") + fresh.ReadSection("POS"));
  EXPECT_EQ(fresh.ReadString("POS", "DH"), QStringLiteral("1"));
  EXPECT_EQ(fresh.ReadString("POS", "BX"), QStringLiteral("1"));
  EXPECT_EQ(fresh.ReadString("POS", "QX"), QStringLiteral("0"));
}

TEST_F(PosSettingsTest, SavedValuesComeBackThroughTheReloadAndTheBackOfficeReadsThem) {
  CounterDeviceSettings s = ReadCounterDeviceSettings(Pub_DefaultIni);
  s.qxfs = QStringLiteral("LPT4");
  s.qxstr = QStringLiteral("03:Chr(27)+'p'+Chr(0)+Chr(5)+Chr(255)");
  s.dzcPort = QStringLiteral("COM3");
  s.dzcBtl = QStringLiteral("4800");
  s.jsfs = QStringLiteral("2");
  s.dh = false;
  s.lj = true;
  messages.clear();
  ASSERT_TRUE(SavePosSettings(Pub_DefaultIni, s));
  EXPECT_EQ(texts(), QStringList{QStringLiteral("保存成功！")});
  EXPECT_EQ(messages[0].title, QStringLiteral("提示："));
  Pub_QXFS = QStringLiteral("/dev/null");  // a drawer test's value, not saved
  LoadSystemSettings();
  EXPECT_EQ(Pub_QXFS, QStringLiteral("LPT4"));
  EXPECT_EQ(Pub_DzcBtl, QStringLiteral("4800"));  // written as DzcBTL, read as DzcBtl
  EXPECT_EQ(Pub_JSFS, QStringLiteral("2"));
  const CounterDeviceSettings back = ReadCounterDeviceSettings(Pub_DefaultIni);
  EXPECT_EQ(back.qxstr, s.qxstr);
  EXPECT_EQ(back.dzcPort, QStringLiteral("COM3"));
  EXPECT_FALSE(back.dh);
  EXPECT_TRUE(back.lj);
}

TEST_F(PosSettingsTest, AFileThatCannotBeWrittenIsNamedAndNothingReportsSuccess) {
  // A folder standing where the file should be cannot be replaced, whoever runs the test.
  const QString file = path("locked/Default.ini");
  ASSERT_TRUE(QDir().mkpath(file));
  IniFile locked(file);
  CounterDeviceSettings s;
  s.qxfs = QStringLiteral("COM2");
  QString why;
  EXPECT_FALSE(WritePosSettings(&locked, s, &why));
  EXPECT_TRUE(why.contains(file)) << why.toStdString();
  messages.clear();
  EXPECT_FALSE(SavePosSettings(&locked, s));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("保存失败！原因：")))
      << texts().join("").toStdString();
  EXPECT_TRUE(messages[0].text.contains(file));
  EXPECT_EQ(messages[0].icon, MsgIcon::Error);
  EXPECT_FALSE(SavePosSettings(nullptr, s));
}

}  // namespace
