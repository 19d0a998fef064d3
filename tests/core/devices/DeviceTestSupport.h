#pragma once
// Helpers of the device tests: a socat pseudo-terminal pair standing in for a serial
// cable, a reader for its far end, a message hook that records every box, and the reset
// of the port layer's process-wide state between tests.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include "core/base/Messages.h"
#include "core/devices/RawPort.h"
#include "core/devices/SerialLines.h"

namespace jxc::test {

// Closes every serial line and puts capture, device paths and the time limit back to
// their defaults, so one test's ports never leak into the next.
inline void ResetPortState() {
  com_rest_all();
  StopPortCapture();
  ClearCapturedBytes();
  ClearPortDevicePaths();
  SetPortTimeoutMs(3000);
}

// Two linked pseudo-terminals: bytes written to `near` come out of `far`.
class PtyPair {
 public:
  PtyPair() {
    if (QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty()) return;
    m_near = m_dir.filePath(QStringLiteral("x1"));
    m_far = m_dir.filePath(QStringLiteral("x2"));
    m_proc.start(QStringLiteral("socat"), {QStringLiteral("-d"), QStringLiteral("-d"),
                                           QStringLiteral("pty,raw,echo=0,link=") + m_near,
                                           QStringLiteral("pty,raw,echo=0,link=") + m_far});
    if (!m_proc.waitForStarted(5000)) return;
    for (int i = 0; i < 100 && !(QFileInfo::exists(m_near) && QFileInfo::exists(m_far)); ++i)
      QThread::msleep(50);
    if (!QFileInfo::exists(m_near) || !QFileInfo::exists(m_far)) return;
    m_fd = ::open(m_far.toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  }
  ~PtyPair() {
    if (m_fd >= 0) ::close(m_fd);
    if (m_proc.state() != QProcess::NotRunning) {
      m_proc.terminate();
      if (!m_proc.waitForFinished(3000)) {
        m_proc.kill();
        m_proc.waitForFinished(3000);
      }
    }
  }
  bool ok() const { return m_fd >= 0; }
  const QString& nearPath() const { return m_near; }

  // Reads until `count` bytes arrived or `ms` passed.
  QByteArray read(int count, int ms = 3000) {
    QByteArray got;
    for (int waited = 0; got.size() < count && waited < ms; waited += 20) {
      pollfd pfd{m_fd, POLLIN, 0};
      if (::poll(&pfd, 1, 20) > 0) {
        char buf[4096];
        const ssize_t n = ::read(m_fd, buf, sizeof buf);
        if (n > 0) got.append(buf, int(n));
      }
    }
    return got;
  }
  // Whatever else arrives within `ms`.
  QByteArray drain(int ms = 200) { return read(1 << 20, ms); }

 private:
  QTemporaryDir m_dir;
  QProcess m_proc;
  QString m_near, m_far;
  int m_fd = -1;
};

// Records every message box for the lifetime of the object and answers it.
class MessageLog {
 public:
  explicit MessageLog(MsgAnswer answer = MsgAnswer::Ok) {
    SetMessageHook([this, answer](const MessageRecord& rec) {
      records.append(rec);
      return answer;
    });
  }
  ~MessageLog() { SetMessageHook(nullptr); }
  QStringList texts() const {
    QStringList out;
    for (const auto& r : records) out << r.text;
    return out;
  }
  QList<MessageRecord> records;
};

}  // namespace jxc::test

#define JXC_REQUIRE_PTY(pair)                                        \
  do {                                                               \
    if (QStandardPaths::findExecutable("socat").isEmpty())           \
      GTEST_SKIP() << "socat is not installed";                      \
    ASSERT_TRUE((pair).ok()) << "socat did not create the pty pair"; \
  } while (0)
