#pragma once
// The about box of the help menu.
#include <QDialog>

class QLabel;
class QPushButton;

namespace jxc {

class TFormAbout : public QDialog {
  Q_OBJECT

 public:
  explicit TFormAbout(QWidget* parent = nullptr);

  QLabel* lbTitle = nullptr;
  QLabel* lbVersion = nullptr;
  QPushButton* btOK = nullptr;
};

}  // namespace jxc
