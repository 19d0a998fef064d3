// The saved-rows text format: round trip and the reports on broken lines.
#include <gtest/gtest.h>

#include <QFile>

#include "core/db/DatFile.h"
#include "tests/support/TestSupport.h"

using namespace jxc;

// Exercises DatFile in two ways: some tests write a table to a file under the temporary directory
// and read it into a second object, while the others hand parse bytes and a display name, so no
// file is needed. Failures come back as false plus a text in err, which the assertions print. The
// tests share no data; each builds its own DatFile objects.
class DatTest : public jxc::test::TempDirTest {};

TEST_F(DatTest, RoundTripKeepsEveryKind) {
  DatFile out;
  out.table = "SP_PIC";
  out.columns = {{"SPBM", "varchar"}, {"PIC", "image"},  {"N", "numeric"},
                 {"I", "int"},        {"D", "datetime"}, {"M", "text"}};
  // The length is given because the data holds a zero byte; without it QByteArray would stop after
  // the first two bytes. The line feed and quote test bytes that could break a line-based text
  // format.
  const QByteArray jpeg("\xff\xd8\x00\x01\n\"", 6);
  out.rows = {
      {"01\"引号\n换行", jpeg, 12.3456, 7, "2024-02-29 23:59:59", QString(2000, QChar(u'长'))},
      {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}};
  QString err;
  ASSERT_TRUE(out.write(path("SP_PIC.dat"), &err)) << err.toStdString();
  DatFile in;
  ASSERT_TRUE(in.read(path("SP_PIC.dat"), &err)) << err.toStdString();
  EXPECT_EQ(in.table, "SP_PIC");
  ASSERT_EQ(in.columns.size(), 6);
  EXPECT_EQ(in.columns[1].kind, "image");
  ASSERT_EQ(in.rows.size(), 2);
  EXPECT_EQ(in.rows[0][0].toString(), out.rows[0][0].toString());
  EXPECT_EQ(in.rows[0][1].toByteArray(), jpeg);
  EXPECT_DOUBLE_EQ(in.rows[0][2].toDouble(), 12.3456);
  EXPECT_EQ(in.rows[0][3].toLongLong(), 7);
  EXPECT_EQ(in.rows[0][4].toString(), "2024-02-29 23:59:59");
  EXPECT_EQ(in.rows[0][5].toString().size(), 2000);
  for (const auto& v : in.rows[1]) EXPECT_TRUE(v.isNull());
  // Serialising both objects again also compares what the checks above skip, such as the other
  // columns' names and kinds.
  EXPECT_EQ(in.toBytes(), out.toBytes());
  // The column was declared as SPBM, so the lookup must ignore case.
  EXPECT_EQ(in.columnIndex("spbm"), 0);
}

TEST_F(DatTest, IntegersBeyondADoublesRangeStayExact) {
  DatFile out;
  out.table = "T";
  out.columns = {{"I", "int"}, {"N", "identity"}};
  // 9007199254740993 is 2^53 + 1, which a double would turn into 9007199254740992. The smallest
  // value is written as a subtraction because its digits alone do not fit a signed 64-bit literal.
  const qlonglong big[] = {9007199254740993LL, 123456789012345678LL, -9223372036854775807LL - 1,
                           9223372036854775807LL};
  for (qlonglong v : big)
    out.rows.append({v, v / -3});  // v / -3: no overflow at the smallest value
  QString err;
  ASSERT_TRUE(out.write(path("T.dat"), &err)) << err.toStdString();
  DatFile in;
  ASSERT_TRUE(in.read(path("T.dat"), &err)) << err.toStdString();
  ASSERT_EQ(in.rows.size(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(in.rows[i][0].toLongLong(), big[i]);
    EXPECT_EQ(in.rows[i][1].toLongLong(), big[i] / -3);
  }
  // A number with a fraction in an integer column still reads rounded, as before.
  ASSERT_TRUE(
      in.parse("{\"jxc-dat\":1,\"table\":\"T\",\"columns\":[\"I:int\"]}\n[7.6]\n", "t.dat", &err));
  // Truncation would give 7 here.
  EXPECT_EQ(in.rows[0][0].toLongLong(), 8);
}

TEST_F(DatTest, ObjectRowsAndComments) {
  DatFile f;
  QString err;
  ASSERT_TRUE(
      f.parse("# seed\n{\"jxc-dat\":1,\"table\":\"T\",\"columns\":[\"BM:varchar\",\"LX:int\"]}\n\n"
              "{\"bm\":\"1\"}\n[\"2\",9]\n",
              "t.dat", &err))
      << err.toStdString();
  ASSERT_EQ(f.rows.size(), 2);
  EXPECT_EQ(f.rows[0][0].toString(), "1");
  // The object row names only bm, which matches BM regardless of case; the absent LX becomes null.
  EXPECT_TRUE(f.rows[0][1].isNull());
  EXPECT_EQ(f.rows[1][1].toInt(), 9);
}

TEST_F(DatTest, BrokenLinesAreReportedWithTheirNumber) {
  const QByteArray head =
      "{\"jxc-dat\":1,\"table\":\"T\",\"columns\":[\"BM:varchar\",\"LX:int\"]}\n";
  struct Case {
    QByteArray text;
    const char* expected;
  };
  const Case cases[] = {
      {"", "第1行：文件是空的"},
      {"[1,2]\n", "第1行：缺少文件头"},
      {"{\"jxc-dat\":1,\"table\":\"T\",\"columns\":[\"BM:varchr\"]}\n", "第1行：字段说明应为"},
      {head + "[\"1\"]\n", "第2行：值的个数1与字段数2不符"},
      {head + "[\"1\",\"x\"]\n", "第2行：字段LX的值与类型int不符"},
      {head + "[\"1\",2]\n{\"BM\":\"1\",\"XX\":1}\n", "第3行：文件头中没有字段XX"},
      {head + "[\"1\",2\n", "第2行：不是合法的JSON"},
      {head + "\"text\"\n", "第2行：不是合法的JSON"},
  };
  for (const auto& c : cases) {
    DatFile f;
    QString err;
    EXPECT_FALSE(f.parse(c.text, "t.dat", &err)) << c.text.toStdString();
    EXPECT_TRUE(err.startsWith("t.dat ")) << err.toStdString();
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.expected))) << err.toStdString();
    EXPECT_TRUE(f.rows.isEmpty());
  }
}
