// Members, member cards and the card entry on the demonstration account set.
#include <dlfcn.h>

#include "core/app/PasswordForms.h"
#include "core/settings/IniFile.h"
#include "sales/CardHelper.h"
#include "sales/CardReaders.h"
#include "sales/MemberCardEntry.h"
#include "sales/MemberCards.h"
#include "sales/MemberList.h"
#include "tests/sales/SalesFixture.h"

namespace jxc::test {
namespace {

// Works the member, card issue, card list and card entry objects the way their windows would, and
// compares the messages shown, the field values and the rows left in the database. A test adds its
// rows through member and card, opens or queries the object, changes it, and reads the tables back
// with db().scalar. The account set already holds member 20001, 李明, with card 88000001, which is
// why new codes start at 20002. Messages pile up through a test, so one that compares the whole
// list must clear it first or count every message so far.
class MembersTest : public SalesTest {
 protected:
  // The empty reader type means no card reader is configured until a test names one.
  void SetUp() override {
    SalesTest::SetUp();
    Pub_DefaultIni = new IniFile(path("Default.ini"));
    Pub_CardType.clear();
    Pub_CardPort.clear();
    Pub_DLMC = QStringLiteral("admin");  // every right
  }
  // The pointer is set to null after the delete, so nothing that runs later finds the freed
  // settings object.
  void TearDown() override {
    delete Pub_DefaultIni;
    Pub_DefaultIni = nullptr;
    SalesTest::TearDown();
  }
  // Adds a member of type 2, the type the members window counts as its own, with level 1 and a
  // discount of 100. Flag 'F' keeps the row out of the member list.
  void member(const QString& code, const QString& name, const QString& sr = QString(),
              const QString& flag = QStringLiteral("T")) {
    db().exec(
        "insert into BM_WLDW (BM,MC,DWLX,SR,QY_FLAG,HYJB,SYJG,SYZK) values "
        "(?,?,2,?,?,'1','会员价',100)",
        {code, name, sr, flag});
  }
  // Adds a card directly to the table, past all checks, so a test can also create an expired card
  // or one whose member does not exist.
  void card(const QString& no, const QString& code, const QString& until,
            const QString& state = QStringLiteral("在用"), const QString& mm = QString()) {
    db().exec("insert into HY_CARD (CARD,KHBM,KHMC,FKRQ,YXQZ,STATE,MM) values (?,?,'',?,?,?,?)",
              {no, code, "2024-01-01 00:00:00", until, state, mm});
  }
  // Reads the rows by index in the order of the query, so comparing the result checks the sorting
  // as well as the selection.
  QStringList codes(const DataSet& ds) {
    QStringList out;
    for (int r = 0; r < ds.recordCount(); ++r) out << ds.valueAt(r, ds.fieldIndex("BM")).toString();
    return out;
  }
};

// ---- Card entry ----

TEST_F(MembersTest, CardEntryChecks) {
  // Today is 2024-03-06 here, so this card and the next sit on either side of the limit: the last
  // valid day is still accepted, the day before is expired.
  card("C-TODAY", "20001", "2024-03-06 00:00:00");
  card("C-OLD", "20001", "2024-03-05 00:00:00");
  card("C-STOP", "20001", "2030-01-01 00:00:00", "停用");
  card("C-ORPHAN", "29999", "2030-01-01 00:00:00");
  card(";X", "20001", "2030-01-01 00:00:00");
  struct Case {
    const char* typed;
    const char* member;  // expected member code, "" none
    const char* message;
  };
  // A typed text leads either to a member and no message, or to no member and exactly one message.
  const Case cases[] = {
      {"88000001", "20001", ""},
      {";88000001?", "20001", ""},  // track-2 data of a keyboard reader
      {";X", "20001", ""},          // begins with ";" but no "?": looked up as typed
      {"C-TODAY", "20001", ""},     // valid until today passes
      {"C-OLD", "", "该会员卡号已过期！\n\n有效期至：2024-03-05"},
      {"C-STOP", "", "该会员卡号已停用！"},
      {"NOSUCH", "", "该会员卡号不存在！"},
      {"C-ORPHAN", "", "该会员卡号对应的会员不存在！"},
  };
  for (const Case& c : cases) {
    messages.clear();
    // A new entry for each case, so a member found by the case before cannot pass for a result.
    MemberCardEntry e;
    e.cardTextChanged(c.typed);
    e.leaveCardBox();
    EXPECT_EQ(e.resultMemberCode, c.member) << c.typed;
    EXPECT_EQ(texts(), *c.message ? QStringList{c.message} : QStringList{}) << c.typed;
    if (*c.member) {
      EXPECT_EQ(e.memberName, "李明");
      // The result is the bare number: ";88000001?" must give "88000001", while ";X" stays as it
      // is.
      EXPECT_EQ(e.resultCardNo, StripTrackMarks(c.typed));
    }
  }
}

TEST_F(MembersTest, CardEntryChangeClearsTheMemberAndNoReaderIsSilent) {
  MemberCardEntry e;
  EXPECT_EQ(e.readCard(), MemberCardEntry::Focus::CardBox);  // no reader configured
  EXPECT_TRUE(messages.isEmpty());
  e.cardTextChanged("88000001");
  e.leaveCardBox();
  ASSERT_EQ(e.resultMemberCode, "20001");
  // One character less is enough, and the box need not be left: the member found earlier must go
  // at once, or it could be taken for the new text.
  e.cardTextChanged("8800000");
  EXPECT_EQ(e.resultMemberCode, "");
  EXPECT_EQ(e.memberName, "");
}

TEST_F(MembersTest, PasswordChangedTwiceAndCleared) {
  MemberCardEntry e;
  e.cardTextChanged("88000001");
  e.leaveCardBox();
  MemberCardEntry::Focus f;
  // The card starts without a password, so an empty old password is the right one.
  EXPECT_TRUE(e.changePassword("", "111", "111", &f));
  const QString stored = db().scalar("select MM from HY_CARD where CARD='88000001'").toString();
  EXPECT_TRUE(IsHashedPassword(stored));
  EXPECT_FALSE(stored.contains("111"));
  // The second change needs the password set by the first.
  EXPECT_FALSE(e.changePassword("", "222", "222", &f));
  EXPECT_EQ(f, MemberCardEntry::Focus::OldPassword);
  // The old password is right this time, so the refusal comes from 222 and 223 differing. That 111
  // still works in the next change shows that nothing was written.
  EXPECT_FALSE(e.changePassword("111", "222", "223", &f));
  EXPECT_EQ(f, MemberCardEntry::Focus::NewPassword);
  EXPECT_TRUE(e.changePassword("111", "222", "222", &f));
  EXPECT_TRUE(CheckCardPassword("88000001", "222"));
  EXPECT_FALSE(CheckCardPassword("88000001", "111"));
  EXPECT_EQ(texts(), (QStringList{"修改密码成功！", "[原密码]错，请重新填写！",
                                  "[新密码]与[验证密码]不一致！，请重新填写！", "修改密码成功！"}));
  // Changed meanwhile at another station: the guarded update refuses.
  db().exec("update HY_CARD set MM='x' where CARD='88000001'");
  // The entry looked the card up before the password was overwritten in the table. The change has
  // to compare with what the entry knows and must not overwrite the other station's password.
  EXPECT_FALSE(e.changePassword("222", "333", "333", &f));
  // Clearing asks for no old password and works although the stored one was changed behind the
  // entry's back.
  EXPECT_TRUE(e.clearPassword());
  EXPECT_EQ(db().scalar("select MM from HY_CARD where CARD='88000001'").toString(), "");
  MemberCardEntry empty;
  EXPECT_FALSE(empty.clearPassword());
  EXPECT_EQ(texts().last(), "[会员卡号]还没有填写！");
}

TEST_F(MembersTest, PlainTextCardPasswordMatchesOnceThenIsStoredHashed) {
  card("C-PLAIN", "20001", "2030-01-01 00:00:00", "在用", "654321");
  EXPECT_FALSE(CheckCardPassword("C-PLAIN", "000000"));
  // A wrong password must leave the stored text alone; the rewriting into a hash comes with the
  // first match.
  EXPECT_EQ(db().scalar("select MM from HY_CARD where CARD='C-PLAIN'").toString(), "654321");
  EXPECT_TRUE(CheckCardPassword("C-PLAIN", "654321"));
  const QString stored = db().scalar("select MM from HY_CARD where CARD='C-PLAIN'").toString();
  EXPECT_TRUE(IsHashedPassword(stored));
  // The same password again, this time compared with the hash that the first match stored.
  EXPECT_TRUE(CheckCardPassword("C-PLAIN", "654321"));
  // A quote in a card number is only data.
  EXPECT_FALSE(CheckCardPassword("x' or '1'='1", "654321"));
}

// The card readers' fake libraries (the card tests drive them in detail).
struct FakeLib {
  // dlopen gives the same loaded copy for the same file, so what is set here is what the reader
  // code meets when it opens the library. Each fake exports the same fake_ names, hence the lookup
  // through its own handle. The constructor also resets the fake and so must come before the card
  // is filled.
  explicit FakeLib(const char* file) : handle(dlopen(file, RTLD_NOW | RTLD_LOCAL)) {
    reinterpret_cast<void (*)()>(dlsym(handle, "fake_reset"))();
  }
  void text(const char* key, const char* value) {
    reinterpret_cast<void (*)(const char*, const char*)>(dlsym(handle, "fake_text"))(key, value);
  }
  void* handle;
};

TEST_F(MembersTest, CardReadThroughTheReader) {
  // The section maps a reader type to its library file, and Pub_CardType later picks one of the
  // types. The readers are forgotten after the entries are written and again at the end, so that
  // none set up earlier is used.
  Pub_DefaultIni->WriteString("CardReader", "URF-R330", FAKE_CARD_MWRF32);
  Pub_DefaultIni->WriteString("CardReader", "JBC2900", FAKE_CARD_JBC2900);
  ForgetCardReaders();
  FakeLib rf(FAKE_CARD_MWRF32);
  Pub_CardType = "URF-R330";
  Pub_CardPort = "COM1";
  // Puts the number on the fake's card, from which readCard gets it back. It also shows the one
  // message the test expects at its end.
  WriteCardNo("88000001", "20001");
  MemberCardEntry e;
  EXPECT_EQ(e.readCard(), MemberCardEntry::Focus::Ok);
  EXPECT_EQ(e.resultMemberCode, "20001");
  EXPECT_EQ(e.cardText, "88000001");

  // The card clock gives the member code; the box shows the member's first card in use.
  card("87000000", "20001", "2030-01-01 00:00:00", "停用");
  FakeLib clock(FAKE_CARD_JBC2900);
  // The member code follows 19 other characters in the clock's record; the literal is split at
  // that place.
  clock.text("card",
             "0123456789012345678"
             "20001");
  Pub_CardType = "JBC2900";
  MemberCardEntry c;
  EXPECT_EQ(c.readCard(), MemberCardEntry::Focus::Ok);
  EXPECT_EQ(c.memberCode, "20001");
  // Card 87000000 comes first by number but is stopped, so taking the first card without looking
  // at its state would show the wrong one.
  EXPECT_EQ(c.cardText, "88000001");
  EXPECT_EQ(c.resultCardNo, "88000001");
  EXPECT_FALSE(c.changed());
  EXPECT_EQ(texts(), QStringList{"写卡成功！"});
  ForgetCardReaders();
}

// ---- Members window ----

TEST_F(MembersTest, BirthdayFilterOnOneTargetDay) {
  Pub_Today = QDate(2024, 3, 10);  // lunar 2024-02-01
  // Birthdays come in two notations: with dashes a solar date, eight digits without dashes a lunar
  // one. Only month and day count, so 1990-03-10 matches 2024-03-10 and 19800201 matches the lunar
  // 02-01 of the same day.
  member("21001", "公历当天", "1990-03-10");
  member("21002", "农历当天", "19800201");
  member("21003", "公历次日", "1991-03-11");
  member("21004", "农历次日", "19810202");
  member("21005", "停用会员", "1990-03-10", "F");
  MemberList l;
  l.open();
  l.birthdayFilter = true;
  l.birthdayDays = "0";
  l.runQuery();
  EXPECT_EQ(codes(l.query), (QStringList{"21001", "21002"}));
  l.birthdayDays = "1";
  l.runQuery();
  // One day ahead means that day alone: the birthdays of today drop out of the list.
  EXPECT_EQ(codes(l.query), (QStringList{"21003", "21004"}));
  l.birthdayDays = "x";  // no integer counts as 0
  l.runQuery();
  EXPECT_EQ(codes(l.query), (QStringList{"21001", "21002"}));
  l.birthdayFilter = false;
  l.runQuery();
  // With the birthday filter off, the flag is all that can keep this member out.
  EXPECT_FALSE(codes(l.query).contains("21005"));  // QY_FLAG 'F' never listed
}

TEST_F(MembersTest, FilterWithPagingAndCondition) {
  for (int i = 1; i <= 5; ++i) member(QString("2100%1").arg(i), QString("王%1").arg(i));
  MemberList l;
  l.open();
  l.page.pageSize = 2;
  l.filterItem = "名称";
  l.filterText = "王";
  l.page.page = 2;
  l.runQuery();
  // Five names match and a page holds two, so page two has the third and fourth and there are
  // three pages.
  EXPECT_EQ(codes(l.query), (QStringList{"21003", "21004"}));
  EXPECT_EQ(l.page.recordCount, 5);
  EXPECT_EQ(l.page.pageCount, 3);
  l.condition = "BM<>'21004'";
  l.runQuery();
  // The extra condition is added to the name filter, not put in its place: five matches less 21004
  // leave four.
  EXPECT_EQ(l.page.recordCount, 4);
}

TEST_F(MembersTest, InsertDefaultsFromTheLastRow) {
  // The values are set apart from the usual ones, so that finding them in the new row proves they
  // were copied.
  db().exec("update BM_WLDW set HYJB='2',SYJG='会员价',SYZK=95,XB='女' where BM='20001'");
  MemberList l;
  l.open();
  l.runQuery();
  l.query.first();
  l.query.append();
  EXPECT_EQ(l.query.asString("BM"), "20002");
  EXPECT_EQ(l.query.asString("HYJB"), "2");
  EXPECT_EQ(l.query.asString("SYJG"), "会员价");
  EXPECT_EQ(l.query.asDouble("SYZK"), 95);
  EXPECT_EQ(l.query.asString("XB"), "女");
  EXPECT_EQ(l.query.asDateTime("DJRQ").date(), Pub_Today);
  EXPECT_EQ(l.query.asString("QY_FLAG"), "T");
  EXPECT_EQ(l.query.asInteger("DWLX"), 2);
  // Level change brings its price and discount; the points follow.
  l.query.setValue("HYJB", "3");
  // The discount of level 3 replaces the 95 copied from the row before.
  EXPECT_EQ(l.query.asDouble("SYZK"), 90);
  l.query.setValue("MC", "张三丰");
  EXPECT_EQ(l.query.asString("JP"), "ZSF");
  l.query.setValue("LJJF", 30);
  l.query.setValue("DXJF", 12);
  // The remaining points are recalculated as 30 less 12 without the test setting them.
  EXPECT_EQ(l.query.asDouble("SYJF"), 18);
  // A code in use is refused and the old one kept.
  EXPECT_FALSE(l.query.setText("BM", "20001"));
  EXPECT_EQ(l.query.asString("BM"), "20002");
  EXPECT_TRUE(l.save(true));
  EXPECT_EQ(db().scalar("select MC from BM_WLDW where BM='20002'").toString(), "张三丰");
}

TEST_F(MembersTest, SaveStoppedOnAnEmptyCodeWritesNothing) {
  MemberList l;
  l.open();
  l.runQuery();
  l.query.append();
  l.query.setValue("MC", "甲");
  l.query.post();
  l.query.append();
  // Appending proposes a code, so it has to be emptied again to get a row without one.
  l.query.setValue("BM", QVariant());
  l.query.post();
  EXPECT_FALSE(l.save());
  EXPECT_EQ(texts(), QStringList{"当前行的[编码]还没有填呢！"});
  // The first new row was complete, yet the count stays at the one member the account set began
  // with: a refused save writes none of the rows.
  EXPECT_EQ(db().scalar("select count(*) from BM_WLDW where DWLX=2").toInt(), 1);
  EXPECT_TRUE(l.query.asString("BM").isEmpty());  // the cursor on the row
}

// Three members that must not be deleted: one with a negative balance, one with an amount beside
// an empty balance, one used in a sale. In SQL a sum with NULL is NULL, so empty balances have to
// count as zero for the 15 of the second to be noticed.
TEST_F(MembersTest, DeleteGuard) {
  member("21001", "欠款", "");
  member("21002", "空余额", "");
  member("21003", "用过", "");
  db().exec("update BM_WLDW set YUSYE=-20 where BM='21001'");
  // One balance empty must not hide the others.
  db().exec("update BM_WLDW set YUSYE=null,YINSYE=15 where BM='21002'");
  db().exec("insert into XSD_ZB (ID,DWBM,RQ) values ('XSD-T1','21003','2024-03-06')");
  MemberList l;
  l.open();
  // The query comes after the updates because the rows it loads must carry the changed balances.
  l.runQuery();
  const QString balance = "当前行VIP会员往来金额不为零，不能删除！";
  for (const char* code : {"21001", "21002", "21003"}) {
    messages.clear();
    ASSERT_TRUE(l.query.locate("BM", code));
    l.query.deleteRecord();
    // Finding the row again shows that the refused delete left it in the list.
    EXPECT_TRUE(l.query.locate("BM", code)) << code;
    ASSERT_EQ(messages.size(), 1) << code;
    // The first two get the balance message; the third has no open amount and must be refused with
    // another text.
    EXPECT_EQ(messages[0].text == balance, QString(code) != "21003")
        << messages[0].text.toStdString();
  }
  EXPECT_TRUE(MemberBalancesClear(QVariant(), QVariant(), 0.0, QVariant()));
  EXPECT_FALSE(MemberBalancesClear(QVariant(), -20.0, QVariant(), QVariant()));
  // The balances are added up before the comparison with zero, so 20 and -20 cancel out and the
  // member may be deleted.
  EXPECT_TRUE(MemberBalancesClear(20.0, -20.0, QVariant(), QVariant()));
}

TEST_F(MembersTest, AdministratorInAnyCaseEditsTheStatistics) {
  for (const char* login : {"Admin", "ADMIN", "zhangsan"}) {
    Pub_DLMC = login;
    // A new list for each login, since the rights are to be those of the user it is opened under.
    MemberList l;
    l.open();
    l.runQuery();
    const bool admin = QString(login).toLower() == "admin";
    EXPECT_EQ(!l.query.field("LJJF").readOnly, admin) << login;
    // This balance stays locked even for the administrator.
    EXPECT_TRUE(l.query.field("YINSYE").readOnly);
  }
}

// ---- Member cards ----

TEST_F(MembersTest, CardIssueProposesTheMemberCode) {
  member("21001", "新会员", "");
  MemberCardIssue issue;
  issue.open("21001");
  // A member without a card gets one proposed row, numbered with the member code and valid for 365
  // days.
  ASSERT_EQ(issue.cards.recordCount(), 1);
  EXPECT_EQ(issue.cards.asString("CARD"), "21001");
  EXPECT_EQ(issue.cards.asDateTime("FKRQ").date(), Pub_Today);
  EXPECT_EQ(issue.cards.asDateTime("YXQZ").date(), Pub_Today.addDays(365));
  EXPECT_EQ(issue.cards.asString("STATE"), "在用");
  // The last validity set becomes the default.
  issue.cards.setValue("YXQZ", QDateTime(Pub_Today.addDays(30), QTime()));
  // The number of days is worked out from the date entered: 30 days after today gives 30.
  EXPECT_EQ(issue.validityDays, 30);
  EXPECT_TRUE(issue.save(true));
  EXPECT_EQ(db().scalar("select KHMC from HY_CARD where CARD='21001'").toString(), "新会员");
  issue.storeSettings();
  // The default of 0 in the read means that 30 can only come from the stored setting.
  EXPECT_EQ(Pub_DefaultIni->ReadInteger("HY", "YXQX", 0), 30);
}

TEST_F(MembersTest, TypedCardNumbersAndEmptyRows) {
  member("21001", "新会员", "");
  card("C-ORPHAN", "29999", "2030-01-01 00:00:00");
  MemberCardIssue issue;
  issue.open("21001");
  // The number belongs to an existing member, so it is refused with the owner's name and the field
  // keeps its value.
  EXPECT_FALSE(issue.cards.setText("CARD", "88000001"));
  EXPECT_EQ(texts(), QStringList{"该卡号已被[20001-李明]使用!"});
  EXPECT_EQ(issue.cards.asString("CARD"), "21001");
  // The owner 29999 does not exist, so the number is free. The old row leaves the table as soon as
  // the number is accepted, before the save.
  EXPECT_TRUE(issue.cards.setText("CARD", "C-ORPHAN"));
  EXPECT_EQ(db().scalar("select count(*) from HY_CARD where CARD='C-ORPHAN'").toInt(), 0);
  issue.cards.append();  // an empty card row is dropped by the save
  issue.cards.post();
  EXPECT_TRUE(issue.save(true));
  EXPECT_EQ(db().scalar("select count(*) from HY_CARD where KHBM='21001'").toInt(), 1);
  EXPECT_EQ(db().scalar("select KHBM from HY_CARD where CARD='C-ORPHAN'").toString(), "21001");
}

TEST_F(MembersTest, CardIssueForANewMember) {
  MemberCardIssue issue;
  // Without a member code the window starts a new member under the next free code.
  issue.open(QString());
  EXPECT_EQ(issue.member.asString("BM"), "20002");
  EXPECT_FALSE(issue.save(true));
  EXPECT_EQ(texts(), QStringList{"当前行的[会员名称]还没有填写呢！"});
  issue.member.setValue("MC", "新人");
  // The name is posted first so that the save finds it in the row and not in an edit still open.
  issue.member.post();
  EXPECT_TRUE(issue.save(true));
  EXPECT_EQ(db().scalar("select DWLX from BM_WLDW where BM='20002'").toInt(), 2);
  EXPECT_EQ(db().scalar("select CARD from HY_CARD where KHBM='20002'").toString(), "20002");
  // The new card holds no password (NULL), and one can be set on it: NULL and an empty
  // text are one value in the guarded update.
  EXPECT_TRUE(db().scalar("select MM from HY_CARD where CARD='20002'").isNull());
  MemberCardEntry e;
  e.cardTextChanged("20002");
  e.leaveCardBox();
  EXPECT_TRUE(e.changePassword("", "123", "123"));
  EXPECT_EQ(texts().last(), "修改密码成功！");
  EXPECT_TRUE(CheckCardPassword("20002", "123"));
}

TEST_F(MembersTest, CardListFilteredByCardOnPageTwo) {
  for (int i = 1; i <= 5; ++i) card(QString("K%1").arg(i), "20001", "2030-01-01 00:00:00");
  card("Z1", "20001", "2030-01-01 00:00:00");
  MemberCardList l;
  // Written before open, which takes the page size from this setting.
  Pub_DefaultIni->WriteInteger("FormHY_Card_List", "PageSize", 2);
  l.open(QString());
  l.filterItem = "卡号";
  l.filterText = "K";
  l.page.page = 2;
  l.showCardInfo();
  QStringList cards;
  for (int r = 0; r < l.list.recordCount(); ++r) cards << l.list.valueAt(r, 0).toString();
  EXPECT_EQ(cards, (QStringList{"K3", "K4"}));
  // Five of the cards contain K; Z1 and the card of the account set are not counted.
  EXPECT_EQ(l.page.recordCount, 5);
  EXPECT_EQ(l.page.pageCount, 3);
  // A deleted card is written by the save.
  l.list.deleteRecord();
  // The cursor stood on the first row of the page, so it is K3 that the save removes from the
  // table.
  EXPECT_TRUE(l.save());
  EXPECT_EQ(db().scalar("select count(*) from HY_CARD where CARD='K3'").toInt(), 0);
}

}  // namespace
}  // namespace jxc::test
