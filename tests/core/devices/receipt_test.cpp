// Receipt formats: the exact bytes of a printed receipt, placeholder values and widths,
// malformed lines, printing failures and the account-set lookups.
#include "core/devices/Receipt.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <vector>

#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/Database.h"
#include "core/devices/RawPort.h"
#include "core/devices/SerialLines.h"
#include "core/settings/IniFile.h"
#include "core/text/Gbk.h"
#include "tests/core/devices/DeviceTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace jxc;

namespace {

// Fixture of the receipt tests: it fixes the process-wide settings, captures all ports and records
// message boxes, so that a receipt depends only on its data and its format text. Tests change
// these settings freely because SetUp assigns them again.
class ReceiptTest : public jxc::test::TempDirTest {
 protected:
  void SetUp() override {
    // Assigned before each test because PlaceholderValuesAndWidths ends with both separators
    // empty.
    Pub_SeparatorL = QStringLiteral("[");
    Pub_SeparatorR = QStringLiteral("]");
    Pub_SL_XSW = 0;
    Pub_DJ_XSW = 2;
    Pub_CZYBM = QStringLiteral("001");
    Pub_CZYMC = QStringLiteral("张三");
    StartPortCapture();
    // The hook holds a pointer to this fixture, so TearDown has to remove it before the object
    // goes away. A test that creates a MessageLog replaces this hook, and once that log is
    // destroyed no hook is set; messages then stays as it was.
    SetMessageHook([this](const MessageRecord& r) {
      messages.push_back(r);
      return MsgAnswer::Ok;
    });
  }
  void TearDown() override {
    SetMessageHook(nullptr);
    test::ResetPortState();
  }
  std::vector<MessageRecord> messages;

  // A .kvz written as a user would leave it (UTF-8 text).
  QString writeFormat(const QString& body) {
    // Each call writes the same fmt.kvz, so a later format replaces an earlier one. The QFile is
    // closed on return, which puts the text on disk before IniFile reads it.
    const QString file = path(QStringLiteral("fmt.kvz"));
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(body.toUtf8());
    return file;
  }

  // Header fields are looked up by name, goods lines by index and name. The sample holds the edge
  // cases the tests need: a change of zero, and a second name of 15 GBK bytes (one letter and
  // seven characters of two bytes).
  static ReceiptData sale() {
    ReceiptData d;
    d.header = {{QStringLiteral("ID"), QStringLiteral("XS2403060010001")},
                {QStringLiteral("RQ"), QDateTime(QDate(2024, 3, 6), QTime(8, 5, 9))},
                {QStringLiteral("YJS"), 27.5},
                {QStringLiteral("SK"), 50.0},
                {QStringLiteral("ZL"), 0.0},
                {QStringLiteral("DWMC"), QStringLiteral("零售客户")}};
    d.lines = {{{QStringLiteral("SPMC"), QStringLiteral("苹果")},
                {QStringLiteral("SL"), 2.0},
                {QStringLiteral("JE"), 7.0}},
               {{QStringLiteral("SPMC"), QStringLiteral("a红富士苹果特级")},  // 15 bytes
                {QStringLiteral("SL"), 10.0},
                {QStringLiteral("JE"), 20.5}}};
    return d;
  }
};

const QByteArray kCrLf("\r\n");

}  // namespace

TEST_F(ReceiptTest, SaleReceiptBytesExactly) {
  IniFile fmt(writeFormat(
      QStringLiteral("[Public]\nXPPort=LPT1\nKH_BT=0\nKH_BW=1\nQZ_Auto=1\n"
                     "[Title]\nCount=2\nT0=单号:[id]\nT1=[rq] [czymc,6]|\n"
                     "[Data]\nCount=1\nD0=[spmc,12][sl,4][je,8]\n"
                     "[Footer]\nCount=3\nF0=找零:[zl,8]|\nF1=[foo,5]|[ spmc ]\nF2=实收[sk,6]\n")));
  // The 2 asks for two copies, which is why the captured bytes are compared with one + one.
  ASSERT_TRUE(PrintReceiptFile(sale(), fmt, 2));

  QByteArray one("\x1C\x26", 2);
  one += kCrLf;                                              // KH_BT 0: one empty line
  one += "\xB5\xA5\xBA\xC5:XS2403060010001" + kCrLf;         // 单号:
  one += "2024-03-06 08:05:09 \xD5\xC5\xC8\xFD  |" + kCrLf;  // 张三 in 6 bytes
  // Text is filled with blanks on the right and numbers on the left: the name is 4 bytes plus 8
  // blanks for width 12, the quantity 2 takes width 4 and 7.00 takes width 8.
  one += "\xC6\xBB\xB9\xFB" + QByteArray(8, ' ') + "   2" + "    7.00" + kCrLf;  // 苹果
  // 15 bytes cut to 12 without splitting a character: "a红富士苹果" (11) + 1 blank.
  one += ToGbk(QStringLiteral("a红富士苹果")) + " " + "  10" + "   20.50" + kCrLf;
  one += "\xD5\xD2\xC1\xE3:" + QByteArray(8, ' ') + "|" + kCrLf;  // zero change: blanks
  one += "foo|\xC6\xBB\xB9\xFB" + kCrLf;  // unknown name; footer sees the first line
  one += "\xCA\xB5\xCA\xD5" + QByteArray(" 50.00") + kCrLf;  // 实收
  one += kCrLf + kCrLf;                                      // KH_BW 1: two empty lines
  // QZ_Auto=1 adds 1B 69 before the closing 1C 2E; the empty format in the next test ends with 1C
  // 2E alone.
  one += QByteArray("\x1B\x69\x1C\x2E", 4);
  EXPECT_EQ(CapturedBytes(QStringLiteral("LPT1")), one + one);
}

TEST_F(ReceiptTest, EmptyFormatGivesControlBytesAndBlankLinesOnly) {
  // A missing Count means no lines, so T0 is ignored. Missing KH_BT and KH_BW give one empty line
  // each, and without XPPort the bytes go to LPT1: 2 + 2 + 2 + 2 = 8 bytes.
  IniFile fmt(writeFormat(QStringLiteral("[Title]\nT0=never printed without Count\n")));
  ASSERT_TRUE(PrintReceiptFile(sale(), fmt));
  EXPECT_EQ(CapturedBytes(QStringLiteral("LPT1")), QByteArray("\x1C\x26\r\n\r\n\x1C\x2E", 8));
}

TEST_F(ReceiptTest, PlaceholderValuesAndWidths) {
  ReceiptData d = sale();
  // [zk_add_tj] adds this field and ZZK: 1.5 + 2.25 prints as 3.75.
  d.header.insert(QStringLiteral("TJE"), 1.5);
  d.header.insert(QStringLiteral("ZZK"), 2.25);
  d.header.insert(QStringLiteral("CSJE"), 100.0);
  d.header.insert(QStringLiteral("SL1"), 3.0);
  d.header.insert(QStringLiteral("jbr"), QStringLiteral("李四"));  // any case of the field
  // Eight characters for a width of 6: 98765.43 loses its first two and prints as 765.43, while
  // text that is too long loses its end.
  d.header.insert(QStringLiteral("XJ1"), 98765.43);
  // Fixes the moment that [now] prints, so the result does not depend on the clock.
  d.now = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5));
  d.lines[0].insert(QStringLiteral("DJ"), 3.5);
  d.lines[0].insert(QStringLiteral("MC"), QStringLiteral("现金"));
  d.lines[0].insert(QStringLiteral("YE"), -12.0);
  struct Case {
    const char* line;
    const char* expected;
  };
  const Case cases[] = {
      {"[zk_add_tj]", "3.75"},
      {"[csje]|[kdsl]", "100.00|3.00"},
      {"[jbr,6]|", "李四  |"},
      {"[bbsk,6]", "765.43"},  // a number keeps its rightmost characters
      {"[dj]/[yj]", "3.50/"},  // zero price prints as nothing
      {"[jsfs_jb][jsje_jb,8]", "现金  -12.00"},
      {"[now]", "2024-01-02 03:04:05"},
      {"[czybm][czymc]", "001张三"},
      {"[ID]", "ID"},  // names are written in lower case
      {"[spmc,0]", "苹果"},
      {"[ljjf]", ""},  // no account-set lookup given
  };
  for (const auto& c : cases) {
    QString error;
    EXPECT_EQ(ExpandReceiptLine(d, 0, QString::fromUtf8(c.line), &error),
              QString::fromUtf8(c.expected))
        << c.line;
    EXPECT_TRUE(error.isEmpty()) << c.line;
  }
  // A date without a time of day prints as a date.
  d.header.insert(QStringLiteral("RQ"), QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
  EXPECT_EQ(ExpandReceiptLine(d, 0, QStringLiteral("[rq]|")), QStringLiteral("2024-05-01|"));
  d.header.insert(QStringLiteral("RQ"), QDateTime(QDate(2024, 3, 6), QTime(8, 5, 9)));
  // With other separators set, square brackets are ordinary text: {id} is replaced and [id] stays
  // as written.
  Pub_SeparatorL = QStringLiteral("{");
  Pub_SeparatorR = QStringLiteral("}");
  EXPECT_EQ(ExpandReceiptLine(d, 0, QStringLiteral("{id} {rq} [id]")),
            QStringLiteral("XS2403060010001 2024-03-06 08:05:09 [id]"));
  Pub_SeparatorL = QString();  // stored empty: the brackets
  Pub_SeparatorR = QString();
  EXPECT_EQ(ExpandReceiptLine(d, 0, QStringLiteral("[id]")), QStringLiteral("XS2403060010001"));
}

TEST_F(ReceiptTest, MalformedLinesEndAndKeepTheirText) {
  ReceiptData d = sale();
  // This value itself looks like placeholders. If the scan went over inserted text again, it would
  // expand [id] inside it and could go on without end by inserting [xhgg] again.
  d.lines[0].insert(QStringLiteral("XHGG"), QStringLiteral("[id][xhgg"));  // value with separators
  struct Case {
    const char* line;
    const char* expected;
    bool error;
  };
  // An opener without a closer stays as text, and of several openers the last one before the
  // closer counts. In "[ id , 4 ]" the blanks are dropped and XS2403060010001 is cut to XS24. A
  // width that is no number or is negative sets the error but still gives the value, without
  // padding.
  const Case cases[] = {
      {"]x[id]", "]xXS2403060010001", false},  // closer before the opener
      {"[id", "[id", false},                   // no closer
      {"ab[id]cd[sk", "abXS2403060010001cd[sk", false},
      {"a[b[id]c", "a[bXS2403060010001c", false},       // the inner opener counts
      {"[xhgg]|[xhgg]", "[id][xhgg|[id][xhgg", false},  // inserted text is not scanned again
      {"[[[[", "[[[[", false},
      {"]]]]", "]]]]", false},
      {"[]", "", false},
      {"[ id , 4 ]", "XS24", false},
      {"[spmc,x]", "苹果", true},
      {"[spmc,-3]", "苹果", true},
      {"[spmc,]", "苹果", true},
  };
  // The error text starts empty for each line, so a message from one case cannot count for the
  // next.
  for (const auto& c : cases) {
    QString error;
    EXPECT_EQ(ExpandReceiptLine(d, 0, QString::fromUtf8(c.line), &error),
              QString::fromUtf8(c.expected))
        << c.line;
    EXPECT_EQ(!error.isEmpty(), c.error) << c.line;
  }
  // One character for both separators.
  EXPECT_EQ(ExpandReceiptLineWith(d, 0, QStringLiteral("|id|-|sk,7|-|"), u'|', u'|'),
            QStringLiteral("XS2403060010001-  50.00-|"));
}

TEST_F(ReceiptTest, FailuresShowMessageAndPrintNothing) {
  // Only the first two formats use these ports. The third names no port and is refused for its
  // width 12x before anything is sent.
  SetCapturePortMissing(QStringLiteral("LPT2"));
  SetCapturePortMissing(QStringLiteral("驱动"));
  struct Case {
    QString format, message;
  };
  const Case cases[] = {
      {QStringLiteral("[Public]\nXPPort=LPT2\n[Title]\nCount=1\nT0=[id]\n"),
       QStringLiteral("打印失败！原因：未能打开LPT2端口！")},
      {QStringLiteral("[Public]\nXPPort=驱动\nXPPrinter=小票机\n[Title]\nCount=1\nT0=[id]\n"),
       QStringLiteral("打印失败！原因：没有正确安装打印机驱动程序！")},
      {QStringLiteral("[Data]\nCount=1\nD0=[spmc,12x]\n"),
       QStringLiteral("打印失败！原因：小票格式中“[spmc,12x]”的宽度不是有效的数字！")},
  };
  for (const auto& c : cases) {
    // Takes over from the fixture's hook, so the box is counted here and not in messages.
    jxc::test::MessageLog log;
    IniFile fmt(writeFormat(c.format));
    EXPECT_FALSE(PrintReceiptFile(sale(), fmt));
    ASSERT_EQ(log.records.size(), 1);
    EXPECT_EQ(log.records[0].text, c.message);
    EXPECT_EQ(log.records[0].title, QStringLiteral("提示"));
  }
  // Checks all ports and not just the named ones, because a refused receipt must not leave a first
  // part on paper.
  for (const QByteArray& b : AllCapturedBytes()) EXPECT_TRUE(b.isEmpty());
}

TEST_F(ReceiptTest, ReceiptOverSerialLine) {
  // SetUp switched capture on; while it is on, the bytes would be recorded instead of reaching the
  // pseudo-terminal.
  StopPortCapture();
  jxc::test::PtyPair pty;
  JXC_REQUIRE_PTY(pty);
  SetPortDevicePath(QStringLiteral("COM7"), pty.nearPath());
  IniFile fmt(
      writeFormat(QStringLiteral("[Public]\nXPPort=COM7\n[Data]\nCount=1\nD0=[spmc,10][je,8]\n["
                                 "Footer]\nCount=1\nF0=应收[yjs,8]\n")));
  QString error;
  // The expected bytes come from BuildReceipt itself, so this test checks the way over the line
  // and not the layout. The ASSERT keeps an empty build from matching an empty read.
  const QByteArray expected = BuildReceipt(sale(), fmt, &error);
  ASSERT_FALSE(expected.isEmpty()) << error.toStdString();
  ASSERT_TRUE(PrintReceiptFile(sale(), fmt));
  EXPECT_EQ(pty.read(expected.size()), expected);
  // The line was not held before printing, so the receipt opened it and has to release it. The
  // cash drawer, in contrast, leaves its line open.
  EXPECT_FALSE(com_is_open(7)) << "a port opened for the receipt is closed after it";
}

TEST_F(ReceiptTest, AccountSetLookups) {
  {
    Database db;
    db.openSqlite(path(QStringLiteral("zt.db")), true);
    // Two batches of item 0101 lie in store 01 and a third in store 02, so a sum over the wrong
    // rows shows: [kcsl] must be 3 + 4.5 = 7.5 without the 100.
    for (const char* sql :
         {"create table BM_WLDW (BM text, MC text, HYJB text, WLYE numeric, LJJF numeric, SYJF "
          "numeric)",
          "create table BM_HYJB (BM text, MC text)", "create table HY_CARD (CARD text, KHBM text)",
          "create table BM_SP (BM text, TM text, HWBH text)",
          "create table KC_KCDTB (CKBM text, SPBM text, PH text, KCSL numeric)",
          "insert into BM_WLDW values ('2001', '王五', '01', 150.5, 320, 80)",
          "insert into BM_HYJB values ('01', '金卡会员')",
          "insert into HY_CARD values ('88000123', '2001')",
          "insert into BM_SP values ('0101', '6901234567892', 'A-01')",
          "insert into KC_KCDTB values ('01', '0101', 'P1', 3)",
          "insert into KC_KCDTB values ('01', '0101', 'P2', 4.5)",
          "insert into KC_KCDTB values ('02', '0101', 'P1', 100)"})
      db.exec(QString::fromUtf8(sql));
    ReceiptData d = sale();
    // The lookups take their keys from the receipt: the customer and the store from the header,
    // the item from the goods line. The grade goes one step further, from the customer's code 01
    // to its name in BM_HYJB.
    d.header.insert(QStringLiteral("DWBM"), QStringLiteral("2001"));
    d.header.insert(QStringLiteral("CKBM"), QStringLiteral("01"));
    // [qz_prior] is the customer's balance less this amount: 150.5 - 20 = 130.5, while [qz_all]
    // prints the 150.5 as stored.
    d.header.insert(QStringLiteral("WJS"), 20.0);
    d.lines[0].insert(QStringLiteral("SPBM"), QStringLiteral("0101"));
    d.lookup = DatabaseReceiptLookup(db);
    EXPECT_EQ(ExpandReceiptLine(d, 0, QStringLiteral("[hykh]|[hyjb]|[ljjf]|[syjf]")),
              QStringLiteral("88000123|金卡会员|320|80"));
    EXPECT_EQ(ExpandReceiptLine(d, 0, QStringLiteral("[qz_all]|[qz_prior]")),
              QStringLiteral("150.5|130.5"));
    EXPECT_EQ(ExpandReceiptLine(d, 0, QStringLiteral("[txm]|[hwbh]|[kcsl]")),
              QStringLiteral("6901234567892|A-01|7.5"));
    // A customer with a quote in the code is only a parameter.
    d.header.insert(QStringLiteral("DWBM"), QStringLiteral("x' or '1'='1"));
    EXPECT_EQ(ExpandReceiptLine(d, 1, QStringLiteral("[hykh]|[txm]")), QStringLiteral("|"));
    EXPECT_TRUE(messages.empty());

    // A lookup that fails prints empty and says why, once for the whole receipt.
    db.exec(QStringLiteral("drop table HY_CARD"));
    // Both tables are gone, so the customer card and the two item fields fail in the same line,
    // yet only one box may appear.
    db.exec(QStringLiteral("drop table BM_SP"));
    EXPECT_EQ(ExpandReceiptLine(d, 0, QStringLiteral("[hykh]|[txm]|[hwbh]")), QStringLiteral("||"));
    ASSERT_EQ(messages.size(), size_t(1));
    // Only the fixed beginning is compared; the reason that follows is left open.
    EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("读取小票数据失败！原因：")))
        << messages[0].text.toStdString();
  }
}

// The receipt formats shipped beside the program fit the usual 32-byte paper and use
// only known placeholders.
TEST_F(ReceiptTest, ShippedFormatsFitThePaper) {
  // The formats are read from a folder beside the test program, so they have to be there when it
  // runs.
  const QString root = QCoreApplication::applicationDirPath() + QStringLiteral("/PrintFormatDJ/");
  const QStringList files = {QStringLiteral("销售出库单/前台销售小票.kvz"),
                             QStringLiteral("销售退货单/前台退货小票.kvz"),
                             QStringLiteral("交接班单/交接班小票.kvz")};
  // The data is as wide as it can reasonably get: long names and twelve-digit amounts. A
  // placeholder whose width is missing or too large then pushes its line over 32 bytes.
  ReceiptData d;
  for (const char* f : {"ID", "DWMC", "JBRMC", "JBR", "GBR"})
    d.header.insert(QString::fromLatin1(f), QStringLiteral("很长很长很长很长很长很长很长的名字"));
  // Must follow the loop above, which gave ID a long name; this insert replaces it with a number
  // of real length.
  d.header.insert(QStringLiteral("ID"), QStringLiteral("XS2403060010001"));
  d.header.insert(QStringLiteral("RQ"), QStringLiteral("2024-03-06 08:05:09"));
  for (const char* f : {"TJE", "YJS", "SK", "XJS", "ZL", "BCJF", "SL1", "SL2", "XJ1", "XJ2", "CSJE",
                        "YYJE", "QXJE", "BBYE"})
    d.header.insert(QString::fromLatin1(f), 123456789012.5);
  d.lines = {
      {{QStringLiteral("SPMC"), QStringLiteral("很长很长很长很长很长很长很长很长的商品名称")},
       {QStringLiteral("MC"), QStringLiteral("很长很长很长很长很长的结算方式")},
       {QStringLiteral("SL"), 123456789.0},
       {QStringLiteral("DJ"), 123456789.0},
       {QStringLiteral("JE"), 123456789.0},
       {QStringLiteral("YE"), 123456789.0}}};
  // Answers each lookup with the same sixteen digits, so account-set placeholders get a wide value
  // without a database.
  d.lookup = [](const QString&, const ReceiptData&, int) {
    return QStringLiteral("8800012345678901");
  };
  Pub_CZYMC = QStringLiteral("很长很长很长很长的操作员");
  // Captures the text between two brackets that holds no other bracket; the part before the first
  // comma is then the name to check.
  static const QRegularExpression placeholder(QStringLiteral("\\[([^\\[\\]]*)\\]"));
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(QFile::exists(root + name));
    IniFile fmt(root + name);
    int lines = 0;
    for (const auto& [section, prefix] :
         {std::pair{"Title", "T"}, {"Data", "D"}, {"Footer", "F"}}) {
      const QString s = QString::fromLatin1(section);
      const int count = fmt.ReadInteger(s, QStringLiteral("Count"), 0);
      for (int i = 0; i < count; ++i, ++lines) {
        const QString text = fmt.ReadString(s, QString::fromLatin1(prefix) + QString::number(i));
        for (const auto& m : placeholder.globalMatch(text)) {
          bool known = false;
          // The value is ignored here. Only the flag matters, because an unknown name prints as
          // nothing and a misspelt placeholder would otherwise pass the width check.
          ReceiptPlaceholderValue(m.captured(1).section(QLatin1Char(','), 0, 0).trimmed(), d, 0,
                                  &known);
          EXPECT_TRUE(known) << text.toStdString();
        }
        QString error;
        const QString printed = ExpandReceiptLine(d, 0, text, &error);
        EXPECT_TRUE(error.isEmpty()) << text.toStdString();
        // Width is counted in GBK bytes, so a Chinese character takes two of the 32 places.
        EXPECT_LE(GbkWidth(printed), 32) << printed.toStdString();
      }
    }
    // Without this a format that could not be read would pass, since a Count of 0 skips the inner
    // checks.
    EXPECT_GT(lines, 5);
  }
}

// Numbers of a format outside their ranges refuse the receipt at once with a message:
// nothing is built or printed, and the loops of the format cannot run away.
TEST_F(ReceiptTest, NumbersOutsideTheFormatsRangesAreRefused) {
  struct Case {
    QString format, message;
  };
  // Messages repeat the number as it was written, hexadecimal forms included. The two large widths
  // differ: 2147483647 still fits an int and is out of range, while 99999999999 does not fit and
  // is reported as no valid number.
  const Case cases[] = {
      {QStringLiteral("[Data]\nCount=2147483647\nD0=[spmc]\n"),
       QStringLiteral(
           "打印失败！原因：小票格式中[Data]的行数Count=2147483647超出了允许的范围（0～255）！")},
      {QStringLiteral("[Title]\nCount=0x7fffffff\n"),
       QStringLiteral(
           "打印失败！原因：小票格式中[Title]的行数Count=0x7fffffff超出了允许的范围（0～255）！")},
      {QStringLiteral("[Footer]\nCount=-1\n"),
       QStringLiteral(
           "打印失败！原因：小票格式中[Footer]的行数Count=-1超出了允许的范围（0～255）！")},
      {QStringLiteral("[Title]\nCount=256\n"),
       QStringLiteral(
           "打印失败！原因：小票格式中[Title]的行数Count=256超出了允许的范围（0～255）！")},
      {QStringLiteral("[Public]\nKH_BT=2147483647\n"),
       QStringLiteral("打印失败！原因：小票格式中KH_BT=2147483647超出了允许的范围（0～99）！")},
      {QStringLiteral("[Public]\nKH_BW=$FFFFFFFF\n"),
       QStringLiteral("打印失败！原因：小票格式中KH_BW=$FFFFFFFF超出了允许的范围（0～99）！")},
      {QStringLiteral("[Data]\nCount=1\nD0=[spmc,2147483647]\n"),
       QStringLiteral(
           "打印失败！原因：小票格式中“[spmc,2147483647]”的宽度超出了允许的范围（0～255）！")},
      {QStringLiteral("[Data]\nCount=1\nD0=[spmc,99999999999]\n"),
       QStringLiteral("打印失败！原因：小票格式中“[spmc,99999999999]”的宽度不是有效的数字！")},
  };
  for (const auto& c : cases) {
    jxc::test::MessageLog log;
    const QString file = writeFormat(c.format);
    IniFile fmt(file);
    // The call has to come back promptly: a loop that trusted a Count of 2147483647 would run for
    // a very long time.
    EXPECT_FALSE(PrintReceiptFile(sale(), fmt)) << c.format.toStdString();
    ASSERT_EQ(log.records.size(), 1) << c.format.toStdString();
    EXPECT_EQ(log.records[0].text, c.message);
    QString error;
    // Building alone must refuse as well, so the range check cannot sit only in the printing step.
    EXPECT_TRUE(BuildReceipt(sale(), fmt, &error).isEmpty());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Reading a format, even a refused one, must not write defaults or corrections back to the
    // user's file.
    EXPECT_EQ(f.readAll(), c.format.toUtf8());  // the format file as it was
  }
  for (const QByteArray& b : AllCapturedBytes()) EXPECT_TRUE(b.isEmpty());
  // The edges of the ranges print.
  IniFile edge(writeFormat(
      QStringLiteral("[Public]\nKH_BT=99\nKH_BW=0\n[Data]\nCount=255\nD0=[spmc,255]\n")));
  QString error;
  const QByteArray bytes = BuildReceipt(sale(), edge, &error);
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  // KH_BT=99 gives 99 + 1 empty lines, 255 data lines for each of two goods lines give 510, and
  // KH_BW=0 gives one more: 611 line ends.
  EXPECT_EQ(bytes.count(kCrLf), 100 + 2 * 255 + 1);
}

// A few hundred damaged formats: each is built within bounds or refused with a reason.
TEST_F(ReceiptTest, MutatedFormatsBuildBoundedOrAreRefused) {
  const QByteArray good =
      "[Public]\nXPPort=LPT1\nKH_BT=1\nKH_BW=2\nQZ_Auto=1\n[Title]\nCount=2\nT0=  [id,20]\n"
      "T1=[rq]\n[Data]\nCount=2\nD0=[spmc,16][sl,6]\nD1=[je,10]\n[Footer]\nCount=1\nF0=[yjs,8]\n";
  // The default branch below picks with next(10), so that number has to follow the length of this
  // list.
  const char* const hostile[] = {
      "2147483647",       "-2147483648", "0x7fffffff", "$FFFFFFFF", "99999999999",
      "\n[Data]\nCount=", ",",           "inf",        "nan",       "\xff"};
  // The fixed start value makes each run damage the formats in the same way, so the index printed
  // with a failure is enough to repeat it.
  quint64 seed = 48;
  auto next = [&seed](int n) {
    // The product wraps around at 64 bits, which is well defined for unsigned numbers. The shift
    // by 33 drops the low bits, which repeat quickly in this kind of generator, and leaves 31
    // bits, so the result fits an int.
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return n > 0 ? int((seed >> 33) % quint64(n)) : 0;
  };
  int refused = 0;
  for (int i = 0; i < 300; ++i) {
    QByteArray b = good;
    // Three changes remove at most 3 * 8 = 24 bytes, far fewer than the format has, so b stays
    // non-empty and the index in case 0 is valid.
    for (int k = 0; k < 3; ++k) {
      switch (next(3)) {
        case 0:
          b[next(int(b.size()))] = char(next(256));
          break;
        case 1:
          b.remove(next(int(b.size())), 1 + next(8));
          break;
        default:
          // The + 1 lets a fragment also land behind the last byte.
          b.insert(next(int(b.size()) + 1), hostile[next(10)]);
      }
    }
    const QString file = path(QStringLiteral("m.kvz"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
    // Closed explicitly because f lives until the end of the loop body, and IniFile would
    // otherwise read a file whose text is still in the buffer.
    f.close();
    IniFile fmt(file);
    QString error;
    const QByteArray out = BuildReceipt(sale(), fmt, &error);
    // Empty output can only mean a refusal, because even an empty format yields control bytes and
    // blank lines. A refusal without a reason is a failure.
    if (out.isEmpty()) {
      ++refused;
      EXPECT_FALSE(error.isEmpty()) << i;
    } else {
      // At most the blank lines and every line of every section at its widest.
      EXPECT_LT(out.size(), 2 * 100 + 4 * 255 * 4096) << i;
    }
  }
  // Shows that the damage does reach the checks; if no format were refused, the loop would prove
  // little.
  EXPECT_GT(refused, 0);
}
