// The device output queue with a printer that takes nothing (a pseudo terminal nobody
// reads): asking again for a port whose earlier bytes are still going out returns at once
// and keeps the port, instead of waiting behind those bytes.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include "core/devices/DeviceQueue.h"
#include "tests/core/devices/DeviceTestSupport.h"

namespace jxc::test {
namespace {

TEST(DeviceQueueTest, ReopeningAPortStillWritingDoesNotWaitBehindItsBytes) {
  ResetPortState();
  SetPortTimeoutMs(1500);
  int master = -1, slave = -1;
  char name[256] = {0};
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  SetPortDevicePath(QStringLiteral("LPT3"), QString::fromLocal8Bit(name));
  DeviceOutputQueue& q = DeviceOutputQueue::instance();
  QString error;
  ASSERT_TRUE(q.open(QStringLiteral("LPT3"), PortOptions{}, &error)) << error.toStdString();
  // More than the terminal holds: the worker waits on these bytes up to the time limit.
  q.write(QStringLiteral("LPT3"), QByteArray(1 << 20, 'x'));
  q.close(QStringLiteral("LPT3"));
  EXPECT_FALSE(q.isOpen(QStringLiteral("LPT3")));
  // The next receipt asks for the port while the first one is still going out.
  EXPECT_TRUE(q.open(QStringLiteral("LPT3"), PortOptions{}, &error)) << error.toStdString();
  EXPECT_FALSE(q.waitIdle(0));  // returned without waiting for the worker
  EXPECT_TRUE(q.isOpen(QStringLiteral("LPT3")));
  // Open again while open: kept, still without waiting.
  EXPECT_TRUE(q.open(QStringLiteral("LPT3"), PortOptions{}, &error));
  EXPECT_FALSE(q.waitIdle(0));
  q.stop();
  EXPECT_FALSE(q.isOpen(QStringLiteral("LPT3")));
  ::close(slave);
  ::close(master);
  ResetPortState();
}

}  // namespace
}  // namespace jxc::test
