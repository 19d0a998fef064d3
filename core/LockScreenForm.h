#pragma once
// The screen lock: covers the main window's screen until the current operator's password
// is typed. It has no caption bar and cannot be minimised or closed, not even with Esc.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace jxc {

class TFormLockScreen : public QDialog {
  Q_OBJECT

 public:
  explicit TFormLockScreen(QWidget* parent = nullptr);

  QLineEdit* Edit_Password = nullptr;
  QPushButton* btOK = nullptr;

 public slots:
  void btOKClick();

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* ev) override;
  void showEvent(QShowEvent* ev) override;
  void changeEvent(QEvent* ev) override;
  bool eventFilter(QObject* obj, QEvent* ev) override;

 private:
  void coverScreen();
  bool m_unlocked = false;
};

}  // namespace jxc
