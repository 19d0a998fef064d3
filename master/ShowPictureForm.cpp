/*
 * Shows the picture held by a GoodsPicture and lets the user capture, choose or delete it.
 * ShowPicture fetches the image into m_image, and paintImage scales it into the label; a change of
 * picture needs the first, a change of size only the second. The window size is kept in the ini
 * file: the constructor reads it, resizeEvent and event decide through m_resized whether the user
 * changed it, and done writes it.
 */
#include "master/ShowPictureForm.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <memory>

#include "core/app/DMForm.h"
#include "core/app/Rights.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/DbError.h"
#include "core/settings/IniFile.h"
#include "master/CaptureForm.h"
#include "master/GoodsPicture.h"

namespace jxc {

namespace {

const QString kSection = QStringLiteral("FormShowPicture");
constexpr int kMinWidth = 512;
constexpr int kMinHeight = 391;

// The button belongs to parent, and the row only places it. The caption is converted as UTF-8
// because the callers pass Chinese literals.
QPushButton* button(QWidget* parent, QHBoxLayout* row, const char* name, const char* text) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  b->setObjectName(QString::fromLatin1(name));
  row->addWidget(b);
  return b;
}

}  // namespace

TFormShowPicture::TFormShowPicture(QWidget* owner, const QString& goods, const QString& warehouse)
    : QDialog(owner),
      m_picture(std::make_unique<GoodsPicture>(DM().MainConnection, goods, Pub_FS)) {
  setObjectName(QStringLiteral("FormShowPicture"));
  m_picture->owner = this;
  auto* v = new QVBoxLayout(this);
  Image1 = new QLabel(QStringLiteral("无图片(例)"), this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setAlignment(Qt::AlignCenter);
  // Together with the Ignored policy this keeps the pixmap from dictating the label's size;
  // otherwise a large picture would stop the window from shrinking.
  Image1->setMinimumSize(1, 1);
  Image1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  Image1->setFrameShape(QFrame::StyledPanel);
  v->addWidget(Image1, 1);
  auto* row = new QHBoxLayout;
  BitBtn1 = button(this, row, "BitBtn1", "拍摄图片[&F]");
  BitBtn2 = button(this, row, "BitBtn2", "选择图片[&C]");
  BitBtn3 = button(this, row, "BitBtn3", "删除图片[&D]");
  row->addStretch();
  BitBtn4 = button(this, row, "BitBtn4", "退出[&E]");
  v->addLayout(row);
  connect(BitBtn1, &QPushButton::clicked, this, &TFormShowPicture::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TFormShowPicture::BitBtn2Click);
  connect(BitBtn3, &QPushButton::clicked, this, &TFormShowPicture::BitBtn3Click);
  connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);

  askOpenFile = [this] {
    QFileDialog dlg(this, QString(), QString(), QStringLiteral("JPG files (*.JPG *.jpg)"));
    dlg.setDefaultSuffix(QStringLiteral("JPG"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    return dlg.exec() == QDialog::Accepted ? dlg.selectedFiles().value(0) : QString();
  };

  int w = 0, h = 0;
  if (Pub_DefaultIni) {
    w = Pub_DefaultIni->ReadInteger(kSection, QStringLiteral("width"), 0);
    h = Pub_DefaultIni->ReadInteger(kSection, QStringLiteral("height"), 0);
  }
  // A missing ini file or entry gives 0, so the minimum applies: a stored width of 400 opens at
  // 512, one of 800 at 800.
  resize(qMax(w, kMinWidth), qMax(h, kMinHeight));

  QString caption = QStringLiteral("商品图片(例)");
  // A database error is shown but does not stop the window; it then opens with the plain caption.
  try {
    m_picture->open();
    caption = m_picture->caption(caption, warehouse);
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("读取图片"), e.text(), this);
  }
  setWindowTitle(caption);
  ShowPicture();
}

// Defined here because the header only declares GoodsPicture, and unique_ptr needs the complete
// type to delete it.
TFormShowPicture::~TFormShowPicture() = default;

TFormShowPicture* TFormShowPicture::CreateForGoods(QWidget* owner, const QString& goods,
                                                   const QString& warehouse) {
  return new TFormShowPicture(owner, goods, warehouse);
}

void TFormShowPicture::ShowPicture() {
  m_image = m_picture->picture();
  paintImage();
}

void TFormShowPicture::paintImage() {
  if (m_image.isNull()) {
    Image1->setPixmap(QPixmap());
    Image1->setText(QStringLiteral("无图片(例)"));
    return;
  }
  // Scales from the full image in m_image each time, so repeated resizing does not blur it. The
  // proportions are kept: an image of 800 by 600 in a label of 400 by 400 is drawn 400 by 300.
  Image1->setPixmap(QPixmap::fromImage(
      m_image.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TFormShowPicture::BitBtn1Click() {
  // A true result ends the click before anything is changed; the other two editing buttons follow
  // the same rule.
  if (CheckOtherRight(this, QStringLiteral("SPTZ"))) return;
  std::unique_ptr<TFormCapture> dlg(TFormCapture::CreateForPictures(this, *m_picture));
  dlg->exec();
  // Refreshed whatever the dialog returned, as the capture window works on the same GoodsPicture.
  ShowPicture();
}

void TFormShowPicture::BitBtn2Click() {
  if (CheckOtherRight(this, QStringLiteral("SPTZ"))) return;
  const QString file = askOpenFile ? askOpenFile() : QString();
  if (file.isEmpty()) return;
  if (m_picture->choose(file)) ShowPicture();
}

void TFormShowPicture::BitBtn3Click() {
  if (CheckOtherRight(this, QStringLiteral("SPTZ"))) return;
  if (m_picture->remove()) ShowPicture();
}

void TFormShowPicture::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // The resize in the constructor happens while the window is hidden and so does not count as the
  // user's.
  if (isVisible()) m_resized = true;
  paintImage();
}

// The label may have had no final size when the constructor painted, so the picture is scaled
// again once the window is shown.
void TFormShowPicture::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  paintImage();
}

bool TFormShowPicture::event(QEvent* e) {
  // Activation drops the mark, so resizing that comes with opening the window is not taken for the
  // user's; only a resize after the latest activation leads to saving.
  if (e->type() == QEvent::WindowActivate) m_resized = false;
  return QDialog::event(e);
}

// accept, reject and closing the visible window all end here, so the size is saved for each of
// them.
void TFormShowPicture::done(int r) {
  if (m_resized && Pub_DefaultIni) {
    Pub_DefaultIni->WriteInteger(kSection, QStringLiteral("width"), width());
    Pub_DefaultIni->WriteInteger(kSection, QStringLiteral("height"), height());
  }
  QDialog::done(r);
}

}  // namespace jxc
