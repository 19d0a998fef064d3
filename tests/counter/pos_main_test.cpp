// The counter main window's rules on the shipped account set: the rights test of every
// button for admin and for cashiers with their own menu rights, the key map, the start
// information with its birthday notice and log row.
#include "core/app/Login.h"
#include "core/app/SystemSettings.h"
#include "core/db/Database.h"
#include "counter/PosMainRules.h"
#include "tests/core/app/LoginFixture.h"

using namespace jxc;
using namespace jxc::test;

namespace {

// Checks the counter window's rules without building the window: logging in sets the current user
// and rights, the rule functions are called directly, and their return values, captured messages
// and database rows are compared. Rights are changed in the account set's own file, so a change
// has to come before the login that is meant to see it. The key map tests need no login and run
// without the fixture.
class PosMainTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    ASSERT_TRUE(login.Open());
  }
  bool logIn(const QString& name, const QString& password) {
    return login.Login(QStringLiteral("演示账套"), 0, name, password, false) == LoginOutcome::Ok;
  }
  // Uses a connection of its own on the demo file. 001 is the code of zhangsan, and the text is
  // bound as a parameter, so its quotes are stored as they stand.
  void setCashierRights(const QString& qxcd) {
    Database db;
    Open(db, demoFile()).exec("update BM_YG set QX_CD=? where BM='001'", {qxcd});
  }
  // The numbers of the buttons refused, and the names in the refusals in that order.
  QString refused() {
    messages.clear();
    QStringList numbers;
    // CheckFrontRight returns true when the right is missing, so a true result means refused. A
    // button with an empty right, such as 0, is never tested.
    for (const PosButton& b : PosButtons())
      if (!b.right.isEmpty() && CheckFrontRight(b.right, b.rightName))
        numbers << QString::number(b.number);
    QStringList names;
    for (const MessageRecord& m : messages) {
      EXPECT_EQ(m.title, QStringLiteral("提示："));
      EXPECT_EQ(m.icon, MsgIcon::Warning);
      names << m.text;
    }
    // Each refusal must show exactly one message, and a granted button none.
    EXPECT_EQ(names.size(), numbers.size());
    return numbers.join(QLatin1Char(','));
  }
  LoginLogic login;
};

TEST_F(PosMainTest, EveryButtonTestsItsRightExceptForAdminInAnyLetterCase) {
  struct Case {
    const char* login;
    const char* password;
    const char* rights;  // nullptr: as shipped
    const char* refused;
  } cases[] = {
      {"admin", "586", nullptr, ""},
      {"Admin", "586", nullptr, ""},
      {"zhangsan", "123", nullptr, "7"},  // the demo cashier has no 参数配置
      {"zhangsan", "123", "'QT_XS'", "2,3,4,5,6,7"},
      {"zhangsan", "123", "'QT_TH','QT_CSPZ'", "1,3,4,5,6"},
      {"zhangsan", "123", "", "1,2,3,4,5,6,7"},             // an empty text refuses every button
      {"zhangsan", "123", "QT_XS,QT_TH", "1,2,3,4,5,6,7"},  // codes must be quoted
  };
  // Rights written for one row stay in the database for the next, so the rows with shipped rights
  // must come first. 'QT_TH','QT_CSPZ' grants buttons 2 and 7, which leaves 1,3,4,5,6 refused.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.login) + " " + (c.rights ? c.rights : "shipped"));
    // Tests the pointer, not the text: "" is written as empty rights, while nullptr leaves the row
    // alone.
    if (c.rights) setCashierRights(QString::fromUtf8(c.rights));
    ASSERT_TRUE(logIn(QString::fromUtf8(c.login), QString::fromUtf8(c.password)));
    EXPECT_EQ(refused(), QString::fromUtf8(c.refused));
  }
  // The login name as typed decides, in any letter case.
  Pub_DLMC = QStringLiteral("ADMIN");
  // The last login was the cashier's; with the rights emptied as well, nothing but the name can
  // let the buttons through.
  Pub_QX_CD.clear();
  EXPECT_EQ(refused(), QString());
}

TEST_F(PosMainTest, RefusalNamesTheButtonAndWhereTheRightIsGranted) {
  setCashierRights("'QT_XS'");
  ASSERT_TRUE(logIn("zhangsan", "123"));
  messages.clear();
  // False means granted: QT_XS is held and stays silent, so the single message below belongs to
  // QT_TH.
  EXPECT_FALSE(CheckFrontRight("QT_XS", "前台销售"));
  EXPECT_TRUE(CheckFrontRight("QT_TH", "前台退货"));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0].text, QStringLiteral("对不起，您没有[前台退货]权！\n\n"
                                             "请在[系统维护->权限设置->菜单->前台]中设置！"));
}

TEST(PosKeys, DigitsOnBothRowsActAsButtonsEscClosesCtrlAltLLocks) {
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    PosKeyAction action;
    int button;
  } cases[] = {
      {Qt::Key_1, Qt::NoModifier, PosKeyAction::Button, 1},
      {Qt::Key_4, Qt::KeypadModifier, PosKeyAction::Button, 4},
      {Qt::Key_0, Qt::KeypadModifier, PosKeyAction::Button, 0},
      {Qt::Key_7, Qt::ShiftModifier, PosKeyAction::Button, 7},
      {Qt::Key_8, Qt::NoModifier, PosKeyAction::None, -1},
      {Qt::Key_9, Qt::KeypadModifier, PosKeyAction::None, -1},
      {Qt::Key_3, Qt::ControlModifier, PosKeyAction::None, -1},
      {Qt::Key_Escape, Qt::NoModifier, PosKeyAction::Close, -1},
      {Qt::Key_L, Qt::ControlModifier | Qt::AltModifier, PosKeyAction::Lock, -1},
      {Qt::Key_L, Qt::ControlModifier, PosKeyAction::None, -1},
  };
  // Keypad and Shift leave a digit working, while Ctrl turns it off. 8 and 9 have no button, and
  // any action other than Button carries -1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const PosKey k = PosKeyFor(c.key, c.mods);
    EXPECT_EQ(k.action, c.action);
    EXPECT_EQ(k.button, c.button);
  }
  // Every number 0..7 has its button; the buttons come 1..7 then 0.
  QStringList captions;
  for (const PosButton& b : PosButtons()) captions << b.caption;
  EXPECT_EQ(captions.first(), QStringLiteral("1.前台销售"));
  EXPECT_EQ(captions.last(), QStringLiteral("0.退出系统"));
  for (int n = 0; n <= 7; ++n) EXPECT_NE(FindPosButton(n), nullptr) << n;
  EXPECT_EQ(FindPosButton(8), nullptr);
}

TEST_F(PosMainTest, StartInfoShowsBareValuesTodaysBirthdaysWithBadDaysAndWritesTheLogRow) {
  ASSERT_TRUE(logIn("zhangsan", "123"));
  Database& db = DM().MainConnection;
  // Clears the shipped rows of this kind, so the counts below come from the two inserted here.
  db.exec("delete from BM_WLDW where DWLX=2");
  const QString today = Pub_Today.toString(QStringLiteral("yyyy-MM-dd"));
  const QString tomorrow = Pub_Today.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
  // mid(4) drops the year and keeps "-MM-dd", so the birthday falls on today's month and day in
  // another year.
  db.exec("insert into BM_WLDW(BM,MC,DWLX,SR) values('2901','会员甲',2,?)",
          {QStringLiteral("1990") + today.mid(4)});
  db.exec("insert into BM_WLDW(BM,MC,DWLX,SR) values('2902','会员乙',2,?)",
          {QStringLiteral("1991") + tomorrow.mid(4)});
  Pub_HostName = QStringLiteral("POS-1");
  // Not a number, so the notice falls back to counting today's birthdays, which finds 2901 alone.
  Pub_DefaultIni->WriteString("Public", "Birthdy_Alert_Days", "两天");
  const PosStatusPanels p = ShowStartInfo(db);
  EXPECT_EQ(p.accountSet, QStringLiteral("演示账套"));
  EXPECT_EQ(p.operatorName, QStringLiteral("张三"));
  EXPECT_EQ(p.hostName, QStringLiteral("POS-1"));
  EXPECT_EQ(p.birthday, QStringLiteral("今天共有[1]位过生日的会员"));
  Pub_DefaultIni->WriteString("Public", "Birthdy_Alert_Days", "1");
  // The first number is the days ahead and the second the members found: one day on, 2902 alone
  // matches.
  EXPECT_EQ(PosBirthdayNotice(db), QStringLiteral("[1]天后将有[1]位会员过生日"));
  const QueryResult log = db.query(
      "select BM,CONTENT,COMPUTER_NAME from GG_LOG where CONTENT like '%系统(前台)' order by ID");
  // The pattern would match a leaving row too; a single row shows that the start was logged once
  // and that asking for the notice again logged nothing.
  ASSERT_EQ(log.rows.size(), 1);
  EXPECT_EQ(log.rows[0][0].toString(), QStringLiteral("001"));
  EXPECT_EQ(log.rows[0][1].toString(), QStringLiteral("进入系统(前台)"));
  EXPECT_EQ(log.rows[0][2].toString(), QStringLiteral("POS-1"));
  EXPECT_EQ(HandoverPanelText(), QStringLiteral("收银员：001"));
}

TEST_F(PosMainTest, AFailedBirthdayCountIsShownAndTheWindowStillStarts) {
  ASSERT_TRUE(logIn("admin", "586"));
  // Takes away the table the birthday count reads, so the query fails while the log table stays
  // usable.
  DM().MainConnection.exec("drop table BM_WLDW");
  messages.clear();
  const PosStatusPanels p = ShowStartInfo(DM().MainConnection);
  EXPECT_TRUE(p.birthday.isEmpty());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("操作失败！原因：")))
      << messages[0].text.toStdString();
  // The log row is written in spite of the failed count.
  EXPECT_EQ(DM().MainConnection.scalar("select count(*) from GG_LOG where CONTENT='进入系统(前台)'")
                .toInt(),
            1);
}

}  // namespace
