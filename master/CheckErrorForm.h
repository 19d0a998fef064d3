/*
 * Declares the goods check dialog, whose buttons run the check, print the text in RichEdit1 and
 * close the window; the widgets are public members.
 */
#pragma once
// "商品资料检测": the goods check's report, printable.
#include <QDialog>

class QProgressBar;
class QPushButton;
class QTextEdit;

namespace jxc {

class TFormCheckError : public QDialog {
  Q_OBJECT

 public:
  explicit TFormCheckError(QWidget* owner = nullptr);

  QPushButton* tbJC;
  QPushButton* tbPrint;
  QPushButton* tbExit;
  QProgressBar* ProgressBar1;
  QTextEdit* RichEdit1;

 public slots:
  void tbJCClick();
  void tbPrintClick();
};

}  // namespace jxc
