#pragma once
// The current operator changes the own password (rules in core/app/UserSwitch.h). The
// dialog stays open after a change until the user leaves it. Also used by the counter
// program.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace jxc {

class TFormChangePass : public QDialog {
  Q_OBJECT

 public:
  explicit TFormChangePass(QWidget* parent = nullptr);

  QLineEdit* Edit_Old = nullptr;
  QLineEdit* Edit_New = nullptr;
  QLineEdit* Edit_Verify = nullptr;
  QPushButton* btOK = nullptr;
  QPushButton* btExit = nullptr;

 public slots:
  void btOKClick();

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override;
};

}  // namespace jxc
