#pragma once
// The picture window of a goods item "商品图片(例)": shows the picture (centred and
// stretched, "无图片(例)" behind an empty one), with the stock of a warehouse in the
// caption; 选择图片, 删除图片 and 拍摄图片 need the right to change goods and are written
// at once.
#include <QDialog>
#include <QImage>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace jxc {

class GoodsPicture;

class TFormShowPicture : public QDialog {
  Q_OBJECT

 public:
  TFormShowPicture(QWidget* owner, const QString& goods, const QString& warehouse);
  ~TFormShowPicture() override;
  static TFormShowPicture* CreateForGoods(QWidget* owner, const QString& goods,
                                          const QString& warehouse);

  QLabel* Image1;
  QPushButton* BitBtn1;  // 拍摄图片
  QPushButton* BitBtn2;  // 选择图片
  QPushButton* BitBtn3;  // 删除图片
  QPushButton* BitBtn4;  // 退出

  GoodsPicture& picture() { return *m_picture; }
  const QImage& shownImage() const { return m_image; }
  // The JPEG file chosen by 选择图片; empty cancels. Replaceable.
  std::function<QString()> askOpenFile;

  void ShowPicture();
  void BitBtn1Click();
  void BitBtn2Click();
  void BitBtn3Click();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool event(QEvent* e) override;
  void done(int r) override;

 private:
  void paintImage();
  std::unique_ptr<GoodsPicture> m_picture;
  QImage m_image;
  bool m_resized = false;
};

}  // namespace jxc
