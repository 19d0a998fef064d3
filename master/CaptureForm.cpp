/*
 * Takes a photo from a camera and hands it to a GoodsPicture as JPEG data. The FrameSource
 * announces frames, showFrame draws the current one on the video page, and the capture button
 * copies one into m_photo, which the photo page shows and the save button encodes. The source is
 * chosen and started at the end of the constructor; with no camera the dialog still opens, but
 * with its camera buttons disabled. Scaling affects only what is shown, so the photo is saved at
 * the size it was captured.
 */
#include "master/CaptureForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/settings/IniFile.h"
#include "master/CaptureSource.h"
#include "master/GoodsPicture.h"
#include "master/JpegCodec.h"

namespace jxc {

namespace {

const QSize kPictureSize(640, 480);
const QString kNoCamera = QStringLiteral("没有找到摄像头！");

QPushButton* button(QWidget* parent, QHBoxLayout* row, const char* name, const char* text) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  b->setObjectName(QString::fromLatin1(name));
  row->addWidget(b);
  return b;
}

QLabel* pictureBox(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setFixedSize(kPictureSize);
  l->setAlignment(Qt::AlignCenter);
  l->setStyleSheet(QStringLiteral("background:#202020;color:white;"));
  return l;
}

}  // namespace

TFormCapture::TFormCapture(QWidget* owner, GoodsPicture& picture,
                           std::unique_ptr<FrameSource> source)
    : QDialog(owner), m_picture(picture), m_source(std::move(source)) {
  setObjectName(QStringLiteral("FormCapture"));
  setWindowTitle(QStringLiteral(
      "拍照(为了确保视频与照片一致，建议点击[视频格式]按钮，将图像分辨率设为640x480)"));
  auto* v = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  Preview = pictureBox(this, "Preview");
  Photo = pictureBox(this, "Photo");
  PageControl1->addTab(Preview, QStringLiteral("视频"));
  PageControl1->addTab(Photo, QStringLiteral("照片"));
  v->addWidget(PageControl1);
  auto* row = new QHBoxLayout;
  BitBtn11 = button(this, row, "BitBtn11", "拍照(&C)");
  BitBtn12 = button(this, row, "BitBtn12", "保存(&S)");
  BitBtn21 = button(this, row, "BitBtn21", "视频格式");
  BitBtn22 = button(this, row, "BitBtn22", "视频来源");
  CheckBox1 = new QCheckBox(QStringLiteral("照片自动缩放"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  row->addWidget(CheckBox1);
  row->addStretch();
  BitBtn13 = button(this, row, "BitBtn13", "退出(&E)");
  v->addLayout(row);

  // Held in a replaceable callable, so the save step can run with another way of choosing the
  // path. An empty result means the user cancelled.
  askSavePath = [this](const QString& folder, const QString& name) {
    QFileDialog dlg(this, QStringLiteral("保存照片"), folder,
                    QStringLiteral("JPEG Image File (*.jpg);;Bitmaps (*.bmp)"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(QStringLiteral("jpg"));
    dlg.selectFile(name);
    return dlg.exec() == QDialog::Accepted ? dlg.selectedFiles().value(0) : QString();
  };

  connect(BitBtn11, &QPushButton::clicked, this, &TFormCapture::BitBtn11Click);
  connect(BitBtn12, &QPushButton::clicked, this, &TFormCapture::BitBtn12Click);
  connect(BitBtn21, &QPushButton::clicked, this, &TFormCapture::BitBtn21Click);
  connect(BitBtn22, &QPushButton::clicked, this, &TFormCapture::BitBtn22Click);
  connect(BitBtn13, &QPushButton::clicked, this, &QDialog::reject);
  connect(CheckBox1, &QCheckBox::clicked, this, &TFormCapture::CheckBox1Click);

  // The check box is connected to clicked, which setChecked does not emit, so restoring the
  // setting neither writes it back nor redraws.
  CheckBox1->setChecked(
      Pub_DefaultIni &&
      Pub_DefaultIni->ReadBool(QStringLiteral("Public"), QStringLiteral("Capture_Stretch"), false));
  // A source passed in by the caller wins; the factory is asked only without one, and both the
  // factory and its result may be null.
  if (!m_source && CaptureSourceFactory()) m_source = CaptureSourceFactory()();
  const bool camera = m_source && !m_source->cameras().isEmpty();
  BitBtn11->setEnabled(camera);
  BitBtn21->setEnabled(camera);
  BitBtn22->setEnabled(camera);
  // Saving stays disabled until a capture has put a picture into m_photo.
  BitBtn12->setEnabled(false);
  if (!camera) {
    Preview->setText(kNoCamera);
    // Returns before the source is connected or started, so no frame can replace the message.
    return;
  }
  // Frames are shown at the pace of the event loop: a burst of frames shows the newest.
  connect(m_source.get(), &FrameSource::frameArrived, this, [this] {
    // If three frames arrive before the timer fires, the first sets the flag and queues one
    // redraw, and the other two return here. The flag is cleared before drawing, so a later frame
    // can queue the next redraw.
    if (m_framePending) return;
    m_framePending = true;
    QTimer::singleShot(0, this, [this] {
      m_framePending = false;
      showFrame();
    });
  });
  m_source->start();
}

TFormCapture::~TFormCapture() {
  if (m_source) m_source->stop();
}

TFormCapture* TFormCapture::CreateForPictures(QWidget* owner, GoodsPicture& picture) {
  return new TFormCapture(owner, picture);
}

void TFormCapture::showFrame() {
  const QImage f = m_source ? m_source->currentFrame() : QImage();
  // Without a frame the last picture stays on the page.
  if (f.isNull()) return;
  Preview->setPixmap(
      QPixmap::fromImage(f.scaled(kPictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TFormCapture::showPhoto() {
  if (m_photo.isNull()) {
    Photo->clear();
    return;
  }
  // With scaling, a 1280x720 photo is shown whole at 640x360; without it, only its top left
  // 640x480 is shown. The intersection keeps a smaller photo, say 320x240, at its own size, since
  // QImage::copy would otherwise pad the area outside the image.
  const QImage shown =
      CheckBox1->isChecked()
          ? m_photo.scaled(kPictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)
          : m_photo.copy(QRect(QPoint(0, 0), kPictureSize).intersected(m_photo.rect()));
  Photo->setPixmap(QPixmap::fromImage(shown));
}

void TFormCapture::BitBtn11Click() {
  // A disabled button emits no click, so this check matters for direct calls of the method.
  if (!BitBtn11->isEnabled()) return;
  const QImage frame = m_source ? m_source->currentFrame() : QImage();
  // A failed capture leaves an earlier photo in place, and it can still be saved.
  if (frame.isNull()) {
    ShowBox(this, QStringLiteral("拍照片失败"), QStringLiteral("提示："), MsgIcon::Warning);
    return;
  }
  // Gives the display and the encoder one pixel format, whatever format the camera delivers.
  m_photo = frame.convertToFormat(QImage::Format_RGB32);
  showPhoto();
  PageControl1->setCurrentWidget(Photo);
  BitBtn12->setEnabled(true);
}

void TFormCapture::BitBtn12Click() {
  if (m_photo.isNull()) return;
  QString err;
  const QByteArray jpeg = EncodeJpeg(m_photo, 75, &err);
  // Empty output is the sign of a failed encoding, with the reason in err; nothing has been stored
  // by then.
  if (jpeg.isEmpty()) {
    ShowFailure(QStringLiteral("保存"), err, this, QStringLiteral("提示："));
    return;
  }
  // In mode 0 the picture object gets the data alone. In other modes a path is asked for first,
  // with the goods value proposed as file name, and cancelling keeps the photo for another try.
  if (m_picture.mode() == 0) {
    m_picture.storePhoto(jpeg);
    return;
  }
  const QString file =
      askSavePath ? askSavePath(GoodsPicture::PictureFolder(), m_picture.goods()) : QString();
  if (file.isEmpty()) return;
  m_picture.storePhoto(jpeg, file);
}

void TFormCapture::BitBtn21Click() {
  if (!m_source) return;
  const QList<QSize> sizes = m_source->resolutions();
  if (sizes.isEmpty()) return;
  QStringList items;
  int current = 0;
  for (int i = 0; i < sizes.size(); ++i) {
    items << QStringLiteral("%1x%2").arg(sizes[i].width()).arg(sizes[i].height());
    // With 320x240 and 640x480 offered and 640x480 in use, index 1 is preselected; a resolution
    // not in the list leaves the first entry selected.
    if (sizes[i] == m_source->resolution()) current = i;
  }
  bool ok = false;
  const QString chosen = QInputDialog::getItem(
      this, QStringLiteral("视频格式"), QStringLiteral("图像分辨率："), items, current, false, &ok);
  // The list is not editable, so the chosen text is one of the items, and its position there is
  // also the position in sizes.
  if (ok) m_source->setResolution(sizes[items.indexOf(chosen)]);
}

void TFormCapture::BitBtn22Click() {
  if (!m_source) return;
  const QStringList cams = m_source->cameras();
  if (cams.isEmpty()) return;
  bool ok = false;
  // A negative current camera index is raised to 0, so the list opens on its first entry.
  const QString chosen =
      QInputDialog::getItem(this, QStringLiteral("视频来源"), QStringLiteral("摄像头："), cams,
                            qMax(0, m_source->currentCamera()), false, &ok);
  if (ok) m_source->selectCamera(cams.indexOf(chosen));
}

void TFormCapture::CheckBox1Click() {
  if (Pub_DefaultIni)
    Pub_DefaultIni->WriteBool(QStringLiteral("Public"), QStringLiteral("Capture_Stretch"),
                              CheckBox1->isChecked());
  // Redraws from the untouched m_photo, so switching back and forth loses no detail.
  showPhoto();
}

// Closing a visible dialog by its window button stops the source here, again in done, which the
// base handler reaches through reject, and once more in the destructor. A FrameSource therefore
// has to accept repeated stop calls.
void TFormCapture::closeEvent(QCloseEvent* e) {
  if (m_source) m_source->stop();
  QDialog::closeEvent(e);
}

// The exit button comes through reject straight to this method without a close event, so the
// camera has to be stopped here as well.
void TFormCapture::done(int r) {
  if (m_source) m_source->stop();
  QDialog::done(r);
}

}  // namespace jxc
