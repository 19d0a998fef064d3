// The devices of the counter sale: the customer display's bytes per model and mode through
// the capture port, its port naming, the device output queue with a failing device, and
// the scale over a pseudo terminal (socat) with whole, split and joined frames.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cmath>
#include <limits>

#include "core/devices/DeviceQueue.h"
#include "core/devices/RawPort.h"
#include "sales/CounterDevices.h"

using namespace jxc;

namespace {

// The bytes of a literal, zero bytes included.
template <size_t N>
QByteArray B(const char (&s)[N]) {
  return QByteArray(s, int(N - 1));
}

class CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartPortCapture();
    ClearCapturedBytes();
  }
  void TearDown() override {
    DeviceOutputQueue::instance().waitIdle(2000);
    StopPortCapture();
    ClearCapturedBytes();
  }
};

TEST(CustomerDisplayBytes, PerModelAndMode) {
  struct {
    const char* model;
    int mode;
    double amount;
    QByteArray bytes;
  } cases[] = {
      {"HK-VC110", 2, 12.5, B("\x1bQA12.50\r\x1bs2")},
      {"DIY PD-LED8", 3, 100, B("\x1bQA100.00\r\x1bs3")},
      {"VT-LED8CV", 4, 0.5, B("\x1bQA0.50\r\x1bs4")},
      {"VT-LED8CV", 5, 0, B("\x0c")},
      {"HK-VC110", 1, 3, B("\x1bQA3.00\r")},
      // The rightmost 8 characters of a long amount.
      {"HK-VC110", 2, 987654321.25, B("\x1bQA54321.25\r\x1bs2")},
      {"LANPOS IC-851", 2, 7, B("\x1b\x0c\x1bs\x02\x01\x1b\x0c\x1bs\x05\x00\x1bQA7.00\r")},
      {"LANPOS IC-851", 3, 7, B("\x1bQA7.00\r")},
      {"LANPOS IC-851", 4, 1.5, B("\x1b\x0c\x1bs\x05\x01\x1b\x0c\x1bs\x02\x00\x1bQA1.50\r")},
      {"LANPOS IC-851", 5, 0, B("\x1bQA0.00\r")},
      {"OTHER-9", 2, 7, QByteArray()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CustomerDisplayBytes(c.model, c.mode, c.amount), c.bytes) << c.model << " " << c.mode;
  EXPECT_EQ(CustomerDisplayBaud("HK-VC110"), 9600);
  EXPECT_EQ(CustomerDisplayBaud("LANPOS IC-851"), 9600);
  EXPECT_EQ(CustomerDisplayBaud("DIY PD-LED8"), 2400);
  EXPECT_EQ(CustomerDisplayBaud("VT-LED8CV"), 2400);
  EXPECT_EQ(CustomerDisplayBaud("OTHER-9"), 0);
  EXPECT_EQ(CustomerDisplayAmount(-3.456), "-3.46");
  // Amounts that are no finite number show as zero; the widest one keeps its last digits.
  for (double v :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), -0.0})
    EXPECT_EQ(CustomerDisplayAmount(v), "0.00") << v;
  EXPECT_EQ(CustomerDisplayAmount(-std::numeric_limits<double>::max()).size(), 8);
  EXPECT_TRUE(CustomerDisplayAmount(1e300).endsWith(".00"));
}

TEST_F(CaptureTest, DisplaySendsInOrderOnItsWholePortNumber) {
  CustomerDisplay d;
  EXPECT_FALSE(d.open("", "COM1", nullptr));  // no model: no display
  ASSERT_TRUE(d.open("HK-VC110", "COM10", nullptr));
  EXPECT_EQ(d.portName(), "COM10");  // COM10 is line 10, not line 0
  d.show(2, 1);
  d.show(3, 2);
  d.show(5, 0);
  ASSERT_TRUE(DeviceOutputQueue::instance().waitIdle(2000));
  EXPECT_EQ(CapturedBytes("COM10"), B("\x1bQA1.00\r\x1bs2\x1bQA2.00\r\x1bs3\x0c"));
  EXPECT_TRUE(CapturedBytes("COM0").isEmpty());
  d.close();
  d.show(2, 9);  // closed: nothing
  ASSERT_TRUE(DeviceOutputQueue::instance().waitIdle(2000));
  EXPECT_EQ(CapturedBytes("COM10").size(), 23);

  SetCapturePortMissing("COM4");
  CustomerDisplay missing;
  QString why;
  EXPECT_FALSE(missing.open("DIY PD-LED8", "COM4", &why));
  EXPECT_EQ(why, "打开COM4端口(顾显)失败！");
  missing.show(2, 1);  // a display that did not open takes nothing
}

TEST(DeviceOutputQueue, FailingDeviceIsReportedOnceOnTheUiThreadAndNeverBlocks) {
  if (!QFileInfo::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  DeviceOutputQueue& q = DeviceOutputQueue::instance();
  QStringList reports;
  Qt::HANDLE uiThread = QThread::currentThreadId();
  bool onUi = true;
  q.setFailureHandler([&](const QString& port, const QString& error) {
    reports << port + ":" + error;
    onUi = onUi && QThread::currentThreadId() == uiThread;
  });
  QString why;
  ASSERT_TRUE(q.open("/dev/full", PortOptions{}, &why)) << why.toStdString();
  for (int i = 0; i < 3; ++i) q.write("/dev/full", "\x1bQA1.00\r");
  ASSERT_TRUE(q.waitIdle(5000));
  QTest::qWait(50);
  EXPECT_EQ(reports.size(), 1) << reports.join('|').toStdString();
  EXPECT_TRUE(onUi);
  // Many writes to a device that does not take them return at once.
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < 1000; ++i) q.write("/dev/full", QByteArray(64, 'x'));
  EXPECT_LT(t.elapsed(), 1000);
  q.close("/dev/full");
  ASSERT_TRUE(q.waitIdle(5000));
  q.setFailureHandler({});
}

// ---- Scale ----

TEST(ScaleFrames, OnlyCompleteFramesAndTheNewestCounts) {
  struct {
    QList<QByteArray> deliveries;
    QStringList frames;  // what each delivery gives
  } cases[] = {
      {{"+0001.250kg\r\n"}, {"+0001.250kg"}},
      {{"+0001.2", "50kg\r\n"}, {"", "+0001.250kg"}},
      {{"+0002.000kg\r\n+0003.500kg\r\n"}, {"+0003.500kg"}},
      {{"+0002.000kg\r\n+0003.5", "00kg\n"}, {"+0002.000kg", "+0003.500kg"}},
      {{"\r\n\r\n"}, {""}},
  };
  for (const auto& c : cases) {
    ScaleFrames f;
    QStringList got;
    for (const QByteArray& d : c.deliveries) got << f.feed(d);
    EXPECT_EQ(got, c.frames);
  }
  double w = 0;
  EXPECT_TRUE(ScaleFrameWeight("+0001.250kg", &w));
  EXPECT_DOUBLE_EQ(w, 1.25);
  EXPECT_FALSE(ScaleFrameWeight("+ABCD.EFGkg", &w));
  EXPECT_FALSE(ScaleFrameWeight("+", &w));
}

// A pair of connected pseudo terminals: the program opens one end as its serial line,
// the test writes the scale's bytes into the other.
class PtyPair {
 public:
  bool start(const QString& dir) {
    a_ = dir + "/scale";
    b_ = dir + "/feed";
    proc_.start("socat", {"pty,raw,echo=0,link=" + a_, "pty,raw,echo=0,link=" + b_});
    if (!proc_.waitForStarted(3000)) return false;
    return QTest::qWaitFor([&] { return QFileInfo::exists(a_) && QFileInfo::exists(b_); }, 5000);
  }
  ~PtyPair() {
    if (fd_ >= 0) ::close(fd_);
    proc_.kill();
    proc_.waitForFinished(2000);
  }
  QString scaleEnd() const { return a_; }
  void send(const QByteArray& bytes) {
    if (fd_ < 0) fd_ = ::open(QFile::encodeName(b_).constData(), O_WRONLY | O_NOCTTY);
    ASSERT_GE(fd_, 0);
    ASSERT_EQ(::write(fd_, bytes.constData(), size_t(bytes.size())), bytes.size());
  }

 private:
  QProcess proc_;
  QString a_, b_;
  int fd_ = -1;
};

// Frames a damaged line or a foreign device might send: only a finite plain number within
// a sale line's quantity gives a weight; anything else gives none (the line keeps its
// weight), and no value of inf or nan ever reaches the sale.
TEST(ScaleFrames, FramesThatAreNoFiniteWeightGiveNone) {
  const char* const refused[] = {"+ inf    kg", "+  nan   kg", "+infinitykg", "+-inf    kg",
                                 "+1e309   kg", "+1e12    kg", "+-1e13   kg", "+0x10    kg",
                                 "+1,5     kg", "+1.2.3   kg", "+        kg", "+"};
  for (const char* frame : refused) {
    double w = 42;
    EXPECT_FALSE(ScaleFrameWeight(QString::fromLatin1(frame), &w)) << frame;
    EXPECT_EQ(w, 42) << frame;
  }
  struct Good {
    const char* frame;
    double weight;
  } good[] = {{"+0001.250kg", 1.25},
              {"- 0.000  kg", 0.0},
              {"+-0      kg", 0.0},
              {"+ 1e3    kg", 1000},
              {"+999999999kg", 99999999}};
  for (const Good& g : good) {
    double w = 42;
    ASSERT_TRUE(ScaleFrameWeight(QString::fromLatin1(g.frame), &w)) << g.frame;
    EXPECT_EQ(w, g.weight) << g.frame;
    EXPECT_FALSE(std::signbit(w)) << g.frame;
  }
  // A few hundred damaged deliveries through the reader: every weight it gives is finite.
  ScaleReader reader;
  QList<double> weights;
  QObject::connect(&reader, &ScaleReader::weighed, [&](double w) { weights << w; });
  quint64 seed = 48;
  auto next = [&seed](int n) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return n > 0 ? int((seed >> 33) % quint64(n)) : 0;
  };
  const char* const pieces[] = {"inf", "nan", "e309", "-", "\r", "\n", "\0", "9999999"};
  for (int i = 0; i < 400; ++i) {
    QByteArray frame("+0001.250kg\r\n");
    for (int k = next(3); k >= 0; --k) {
      const int at = next(int(frame.size()));
      if (next(2))
        frame[at] = char(next(256));
      else
        frame.insert(at, pieces[next(8)]);
    }
    reader.take(frame);
  }
  EXPECT_FALSE(weights.isEmpty());
  for (double w : weights) EXPECT_TRUE(std::isfinite(w) && std::fabs(w) < kScaleWeightLimit) << w;
}

TEST(SerialScale, ReadsWeightsOverAPseudoTerminalOnCom10) {
  QTemporaryDir dir;
  PtyPair pty;
  // Skipped only where socat is missing; one that started and made no pair is a failure.
  if (QStandardPaths::findExecutable("socat").isEmpty()) GTEST_SKIP() << "socat is not installed";
  ASSERT_TRUE(pty.start(dir.path())) << "socat did not create the pty pair";
  SetPortDevicePath("COM10", QFileInfo(pty.scaleEnd()).canonicalFilePath());
  SerialScale scale;
  QString why;
  ASSERT_TRUE(scale.open("COM10", 9600, &why)) << why.toStdString();
  ScaleReader reader;
  reader.attach(&scale);
  QList<double> weights;
  QObject::connect(&reader, &ScaleReader::weighed, [&](double w) { weights << w; });

  pty.send("+0001.250kg\r\n");
  EXPECT_TRUE(QTest::qWaitFor([&] { return weights.size() == 1; }, 3000));
  // A frame split over two deliveries never gives half a weight.
  pty.send("+0002.2");
  QTest::qWait(150);
  pty.send("50kg\r\n");
  EXPECT_TRUE(QTest::qWaitFor([&] { return weights.size() == 2; }, 3000));
  // Joined frames: the newest one.
  pty.send("+0003.000kg\r\n+0004.500kg\r\n");
  EXPECT_TRUE(QTest::qWaitFor([&] { return weights.size() >= 3; }, 3000));
  QTest::qWait(100);
  EXPECT_EQ(weights, (QList<double>{1.25, 2.25, 4.5}));
  scale.close();
  SetPortDevicePath("COM10", QString());

  // A line that does not exist: the error, no scale.
  SetPortDevicePath("COM11", dir.path() + "/none");
  SerialScale none;
  EXPECT_FALSE(none.open("COM11", 9600, &why));
  EXPECT_TRUE(why.startsWith("未能打开COM11端口！")) << why.toStdString();
  SetPortDevicePath("COM11", QString());
}

}  // namespace
