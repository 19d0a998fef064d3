#pragma once
// The screen lock: hides the work until the current operator's stored password is typed.
// It cannot be closed from its caption bar or with Esc.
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
  bool eventFilter(QObject* obj, QEvent* ev) override;

 private:
  bool m_unlocked = false;
};

}  // namespace jxc
