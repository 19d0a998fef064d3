// The raw-port layer: naming, opening failures, device files with time limits, serial
// lines over a pseudo-terminal pair and the capture port.
#include <sys/stat.h>

#include <QFile>

#include "core/devices/RawPort.h"
#include "core/devices/SerialLines.h"
#include "tests/core/devices/DeviceTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace jxc;

namespace {

class RawPortTest : public jxc::test::TempDirTest {
 protected:
  // Device paths, held lines, capture and the 200 ms limit set by single tests are process-wide,
  // so they are put back after each test.
  void TearDown() override { test::ResetPortState(); }
};

}  // namespace

TEST_F(RawPortTest, PortNamesMapToDevices) {
  struct Case {
    const char* name;
    PortKind kind;
    int number;
    const char* device;
  };
  // Port numbers start at 1 and device numbers at 0, so LPT3 is lp2 and USB2 is usb/lp1. A name
  // that does not parse gives number 0 and an empty path, as do number 0 itself and trailing
  // letters.
  const Case cases[] = {
      {"COM1", PortKind::Serial, 1, "/dev/ttyS0"},
      {"COM10", PortKind::Serial, 10, "/dev/ttyS9"},  // the whole number, not the last digit
      {"com3", PortKind::Serial, 3, "/dev/ttyS2"},
      {"LPT1", PortKind::Parallel, 1, "/dev/lp0"},
      {"LPT3", PortKind::Parallel, 3, "/dev/lp2"},
      {"USB2", PortKind::Usb, 2, "/dev/usb/lp1"},
      {"/dev/usb/lp0", PortKind::DevicePath, 0, "/dev/usb/lp0"},
      {"驱动", PortKind::Driver, 0, ""},
      {"COM0", PortKind::Unknown, 0, ""},
      {"COM", PortKind::Unknown, 0, ""},
      {"COM1x", PortKind::Unknown, 0, ""},
      {"", PortKind::Unknown, 0, ""},
  };
  for (const auto& c : cases) {
    const PortAddress a = ParsePortName(QString::fromUtf8(c.name));
    EXPECT_EQ(a.kind, c.kind) << c.name;
    EXPECT_EQ(a.number, c.number) << c.name;
    EXPECT_EQ(PortDevicePath(QString::fromUtf8(c.name)), QString::fromUtf8(c.device)) << c.name;
  }
  // A path set for COM3 is found under com3 too. Setting an empty path removes the entry, and the
  // name maps to its default /dev/ttyS2 again.
  SetPortDevicePath(QStringLiteral("COM3"), QStringLiteral("/dev/ttyUSB0"));
  EXPECT_EQ(PortDevicePath(QStringLiteral("com3")), QStringLiteral("/dev/ttyUSB0"));
  SetPortDevicePath(QStringLiteral("COM3"), QString());
  EXPECT_EQ(PortDevicePath(QStringLiteral("COM3")), QStringLiteral("/dev/ttyS2"));
}

TEST_F(RawPortTest, PortThatCannotBeOpenedGivesMessageAndLeavesNothingOpen) {
  // Paths inside the temporary folder make the opening fail whatever ports the machine has. XYZ
  // needs no path, as it is no port name.
  SetPortDevicePath(QStringLiteral("LPT1"), path(QStringLiteral("no-such-lp")));
  SetPortDevicePath(QStringLiteral("COM4"), path(QStringLiteral("no-such-tty")));
  for (const QString& name :
       {QStringLiteral("LPT1"), QStringLiteral("COM4"), QStringLiteral("XYZ")}) {
    QString error;
    EXPECT_EQ(OpenRawPort(name, PortOptions{}, &error), nullptr) << name.toStdString();
    EXPECT_EQ(error, QStringLiteral("未能打开") + name + QStringLiteral("端口！"));
  }
  EXPECT_FALSE(com_is_open(4));
  QString error;
  EXPECT_FALSE(com_send(4, "x", &error));
}

TEST_F(RawPortTest, DeviceFileReceivesExactBytes) {
  const QString file = path(QStringLiteral("lp"));
  {
    // The target has to exist beforehand: a path with no file behind it is an opening failure, as
    // the previous test expects for LPT1.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  SetPortDevicePath(QStringLiteral("LPT2"), file);
  // A zero byte, FF and a line end would show any cut at zero, text conversion or newline
  // translation on the way to the device.
  const QByteArray bytes("\x1C\x26\x00\xFF\r\n", 6);
  QString error;
  ASSERT_TRUE(SendToPort(QStringLiteral("LPT2"), bytes, PortOptions{}, &error))
      << error.toStdString();
  // The second send names the file directly and opens it anew. The final check wants both texts,
  // so opening must neither empty the file nor write over its start.
  ASSERT_TRUE(SendToPort(file, "more", PortOptions{}, &error)) << error.toStdString();
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), bytes + "more");
}

TEST_F(RawPortTest, StalledDeviceTimesOutInsteadOfBlocking) {
  // A FIFO whose reader never reads stands for a printer that is off or out of paper.
  const QByteArray fifo = path(QStringLiteral("stalled")).toLocal8Bit();
  ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
  // The reader is opened first and without blocking. Opening a FIFO for reading would otherwise
  // wait for a writer, and a non-blocking writer without a reader would fail to open instead of
  // stalling.
  const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  SetPortTimeoutMs(200);
  QString error;
  // Four MiB is far more than a pipe holds by default, so the write gets stuck partway and the 200
  // ms limit has to end it.
  const bool sent =
      SendToPort(QString::fromLocal8Bit(fifo), QByteArray(4 << 20, 'x'), PortOptions{}, &error);
  ::close(reader);
  EXPECT_FALSE(sent);
  EXPECT_TRUE(error.contains(QStringLiteral("超时"))) << error.toStdString();
}

TEST_F(RawPortTest, CaptureRecordsPerPortAndCanPlayAbsentDevice) {
  StartPortCapture();
  QString error;
  ASSERT_TRUE(SendToPort(QStringLiteral("LPT1"), "ab", PortOptions{}, &error));
  ASSERT_TRUE(SendToPort(QStringLiteral("LPT1"), "c", PortOptions{}, &error));
  ASSERT_TRUE(SendToPort(QStringLiteral("驱动"), "d", PortOptions{}, &error));
  ASSERT_TRUE(com_init(2, 9600, &error));
  ASSERT_TRUE(com_send(2, QByteArray("\x00\x01", 2), &error));
  EXPECT_EQ(CapturedBytes(QStringLiteral("LPT1")), QByteArray("abc"));
  EXPECT_EQ(CapturedBytes(QStringLiteral("驱动")), QByteArray("d"));
  EXPECT_EQ(CapturedBytes(QStringLiteral("COM2")), QByteArray("\x00\x01", 2));

  // Marking a port as missing affects later sends only. The bytes recorded before stay, which the
  // last check of this test confirms.
  SetCapturePortMissing(QStringLiteral("LPT1"));
  EXPECT_FALSE(SendToPort(QStringLiteral("LPT1"), "e", PortOptions{}, &error));
  EXPECT_EQ(error, QStringLiteral("未能打开LPT1端口！"));
  // The driver route reports a missing driver in its own words rather than naming a port that
  // could not be opened.
  SetCapturePortMissing(QStringLiteral("驱动"));
  EXPECT_FALSE(SendToPort(QStringLiteral("驱动"), "e", PortOptions{}, &error));
  EXPECT_EQ(error, QStringLiteral("没有正确安装打印机驱动程序！"));
  EXPECT_EQ(CapturedBytes(QStringLiteral("LPT1")), QByteArray("abc"));
}

TEST_F(RawPortTest, SerialLineCarriesBytesAndStaysSharedUntilReleased) {
  jxc::test::PtyPair pty;
  JXC_REQUIRE_PTY(pty);
  // Mapping COM12 to the near end must come before com_init, which opens the device behind the
  // name.
  SetPortDevicePath(QStringLiteral("COM12"), pty.nearPath());
  QString error;
  ASSERT_TRUE(com_init(12, 9600, &error)) << error.toStdString();
  ASSERT_TRUE(com_init(12, 2400, &error)) << "a second init re-uses the open line";
  const QByteArray display(
      "\x1B"
      "QA"
      "54321.25\r\x1B"
      "s2",
      14);
  ASSERT_TRUE(com_send(12, display, &error)) << error.toStdString();
  EXPECT_EQ(pty.read(display.size()), display);

  // A raw port on a held line borrows it and leaves it open.
  ASSERT_TRUE(SendToPort(QStringLiteral("COM12"), QByteArray("\x0C", 1), PortOptions{}, &error))
      << error.toStdString();
  EXPECT_EQ(pty.read(1), QByteArray("\x0C", 1));
  EXPECT_TRUE(com_is_open(12));
  // One release is enough although com_init ran twice: the second call does not add a holder that
  // would keep the line open.
  com_rest(12);
  EXPECT_FALSE(com_is_open(12));
  EXPECT_FALSE(com_send(12, "x", &error));
}
