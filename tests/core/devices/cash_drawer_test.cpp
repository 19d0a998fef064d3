// The cash drawer: pulse codes, every route, and the command route without a shell.
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include "core/devices/CashDrawer.h"
#include "core/devices/RawPort.h"
#include "core/devices/SerialLines.h"
#include "tests/core/devices/DeviceTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace jxc;

namespace {

// The two digits before the colon pick the pulse. Entry i belongs to kPulses[i], so both lists
// must keep the same order and length; the tests walk them together with indexes 0 to 6.
const QStringList kItems = {
    QStringLiteral("01:chr(27)+'p'+chr(7)"),
    QStringLiteral("02:Chr(27)+'p'+Chr(0)+Chr(17)+Chr(8)"),
    QStringLiteral("03:Chr(27)+'p'+Chr(0)+Chr(5)+Chr(255)"),
    QStringLiteral("04:Chr(27)+'p'+Chr(0)+Chr(50)+Chr(200)"),
    QStringLiteral("05:Chr(27)+'p'+Chr(0)+Chr(60)+Chr(255)"),
    QStringLiteral("06:Chr(27)+'p'+Chr(0)+Chr(60)+Chr(240)"),
    QStringLiteral("07:Chr(27)+'p'+Chr(0)+Chr(100)+Chr(150)"),
};

// The lengths are given because codes 02 to 07 hold a zero byte, where a QByteArray made from the
// bare literal would end. Item 04, for example, is 27, 'p', 0, 50, 200, which is 1B 70 00 32 C8.
const QByteArray kPulses[] = {
    QByteArray("\x1B\x70\x07", 3),         QByteArray("\x1B\x70\x00\x11\x08", 5),
    QByteArray("\x1B\x70\x00\x05\xFF", 5), QByteArray("\x1B\x70\x00\x32\xC8", 5),
    QByteArray("\x1B\x70\x00\x3C\xFF", 5), QByteArray("\x1B\x70\x00\x3C\xF0", 5),
    QByteArray("\x1B\x70\x00\x64\x96", 5),
};

class CashDrawerTest : public jxc::test::TempDirTest {
 protected:
  // Runs even after a failed ASSERT, so a line or a device path left by one test cannot change the
  // next.
  void TearDown() override { test::ResetPortState(); }
};

// Waits for a file a detached process writes.
QByteArray WaitForFile(const QString& file, int ms = 5000) {
  QDeadlineTimer deadline(ms);
  // The file is read as soon as it exists, so its writer must put it in place complete; a file
  // still being written could be returned half full.
  while (!deadline.hasExpired()) {
    QFile f(file);
    if (f.exists() && f.open(QIODevice::ReadOnly)) return f.readAll();
    QThread::msleep(20);
  }
  // Running out of time gives an empty array, which then fails the caller's comparison instead of
  // hanging the test.
  return {};
}

}  // namespace

TEST_F(CashDrawerTest, PulseChosenByFirstTwoCharacters) {
  for (int i = 0; i < 7; ++i) EXPECT_EQ(CashDrawerPulse(kItems[i]), kPulses[i]) << i + 1;
  // Anything that is not 1..7 sends pulse 4.
  for (const QString& item : {QString(), QStringLiteral("ab"), QStringLiteral("08:x"),
                              QStringLiteral("00"), QStringLiteral("-1")})
    EXPECT_EQ(CashDrawerPulse(item), kPulses[3]) << item.toStdString();
}

TEST_F(CashDrawerTest, EachPulseCodeOnASerialPort) {
  jxc::test::PtyPair pty;
  // This must stand in the test body itself: both the skip and the assertion work by returning
  // from the function they are in.
  JXC_REQUIRE_PTY(pty);
  // COM10 is line 10: the whole number counts.
  SetPortDevicePath(QStringLiteral("COM10"), pty.nearPath());
  jxc::test::MessageLog log;
  for (int i = 0; i < 7; ++i) {
    // The same line serves all seven calls. Each pulse is read back before the next is sent, so a
    // mismatch names its own code.
    ASSERT_TRUE(OpenCashDrawerWith(QStringLiteral("COM10"), QStringLiteral("9600"), kItems[i]))
        << log.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(pty.read(kPulses[i].size()), kPulses[i]) << "code " << i + 1;
  }
  // Waits 200 ms for stray bytes, since the reads above stop at the expected length and would not
  // notice a longer pulse.
  EXPECT_TRUE(pty.drain().isEmpty());
  EXPECT_TRUE(log.records.isEmpty());
  EXPECT_TRUE(com_is_open(10)) << "the drawer leaves its line open for the display";
}

TEST_F(CashDrawerTest, PortRoutesSendThePulse) {
  // Bytes are recorded per port name from here on, so none of the ports below has to exist.
  StartPortCapture();
  jxc::test::MessageLog log;
  EXPECT_TRUE(OpenCashDrawerWith(QStringLiteral("LPT1"), QStringLiteral("9600"), kItems[0]));
  EXPECT_TRUE(OpenCashDrawerWith(QStringLiteral("USB1"), QStringLiteral("9600"), kItems[0]));
  // An empty item falls back to pulse 4, hence kPulses[3] in the check for this port.
  EXPECT_TRUE(OpenCashDrawerWith(QStringLiteral("驱动"), QStringLiteral("9600"), QString()));
  EXPECT_TRUE(OpenCashDrawerWith(QStringLiteral("COM3"), QStringLiteral("9600"), kItems[6]));
  EXPECT_EQ(CapturedBytes(QStringLiteral("LPT1")), kPulses[0]);
  EXPECT_EQ(CapturedBytes(QStringLiteral("USB1")), kPulses[0]);
  EXPECT_EQ(CapturedBytes(QStringLiteral("驱动")), kPulses[3]);
  EXPECT_EQ(CapturedBytes(QStringLiteral("COM3")), kPulses[6]);
  EXPECT_TRUE(log.records.isEmpty());
}

TEST_F(CashDrawerTest, FailuresShowMessagesAndSendNothing) {
  StartPortCapture();
  // Only these three ports play an absent device. The COM1 case below therefore fails on its speed
  // text "96x0", and the last two cases fail on the route itself.
  SetCapturePortMissing(QStringLiteral("LPT2"));
  SetCapturePortMissing(QStringLiteral("USB1"));
  SetCapturePortMissing(QStringLiteral("COM2"));
  struct Case {
    QString route, baud, message;
  };
  const Case cases[] = {
      {QStringLiteral("LPT2"), QStringLiteral("9600"),
       QStringLiteral("弹出钱箱失败！原因：未能打开LPT2端口！")},
      {QStringLiteral("USB1"), QStringLiteral("9600"), QStringLiteral("打印机联机失败！")},
      {QStringLiteral("COM2"), QStringLiteral("9600"),
       QStringLiteral("弹出钱箱失败！原因：未能打开COM2端口！")},
      {QStringLiteral("COM1"), QStringLiteral("96x0"),
       QStringLiteral("弹出钱箱失败！原因：钱箱波特率[96x0]不是有效的数字！")},
      {QString(), QStringLiteral("9600"),
       QStringLiteral("弹出钱箱失败！原因：没有设置钱箱端口，请在系统选项中设置！")},
      {QStringLiteral("打印机"), QStringLiteral("9600"),
       QStringLiteral("弹出钱箱失败！原因：钱箱端口[打印机]无效，请在系统选项中重新设置！")},
  };
  for (const auto& c : cases) {
    // A new log for each case makes the count of one mean one box per failure, and its destructor
    // removes the hook before the next log sets its own.
    jxc::test::MessageLog log;
    EXPECT_FALSE(OpenCashDrawerWith(c.route, c.baud, kItems[0])) << c.route.toStdString();
    ASSERT_EQ(log.records.size(), 1) << c.route.toStdString();
    EXPECT_EQ(log.records[0].text, c.message);
    EXPECT_EQ(log.records[0].title, QStringLiteral("提示"));
  }
  EXPECT_TRUE(AllCapturedBytes().isEmpty() ||
              std::all_of(AllCapturedBytes().cbegin(), AllCapturedBytes().cend(),
                          [](const QByteArray& b) { return b.isEmpty(); }));
}

TEST_F(CashDrawerTest, CommandRouteRunsArgumentVectorWithoutShell) {
  const QString script = path(QStringLiteral("pulse.sh"));
  const QString out = path(QStringLiteral("args.txt"));
  const QString pwned = path(QStringLiteral("pwned"));
  {
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Writes each argument on its own line, then moves the file into place at once.
    f.write(
        "#!/bin/sh\nout=\"$1\"; shift\n"
        "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out.tmp\"\n"
        "mv \"$out.tmp\" \"$out\"\n");
    // Closing writes the buffered text out and must come before the run, because Linux refuses to
    // execute a file that is still open for writing.
    f.close();
    // The script is started directly as a program, so it needs the execute permission.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  jxc::test::MessageLog log;
  // Quotes group words and spaces split the rest. The script is the program and takes the second
  // word as its output file; eight arguments remain, from "two words" to x. The third path stands
  // unquoted, so the temporary folder must have no space in its name.
  const QString command = QStringLiteral("\"%1\" \"%2\" \"two words\" ; touch %3 $(touch %3) | x")
                              .arg(script, out, pwned);
  ASSERT_TRUE(OpenCashDrawerWith(QStringLiteral("指令"), QStringLiteral("9600"), command));
  const QByteArray args = WaitForFile(out);
  // Shell signs such as ; and | must arrive as plain arguments, in their written order.
  EXPECT_EQ(args,
            QStringLiteral("two words\n;\ntouch\n%1\n$(touch\n%1)\n|\nx\n").arg(pwned).toUtf8());
  EXPECT_FALSE(QFile::exists(pwned)) << "a shell ran the setting";
  EXPECT_TRUE(log.records.isEmpty());
}

TEST_F(CashDrawerTest, CommandRouteWithoutCommandOrWithMissingProgramShowsMessage) {
  jxc::test::MessageLog log;
  // A command of blanks alone counts as not set. The empty speed brings no message of its own on
  // this route.
  EXPECT_FALSE(OpenCashDrawerWith(QStringLiteral("指令"), QString(), QStringLiteral("   ")));
  EXPECT_FALSE(OpenCashDrawerWith(QStringLiteral("指令"), QString(),
                                  path(QStringLiteral("no-such-program"))));
  // An ASSERT, because the lines below index both records.
  ASSERT_EQ(log.records.size(), 2);
  EXPECT_EQ(log.records[0].text,
            QStringLiteral("弹出钱箱失败！原因：没有设置弹出钱箱的指令，请在系统选项中设置！"));
  EXPECT_TRUE(log.records[1].text.startsWith(
      QStringLiteral("弹出钱箱失败！原因：无法运行弹出钱箱的指令[")));
}
