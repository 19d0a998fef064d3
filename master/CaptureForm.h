#pragma once
// The camera dialog of the goods pictures: live preview, 拍照 keeps the current frame in
// memory and shows it on the photo page, 保存 stores it as JPEG (quality 75) as the goods'
// picture. Without a camera the preview says so and 拍照 is disabled.
#include <QDialog>
#include <QImage>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace jxc {

class FrameSource;
class GoodsPicture;

class TFormCapture : public QDialog {
  Q_OBJECT

 public:
  // Picture: the goods' picture the photo is stored for; Source: the frames (null: the
  // factory's).
  TFormCapture(QWidget* owner, GoodsPicture& picture, std::unique_ptr<FrameSource> source = {});
  ~TFormCapture() override;
  static TFormCapture* CreateForPictures(QWidget* owner, GoodsPicture& picture);

  QTabWidget* PageControl1;
  QLabel* Preview;  // 视频
  QLabel* Photo;    // 照片
  QPushButton* BitBtn11;
  QPushButton* BitBtn12;
  QPushButton* BitBtn21;
  QPushButton* BitBtn22;
  QPushButton* BitBtn13;
  QCheckBox* CheckBox1;

  // Mode 1: the file the photo is saved to ("保存照片"); empty cancels. Replaceable.
  std::function<QString(const QString& folder, const QString& name)> askSavePath;
  const QImage& photo() const { return m_photo; }

  void BitBtn11Click();  // 拍照
  void BitBtn12Click();  // 保存
  void BitBtn21Click();  // 视频格式
  void BitBtn22Click();  // 视频来源
  void CheckBox1Click();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void done(int r) override;

 private:
  void showFrame();
  void showPhoto();
  GoodsPicture& m_picture;
  std::unique_ptr<FrameSource> m_source;
  QImage m_photo;
  bool m_framePending = false;
};

}  // namespace jxc
