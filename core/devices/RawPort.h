#pragma once
// One way to send raw bytes to a shop device (receipt printer, cash drawer, pole display).
//
// Port names as the settings hold them:
//   "COMn"   serial line n (whole number: COM10 is line 10), device from PortDevicePath
//   "LPTn"   parallel port n, default /dev/lp<n-1>
//   "USBn"   USB printer port n, default /dev/usb/lp<n-1>
//   "驱动"    a CUPS queue as a raw job: PortOptions::printer, or the default queue
//   "/..."   a typed device path, written as a device file
// While capture is on (tests), every name opens a capture port that records the bytes.
//
// No call blocks for long: device files are written non-blocking against a deadline,
// serial writes wait a bounded time, and the CUPS connection has a time limit.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>

namespace jxc {

inline const QString kDriverPort = QStringLiteral("驱动");

struct PortOptions {
  int baud = 9600;  // serial lines only
  QString printer;  // "驱动" only; empty or unknown = the default queue
  QString jobTitle = QStringLiteral("receipt");
  int timeoutMs = -1;  // -1: PortTimeoutMs()
};

class RawPort {
 public:
  virtual ~RawPort() = default;
  const QString& name() const { return m_name; }
  // Each returns false and sets *error (the system's own words) on failure.
  virtual bool write(const QByteArray& bytes, QString* error) = 0;
  virtual bool flush(QString* error) {
    (void)error;
    return true;
  }
  // Finishes the output (a CUPS job is sent here) and releases the device; idempotent.
  virtual bool close(QString* error) = 0;

 protected:
  explicit RawPort(QString name) : m_name(std::move(name)) {}

 private:
  QString m_name;
};

// Opens a port; null with *error = "未能打开" + name + "端口！" (or the driver message)
// when it cannot be opened. Nothing stays open after a failure.
std::unique_ptr<RawPort> OpenRawPort(const QString& portName, const PortOptions& options,
                                     QString* error);

// Opens, writes all bytes, closes. The common case of the drawer and the printer.
bool SendToPort(const QString& portName, const QByteArray& bytes, const PortOptions& options,
                QString* error);

// Kind and number of a port name ("COM10" -> Serial, 10). Number 0 when none is given.
enum class PortKind { Serial, Parallel, Usb, Driver, DevicePath, Unknown };
struct PortAddress {
  PortKind kind = PortKind::Unknown;
  int number = 0;
};
PortAddress ParsePortName(const QString& portName);

// The device file behind a COM, LPT or USB name: an override set in code, else key
// portName of section "Ports" of Default.ini (when open), else the default
// (/dev/ttyS<n-1>, /dev/lp<n-1>, /dev/usb/lp<n-1>). A typed path is itself.
QString PortDevicePath(const QString& portName);
void SetPortDevicePath(const QString& portName, const QString& devicePath);  // empty clears
void ClearPortDevicePaths();

// Time limit of one write or job (default 3000 ms).
int PortTimeoutMs();
void SetPortTimeoutMs(int ms);

// Capture (tests): while on, every port records what is written, per port name as given.
void StartPortCapture();
void StopPortCapture();
bool PortCaptureActive();
QByteArray CapturedBytes(const QString& portName);
QHash<QString, QByteArray> AllCapturedBytes();
void ClearCapturedBytes();
// While capturing, opening this name fails like an absent device.
void SetCapturePortMissing(const QString& portName, bool missing = true);

// The standard messages.
QString PortOpenError(const QString& portName);  // "未能打开" + name + "端口！"
QString DriverOpenError();                       // "没有正确安装打印机驱动程序！"

}  // namespace jxc
