// The main window's tables without widgets: menu items and navigator codes, the link
// code rule, the document-kind table, and the birthday count on a real account set.
#include <QSet>

#include "core/app/CalendarExchange.h"
#include "core/app/DocKinds.h"
#include "core/app/Login.h"
#include "core/app/MainMenuModel.h"
#include "tests/core/app/LoginFixture.h"

using namespace jxc;
using namespace jxc::test;

// Checks the menu, navigator and document-kind tables against each other by name and code, then
// counts birthdays in an opened account set. The table tests go through the same lookups the
// program uses, FindMenuItem, NavigatorMenuItem and FindDocKind, and compare the answers with
// fixed names and sizes, so a change to a table has to be matched here. The BirthdayTest case
// needs more: it logs in first, then replaces the member rows on the main connection and counts
// them for a day derived from the ini setting.
TEST(MainMenuModel, NamesUniqueAndEveryReferenceResolves) {
  QSet<QString> names;
  for (const MenuItemDef& d : MainMenuItems()) {
    EXPECT_FALSE(names.contains(d.name)) << d.name.toStdString();
    names.insert(d.name);
    bool menuKnown = false;
    // The comparison binds tighter than |=, so the flag stays true once one menu has matched.
    for (const MenuDef& m : MainMenus()) menuKnown |= m.name == d.menu;
    EXPECT_TRUE(menuKnown) << d.name.toStdString();
  }
  // A set drops duplicates, so this equals the number of items only while the names are unique;
  // adding or removing an item changes it.
  EXPECT_EQ(names.size(), 76);
  for (int code : NavigatorCodes())
    EXPECT_NE(FindMenuItem(NavigatorMenuItem(code)), nullptr) << code;
  EXPECT_EQ(NavigatorCodes().size(), 50);
  for (const ToolButtonDef& b : MainToolButtons())
    EXPECT_TRUE(b.item == QLatin1String("Exit") || FindMenuItem(b.item)) << b.item.toStdString();
  // A modal kind may go without a menu item; the others must name one that exists.
  for (const DocKindEntry& k : DocKinds())
    EXPECT_TRUE(k.modal() || FindMenuItem(k.menuItem)) << k.entry.toStdString();
  // The items whose handlers skip the own-item test.
  QStringList free;
  for (const MenuItemDef& d : MainMenuItems())
    if (!d.ownTest) free << d.name;
  // List equality depends on order, so these names stand in the order of the item table.
  EXPECT_EQ(free, (QStringList{"XT_PrinterSetup", "XT_Protect", "FZ_DZC", "FZ_SystemLog", "FZ_JSQ",
                               "Help_Help", "Help_Rjyl", "Help_About"}));
  EXPECT_EQ(FindMenuItem("XT_LockScreen")->shortcut, QStringLiteral("Ctrl+Alt+L"));
  EXPECT_EQ(FindMenuItem("CG_RKD")->caption, QStringLiteral("采购入库单(&R)"));
}

// Three outcomes are told apart: the number after ShowForm, 0 when what follows is not digits
// alone (12ab, +123), and -1 when ShowForm is absent. 7777 shows that a well-formed code is
// returned even if no item belongs to it.
TEST(MainMenuModel, LinkCodes) {
  struct Case {
    const char* address;
    int code;
    const char* item;
  } cases[] = {
      {"ShowForm2101", 2101, "XS_XSD"},
      {"file:///opt/jxc/Navigator/ShowForm9999", 9999, "FZ_SendSMS"},
      {"javascript:ShowForm1101", 1101, "CG_RKD"},
      {"ShowForm12ab", 0, ""},
      {"ShowForm+123", 0, ""},
      {"ShowForm7777", 7777, ""},
      {"index2.htm", -1, ""},
  };
  for (const Case& c : cases) {
    const int code = NavigatorLinkCode(QString::fromUtf8(c.address));
    EXPECT_EQ(code, c.code) << c.address;
    EXPECT_EQ(NavigatorMenuItem(code), QString::fromUtf8(c.item)) << c.address;
  }
}

TEST(DocKinds, FirstEntryContainingTheKindWins) {
  const QList<DocKindEntry>& k = DocKinds();
  ASSERT_EQ(k.size(), 14);
  for (int i = 0; i < k.size(); ++i) {
    // Everything after the first comma of the entry is its name. Both the prefix with _ZB and this
    // name must lead back to the same row, which fails if an earlier entry contains the text.
    const QString name = k[i].entry.section(QLatin1Char(','), 1);
    EXPECT_EQ(FindDocKind(k[i].prefix + QStringLiteral("_ZB")), i) << k[i].entry.toStdString();
    EXPECT_EQ(FindDocKind(name), i) << k[i].entry.toStdString();
  }
  // Plain prefixes are substrings too: THD never reaches the sales return (XTD_ZB) and
  // XSD picks the sales-out entry.
  EXPECT_EQ(k[FindDocKind("THD")].menuItem, QStringLiteral("CG_THD"));
  EXPECT_EQ(k[FindDocKind("XTD")].menuItem, QStringLiteral("XS_THD"));
  EXPECT_EQ(k[FindDocKind("XSD")].menuItem, QStringLiteral("XS_XSD"));
  EXPECT_EQ(FindDocKind(QStringLiteral("单")), 0);
  // Every string contains the empty one, so a bare substring search would answer 0 here; the
  // expected result is no match.
  EXPECT_EQ(FindDocKind(QString()), -1);
  EXPECT_EQ(FindDocKind(QStringLiteral("DBD_ZB")), -1);
  EXPECT_FALSE(k[FindDocKind("ASS")].processEvents);
  EXPECT_TRUE(k[FindDocKind("JBD")].modal());
}

TEST(MainMenuModel, BirthdayTexts) {
  EXPECT_EQ(BirthdayNoticeText(0, 2), QStringLiteral("今天共有[2]位过生日的会员"));
  EXPECT_EQ(BirthdayNoticeText(3, 0), QStringLiteral("[3]天后将有[0]位会员过生日"));
  // Outside the lunar table only the solar condition remains.
  EXPECT_FALSE(BirthdayCountSql(QDate(2100, 5, 1)).contains(QStringLiteral(" or ")));
}

class BirthdayTest : public ProgramFolderTest {};

TEST_F(BirthdayTest, AlertDaysOnTheLastDayOfFebruaryCountsSolarAndLunarMatches) {
  LoginLogic l;
  ASSERT_TRUE(l.Open());
  // Login has to succeed before the statements below use the main connection.
  ASSERT_EQ(l.Login(QStringLiteral("演示账套"), 0, "admin", "586", false), LoginOutcome::Ok);
  Database& db = DM().MainConnection;
  // Clears members already in the account set, so the counts come from the rows below alone.
  db.exec("delete from BM_WLDW where DWLX=2");
  const QDate day(2023, 3, 3);  // 2023-02-28 + 3
  const QString lunar = GetLunarDate(day);
  // The lunar row takes the last four characters as month and day: 2023-03-03 is 20230212, which
  // gives 19850212. An empty result would leave just the year.
  ASSERT_EQ(lunar.size(), 8);
  struct M {
    const char* bm;
    QString sr;
    int dwlx;
  } rows[] = {
      {"2901", QStringLiteral("1990-03-03"), 2},             // solar match
      {"2902", QStringLiteral("1985") + lunar.right(4), 2},  // lunar match
      {"2903", QStringLiteral("1990-03-04"), 2},
      {"2904", QStringLiteral("1990-02-28"), 2},  // today, not in 3 days
      {"2905", QStringLiteral("1990-03-03"), 1},  // a customer, not a member
  };
  for (const M& m : rows)
    db.exec("insert into BM_WLDW(BM,MC,DWLX,SR) values(?,?,?,?)",
            {QString::fromLatin1(m.bm), QStringLiteral("会员") + QString::fromLatin1(m.bm), m.dwlx,
             m.sr});
  Pub_DefaultIni->WriteString("Public", "Birthdy_Alert_Days", "3");
  EXPECT_EQ(BirthdayAlertDays(), 3);
  // Rows 2901 and 2902 make the two; 2905 has the same date but DWLX 1.
  EXPECT_EQ(CountBirthdays(db, QDate(2023, 2, 28).addDays(BirthdayAlertDays())), 2);
  // Text that is not a number reads as 0 days, which means today.
  Pub_DefaultIni->WriteString("Public", "Birthdy_Alert_Days", "abc");
  EXPECT_EQ(BirthdayAlertDays(), 0);
  // Only 2904 matches: the lunar date of 2023-02-28 is 0209, not the 0212 of row 2902.
  EXPECT_EQ(CountBirthdays(db, QDate(2023, 2, 28)), 1);
}
