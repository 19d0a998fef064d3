// The SQL console and the operation-log viewer on the demonstration set.
#include <gtest/gtest.h>

#include "core/base/LoginState.h"
#include "maintenance/SqlConsole.h"
#include "maintenance/SystemLog.h"
#include "tests/maintenance/MaintenanceFixture.h"

namespace jxc::test {
namespace {

// Each test works on demo.mdb through DM().MainConnection, the program's own connection object.
// The base class is set up first and torn down last, so the work done here sits inside its
// lifetime.
class ConsoleTest : public MaintenanceTest {
 protected:
  void SetUp() override {
    MaintenanceTest::SetUp();
    DM().MainConnection.openSqlite(dataFile(QStringLiteral("demo.mdb")), false);
  }
  void TearDown() override {
    // These are globals, and LogFilterAndClearing leaves Pub_DLMC at "admin", which would
    // otherwise carry over into a later test of the same process.
    Pub_DLMC.clear();
    Pub_CZYBM.clear();
    MaintenanceTest::TearDown();
  }
  Database& db() { return DM().MainConnection; }
  int groups() { return db().scalar(QStringLiteral("select count(*) from BM_QXZ")).toInt(); }
};

// From the calls here, the first flag of RunConsoleText marks the administrator and the second the
// confirmation of a write.
TEST_F(ConsoleTest, ExpressionsForEveryoneTablesForTheAdministratorOnly) {
  ConsoleResult r = RunConsoleText(db(), QStringLiteral("1+2*3"), false, false);
  ASSERT_EQ(r.kind, ConsoleResult::Output);
  // The output repeats the expression and puts the result on a second line: 2*3 is 6, plus 1 is 7.
  EXPECT_EQ(r.output, QStringLiteral("1+2*3\n=7"));
  // An expression reaching into a table, by a subquery or otherwise, is refused.
  for (const char* text : {"(select count(*) from BM_YG)", "(select MC from BM_YG limit 1)",
                           "1 union select MM from BM_YG", "1; delete from BM_QXZ"}) {
    r = RunConsoleText(db(), QLatin1String(text), false, false);
    EXPECT_NE(r.kind, ConsoleResult::Output) << text;
  }
  // Leading blanks and upper case must not hide the keyword. The confirmation is given, so the
  // refusal comes from the missing administrator flag alone.
  r = RunConsoleText(db(), QStringLiteral("  UPDATE BM_QXZ set MC='x'"), false, true);
  EXPECT_EQ(r.kind, ConsoleResult::Refused);
  EXPECT_EQ(r.message, QStringLiteral("您不是[系统管理员]，不能执行此项操作！"));
  // The subquery refused in the loop above runs for the administrator, so the limit lies in the
  // user and not in the syntax.
  r = RunConsoleText(db(), QStringLiteral("(select count(*) from BM_YG)"), true, false);
  EXPECT_EQ(r.kind, ConsoleResult::Output);
  r = RunConsoleText(db(), QStringLiteral("1+"), true, false);
  EXPECT_EQ(r.kind, ConsoleResult::Failed);
  EXPECT_EQ(r.message, QStringLiteral("命令有误！"));
}

TEST_F(ConsoleTest, QueriesRunReadOnlyAndWritesNeedTheConfirmation) {
  db().exec(QStringLiteral("insert into BM_QXZ (BM,MC,QY_FLAG) values ('01','收银组','T')"));
  ConsoleResult r =
      RunConsoleText(db(), QStringLiteral("select BM,MC from BM_QXZ order by BM"), true, false);
  ASSERT_EQ(r.kind, ConsoleResult::Output);
  const QStringList lines = r.output.split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 6);
  // A Chinese character counts as two cells: 收银组 takes 6, and one separating blank makes 7, so MC
  // gets five blanks after it. BM is 2 wide plus its blank.
  EXPECT_EQ(lines[1], QStringLiteral("BM MC     "));
  EXPECT_EQ(lines[3], QStringLiteral("01 收银组 "));
  EXPECT_TRUE(lines[5].startsWith(QStringLiteral("本次查询耗时")));
  EXPECT_TRUE(lines[5].endsWith(QStringLiteral("秒,共1条记录")));
  r = RunConsoleText(db(), QStringLiteral("select * from BM_QXZ where 1=0"), true, false);
  EXPECT_EQ(r.kind, ConsoleResult::NoRows);
  // A select cannot smuggle a write in.
  r = RunConsoleText(db(), QStringLiteral("select 1; delete from BM_QXZ"), true, false);
  EXPECT_EQ(r.kind, ConsoleResult::Failed);
  EXPECT_EQ(groups(), 1);
  r = RunConsoleText(db(), QStringLiteral("delete from BM_QXZ"), true, false);
  // Without the confirmation nothing runs. The caller has to pass the same text again with the
  // flag set.
  EXPECT_EQ(r.kind, ConsoleResult::NeedsConfirm);
  EXPECT_EQ(groups(), 1);
  r = RunConsoleText(db(), QStringLiteral("delete from BM_QXZ"), true, true);
  EXPECT_EQ(r.kind, ConsoleResult::Executed);
  EXPECT_TRUE(r.message.startsWith(QStringLiteral("操作成功(耗时")));
  EXPECT_EQ(groups(), 0);
  // A text longer than the width is neither cut nor joined to the next column: it still gets one
  // blank.
  EXPECT_EQ(PadRight(QStringLiteral("abc"), 1), QStringLiteral("abc "));
  EXPECT_TRUE(IsPlainExpression(QStringLiteral("getdate()")));
  EXPECT_FALSE(IsPlainExpression(QStringLiteral("(select 1 FROM x)")));
  EXPECT_FALSE(IsPlainExpression(QStringLiteral("1;drop table x")));
}

TEST_F(ConsoleTest, LogFilterAndClearing) {
  db().exec(QStringLiteral("delete from GG_LOG"));
  // The "00" sits at the start of 001 and 0012, but only inside 100, 200 and PC-00, which tells a
  // match at the start from a match anywhere.
  const char* rows[][4] = {{"001", "张三", "进入系统(后台)", "PC-A"},
                           {"0012", "李四", "退出系统(后台)", "PC-B"},
                           {"100", "王五", "交接班", "PC-00"},
                           {"200", "赵六", "进入系统(前台)", "PC-C"}};
  for (const auto& r : rows)
    db().exec(
        QStringLiteral("insert into GG_LOG (BM,MC,LOGIN_TIME,CONTENT,COMPUTER_NAME,COMPUTER_IP) "
                       "values (?,?,'2026-03-06 10:00:00',?,?,'1.2.3.4')"),
        {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]),
         QString::fromUtf8(r[3])});
  DataSet log(&db());
  // Both bounds are the same day and the 10:00 rows are found, so the last day counts in full.
  OpenSystemLog(log, QDate(2026, 3, 6), QDate(2026, 3, 6));
  ASSERT_EQ(log.recordCount(), 4);
  struct Case {
    int item;
    const char* text;
    int count;
  };
  // Item 1 matches the start of BM: 001 and 0012. Item 0 adds the row with PC-00, giving 3, while
  // 200 stays out. A "%" is taken literally and finds nothing, and an empty text shows all four
  // rows again.
  const Case cases[] = {{1, "00", 2},  {0, "00", 3}, {3, "后台", 2}, {2, "李", 1},
                        {5, "1.2", 4}, {1, "%", 0},  {0, "", 4}};
  for (const Case& c : cases) {
    ApplySystemLogFilter(log, c.item, QString::fromUtf8(c.text));
    EXPECT_EQ(log.recordCount(), c.count) << c.item << " " << c.text;
  }
  OpenSystemLog(log, QDate(2026, 3, 7), QDate(2026, 3, 8));
  EXPECT_EQ(log.recordCount(), 0);

  QString refusal;
  Pub_DLMC = QStringLiteral("张三");
  EXPECT_FALSE(ClearSystemLog(db(), &refusal));
  EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from GG_LOG")).toInt(), 4);
  Pub_DLMC = QStringLiteral("admin");
  ASSERT_TRUE(ClearSystemLog(db(), &refusal));
  // Clearing leaves one row, the record of the clearing itself.
  const QueryResult left = db().query(QStringLiteral("select CONTENT from GG_LOG"));
  ASSERT_EQ(left.rows.size(), 1);
  EXPECT_EQ(left.rows[0][0].toString(), QStringLiteral("清空系统日志"));
}

}  // namespace
}  // namespace jxc::test
