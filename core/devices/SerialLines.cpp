/*
 * Keeps serial ports open between calls in a map keyed by COM number. com_init puts a line there,
 * com_send demands it and blocks until the bytes have left or the time limit passes, and com_rest
 * takes it out again. While port capture is active, opening, sending and the open test use a set
 * of port numbers instead, and sent bytes go to the capture.
 */
#include "core/devices/SerialLines.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMap>
#include <QPointer>
#include <QSerialPort>
#include <QSet>

#include "core/devices/PortInternal.h"
#include "core/devices/RawPort.h"

namespace jxc {

namespace {

// Owned by the application object, so they are gone before Qt shuts down.
QMap<int, QPointer<QSerialPort>> g_lines;
// Kept apart from g_lines, so a line opened under capture does not count as open once real ports
// are used, nor the other way round.
QSet<int> g_captureLines;

QString LineName(int port) { return QStringLiteral("COM") + QString::number(port); }

void SetError(QString* error, const QString& text) {
  if (error) *error = text;
}

}  // namespace

bool com_is_open(int port) {
  if (PortCaptureActive()) return g_captureLines.contains(port);
  const auto it = g_lines.constFind(port);
  return it != g_lines.constEnd() && it.value() && it.value()->isOpen();
}

bool com_init(int port, int baud, QString* error) {
  const QString name = LineName(port);
  if (port < 1) {
    SetError(error, PortOpenError(name));
    return false;
  }
  if (PortCaptureActive()) {
    if (!CaptureOpenAllowed(name)) {
      SetError(error, PortOpenError(name));
      return false;
    }
    g_captureLines.insert(port);
    return true;
  }
  QPointer<QSerialPort> line = g_lines.value(port);
  // A line already open gets just its speed set again. The pointer is null when the port object
  // was deleted elsewhere, and a new one is then made.
  if (line && line->isOpen()) {
    line->setBaudRate(baud > 0 ? baud : 9600);
    return true;
  }
  auto* serial = new QSerialPort(QCoreApplication::instance());
  serial->setPortName(PortDevicePath(name));
  serial->setBaudRate(baud > 0 ? baud : 9600);
  serial->setDataBits(QSerialPort::Data8);
  serial->setParity(QSerialPort::NoParity);
  serial->setStopBits(QSerialPort::OneStop);
  serial->setFlowControl(QSerialPort::NoFlowControl);
  if (!serial->open(QIODevice::WriteOnly)) {
    delete serial;
    g_lines.remove(port);
    SetError(error, PortOpenError(name));
    return false;
  }
  g_lines.insert(port, serial);
  return true;
}

bool com_send(int port, const QByteArray& bytes, QString* error) {
  const QString name = LineName(port);
  if (PortCaptureActive()) {
    if (!g_captureLines.contains(port)) {
      SetError(error, PortOpenError(name));
      return false;
    }
    CaptureAppend(name, bytes);
    return true;
  }
  QPointer<QSerialPort> line = g_lines.value(port);
  if (!line || !line->isOpen()) {
    SetError(error, PortOpenError(name));
    return false;
  }
  // A full count here means the bytes are buffered, not sent; the loop below waits for them to
  // leave.
  if (line->write(bytes) != bytes.size()) {
    SetError(error, QStringLiteral("向") + name + QStringLiteral("端口写入数据失败：") +
                        line->errorString());
    line->clear(QSerialPort::Output);
    return false;
  }
  QDeadlineTimer deadline(PortTimeoutMs());
  while (line->bytesToWrite() > 0) {
    // One deadline covers the whole send: with a limit of 1000 ms and 300 ms spent, the next wait
    // gets at most 700.
    const qint64 remaining = deadline.remainingTime();
    if (remaining == 0 || !line->waitForBytesWritten(int(remaining))) {
      if (line->bytesToWrite() == 0) break;
      // Drop what is left, so a drawer does not spring open later by surprise.
      line->clear(QSerialPort::Output);
      SetError(error, QStringLiteral("向") + name +
                          QStringLiteral("端口写入数据超时，请检查设备是否联机！"));
      return false;
    }
  }
  return true;
}

void com_rest(int port) {
  g_captureLines.remove(port);
  QPointer<QSerialPort> line = g_lines.take(port);
  if (line) {
    line->close();
    delete line.data();
  }
}

void com_rest_all() {
  g_captureLines.clear();
  // keys() is a copy, which matters because com_rest removes entries during the loop.
  const auto ports = g_lines.keys();
  for (int p : ports) com_rest(p);
}

}  // namespace jxc
