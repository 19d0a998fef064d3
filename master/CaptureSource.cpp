/*
 * Supplies camera frames through Qt Multimedia: a QCamera feeds a QMediaCaptureSession, whose
 * QVideoSink reports the frames. The newest QVideoFrame is stored, announced with frameArrived and
 * turned into an image in currentFrame. Construction selects camera 0 without starting it, so
 * frames need a call to start. CaptureSourceFactory hands out a reference to one shared function
 * object, so assigning to it changes what later callers create.
 */
#include "master/CaptureSource.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace jxc {

namespace {

class CameraSource : public FrameSource {
 public:
  CameraSource() {
    m_devices = QMediaDevices::videoInputs();
    if (m_devices.isEmpty()) return;  // no capture pipeline without a camera
    m_session = std::make_unique<QMediaCaptureSession>();
    m_sink = std::make_unique<QVideoSink>();
    m_session->setVideoSink(m_sink.get());
    // The frame is only kept here; it becomes a picture when someone asks for it, so the
    // camera's pace never holds up the window.
    connect(m_sink.get(), &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& f) {
      // Stored before the signal goes out, so a slot that calls currentFrame at once gets this
      // frame.
      m_frame = f;
      emit frameArrived();
    });
    selectCamera(0);
  }
  ~CameraSource() override {
    stop();
    // Detaches the camera while it still exists; the members are destroyed after this body.
    if (m_session) m_session->setCamera(nullptr);
  }

  QStringList cameras() const override {
    QStringList out;
    for (const QCameraDevice& d : m_devices) out << d.description();
    return out;
  }
  int currentCamera() const override { return m_index; }
  void selectCamera(int index) override {
    // Also guards m_session, which is null when the device list is empty and every index is out of
    // range.
    if (index < 0 || index >= m_devices.size()) return;
    // Read before the old camera is replaced, so a running preview continues on the new one.
    const bool running = m_camera && m_camera->isActive();
    m_camera = std::make_unique<QCamera>(m_devices[index]);
    m_session->setCamera(m_camera.get());
    m_index = index;
    if (running) m_camera->start();
  }
  QList<QSize> resolutions() const override {
    QList<QSize> out;
    if (m_index < 0) return out;
    for (const QCameraFormat& f : m_devices[m_index].videoFormats())
      if (!out.contains(f.resolution())) out << f.resolution();
    return out;
  }
  QSize resolution() const override {
    return m_camera ? m_camera->cameraFormat().resolution() : QSize();
  }
  void setResolution(const QSize& size) override {
    if (!m_camera) return;
    // The first format of this size wins; an unknown size leaves the current format alone.
    for (const QCameraFormat& f : m_devices[m_index].videoFormats())
      if (f.resolution() == size) {
        m_camera->setCameraFormat(f);
        return;
      }
  }
  void start() override {
    if (m_camera) m_camera->start();
  }
  void stop() override {
    if (m_camera) m_camera->stop();
  }
  QImage currentFrame() const override { return m_frame.isValid() ? m_frame.toImage() : QImage(); }

 private:
  QList<QCameraDevice> m_devices;
  int m_index = -1;
  std::unique_ptr<QMediaCaptureSession> m_session;
  std::unique_ptr<QVideoSink> m_sink;
  std::unique_ptr<QCamera> m_camera;
  QVideoFrame m_frame;
};

}  // namespace

std::unique_ptr<FrameSource> CreateCameraSource() { return std::make_unique<CameraSource>(); }

FrameSourceFactory& CaptureSourceFactory() {
  static FrameSourceFactory factory = [] { return CreateCameraSource(); };
  return factory;
}

}  // namespace jxc
