// The start of the programs up to the login, with the windows' part: the installation
// settings are read before the skin is applied.
#include <QApplication>

#include "core/ProgramStart.h"
#include "core/base/LoginState.h"
#include "core/settings/IniFile.h"
#include "core/ui/WindowServices.h"
#include "tests/core/app/LoginFixture.h"

using namespace jxc;
using namespace jxc::test;

namespace {

class ProgramStartTest : public ProgramFolderTest {};

TEST_F(ProgramStartTest, SkinAndTitlePictureAreInstallationSettingsReadBeforeTheSkin) {
  struct Case {
    const char* skin;
    const char* picture;
    int skinIndex, titlePicture, sheet;
  } cases[] = {
      {"2", "3", 2, 3, 1},          // 1-based skin number; 3 hides the counter title panel
      {"0", "0", 0, 0, 0},          // 0 stands for the first skin
      {nullptr, nullptr, 0, 0, 0},  // not set
      {"x", "4", 0, 0, 0},          // text and values out of range
      {"99", "-1", 99, 0, 0},       // a skin beyond the store shows the first
  };
  StartupOptions opt;
  opt.singleInstance = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skin ? c.skin : "unset");
    if (c.skin) {
      Pub_DefaultIni->WriteString("Install", "SkinIndex", c.skin);
      Pub_DefaultIni->WriteString("Install", "TitlePicture", c.picture);
    } else {
      Pub_DefaultIni->EraseSection("Install");
    }
    Pub_SkinIndex = Pub_TitlePicture = -7;
    qApp->setStyleSheet(QString());
    PrepareStartup(opt);
    EXPECT_EQ(Pub_SkinIndex, c.skinIndex);
    EXPECT_EQ(Pub_TitlePicture, c.titlePicture);
    EXPECT_EQ(qApp->styleSheet(), SkinStyleSheet(c.sheet));
  }
  qApp->setStyleSheet(QString());
}

}  // namespace
