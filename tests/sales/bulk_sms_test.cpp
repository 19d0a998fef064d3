// The bulk SMS window's rules on the demo account set: the mobile number of a row, the
// number list, the condition boxes (invalid values ignored, values bound), the groups
// with their rights, cards past their validity, and the phrase saved from the content.
#include "core/app/DMForm.h"
#include "sales/BulkSms.h"
#include "tests/sales/SalesFixture.h"

namespace jxc::test {
namespace {

class BulkSmsTest : public SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    Pub_QX_QT = QStringLiteral("'SEE_GHS','HY_SEE'");
    db().exec("delete from HY_CARD");
    db().exec("delete from BM_WLDW where DWLX=2");
  }
  void member(const QString& code, const QString& sj, const QString& dh, double ljxf = 0,
              const QString& level = QStringLiteral("1"),
              const QString& flag = QStringLiteral("T")) {
    db().exec(
        "insert into BM_WLDW (BM,MC,DWLX,SJ,DH,LJXF,DJRQ,HYJB,QY_FLAG,XZ_FLAG) values "
        "(?,?,2,?,?,?,?,?,?,'F')",
        {code, QStringLiteral("会员") + code, sj, dh, ljxf, "2024-01-15 00:00:00", level, flag});
  }
  void card(const QString& no, const QString& code, const QString& until) {
    db().exec("insert into HY_CARD (CARD,KHBM,KHMC,FKRQ,YXQZ,STATE,MM) values (?,?,'',?,?,?,'')",
              {no, code, "2023-01-01 00:00:00", until, QStringLiteral("在用")});
  }
  static QStringList column(const DataSet& ds, const char* field) {
    QStringList out;
    for (int r = 0; r < ds.recordCount(); ++r)
      out << ds.valueAt(r, ds.fieldIndex(QString::fromLatin1(field))).toString();
    return out;
  }
};

TEST_F(BulkSmsTest, TheMobileOfARowIsItsFirstPieceStartingWith13To19) {
  const struct {
    const char *sj, *dh, *mobile;
  } cases[] = {
      {"", "13812345678", "13812345678"},             // only the telephone holds a mobile
      {"", "0571-88886666", ""},                      // a landline adds nothing
      {"", "", ""},                                   //
      {"12012345678", "19912345678", "19912345678"},  // 12 is no mobile prefix
      {"  15900001111 ", "13800000000", "15900001111"},
      {"0571-1234|17700001111", "", "17700001111"},  // pieces cut at "|"
      {"110 186", "", "186"},                        // only the prefix is looked at
  };
  for (const auto& c : cases)
    EXPECT_EQ(SmsRowMobile(c.sj, c.dh), c.mobile) << c.sj << " / " << c.dh;
}

TEST_F(BulkSmsTest, MarkedRowsAddTheirMobilesAndAddingANumberTwiceFindsIt) {
  member("2901", "", "13812345678");
  member("2902", "", "0571-88886666");
  member("2903", "15900001111", "");
  member("2904", "18600001111", "", 0, "1", "F");  // not in use: never listed
  BulkSms b(db());
  b.open();
  b.chooseGroup(SmsGroup::Vip);
  EXPECT_EQ(column(b.rows, "BM"), (QStringList{"2901", "2902", "2903"}));
  EXPECT_EQ(b.addMarkedNumbers(), 0);  // nothing marked yet
  b.markAll(true);
  EXPECT_EQ(b.addMarkedNumbers(), 2);
  EXPECT_EQ(b.numbers, (QStringList{"13812345678", "15900001111"}));
  EXPECT_EQ(b.numbersCaption(), QStringLiteral("接收短信号码(2个)"));
  // The marks stay in the cached rows: nothing is written back, and a new page clears them.
  EXPECT_EQ(db().scalar("select count(*) from BM_WLDW where XZ_FLAG='T'").toInt(), 0);
  b.showPage(1);
  EXPECT_EQ(column(b.rows, "XZ_FLAG"), (QStringList{"F", "F", "F"}));

  EXPECT_EQ(b.addNumber("15900001111"), 1);  // already there: its index, nothing added
  EXPECT_EQ(b.numbers.size(), 2);
  EXPECT_EQ(b.addNumber(" 13000000000 "), -1);
  EXPECT_EQ(b.addNumber(""), -1);
  EXPECT_EQ(b.numbers, (QStringList{"13812345678", "15900001111", "13000000000"}));
}

TEST_F(BulkSmsTest, ConditionBoxesTakeOnlyValidValuesAndBindThem) {
  member("2901", "13800000001", "", 50);
  member("2902", "13800000002", "", 150);
  member("2903", "13800000003", "", 300);
  db().exec("update BM_WLDW set ZJXFRQ='2024-02-20 00:00:00' where BM='2903'");
  BulkSms b(db());
  b.open();
  b.chooseGroup(SmsGroup::Vip);
  const QStringList all{"2901", "2902", "2903"};
  const struct {
    BulkSms::Condition eq, gt, lt;
    QStringList codes;
  } cases[] = {
      {{}, {0, "abc"}, {}, all},               // not a number: ignored
      {{}, {0, "100"}, {}, {"2902", "2903"}},  // 累计消费 > 100
      {{}, {0, "100"}, {0, "200"}, {"2902"}},  // and < 200
      {{0, "150"}, {}, {}, {"2902"}},          // = 150
      {{}, {0, "1' or '1'='1"}, {}, all},      // no SQL from a box
      {{}, {4, "2024-02-01"}, {}, {"2903"}},   // a date field with a date
      {{}, {4, "2024-02-30"}, {}, all},        // no such day: ignored
      {{}, {3, "100"}, {}, all},               // a number for a date field
      {{3, "2024-01-15"}, {}, {}, all},        // 登记日期 = that day
  };
  for (const auto& c : cases) {
    b.summarize(c.eq, c.gt, c.lt);
    EXPECT_EQ(column(b.rows, "BM"), c.codes)
        << c.eq.value.toStdString() << "|" << c.gt.value.toStdString() << "|"
        << c.lt.value.toStdString();
  }
  EXPECT_EQ(SmsConditionValue(0, ">", "100").text, QStringLiteral(" and LJXF>?"));
  EXPECT_TRUE(SmsConditionValue(0, "<>", "100").isEmpty());
}

TEST_F(BulkSmsTest, GroupsFollowTheirRightsAndLevels) {
  member("2901", "13800000001", "", 0, "1");
  member("2902", "13800000002", "", 0, "2");
  BulkSms b(db());
  b.open();
  b.chooseGroup(SmsGroup::Levels, "2");
  EXPECT_EQ(column(b.rows, "BM"), QStringList{"2902"});
  b.chooseGroup(SmsGroup::Levels);
  EXPECT_EQ(column(b.rows, "BM"), (QStringList{"2901", "2902"}));
  b.chooseGroup(SmsGroup::Suppliers);
  EXPECT_TRUE(b.permitted());
  EXPECT_GT(b.rows.recordCount(), 0);
  for (const QString& t : column(b.rows, "DWLX")) EXPECT_EQ(t, "1");

  // Without the rights the groups show nothing, silently.
  Pub_QX_QT = QStringLiteral("'SEE_GHS'");
  messages.clear();
  BulkSms denied(db());
  denied.open();
  denied.chooseGroup(SmsGroup::Vip);
  EXPECT_FALSE(denied.permitted());
  EXPECT_FALSE(denied.rows.isOpen());
  denied.chooseGroup(SmsGroup::Suppliers);
  EXPECT_TRUE(denied.permitted());
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_EQ(
      denied.title(SmsGroupName(1), QString()),
      QStringLiteral("<< 当前目录：供货商 -> 全部(共%1条记录) >>").arg(denied.rows.recordCount()));
}

TEST_F(BulkSmsTest, ExpiredCardsAreThosePastTheirDateNotThoseValidUntilToday) {
  member("2901", "13800000001", "");
  member("2902", "13800000002", "");
  card("C-YESTERDAY", "2901", "2024-03-05 00:00:00");
  card("C-TODAY", "2902", "2024-03-06 00:00:00");
  card("C-TOMORROW", "2902", "2024-03-07 00:00:00");
  card("C-OLD", "2902", "2023-12-31 00:00:00");
  BulkSms b(db());
  b.open();
  b.chooseGroup(SmsGroup::ExpiredCards);
  EXPECT_TRUE(b.cardMode());
  EXPECT_EQ(column(b.rows, "CARD"), (QStringList{"C-OLD", "C-YESTERDAY"}));
  EXPECT_EQ(b.rows.field("YXQZ").displayFormat, QStringLiteral("yyyy/mm/dd"));
  b.markAll(true);
  EXPECT_EQ(b.addMarkedNumbers(), 2);
  EXPECT_EQ(b.numbers, (QStringList{"13800000002", "13800000001"}));

  // Paged by card number, one card a page.
  b.page.pageSize = 1;
  b.showPage(2);
  EXPECT_EQ(column(b.rows, "CARD"), QStringList{"C-YESTERDAY"});
  EXPECT_EQ(b.page.recordCount, 2);
  EXPECT_EQ(b.page.pageCount, 2);
  b.filterItem = QStringLiteral("卡号");
  b.filterText = QStringLiteral("OLD");
  b.showPage(1);
  EXPECT_EQ(column(b.rows, "CARD"), QStringList{"C-OLD"});
}

TEST_F(BulkSmsTest, PhraseSavedAsCustomAndCompanyItems) {
  db().exec("update GG_XTBL set DWJC='鑫源', DZ='人民路1号', DH='110'");
  BulkSms b(db());
  b.savePhrase(QStringLiteral("周末八折"));
  const QueryResult r = db().query("select NR,LB,ZZ from SMS_ZB where NR='周末八折'");
  ASSERT_EQ(r.rows.size(), 1);
  EXPECT_EQ(r.rows[0][1].toString(), QStringLiteral("自定义"));
  EXPECT_EQ(r.rows[0][2].toString(), QStringLiteral("张三"));
  EXPECT_EQ(b.companyText(0), QStringLiteral(" 鑫源"));
  EXPECT_EQ(b.companyText(1), QStringLiteral(" 地址：人民路1号"));
  EXPECT_EQ(b.companyText(2), QStringLiteral(" 电话：110"));
  EXPECT_EQ(SmsSendTime(true, QDate(2024, 3, 6), QTime(9, 5, 0)),
            QStringLiteral("2024-03-06 09:05:00"));
  EXPECT_EQ(SmsSendTime(false, QDate(2024, 3, 6), QTime(9, 5, 0)), QString());
}

}  // namespace
}  // namespace jxc::test
