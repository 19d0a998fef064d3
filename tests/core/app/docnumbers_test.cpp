// Document numbers over GG_LSH and stepping between documents, on a real account set.
#include "core/app/DocNumbers.h"

#include <QVariant>

#include "core/db/DataSet.h"
#include "core/db/Transaction.h"
#include "tests/core/app/RoutinesFixture.h"

using namespace jxc;

namespace {

// Checks how document numbers are proposed, claimed and refused, and how a window steps between
// documents. A number such as 240306001010001 is the day 240306, employee 001, station 01 and the
// serial 0001. NewDocNumber reserves nothing: a save tests the number with CheckDocNumberFree in
// the transaction that writes the document, and SaveDocSerial moves the serial in GG_LSH after the
// commit. The tests steer the number through Pub_Today, Pub_CZYBM and Pub_DocNoSuffix, which the
// fixture sets before each test.
class DocNumbers : public test::AccountSetTest {
 protected:
  // Gives an invalid QVariant when there is no row, so a missing day can be told from a stored
  // serial of 0.
  QVariant serial(const QString& emp, const QString& kind, const QString& day) {
    return db().scalar("select LSH from GG_LSH where YGBM=? and DJLX=? and RQ=?", {emp, kind, day});
  }
  int rows(const QString& emp, const QString& kind) {
    return db().scalar("select count(*) from GG_LSH where YGBM=? and DJLX=?", {emp, kind}).toInt();
  }
  // Writes a header directly and leaves GG_LSH alone. The defaults make it a document of the
  // logged-in employee in warehouse 01.
  void addDoc(const QString& id, const QString& zdr = QStringLiteral("张三"),
              const QString& ck = QStringLiteral("01")) {
    db().exec("insert into XSD_ZB (ID,RQ,CKBM,ZDR,SH) values (?,?,?,?,'F')",
              {id, "2024-03-06 00:00:00", ck, zdr});
  }
  // What a document window does on save of a new document: the check inside the save
  // transaction, then the serial after the commit.
  bool save(const QString& id) {
    {
      Transaction tx(db());
      // Returning here drops the transaction without a commit, and the serial is not touched
      // either.
      if (!CheckDocNumberFree("XSD_ZB", id)) return false;
      addDoc(id);
      tx.commit();
    }
    SaveDocSerial("XSD", id);
    return true;
  }
};

TEST_F(DocNumbers, FirstOfTheDayClearsEarlierDaysOfThatEmployeeAndKindOnly) {
  db().exec("insert into GG_LSH (YGBM,DJLX,RQ,LSH) values ('001','XSD','20240305',7)");
  db().exec("insert into GG_LSH (YGBM,DJLX,RQ,LSH) values ('001','RKD','20240305',3)");
  db().exec("insert into GG_LSH (YGBM,DJLX,RQ,LSH) values ('002','XSD','20240305',5)");

  EXPECT_EQ(NewDocNumber("XSD"), "240306001010001");
  EXPECT_EQ(rows("001", "XSD"), 1);
  // The number given out ends in 0001 but the stored serial is 0: it counts saved documents, not
  // proposals.
  EXPECT_EQ(serial("001", "XSD", "20240306"), QVariant(0));
  EXPECT_EQ(serial("001", "RKD", "20240305"), QVariant(3));
  EXPECT_EQ(serial("002", "XSD", "20240305"), QVariant(5));
}

TEST_F(DocNumbers, TwoWindowsGetTheSameNumberAndTheSecondSaveIsRefused) {
  const QString a = NewDocNumber("XSD");
  const QString b = NewDocNumber("XSD");
  // Nothing is saved between the two calls, so both propose serial 0 + 1.
  EXPECT_EQ(a, b);
  EXPECT_TRUE(save(a));
  EXPECT_FALSE(save(b));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0].text,
            "单据号[240306001010001]已被其他单据使用，不能保存！\r请重新取单号后再保存。");
  EXPECT_EQ(db().scalar("select count(*) from XSD_ZB").toInt(), 1);
  // The refused window takes a new number, which is free.
  const QString c = NewDocNumber("XSD");
  EXPECT_EQ(c, "240306001010002");
  EXPECT_TRUE(save(c));
}

TEST_F(DocNumbers, UnrecordedSerialsAreSkippedSoARefusedWindowGetsAFreeNumber) {
  // Today's documents 0001..0003 were saved, but their serials never reached GG_LSH
  // (a failed SaveDocSerial, cleared serials, another program).
  for (const char* id : {"240306001010001", "240306001010002", "240306001010003"}) addDoc(id);
  addDoc("240306002010009");  // another employee's number counts for nothing
  const QString refused = "240306001010001";
  EXPECT_FALSE(save(refused));
  const QString next = NewDocNumber("XSD");
  EXPECT_EQ(next, "240306001010004");
  // NewDocNumber itself raised the stored serial to 3 when it found the three documents, so the
  // next call need not pass over them again.
  EXPECT_EQ(serial("001", "XSD", "20240306"), QVariant(3));
  EXPECT_TRUE(save(next));
  EXPECT_EQ(NewDocNumber("XSD"), "240306001010005");
}

TEST_F(DocNumbers, StoredNumbersAreLookedUpInTheKindsHeaderTable) {
  struct Case {
    const char* kind;
    const char* table;
    const char* expected;
  } cases[] = {
      {"ZZD", "ASS_ZB", "240306001010008"},  // the assembly kind keeps its headers in ASS_ZB
      {"RKD", "RKD_ZB", "240306001010008"},
      {"XYZ", nullptr, "240306001010006"},  // no header table: the stored serial alone
  };
  for (const auto& c : cases) {
    // Each kind starts from a stored serial of 5. With documents 0006 and 0007 in its table the
    // next number is 0008; without a table it is simply 5 + 1.
    db().exec("insert into GG_LSH (YGBM,DJLX,RQ,LSH) values ('001',?,'20240306',5)", {c.kind});
    if (c.table)
      for (const char* id : {"240306001010006", "240306001010007"})
        db().exec(QStringLiteral("insert into %1 (ID,RQ,SH) values (?,'2024-03-06 00:00:00','F')")
                      .arg(QString::fromLatin1(c.table)),
                  {id});
    EXPECT_EQ(NewDocNumber(c.kind), c.expected) << c.kind;
  }
}

TEST_F(DocNumbers, SerialNeverMovesBackwards) {
  NewDocNumber("XSD");
  SaveDocSerial("XSD", "240306001010007");
  EXPECT_EQ(NewDocNumber("XSD"), "240306001010008");
  SaveDocSerial("XSD", "240306001010005");  // an older window saved late
  // 5 is below the stored 7, so the late save changes nothing. Moving back would propose numbers
  // that may already be used.
  EXPECT_EQ(serial("001", "XSD", "20240306"), QVariant(7));
  EXPECT_EQ(NewDocNumber("XSD"), "240306001010008");
}

TEST_F(DocNumbers, OnlyNumbersOfTodaysOwnBaseMoveTheSerial) {
  // Creates today's row with serial 0, the value that must survive each of the foreign numbers
  // below.
  NewDocNumber("XSD");
  struct Case {
    const char* number;
    const char* why;
  } cases[] = {
      {"240305001010042", "another day"},     {"240306002010042", "another employee"},
      {"240306001020042", "another station"}, {"24030600101004X", "no serial"},
      {"2403060010142", "too short"},
  };
  for (const auto& c : cases) {
    SaveDocSerial("XSD", c.number);
    EXPECT_EQ(serial("001", "XSD", "20240306"), QVariant(0)) << c.why;
  }
}

TEST_F(DocNumbers, DayChangeStartsAgainAndAYesterdayNumberSavedTodayCountsForNothing) {
  const QString y = NewDocNumber("XSD");
  EXPECT_TRUE(save(y));
  EXPECT_EQ(NewDocNumber("XSD"), "240306001010002");
  const QString late = NewDocNumber("XSD");  // taken before midnight, saved after

  Pub_Today = QDate(2024, 3, 7);
  EXPECT_EQ(NewDocNumber("XSD"), "240307001010001");
  // The first number of the new day removed the row of the day before, hence no value at all and
  // not 0.
  EXPECT_FALSE(serial("001", "XSD", "20240306").isValid());
  // The number is still free in XSD_ZB, so the save succeeds. Its base begins with 240306 and not
  // 240307, so SaveDocSerial ignores it and today's serial stays 0.
  EXPECT_TRUE(save(late));
  EXPECT_EQ(serial("001", "XSD", "20240307"), QVariant(0));
  EXPECT_EQ(NewDocNumber("XSD"), "240307001010001");
}

TEST_F(DocNumbers, SerialsArePerEmployeeAndKind) {
  struct Case {
    const char* emp;
    const char* kind;
    const char* suffix;
    int saved;
    const char* expected;
  } cases[] = {
      {"001", "XSD", "01", 3, "240306001010004"},
      {"001", "RKD", "01", 1, "240306001010002"},
      {"002", "XSD", "01", 0, "240306002010001"},
      {"000", "XSD", "12", 9, "240306000120010"},  // the administrator, station 12
  };
  // All serials are stored first and read back in a second loop, so a serial shared by two
  // employees or kinds would show up as a wrong number. DocNumberBase follows the globals set
  // here, and 3 is padded to 0003.
  for (const auto& c : cases) {
    Pub_CZYBM = c.emp;
    Pub_DocNoSuffix = c.suffix;
    NewDocNumber(c.kind);
    if (c.saved > 0)
      SaveDocSerial(c.kind, DocNumberBase() + QStringLiteral("%1").arg(c.saved, 4, 10, QChar('0')));
  }
  for (const auto& c : cases) {
    Pub_CZYBM = c.emp;
    Pub_DocNoSuffix = c.suffix;
    EXPECT_EQ(NewDocNumber(c.kind), c.expected) << c.emp << " " << c.kind;
  }
}

TEST_F(DocNumbers, AfterTheLastSerialOfTheDayNoNumberIsGiven) {
  NewDocNumber("XSD");
  SaveDocSerial("XSD", "240306001019999");
  // 9999 is the last serial that fits four digits. An empty number with a message is given, since
  // a fifth digit would break the fixed layout.
  EXPECT_EQ(NewDocNumber("XSD"), "");
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].text.contains("单据号已经用完"));
}

TEST_F(DocNumbers, PriorAndNextStepThroughVisibleDocuments) {
  // The list holds quoted codes, ready for an SQL condition. The fixture grants no other rights,
  // so only the employee's own documents in warehouse 01 are visible: 0001 and 0004 of today and
  // one of 1 March.
  Pub_QX_CK = "'01'";
  addDoc("240301001010001");
  addDoc("240306001010001");
  addDoc("240306001010002", "李四");        // another creator
  addDoc("240306001010003", "张三", "02");  // another warehouse
  addDoc("240306001010004");

  struct Case {
    const char* current;
    const char* direction;
    const char* expected;
  } cases[] = {
      {"240306001010001", "next", "240306001010004"},  // skips what the user may not see
      {"240306001010004", "prior", "240306001010001"},
      {"240306001010004", "next", "240306001010005"},   // today's own numbering goes on
      {"240306001019999", "next", "240306001010001"},   // wraps (nothing above is visible)
      {"240301001010001", "prior", "240301001010001"},  // nothing before: stays, with a message
      {"", "next", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PriorNextDoc("XSD", c.current, c.direction), c.expected)
        << c.current << " " << c.direction;
  // One message for the whole loop: wrapping and running on past the last document are silent,
  // only a step before the first visible document is reported.
  EXPECT_EQ(texts(), QStringList{"不好意思，前面已经没有单据了！"});

  // With SEE_ALL_DJ and no warehouse limit (admin) every document is visible.
  test::AccountSetTest::LogInAs("000", "系统管理员", "admin");
  // LogInAs also cleared the warehouse list, so 0002 of the other creator and 0003 of the other
  // warehouse, skipped above, are now the neighbours.
  EXPECT_EQ(PriorNextDoc("XSD", "240306001010001", "next"), "240306001010002");
  EXPECT_EQ(PriorNextDoc("XSD", "240306001010004", "prior"), "240306001010003");
}

TEST_F(DocNumbers, PriorInTodaysNumberingWithNothingBeforeStepsBackOrWraps) {
  EXPECT_EQ(PriorNextDoc("XSD", "240306001010005", "prior"), "240306001010004");
  // With no documents stored, the step is pure counting within today's serials: 0005 goes to 0004,
  // and 0001 wraps to 9999 because there is no serial 0000.
  EXPECT_EQ(PriorNextDoc("XSD", "240306001010001", "prior"), "240306001019999");
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DocNumbers, KindsWithoutAHeaderTableAreRefused) {
  EXPECT_THROW(PriorNextDoc("XYZ", "240306001010001", "next"), DbError);
  // The kind leads to a table name, which cannot be bound as a parameter, so anything but a known
  // kind must raise an error before a statement is built from it.
  EXPECT_THROW(PriorNextDoc("XSD_ZB where 1=1; --", "1", "next"), DbError);
  EXPECT_THROW(CheckDocNumberFree("NO_SUCH_ZB", "1"), DbError);
}

TEST_F(DocNumbers, SummaryIsThePrintNameWithoutDanAndTheExtraText) {
  DataSet header(&db());
  header.open("select * from XSD_ZB where ID=?", {"x"});
  // The appended row exists only in memory. SetDocSummary fills its ZY field and nothing is
  // written to XSD_ZB here.
  header.append();
  SetDocSummary("XSD", header, "可口可乐");
  EXPECT_EQ(header.asString("ZY"), "销售出库[可口可乐]");
  SetDocSummary("CLD", header, "");
  // An empty extra text leaves out the brackets as well.
  EXPECT_EQ(header.asString("ZY"), "拆零");
  // An unknown kind keeps the summary already there and does not blank it.
  SetDocSummary("NOPE", header, "x");
  EXPECT_EQ(header.asString("ZY"), "拆零");
}

}  // namespace
