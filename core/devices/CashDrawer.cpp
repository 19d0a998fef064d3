/*
 * Turns the route, speed and item settings into either a started command or a pulse sent to a
 * port. The route is compared with the command route first and only then parsed as a port name,
 * whose kind selects the way of sending. The Open functions talk to the port directly and return
 * after the attempt, while the Queue functions hand the pulse to the device output queue. Failures
 * are shown in a message box here, so the callers get only true or false.
 */
#include "core/devices/CashDrawer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/devices/DeviceQueue.h"
#include "core/devices/RawPort.h"
#include "core/devices/SerialLines.h"

namespace jxc {

namespace {

void ShowDrawerFailure(const QString& reason) {
  ShowBox(QStringLiteral("弹出钱箱失败！原因：") + reason, QStringLiteral("提示"),
          MsgIcon::Warning);
}

bool RunDrawerCommand(const QString& commandLine) {
  QStringList args = SplitDrawerCommand(commandLine);
  if (args.isEmpty()) {
    ShowDrawerFailure(QStringLiteral("没有设置弹出钱箱的指令，请在系统选项中设置！"));
    return false;
  }
  // Needs the check above, since takeFirst() requires a list that is not empty.
  QString program = args.takeFirst();
  // A script laid beside the program may be named without its folder.
  const QString appDir = QCoreApplication::applicationDirPath();
  if (QFileInfo(program).isRelative()) {
    const QString besideProgram = QDir(appDir).filePath(program);
    // A relative name with no such file beside the program stays as typed and is left for the
    // system to find.
    if (QFileInfo(besideProgram).isFile()) program = besideProgram;
  }
  // Detached, so true means the command was started; its exit code is not seen.
  if (!QProcess::startDetached(program, args, appDir)) {
    ShowDrawerFailure(QStringLiteral("无法运行弹出钱箱的指令[") + program + QStringLiteral("]！"));
    return false;
  }
  return true;
}

}  // namespace

int CashDrawerPulseNumber(const QString& item) {
  bool ok = false;
  // "01:..." gives 1, but "1:..." gives 0, because "1:" is not a number. CashDrawerPulseBytes then
  // turns that 0 into pulse 4.
  const int n = item.left(2).trimmed().toInt(&ok);
  return ok ? n : 0;
}

QByteArray CashDrawerPulseBytes(int number) {
  static const char* const kCodes[] = {"\x1B\x70\x07",         "\x1B\x70\x00\x11\x08",
                                       "\x1B\x70\x00\x05\xFF", "\x1B\x70\x00\x32\xC8",
                                       "\x1B\x70\x00\x3C\xFF", "\x1B\x70\x00\x3C\xF0",
                                       "\x1B\x70\x00\x64\x96"};
  // The lengths are kept apart because most codes contain a zero byte, at which a C string would
  // end.
  static const int kLengths[] = {3, 5, 5, 5, 5, 5, 5};
  if (number < 1 || number > 7) number = 4;
  return QByteArray(kCodes[number - 1], kLengths[number - 1]);
}

QByteArray CashDrawerPulse(const QString& item) {
  return CashDrawerPulseBytes(CashDrawerPulseNumber(item));
}

QStringList SplitDrawerCommand(const QString& commandLine) {
  return QProcess::splitCommand(commandLine.trimmed());
}

bool OpenCashDrawer() { return OpenCashDrawerWith(Pub_QXFS, Pub_QXBTL, Pub_QXSTR); }

bool TestCashDrawer(const QString& route, const QString& baud, const QString& item) {
  Pub_QXFS = route;
  Pub_QXBTL = baud;
  Pub_QXSTR = item;
  return OpenCashDrawer();
}

bool OpenCashDrawerWith(const QString& route, const QString& baud, const QString& item) {
  const QString r = route.trimmed();
  // For this route the item holds a command line, so it must not reach the pulse parsing below.
  if (r == kDrawerCommandRoute) return RunDrawerCommand(item);
  const QByteArray pulse = CashDrawerPulse(item);
  const PortAddress address = ParsePortName(r);
  QString error;
  switch (address.kind) {
    case PortKind::Parallel:
    case PortKind::DevicePath:
    case PortKind::Driver: {
      PortOptions options;
      options.jobTitle = QStringLiteral("cash drawer");
      if (SendToPort(r, pulse, options, &error)) return true;
      ShowDrawerFailure(error);
      return false;
    }
    case PortKind::Usb: {
      // Opened separately from the write, so that a printer that cannot be reached gets its own
      // message.
      auto port = OpenRawPort(r, PortOptions{}, &error);
      if (!port) {
        // The printer the drawer hangs on is off or not plugged in.
        ShowBox(QStringLiteral("打印机联机失败！"));
        return false;
      }
      // The pulse counts as sent only when the close succeeds too.
      if (port->write(pulse, &error) && port->close(&error)) return true;
      // Passing nullptr keeps the earlier reason in error for the message.
      port->close(nullptr);
      ShowDrawerFailure(error);
      return false;
    }
    case PortKind::Serial: {
      bool ok = false;
      const int speed = baud.trimmed().toInt(&ok);
      // Zero and negative speeds are refused along with texts that are not numbers.
      if (!ok || speed <= 0) {
        ShowDrawerFailure(QStringLiteral("钱箱波特率[") + baud +
                          QStringLiteral("]不是有效的数字！"));
        return false;
      }
      // The line stays open: the customer display may share the serial device.
      if (com_init(address.number, speed, &error) && com_send(address.number, pulse, &error))
        return true;
      ShowDrawerFailure(error);
      return false;
    }
    // Leaves the switch for the messages below; the other kinds have returned by then.
    case PortKind::Unknown:
      break;
  }
  // Nothing is run for a route we do not know: only "指令" starts a command.
  if (r.isEmpty())
    ShowDrawerFailure(QStringLiteral("没有设置钱箱端口，请在系统选项中设置！"));
  else
    ShowDrawerFailure(QStringLiteral("钱箱端口[") + r +
                      QStringLiteral("]无效，请在系统选项中重新设置！"));
  return false;
}

bool QueueCashDrawer() { return QueueCashDrawerWith(Pub_QXFS, Pub_QXBTL, Pub_QXSTR); }

bool QueueCashDrawerWith(const QString& route, const QString& baud, const QString& item) {
  const QString r = route.trimmed();
  if (r == kDrawerCommandRoute) return RunDrawerCommand(item);
  const PortAddress address = ParsePortName(r);
  PortOptions options;
  options.jobTitle = QStringLiteral("cash drawer");
  switch (address.kind) {
    case PortKind::Unknown:
      if (r.isEmpty())
        ShowDrawerFailure(QStringLiteral("没有设置钱箱端口，请在系统选项中设置！"));
      else
        ShowDrawerFailure(QStringLiteral("钱箱端口[") + r +
                          QStringLiteral("]无效，请在系统选项中重新设置！"));
      return false;
    case PortKind::Serial: {
      bool ok = false;
      // Only a serial route reads the speed; for the others a wrong baud setting has no effect.
      options.baud = baud.trimmed().toInt(&ok);
      if (!ok || options.baud <= 0) {
        ShowDrawerFailure(QStringLiteral("钱箱波特率[") + baud +
                          QStringLiteral("]不是有效的数字！"));
        return false;
      }
      break;
    }
    default:
      break;
  }
  DeviceOutputQueue& queue = DeviceOutputQueue::instance();
  QString error;
  // A serial line opened by the customer display is kept as it is and shared.
  const bool wasOpen = queue.isOpen(r);
  if (!queue.open(r, options, &error)) {
    if (address.kind == PortKind::Usb)
      ShowBox(QStringLiteral("打印机联机失败！"));  // the printer the drawer hangs on is off
    else
      ShowDrawerFailure(error);
    return false;
  }
  queue.write(r, CashDrawerPulse(item));
  // The release is queued behind the pulse, so it does not cut the pulse off. A port that was
  // already open is left to whoever opened it, and a serial line is kept open.
  if (!wasOpen && address.kind != PortKind::Serial) queue.close(r);
  // The pulse is only queued at this point; a later write failure goes to the queue's failure
  // handler.
  return true;
}

}  // namespace jxc
