/*
 * Opens shop devices by port name and pushes raw bytes to them. OpenRawPort parses the name and
 * picks one kind of RawPort: a capture port while capture is on, else a CUPS job, a serial line or
 * a device file. The caller then writes and closes, and needs both results, since a CUPS job is
 * sent at close. Device paths come from the overrides in g_devicePaths, then from Default.ini,
 * then from a numbered default. The overrides, the time limit and the capture records are
 * file-wide state shared by all ports.
 */
#include "core/devices/RawPort.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <cstring>

#include "core/devices/PortInternal.h"
#include "core/devices/SerialLines.h"

namespace jxc {

namespace {

int g_timeoutMs = 3000;
QHash<QString, QString> g_devicePaths;  // upper-case port name -> device path

bool g_capture = false;
// The capture is also written by the device output queue's worker.
QMutex g_captureMutex;
QHash<QString, QByteArray> g_captured;
QSet<QString> g_captureMissing;

// A negative timeoutMs selects the shared default. 0 is kept as given: a device file then takes
// what it can at once and never waits.
int EffectiveTimeout(const PortOptions& options) {
  return options.timeoutMs >= 0 ? options.timeoutMs : g_timeoutMs;
}

QString WriteTimeoutError(const QString& portName) {
  return QStringLiteral("向") + portName + QStringLiteral("端口写入数据超时，请检查设备是否联机！");
}

QString WriteFailError(const QString& portName, const QString& reason) {
  return QStringLiteral("向") + portName + QStringLiteral("端口写入数据失败：") + reason;
}

void SetError(QString* error, const QString& text) {
  if (error) *error = text;
}

class CapturePort final : public RawPort {
 public:
  explicit CapturePort(const QString& name) : RawPort(name) {
    QMutexLocker lock(&g_captureMutex);
    // Indexing inserts an empty entry, so a port that was opened but never written still shows up
    // in AllCapturedBytes.
    g_captured[name];
  }
  bool write(const QByteArray& bytes, QString*) override {
    // CaptureAppend locks g_captureMutex itself, so the lock must not be held here: a QMutex is
    // not recursive.
    CaptureAppend(name(), bytes);
    return true;
  }
  bool close(QString*) override { return true; }
};

// A device file (/dev/lp0, /dev/usb/lp0, a typed path), written without blocking so a
// printer that is off or out of paper gives a time-out instead of a frozen window.
class DeviceFilePort final : public RawPort {
 public:
  // Takes ownership of fd; close() or the destructor closes it.
  DeviceFilePort(const QString& name, int fd, int timeoutMs)
      : RawPort(name), m_fd(fd), m_timeoutMs(timeoutMs) {}
  ~DeviceFilePort() override {
    if (m_fd >= 0) ::close(m_fd);
  }
  bool write(const QByteArray& bytes, QString* error) override {
    if (m_fd < 0) {
      SetError(error, PortOpenError(name()));
      return false;
    }
    // One deadline covers the whole call, not each chunk: with a limit of 3000 ms and 2000 already
    // used, the next poll waits at most 1000.
    QDeadlineTimer deadline(m_timeoutMs);
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
      const ssize_t n = ::write(m_fd, p, size_t(left));
      // A device may accept part of the data. If 200 of 500 bytes go out, p moves on by 200 and
      // left becomes 300.
      if (n > 0) {
        p += n;
        left -= n;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      // EAGAIN and EWOULDBLOCK mean the device cannot take more just now, so they fall through to
      // the wait below; other errors end the write.
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        SetError(error, WriteFailError(name(), QString::fromLocal8Bit(std::strerror(errno))));
        return false;
      }
      const qint64 remaining = deadline.remainingTime();
      if (remaining == 0) {
        SetError(error, WriteTimeoutError(name()));
        return false;
      }
      pollfd pfd{m_fd, POLLOUT, 0};
      const int r = ::poll(&pfd, 1, int(remaining));
      if (r == 0) {
        SetError(error, WriteTimeoutError(name()));
        return false;
      }
      // A signal that interrupts poll is no failure: the loop tries the write again while the same
      // deadline keeps running.
      if (r < 0 && errno != EINTR) {
        SetError(error, WriteFailError(name(), QString::fromLocal8Bit(std::strerror(errno))));
        return false;
      }
      // poll reports these three flags even though only POLLOUT was asked for.
      if (r > 0 && (pfd.revents & (POLLERR | POLLHUP | POLLNVAL))) {
        SetError(error, WriteFailError(name(), QStringLiteral("设备已断开")));
        return false;
      }
    }
    return true;
  }
  bool close(QString*) override {
    if (m_fd >= 0) ::close(m_fd);
    // The -1 stops a second close, or the destructor, from closing a descriptor number that may by
    // then belong to something else.
    m_fd = -1;
    return true;
  }

 private:
  int m_fd;
  int m_timeoutMs;
};

// A serial line opened only for this output, or one already held open (drawer or
// display), which is then borrowed and left open.
class SerialRawPort final : public RawPort {
 public:
  SerialRawPort(const QString& name, int line, bool borrowed)
      : RawPort(name), m_line(line), m_borrowed(borrowed) {}
  ~SerialRawPort() override { close(nullptr); }
  bool write(const QByteArray& bytes, QString* error) override {
    if (m_closed) {
      SetError(error, PortOpenError(name()));
      return false;
    }
    return com_send(m_line, bytes, error);
  }
  bool close(QString*) override {
    // A borrowed line stays open for its holder. m_closed keeps a repeated close, or the
    // destructor after it, from resting a line that has been opened again meanwhile.
    if (!m_closed && !m_borrowed) com_rest(m_line);
    m_closed = true;
    return true;
  }

 private:
  int m_line;
  bool m_borrowed;
  bool m_closed = false;
};

// A CUPS queue fed a raw job: the bytes are collected and sent as one document at close.
class CupsRawPort final : public RawPort {
 public:
  CupsRawPort(const QString& name, http_t* http, QByteArray queue, QString title)
      : RawPort(name), m_http(http), m_queue(std::move(queue)), m_title(std::move(title)) {}
  // Destroying the port without close() drops the collected bytes, and no job is created.
  ~CupsRawPort() override {
    if (m_http) httpClose(m_http);
  }
  bool write(const QByteArray& bytes, QString* error) override {
    if (!m_http) {
      SetError(error, DriverOpenError());
      return false;
    }
    // Success here only means the bytes were collected; printing errors come out of close().
    m_data.append(bytes);
    return true;
  }
  bool close(QString* error) override {
    if (!m_http) return true;
    bool ok = sendJob(error);
    httpClose(m_http);
    // With m_http null, a later close returns true without sending the job twice, and a later
    // write fails.
    m_http = nullptr;
    return ok;
  }

 private:
  // Sends a job of one document: create the job, start the document, write the data, finish. Each
  // step needs the one before it, so the first failure ends the sequence.
  bool sendJob(QString* error) {
    const QByteArray title = m_title.toUtf8();
    const int job = cupsCreateJob(m_http, m_queue.constData(), title.constData(), 0, nullptr);
    if (job <= 0) return fail(error);
    if (cupsStartDocument(m_http, m_queue.constData(), job, title.constData(), CUPS_FORMAT_RAW,
                          1) != HTTP_STATUS_CONTINUE)
      return fail(error);
    if (!m_data.isEmpty() && cupsWriteRequestData(m_http, m_data.constData(),
                                                  size_t(m_data.size())) != HTTP_STATUS_CONTINUE) {
      // The document was already started, so it is finished even after a failed write; otherwise
      // the request would stay half open on the connection.
      cupsFinishDocument(m_http, m_queue.constData());
      return fail(error);
    }
    if (cupsFinishDocument(m_http, m_queue.constData()) != IPP_STATUS_OK) return fail(error);
    return true;
  }
  bool fail(QString* error) {
    SetError(error, DriverOpenError() + QStringLiteral("（") +
                        QString::fromUtf8(cupsLastErrorString()) + QStringLiteral("）"));
    return false;
  }

  http_t* m_http;
  QByteArray m_queue;
  QString m_title;
  QByteArray m_data;
};

// Gives up a CUPS request that stalls: the timeout callback returning 0 cancels it.
int CupsGiveUp(http_t*, void*) { return 0; }

// Connects, chooses a queue and hands the connection to the new port, which closes it from then
// on. When no queue is found, the connection is closed here.
std::unique_ptr<RawPort> OpenCups(const QString& portName, const PortOptions& options,
                                  QString* error) {
  const int timeoutMs = EffectiveTimeout(options);
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              timeoutMs, nullptr);
  if (!http) {
    SetError(error, DriverOpenError());
    return nullptr;
  }
  // httpSetTimeout takes seconds, so 3000 ms becomes 3.0.
  httpSetTimeout(http, timeoutMs / 1000.0, CupsGiveUp, nullptr);
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(http, &dests);
  cups_dest_t* dest = nullptr;
  const QByteArray wanted = options.printer.trimmed().toUtf8();
  if (!wanted.isEmpty()) dest = cupsGetDest(wanted.constData(), nullptr, count, dests);
  if (!dest) dest = cupsGetDest(nullptr, nullptr, count, dests);  // the default queue
  // The name is copied out because cupsFreeDests releases the list that dest points into.
  QByteArray queue = dest ? QByteArray(dest->name) : QByteArray();
  cupsFreeDests(count, dests);
  if (queue.isEmpty()) {
    httpClose(http);
    SetError(error, DriverOpenError());
    return nullptr;
  }
  return std::make_unique<CupsRawPort>(portName, http, queue, options.jobTitle);
}

std::unique_ptr<RawPort> OpenDeviceFile(const QString& portName, const QString& path, int timeoutMs,
                                        QString* error) {
  if (path.isEmpty()) {
    SetError(error, PortOpenError(portName));
    return nullptr;
  }
  const QByteArray native = path.toLocal8Bit();
  // O_NONBLOCK lets write() return instead of waiting, which the deadline loop relies on. O_NOCTTY
  // keeps a terminal device from becoming the controlling terminal. Without O_CREAT, a mistyped
  // path fails instead of creating a file.
  const int fd =
      ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_APPEND);
  if (fd < 0) {
    SetError(error, PortOpenError(portName));
    return nullptr;
  }
  return std::make_unique<DeviceFilePort>(portName, fd, timeoutMs);
}

}  // namespace

QString PortOpenError(const QString& portName) {
  return QStringLiteral("未能打开") + portName + QStringLiteral("端口！");
}

QString DriverOpenError() { return QStringLiteral("没有正确安装打印机驱动程序！"); }

// Accepts any letter case and spaces before the number: "com 3" gives Serial, 3. Up to four digits
// are read, so "COM12345" is Unknown.
PortAddress ParsePortName(const QString& portName) {
  const QString name = portName.trimmed();
  PortAddress a;
  if (name.isEmpty()) return a;
  if (name == kDriverPort) {
    a.kind = PortKind::Driver;
    return a;
  }
  if (name.startsWith(QLatin1Char('/'))) {
    a.kind = PortKind::DevicePath;
    return a;
  }
  static const QRegularExpression re(QStringLiteral("^(COM|LPT|USB)\\s*(\\d{1,4})$"),
                                     QRegularExpression::CaseInsensitiveOption);
  const auto m = re.match(name);
  if (!m.hasMatch()) return a;
  const QString kind = m.captured(1).toUpper();
  a.number = m.captured(2).toInt();
  // Numbers start at 1, so "COM0" is Unknown; the fresh PortAddress makes sure no half-filled
  // result gets out.
  if (a.number < 1) return PortAddress{};
  a.kind = kind == QLatin1String("COM")   ? PortKind::Serial
           : kind == QLatin1String("LPT") ? PortKind::Parallel
                                          : PortKind::Usb;
  return a;
}

QString PortDevicePath(const QString& portName) {
  const QString name = portName.trimmed();
  const PortAddress a = ParsePortName(name);
  if (a.kind == PortKind::DevicePath) return name;
  if (a.kind != PortKind::Serial && a.kind != PortKind::Parallel && a.kind != PortKind::Usb)
    return {};
  // "com 3" and "COM3" share the key "COM3". SetPortDevicePath builds its key the same way, and
  // the two must stay alike or overrides are not found.
  const QString key = name.toUpper().remove(QLatin1Char(' '));
  const auto it = g_devicePaths.constFind(key);
  if (it != g_devicePaths.constEnd()) return it.value();
  const QString configured = ConfiguredPortDevice(key);
  if (!configured.isEmpty()) return configured;
  // Port names count from 1 and device files from 0: COM10 becomes /dev/ttyS9.
  const QString n = QString::number(a.number - 1);
  switch (a.kind) {
    case PortKind::Serial:
      return QStringLiteral("/dev/ttyS") + n;
    case PortKind::Parallel:
      return QStringLiteral("/dev/lp") + n;
    default:
      return QStringLiteral("/dev/usb/lp") + n;
  }
}

void SetPortDevicePath(const QString& portName, const QString& devicePath) {
  const QString key = portName.trimmed().toUpper().remove(QLatin1Char(' '));
  if (devicePath.isEmpty())
    g_devicePaths.remove(key);
  else
    g_devicePaths.insert(key, devicePath);
}

void ClearPortDevicePaths() { g_devicePaths.clear(); }

int PortTimeoutMs() { return g_timeoutMs; }
// Negative values become 0, so EffectiveTimeout never returns a negative limit.
void SetPortTimeoutMs(int ms) { g_timeoutMs = ms < 0 ? 0 : ms; }

void StartPortCapture() { g_capture = true; }
// Forgets the names marked missing but keeps the recorded bytes, which can still be read until
// ClearCapturedBytes.
void StopPortCapture() {
  g_capture = false;
  g_captureMissing.clear();
}
bool PortCaptureActive() { return g_capture; }
// Bytes are stored under the trimmed name with its letter case kept, so the name must match
// exactly: "lpt1" does not find "LPT1". An unknown name gives an empty array.
QByteArray CapturedBytes(const QString& portName) {
  QMutexLocker lock(&g_captureMutex);
  return g_captured.value(portName);
}
QHash<QString, QByteArray> AllCapturedBytes() {
  QMutexLocker lock(&g_captureMutex);
  return g_captured;
}
void ClearCapturedBytes() {
  QMutexLocker lock(&g_captureMutex);
  g_captured.clear();
}
void SetCapturePortMissing(const QString& portName, bool missing) {
  if (missing)
    g_captureMissing.insert(portName);
  else
    g_captureMissing.remove(portName);
}

bool CaptureOpenAllowed(const QString& portName) { return !g_captureMissing.contains(portName); }
void CaptureAppend(const QString& portName, const QByteArray& bytes) {
  QMutexLocker lock(&g_captureMutex);
  g_captured[portName].append(bytes);
}

std::unique_ptr<RawPort> OpenRawPort(const QString& portName, const PortOptions& options,
                                     QString* error) {
  const QString name = portName.trimmed();
  const PortAddress a = ParsePortName(name);
  // Checked before any device is touched, so no hardware is opened during capture. Unknown names
  // fail here too, as they do without capture.
  if (g_capture) {
    if (a.kind == PortKind::Unknown || !CaptureOpenAllowed(name)) {
      SetError(error, a.kind == PortKind::Driver ? DriverOpenError() : PortOpenError(name));
      return nullptr;
    }
    return std::make_unique<CapturePort>(name);
  }
  const int timeoutMs = EffectiveTimeout(options);
  switch (a.kind) {
    case PortKind::Driver:
      return OpenCups(name, options, error);
    case PortKind::Serial: {
      // Asked before com_init, because the answer decides whether closing this port may also close
      // the line.
      const bool borrowed = com_is_open(a.number);
      if (!borrowed && !com_init(a.number, options.baud, error)) return nullptr;
      return std::make_unique<SerialRawPort>(name, a.number, borrowed);
    }
    case PortKind::Parallel:
    case PortKind::Usb:
    case PortKind::DevicePath:
      return OpenDeviceFile(name, PortDevicePath(name), timeoutMs, error);
    case PortKind::Unknown:
      break;
  }
  // The trimmed name goes into the message, or the original text when nothing is left after
  // trimming.
  SetError(error, PortOpenError(name.isEmpty() ? portName : name));
  return nullptr;
}

bool SendToPort(const QString& portName, const QByteArray& bytes, const PortOptions& options,
                QString* error) {
  auto port = OpenRawPort(portName, options, error);
  if (!port) return false;
  if (!port->write(bytes, error)) {
    // Closes without an error target, so the message of the failed write is kept.
    port->close(nullptr);
    return false;
  }
  return port->close(error);
}

}  // namespace jxc
