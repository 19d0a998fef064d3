/*
 * Handles two separate data paths. Outgoing, a mode and an amount become command bytes chosen by
 * the display model and go to the shared device queue under the port's name. Incoming, the serial
 * scale emits raw bytes as they arrive, and the reader joins them into frames, takes a number from
 * the newest one and emits it as a weight. The display must be opened before anything is shown,
 * while the reader works with whatever source is attached to it.
 */
#include "sales/CounterDevices.h"

#include <QSerialPort>
#include <cmath>
#include <cstdio>

#include "core/devices/DeviceQueue.h"
#include "core/devices/RawPort.h"
#include "core/text/NumberText.h"

namespace jxc {

namespace {

// This list picks the command set and the next two the baud rate, so a model can stand in one of
// each: HK-VC110 shares the commands of the first family but runs at 9600.
const QString kFirstFamily = QStringLiteral("DIY PD-LED8,VT-LED8CV,HK-VC110");
const QString kSlowModels = QStringLiteral("DIY PD-LED8,VT-LED8CV");
const QString kFastModels = QStringLiteral("LANPOS IC-851,HK-VC110");
const QString kLanpos = QStringLiteral("LANPOS IC-851");

constexpr char ESC = 0x1B;
constexpr char CR = 0x0D;
constexpr char FF = 0x0C;

// A plain substring search, so part of a listed name matches as well. The empty test is needed
// because contains() is true for an empty text.
bool occursIn(const QString& model, const QString& list) {
  return !model.isEmpty() && list.contains(model);
}

QByteArray amountCommand(const QByteArray& v) {
  QByteArray s;
  s.append(ESC).append("QA").append(v).append(CR);
  return s;
}

// Lamp and state go out as raw byte values, not digits. A state of 0 puts a zero byte inside the
// command, so its length must come from the array and not from a terminator.
QByteArray lampCommand(char lamp, char on) {
  QByteArray s;
  s.append(ESC).append(FF).append(ESC).append('s').append(lamp).append(on);
  return s;
}

// "COM<n>" for a serial name, the name as given otherwise.
QString normalPort(const QString& port) {
  const PortAddress a = ParsePortName(port.trimmed());
  if (a.kind == PortKind::Serial) return QStringLiteral("COM") + QString::number(a.number);
  return port.trimmed();
}

}  // namespace

int CustomerDisplayBaud(const QString& model) {
  if (occursIn(model, kSlowModels)) return 2400;
  if (occursIn(model, kFastModels)) return 9600;
  return 0;
}

QByteArray CustomerDisplayAmount(double amount) {
  // The display shows digits only: never "inf" or "nan", and no "-0.00".
  if (!std::isfinite(amount) || amount == 0) amount = 0;
  char buf[512];  // the widest double in "%.2f" has 309 digits before the point
  std::snprintf(buf, sizeof buf, "%12.2f", amount);
  QByteArray v = QByteArray(buf).trimmed();
  // Cuts from the left, which keeps the decimals: 1234567.89 is shown as 34567.89.
  if (v.size() > 8) v = v.right(8);
  return v;
}

QByteArray CustomerDisplayBytes(const QString& model, int mode, double amount) {
  const QByteArray v = CustomerDisplayAmount(amount);
  if (occursIn(model, kFirstFamily)) {
    QByteArray s;
    switch (mode) {
      case 2:
      case 3:
      case 4:
        s = amountCommand(v);
        // Sends the mode as one ASCII digit, mode 3 as '3'; this holds because only 2 to 4 get
        // here.
        s.append(ESC).append('s').append(char('0' + mode));
        return s;
      case 5:
        return QByteArray(1, FF);
      default:
        return amountCommand(v);
    }
  }
  // Total and change each light their own lamp and put the other one out, so the order of calls
  // does not matter. Other modes leave the lamps alone.
  if (model == kLanpos) {
    switch (mode) {
      case 2:
        return lampCommand(0x02, 0x01) + lampCommand(0x05, 0x00) + amountCommand(v);
      case 4:
        return lampCommand(0x05, 0x01) + lampCommand(0x02, 0x00) + amountCommand(v);
      default:
        return amountCommand(v);
    }
  }
  return QByteArray();
}

CustomerDisplay::~CustomerDisplay() { close(); }

bool CustomerDisplay::open(const QString& model, const QString& port, QString* error) {
  // Returns false without touching *error, so a caller can tell "not set up" from a port that
  // failed by starting with an empty text.
  if (model.trimmed().isEmpty() || port.trimmed().isEmpty()) return false;
  // An open display keeps its first model and port; close it before switching to others.
  if (m_open) return true;
  m_model = model.trimmed();
  // The queue knows the port by this normalised name, and show and close must use the same one.
  m_port = normalPort(port);
  PortOptions o;
  o.baud = CustomerDisplayBaud(m_model);
  QString why;
  m_open = DeviceOutputQueue::instance().open(m_port, o, &why);
  if (!m_open && error)
    *error = QStringLiteral("打开") + port.trimmed() + QStringLiteral("端口(顾显)失败！");
  return m_open;
}

void CustomerDisplay::show(int mode, double amount) {
  if (!m_open) return;
  const QByteArray s = CustomerDisplayBytes(m_model, mode, amount);
  if (!s.isEmpty()) DeviceOutputQueue::instance().write(m_port, s);
}

void CustomerDisplay::close() {
  if (!m_open) return;
  // Cleared first, so that the destructor after an explicit close does not release the port again.
  m_open = false;
  DeviceOutputQueue::instance().close(m_port);
}

// ---- Scale ----

QString ScaleFrames::feed(const QByteArray& bytes) {
  m_pending.append(bytes);
  int end = -1;
  // Searches backwards for the last line end; what follows it stays pending. With "+1.2" waiting
  // and "5\r\n+1.3" arriving, the result is "+1.25" and "+1.3" waits.
  for (int i = m_pending.size() - 1; i >= 0; --i) {
    if (m_pending[i] == '\r' || m_pending[i] == '\n') {
      end = i;
      break;
    }
  }
  if (end < 0) {
    // A source that never ends its frames cannot fill the memory.
    if (m_pending.size() > 256) m_pending.clear();
    return QString();
  }
  const QByteArray complete = m_pending.left(end);
  m_pending.remove(0, end + 1);
  QByteArray frame;
  // A CR LF pair leaves empty pieces, which are passed over; each later piece replaces the
  // earlier, so the newest frame remains.
  for (const QByteArray& part : complete.split('\n')) {
    for (const QByteArray& piece : part.split('\r'))
      if (!piece.isEmpty()) frame = piece;
  }
  return QString::fromLatin1(frame);
}

bool ScaleFrameWeight(const QString& frame, double* weight) {
  if (frame.size() < 2) return false;
  // A finite plain number ("inf", "nan" and the like are not) that fits the quantity of a
  // sale line (numeric 16,4).
  double w = 0;
  // Skips the first character and reads the next eight: "+0001.250kg" gives 1.25. The comparison
  // is negated so that a NaN, for which it is false, is refused as well. On refusal *weight is
  // left alone.
  if (!TryTextToFloat(frame.mid(1, 8), w) || !(std::fabs(w) < kScaleWeightLimit)) return false;
  *weight = w;
  return true;
}

SerialScale::SerialScale(QObject* parent) : ScaleSource(parent) {}

SerialScale::~SerialScale() { close(); }

bool SerialScale::open(const QString& port, int baud, QString* error) {
  // Opening again replaces the line in use, even when the new one then fails to open.
  close();
  const QString name = normalPort(port);
  m_serial = new QSerialPort(this);
  m_serial->setPortName(PortDevicePath(name));
  m_serial->setBaudRate(baud > 0 ? baud : 9600);
  m_serial->setParity(QSerialPort::NoParity);
  m_serial->setDataBits(QSerialPort::Data8);
  m_serial->setStopBits(QSerialPort::OneStop);
  m_serial->setFlowControl(QSerialPort::NoFlowControl);
  if (!m_serial->open(QIODevice::ReadOnly)) {
    // The error text has to be read before the port object is deleted.
    if (error) *error = PortOpenError(name) + QStringLiteral("\n") + m_serial->errorString();
    delete m_serial;
    m_serial = nullptr;
    return false;
  }
  // Hands over all waiting bytes as one delivery. The connection ends with the port object, so
  // close need not disconnect it.
  connect(m_serial, &QSerialPort::readyRead, this, [this] { emit received(m_serial->readAll()); });
  return true;
}

void SerialScale::close() {
  if (!m_serial) return;
  m_serial->close();
  // The null pointer set after this makes a second close harmless and isOpen false.
  delete m_serial;
  m_serial = nullptr;
}

bool SerialScale::isOpen() const { return m_serial && m_serial->isOpen(); }

void ScaleReader::attach(ScaleSource* source) {
  // The source is not owned. Attach only one per reader, since all bytes run into the same pending
  // frame.
  connect(source, &ScaleSource::received, this, &ScaleReader::take);
}

void ScaleReader::take(const QByteArray& bytes) {
  const QString frame = m_frames.feed(bytes);
  double w = 0;
  // Gives at most one weight per delivery, however many frames it completed; an unreadable newest
  // frame gives none.
  if (!frame.isEmpty() && ScaleFrameWeight(frame, &w)) emit weighed(w);
}

}  // namespace jxc
