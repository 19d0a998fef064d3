/*
 * Carries device output from the callers to one worker thread. The public methods build a Job, and
 * push() appends it under the mutex and starts the worker if there is none. run() takes the jobs
 * in order and perform() carries them out on the sinks, one per open port, without holding the
 * mutex, so callers can go on queueing while a device is slow. An open is answered through a
 * promise, and a failed write through the failure handler. stop() ends the worker, and the next
 * job starts a new one.
 */
#include "core/devices/DeviceQueue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QObject>
#include <QSerialPort>
#include <QSet>
#include <QThread>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>

#include "core/devices/PortInternal.h"

namespace jxc {

namespace {

enum class JobKind { Open, Write, Close };

struct Job {
  JobKind kind = JobKind::Write;
  QString port;
  QByteArray bytes;
  PortOptions options;
  QString devicePath;  // serial lines: the device file, resolved by the caller
  bool capture = false;
  int timeoutMs = 3000;
  std::shared_ptr<std::promise<QString>> result;  // Open: "" or the reason
};

// One port as the worker holds it.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual bool write(const QByteArray& bytes, QString* error) = 0;
};

class CaptureSink final : public Sink {
 public:
  explicit CaptureSink(QString name) : name_(std::move(name)) { CaptureAppend(name_, {}); }
  bool write(const QByteArray& bytes, QString*) override {
    CaptureAppend(name_, bytes);
    return true;
  }

 private:
  QString name_;
};

class SerialSink final : public Sink {
 public:
  SerialSink(QString name, int timeoutMs) : name_(std::move(name)), timeoutMs_(timeoutMs) {}
  // Called from openSink() on the worker, so the QSerialPort is created in the thread that uses
  // it. The line is set to 8 data bits, no parity, one stop bit and no flow control, with 9600
  // baud when no positive speed is given.
  bool open(const QString& device, int baud) {
    serial_ = std::make_unique<QSerialPort>();
    serial_->setPortName(device);
    serial_->setBaudRate(baud > 0 ? baud : 9600);
    serial_->setDataBits(QSerialPort::Data8);
    serial_->setParity(QSerialPort::NoParity);
    serial_->setStopBits(QSerialPort::OneStop);
    serial_->setFlowControl(QSerialPort::NoFlowControl);
    return serial_->open(QIODevice::WriteOnly);
  }
  bool write(const QByteArray& bytes, QString* error) override {
    // This only fills the port's buffer; the loop below waits until the bytes have left it.
    if (serial_->write(bytes) != bytes.size()) {
      if (error)
        *error = QStringLiteral("向") + name_ + QStringLiteral("端口写入数据失败：") +
                 serial_->errorString();
      // Drops what is left, so that the next write does not begin with the rest of this one.
      serial_->clear(QSerialPort::Output);
      return false;
    }
    // One time limit for the whole block; waitForBytesWritten() may return after a part of it.
    QDeadlineTimer deadline(timeoutMs_);
    while (serial_->bytesToWrite() > 0) {
      const qint64 remaining = deadline.remainingTime();
      if (remaining == 0 || !serial_->waitForBytesWritten(int(remaining))) {
        // An empty buffer counts as success even if the wait returned false.
        if (serial_->bytesToWrite() == 0) break;
        serial_->clear(QSerialPort::Output);
        if (error)
          *error = QStringLiteral("向") + name_ +
                   QStringLiteral("端口写入数据超时，请检查设备是否联机！");
        return false;
      }
    }
    return true;
  }

 private:
  QString name_;
  int timeoutMs_;
  std::unique_ptr<QSerialPort> serial_;
};

class RawSink final : public Sink {
 public:
  explicit RawSink(std::unique_ptr<RawPort> port) : port_(std::move(port)) {}
  // Erasing the sink is what releases the port. port_ must not be null, and openSink() builds a
  // RawSink only from a port that opened.
  ~RawSink() override { port_->close(nullptr); }
  bool write(const QByteArray& bytes, QString* error) override {
    return port_->write(bytes, error) && port_->flush(error);
  }

 private:
  std::unique_ptr<RawPort> port_;
};

}  // namespace

// The mutex guards the job list, the counters, the two port sets, the flags and the handler. Keep
// it released while a device is being used.
struct DeviceOutputQueue::Impl {
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  std::deque<Job> jobs;
  // Writes still waiting in jobs, per port; one the worker has taken is no longer counted.
  std::map<QString, int> pendingWrites;
  QSet<QString> openPorts;  // as the callers see them
  QSet<QString> held;       // ports the worker holds open now
  // Set while a taken job is being carried out. An empty job list alone does not mean the work is
  // done.
  bool busy = false;
  bool stopping = false;
  QThread* worker = nullptr;  // a QThread, so the serial lines it holds work in it
  FailureHandler onFailure;
  QObject* guard = nullptr;  // child of the application object: stops the worker with it

  // Worker side only.
  std::map<QString, std::unique_ptr<Sink>> sinks;
  QSet<QString> failing;

  // push() calls this with the mutex held, so two callers cannot both create a worker.
  void start() {
    if (worker) return;
    stopping = false;
    worker = QThread::create([this] { run(); });
    worker->start();
  }

  void run() {
    for (;;) {
      Job job;
      {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [this] { return stopping || !jobs.empty(); });
        // Leaves without looking at the job list; stop() has emptied it.
        if (stopping) break;
        job = std::move(jobs.front());
        jobs.pop_front();
        if (job.kind == JobKind::Write) --pendingWrites[job.port];
        // Set under the same lock as the removal, so waitIdle() cannot see an empty list and an
        // idle worker in between.
        busy = true;
      }
      perform(job);
      {
        std::lock_guard<std::mutex> lock(mutex);
        busy = false;
      }
      idle.notify_all();
    }
    // Cleared here, on the worker, because the serial ports belong to this thread.
    sinks.clear();
    failing.clear();
    {
      std::lock_guard<std::mutex> lock(mutex);
      held.clear();
    }
    idle.notify_all();
  }

  void perform(Job& job) {
    switch (job.kind) {
      case JobKind::Open: {
        QString error;
        // A port that already has a sink keeps it, and the answer is an empty text, which means
        // success.
        if (sinks.count(job.port) == 0) {
          std::unique_ptr<Sink> sink = openSink(job, &error);
          if (sink) {
            sinks[job.port] = std::move(sink);
            std::lock_guard<std::mutex> lock(mutex);
            held.insert(job.port);
          }
        }
        // A new open lets the next failed write be reported again.
        failing.remove(job.port);
        // Answered after held is updated, so a caller who gets its answer finds the port there.
        if (job.result) job.result->set_value(error);
        return;
      }
      case JobKind::Close: {
        sinks.erase(job.port);
        failing.remove(job.port);
        std::lock_guard<std::mutex> lock(mutex);
        held.remove(job.port);
        return;
      }
      case JobKind::Write: {
        const auto it = sinks.find(job.port);
        // Bytes for a port without a sink are dropped without a report.
        if (it == sinks.end()) return;
        QString error;
        if (it->second->write(job.bytes, &error)) {
          failing.remove(job.port);
          return;
        }
        if (failing.contains(job.port)) return;  // said once until it works again
        failing.insert(job.port);
        report(job.port, error);
        return;
      }
    }
  }

  std::unique_ptr<Sink> openSink(const Job& job, QString* error) {
    // Checked first, so that no real device is opened while capture is on.
    if (job.capture) {
      if (!CaptureOpenAllowed(job.port)) {
        *error = PortOpenError(job.port);
        return nullptr;
      }
      return std::make_unique<CaptureSink>(job.port);
    }
    if (ParsePortName(job.port).kind == PortKind::Serial) {
      auto sink = std::make_unique<SerialSink>(job.port, job.timeoutMs);
      if (!sink->open(job.devicePath, job.options.baud)) {
        *error = PortOpenError(job.port);
        return nullptr;
      }
      return sink;
    }
    std::unique_ptr<RawPort> port = OpenRawPort(job.port, job.options, error);
    if (!port) return nullptr;
    return std::make_unique<RawSink>(std::move(port));
  }

  void report(const QString& port, const QString& error) {
    FailureHandler handler;
    {
      std::lock_guard<std::mutex> lock(mutex);
      // Copied under the lock and called without it, so the handler may use the queue itself.
      handler = onFailure;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!handler || !app) return;
    // Queued to the application object, so the handler runs in that object's thread; port and
    // error are copied because the worker moves on.
    QMetaObject::invokeMethod(
        app, [handler, port, error] { handler(port, error); }, Qt::QueuedConnection);
  }

  void push(Job job) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (job.kind == JobKind::Write) {
        int& pending = pendingWrites[job.port];
        // With 64 writes waiting, the 65th removes the oldest one of the same port, and the count
        // goes from 64 to 63 and back to 64. Opens, closes and other ports' jobs are not touched.
        if (pending >= kMaxPending) {
          for (auto it = jobs.begin(); it != jobs.end(); ++it) {
            if (it->kind == JobKind::Write && it->port == job.port) {
              jobs.erase(it);
              --pending;
              break;
            }
          }
        }
        ++pending;
      }
      jobs.push_back(std::move(job));
      start();
    }
    wake.notify_one();
  }

  // Reopening a port the worker holds: kept as it is, and a release that only waits behind
  // its writes (a receipt still going out to a slow printer) is taken back, so the caller
  // never waits behind another sale's bytes.
  bool keepHeldPort(const QString& port) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!held.contains(port)) return false;
    if (openPorts.contains(port)) return true;  // open, and no release queued
    // Searched from the newest job back, because the last open or close queued for the port
    // decides its state. With write, write, close waiting, the close is taken out and both writes
    // stay.
    for (auto it = jobs.rbegin(); it != jobs.rend(); ++it) {
      if (it->port != port || it->kind == JobKind::Write) continue;
      if (it->kind != JobKind::Close) return false;
      // base() points one element behind a reverse iterator, so next(it).base() is the job that it
      // refers to.
      jobs.erase(std::next(it).base());
      openPorts.insert(port);
      return true;
    }
    return false;
  }

  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stopping = true;
      jobs.clear();
      pendingWrites.clear();
      openPorts.clear();
    }
    wake.notify_all();
    if (worker) {
      // Waited for without the mutex, which the worker needs in order to finish. A job already
      // begun is completed first.
      worker->wait();
      delete worker;
      worker = nullptr;
    }
    std::lock_guard<std::mutex> lock(mutex);
    stopping = false;
  }
};

DeviceOutputQueue::DeviceOutputQueue() : d(new Impl) {}

DeviceOutputQueue::~DeviceOutputQueue() {
  // The worker uses the Impl, so it must have ended before the delete.
  d->stop();
  delete d;
}

DeviceOutputQueue& DeviceOutputQueue::instance() {
  static DeviceOutputQueue queue;
  // Tried again on each call, so a queue first used before the application object exists still
  // gets its guard later.
  if (!queue.d->guard && QCoreApplication::instance()) {
    queue.d->guard = new QObject(QCoreApplication::instance());
    QObject::connect(queue.d->guard, &QObject::destroyed, [] {
      // Cleared so that a later application object gets a guard of its own.
      queue.d->guard = nullptr;
      queue.d->stop();
    });
  }
  return queue;
}

bool DeviceOutputQueue::open(const QString& port, const PortOptions& options, QString* error) {
  const QString name = port.trimmed();
  // A port that is kept ignores the new options, including the speed.
  if (d->keepHeldPort(name)) return true;
  Job job;
  job.kind = JobKind::Open;
  job.port = name;
  job.options = options;
  // Read on the caller's side and carried in the job, so a later change of capture does not affect
  // this open.
  job.capture = PortCaptureActive();
  job.timeoutMs = options.timeoutMs >= 0 ? options.timeoutMs : PortTimeoutMs();
  if (ParsePortName(name).kind == PortKind::Serial) job.devicePath = PortDevicePath(name);
  job.result = std::make_shared<std::promise<QString>>();
  std::future<QString> answer = job.result->get_future();
  // Copied out because the job is moved away before the wait.
  const int wait = job.timeoutMs;
  d->push(std::move(job));
  QString why;
  // Allows 500 ms beyond the port's limit, so a limit of 3000 waits up to 3500 ms. Jobs queued
  // ahead use up the same time.
  if (answer.wait_for(std::chrono::milliseconds(wait + 500)) != std::future_status::ready)
    why = PortOpenError(name);
  else
    why = answer.get();
  if (!why.isEmpty()) {
    if (error) *error = why;
    return false;
  }
  std::lock_guard<std::mutex> lock(d->mutex);
  d->openPorts.insert(name);
  return true;
}

bool DeviceOutputQueue::isOpen(const QString& port) const {
  std::lock_guard<std::mutex> lock(d->mutex);
  return d->openPorts.contains(port.trimmed());
}

void DeviceOutputQueue::write(const QString& port, const QByteArray& bytes) {
  if (!isOpen(port)) return;
  Job job;
  job.kind = JobKind::Write;
  job.port = port.trimmed();
  job.bytes = bytes;
  d->push(std::move(job));
}

void DeviceOutputQueue::close(const QString& port) {
  {
    std::lock_guard<std::mutex> lock(d->mutex);
    // Taken out of the set at once, so later writes are refused while the release still waits. A
    // second close finds nothing and queues nothing.
    if (!d->openPorts.remove(port.trimmed())) return;
  }
  Job job;
  job.kind = JobKind::Close;
  job.port = port.trimmed();
  d->push(std::move(job));
}

bool DeviceOutputQueue::waitIdle(int ms) {
  std::unique_lock<std::mutex> lock(d->mutex);
  return d->idle.wait_for(lock, std::chrono::milliseconds(ms),
                          [this] { return d->jobs.empty() && !d->busy; });
}

void DeviceOutputQueue::setFailureHandler(FailureHandler handler) {
  std::lock_guard<std::mutex> lock(d->mutex);
  d->onFailure = std::move(handler);
}

void DeviceOutputQueue::stop() { d->stop(); }

void StopDeviceOutputQueue() { DeviceOutputQueue::instance().stop(); }

}  // namespace jxc
