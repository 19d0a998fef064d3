// Receipt and drawer of the counter sale through the device output queue: a committed
// sale's receipt from the shipped format on the capture port (copies, the remembered card),
// the drawer pulse per route, and the page subtotal of a report.
#include <QCoreApplication>
#include <QFile>

#include "core/devices/CashDrawer.h"
#include "core/devices/DeviceQueue.h"
#include "core/devices/RawPort.h"
#include "core/settings/IniFile.h"
#include "core/text/Gbk.h"
#include "sales/AssignJEPayments.h"
#include "sales/CounterPrint.h"
#include "sales/CounterSale.h"
#include "tests/sales/SalesFixture.h"

using namespace jxc;

namespace {

// Each test starts with a logged-in cashier, stock and an empty port capture. It queues output,
// waits for the queue to go idle and only then reads the captured bytes, while refusals are read
// from the recorded messages.
class CounterPrintTest : public test::SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    LogInAs(QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("admin"));
    Pub_JSFS = QStringLiteral("1");
    Pub_DEFAULT_KH = QStringLiteral("30001");
    // 100 pieces worth 320, so 3.20 each, which covers the 3 pieces that committed() sells.
    putStock(kM, "", 100, 320);
    StartPortCapture();
    ClearCapturedBytes();
  }
  void TearDown() override {
    // The queue must drain before the capture stops, or a job still waiting could write after the
    // capture is gone.
    DeviceOutputQueue::instance().waitIdle(2000);
    StopPortCapture();
    ClearCapturedBytes();
    // These globals outlive the fixture object, so a value left here would carry over into the
    // next test.
    Pub_JSFS.clear();
    Pub_DEFAULT_KH.clear();
    SalesTest::TearDown();
  }
  // A committed sale of 3 'M' goods paid 20 in cash.
  std::unique_ptr<CounterSale> committed(const QString& id) {
    auto s = test::Answered(std::make_unique<CounterSale>(db()));
    EXPECT_TRUE(s->load(id));
    s->enterCode("6901234567892");
    s->enterCode("+3");
    s->settle = [&s] {
      SalesDocument& d = s->document();
      PaymentSplit split(d.header, d.payments, d.payMethods, {}, true);
      // open() comes before locate(), because it fills the payment lines that locate() searches.
      // The 20 received against 3 x 5.50 = 16.50 leaves 3.50 change.
      split.open();
      d.payments.locate("BM", "1");
      split.setReceivedText("20");
      const bool ok = split.confirm();
      split.close(ok);
      return ok;
    };
    // ASSERT macros need a void function, so a failure here does not stop the caller, which has to
    // check isCommitted() itself.
    EXPECT_TRUE(s->commit()) << texts().join('|').toStdString();
    return s;
  }
  // The path is relative to the test program, so the shipped formats must lie beside the
  // executable.
  static QString shippedReceipt() {
    return QCoreApplication::applicationDirPath() +
           QStringLiteral("/PrintFormatDJ/销售出库单/前台销售小票.kvz");
  }
};

TEST_F(CounterPrintTest, CommittedSaleReceiptQueuedPerCopyWithTheRememberedCard) {
  ASSERT_TRUE(QFile::exists(shippedReceipt()));
  auto s = committed("P1");
  ASSERT_TRUE(s->isCommitted());
  CounterPrintFormat f;
  f.file = shippedReceipt();
  f.copies = 2;
  ASSERT_TRUE(f.isReceipt());
  EXPECT_TRUE(QueueCounterReceipt(f, s->document(), db(), QStringLiteral("CARD-77")));
  // The call above only queues the receipt, so the captured bytes are complete only once the queue
  // is idle.
  ASSERT_TRUE(DeviceOutputQueue::instance().waitIdle(2000));
  const QByteArray bytes = CapturedBytes("LPT1");
  // The same receipt twice, each framed by the printer's control bytes.
  ASSERT_FALSE(bytes.isEmpty());
  ASSERT_EQ(bytes.size() % 2, 0);
  const QByteArray one = bytes.left(bytes.size() / 2);
  EXPECT_EQ(bytes, one + one);
  EXPECT_TRUE(one.startsWith("\x1c\x26"));
  EXPECT_TRUE(one.endsWith("\x1c\x2e"));
  // The captured bytes are GBK and are decoded before the Chinese text is compared.
  const QString text = FromGbk(one);
  EXPECT_TRUE(text.contains("单号:P1")) << text.toStdString();
  EXPECT_TRUE(text.contains("CARD-77"));
  EXPECT_TRUE(text.contains("16.50"));  // 3 x 5.50
  EXPECT_TRUE(text.contains("3.50"));   // change of 20

  // A format that cannot be expanded prints nothing and says why.
  QTemporaryDir dir;
  const QString bad = dir.filePath("bad.kvz");
  {
    // The inner block closes the file, so its text is written out before the format is read. The
    // port it names is the one checked for silence below.
    QFile out(bad);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("[Public]\nXPPort=COM9\n[Title]\nCount=1\nT0=[spmc,x]\n");
  }
  // Bytes and messages of the good receipt must go first, since exactly one message is expected
  // next.
  ClearCapturedBytes();
  messages.clear();
  f.file = bad;
  EXPECT_FALSE(QueueCounterReceipt(f, s->document(), db(), QString()));
  ASSERT_TRUE(DeviceOutputQueue::instance().waitIdle(2000));
  EXPECT_TRUE(CapturedBytes("COM9").isEmpty());
  ASSERT_EQ(texts().size(), 1);
  EXPECT_TRUE(texts().first().startsWith("打印失败！原因："));
}

TEST_F(CounterPrintTest, DrawerPulseIsQueuedPerRoute) {
  // The parallel port passes with an empty baud rate. The refused rows are a port name with a
  // trailing letter, a baud rate that is no number, and an empty port.
  struct {
    const char* route;
    const char* baud;
    bool ok;
    const char* message;  // start of the message, empty when none
  } cases[] = {
      {"LPT1", "", true, ""},
      {"COM3", "9600", true, ""},
      {"COM3x", "9600", false, "钱箱端口[COM3x]"},
      {"COM2", "fast", false, "钱箱波特率[fast]"},
      {"", "", false, "没有设置钱箱端口"},
  };
  // The expected bytes come from the same function family as the output, so the cases check
  // routing and refusal, not the content of the pulse.
  const QByteArray pulse = CashDrawerPulseBytes(1);
  for (const auto& c : cases) {
    ClearCapturedBytes();
    messages.clear();
    EXPECT_EQ(QueueCashDrawerWith(c.route, c.baud, "01"), c.ok) << c.route;
    ASSERT_TRUE(DeviceOutputQueue::instance().waitIdle(2000));
    if (c.ok) {
      EXPECT_EQ(CapturedBytes(c.route), pulse) << c.route;
      EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    } else {
      // A refused case looks at all ports, so a pulse sent to a wrong one is caught too.
      EXPECT_TRUE(AllCapturedBytes().isEmpty()) << c.route;
      ASSERT_EQ(texts().size(), 1) << c.route;
      EXPECT_TRUE(texts().first().contains(c.message)) << texts().first().toStdString();
    }
  }
  DeviceOutputQueue::instance().close("COM3");
  // A port that does not open is refused at once, nothing queued.
  SetCapturePortMissing("LPT2");
  messages.clear();
  EXPECT_FALSE(QueueCashDrawerWith("LPT2", "", "01"));
  EXPECT_EQ(texts().size(), 1);
  // Takes the mark back so that LPT2 does not stay missing for later use.
  SetCapturePortMissing("LPT2", false);
}

TEST(CounterPageSubtotal, ClipsToTheLines) {
  DataSet lines;
  lines.createInMemory({DeclaredField("JE", FieldKind::Number, 0, 2)});
  lines.open();
  for (double je : {1.5, 2.0, 4.0}) {
    lines.append();
    lines.setValue("JE", je);
    lines.post();
  }
  // Indexes count from 0 and both ends are included: 0 to 1 gives 1.5 + 2 = 3.5. A last of -1 runs
  // to the end (7.5), 1 to 9 is cut to 2 + 4 = 6, -3 to 0 starts at the first line (1.5), and a
  // range past the end gives 0.
  struct {
    int first, last;
    double sum;
  } cases[] = {{0, 1, 3.5}, {2, 2, 4}, {0, -1, 7.5}, {1, 9, 6}, {-3, 0, 1.5}, {5, 9, 0}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(CounterPageSubtotal(lines, c.first, c.last), c.sum) << c.first;
}

}  // namespace
