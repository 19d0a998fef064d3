#pragma once
// The two serial devices of the counter sale: the customer pole display, fed through the
// device output queue (core/devices/DeviceQueue.h) so a display that does not answer never
// stalls the cashier, and the scale, read behind a small interface so tests feed it.
//
// Port names take the whole number ("COM10" is line 10).
#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QSerialPort;

namespace jxc {

// ---- Customer display ----

// Baud rate of a display model: 2400, 9600, or 0 for a model the system does not know.
int CustomerDisplayBaud(const QString& model);
// The amount text of the display: "%12.2f", left-trimmed, its rightmost 8 characters; an
// amount that is not a finite number shows as 0.00.
QByteArray CustomerDisplayAmount(double amount);
// The command bytes of Mode (2 total, 3 received, 4 change, 5 clear, others: the amount
// alone) for Model; empty for a model without a command family.
QByteArray CustomerDisplayBytes(const QString& model, int mode, double amount);

class CustomerDisplay {
 public:
  CustomerDisplay() = default;
  ~CustomerDisplay();
  CustomerDisplay(const CustomerDisplay&) = delete;
  CustomerDisplay& operator=(const CustomerDisplay&) = delete;

  // OpenCustomerDisplay: nothing unless both Model and Port are set; false with *error
  // ("打开" + port + "端口(顾显)失败！") when the port does not open.
  bool open(const QString& model, const QString& port, QString* error);
  bool isOpen() const { return m_open; }
  // ShowOnCustomerDisplay: queued; nothing while the display is not open.
  void show(int mode, double amount);
  // Releases the port (after what was queued).
  void close();
  const QString& portName() const { return m_port; }

 private:
  QString m_model;
  QString m_port;  // "COM<n>"
  bool m_open = false;
};

// ---- Scale ----

// Frames of the scale: the bytes received are cut at line ends (CR or LF); only the newest
// complete frame of a delivery counts, and an unfinished frame waits for the rest.
class ScaleFrames {
 public:
  // Adds the bytes received; returns the newest complete frame they finished, or an empty
  // text when none.
  QString feed(const QByteArray& bytes);
  void clear() { m_pending.clear(); }

 private:
  QByteArray m_pending;
};

// The weight of one frame: characters 2 to 9 as a number; false when they are not a
// finite plain number below kScaleWeightLimit in size (such a frame gives no weight).
inline constexpr double kScaleWeightLimit = 1e12;
bool ScaleFrameWeight(const QString& frame, double* weight);

// Where the scale's bytes come from: a serial line in the shop, a fake in tests.
class ScaleSource : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~ScaleSource() override = default;

 signals:
  void received(const QByteArray& bytes);
};

// The scale on a serial line: Pub_DzcPort, Pub_DzcBtl, no parity, 8 data bits, 1 stop bit.
class SerialScale : public ScaleSource {
  Q_OBJECT

 public:
  explicit SerialScale(QObject* parent = nullptr);
  ~SerialScale() override;
  // False with *error when the line does not open.
  bool open(const QString& port, int baud, QString* error);
  void close();
  bool isOpen() const;

 private:
  QSerialPort* m_serial = nullptr;
};

// Reads a source into weights: every complete frame whose weight is a number gives
// weighed(Weight).
class ScaleReader : public QObject {
  Q_OBJECT

 public:
  explicit ScaleReader(QObject* parent = nullptr) : QObject(parent) {}
  void attach(ScaleSource* source);
  void take(const QByteArray& bytes);

 signals:
  void weighed(double weight);

 private:
  ScaleFrames m_frames;
};

}  // namespace jxc
