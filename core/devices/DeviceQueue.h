#pragma once
// The output queue of the shop devices: the bytes for a port are written in the order they
// were given, by one worker thread the application owns, so a slow or unplugged device
// never stalls the window that feeds it. A port is opened once (the caller waits a bounded
// time for the answer) and then held by the worker until it is closed or the queue stops;
// writes return at once. A failed write is reported on the user-interface thread, once
// until the port works again.
//
// Port names are those of RawPort.h; serial lines are held by the worker itself (not by
// the serial lines of SerialLines.h, which belong to the user-interface thread). While
// port capture is on (tests), every port records its bytes in the capture.
#include <QByteArray>
#include <QString>
#include <functional>

#include "core/devices/RawPort.h"

namespace jxc {

class DeviceOutputQueue {
 public:
  // The one queue; its worker starts on first use and stops when the application object
  // goes away (or at StopDeviceOutputQueue).
  static DeviceOutputQueue& instance();

  // Opens Port in the worker and waits at most the port time limit for the result. False
  // with *error (the system's own words) when it cannot be opened. Re-opening an open
  // port keeps it; so does re-opening a port whose release still waits behind its
  // writes (the release is taken back: nothing waits behind a slow device's bytes).
  bool open(const QString& port, const PortOptions& options, QString* error = nullptr);
  bool isOpen(const QString& port) const;
  // Queues Bytes for Port; never blocks. Nothing happens for a port that is not open.
  void write(const QString& port, const QByteArray& bytes);
  // Queues the release of Port after what was queued before it.
  void close(const QString& port);
  // Waits at most Ms for everything queued so far to be written; true when it was.
  bool waitIdle(int ms);

  // Called on the user-interface thread with the port and the reason of a failed write.
  using FailureHandler = std::function<void(const QString& port, const QString& error)>;
  void setFailureHandler(FailureHandler handler);

  // Ends the worker: what is queued is dropped, every port released. The next use starts
  // a new worker.
  void stop();

  // At most this many writes wait per port; older ones are dropped (a display that does
  // not answer only ever needs the newest text).
  static constexpr int kMaxPending = 64;

  struct Impl;

 private:
  DeviceOutputQueue();
  ~DeviceOutputQueue();
  Impl* d;
};

void StopDeviceOutputQueue();

}  // namespace jxc
