#pragma once
// Where the camera dialog gets its pictures: a small frame source over the system's
// cameras (Qt Multimedia), replaceable so that tests feed their own frames.
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QStringList>
#include <functional>
#include <memory>

namespace jxc {

class FrameSource : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~FrameSource() override = default;
  // The cameras by description; empty when there is none.
  virtual QStringList cameras() const = 0;
  virtual int currentCamera() const = 0;
  virtual void selectCamera(int index) = 0;
  // The picture sizes the current camera offers, and the one in use.
  virtual QList<QSize> resolutions() const = 0;
  virtual QSize resolution() const = 0;
  virtual void setResolution(const QSize& size) = 0;
  virtual void start() = 0;
  virtual void stop() = 0;
  // The newest frame; a null image when none has arrived.
  virtual QImage currentFrame() const = 0;

 signals:
  // A new frame arrived (the receiver fetches currentFrame when it wants to show it).
  void frameArrived();
};

// The cameras of the system.
std::unique_ptr<FrameSource> CreateCameraSource();
// The source the camera dialog opens with: the system's cameras unless replaced.
using FrameSourceFactory = std::function<std::unique_ptr<FrameSource>()>;
FrameSourceFactory& CaptureSourceFactory();

}  // namespace jxc
