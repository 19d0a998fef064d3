#pragma once
// "从[采购入库单]中选取商品": the lines of one purchase receipt with check boxes; 确定
// stores the ticks with the receipt lines and hands the number to the label window.
#include <QDialog>
#include <memory>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace jxc {

class DataGrid;
class DataSet;
class ReceiptLines;

class TFormCX_RKD : public QDialog {
  Q_OBJECT

 public:
  explicit TFormCX_RKD(QWidget* owner);
  ~TFormCX_RKD() override;

  QLineEdit* Edit1;
  QToolButton* Image1;
  DataGrid* DBGridEh1;
  QPushButton* BitBtn1;  // 全选
  QPushButton* BitBtn2;  // 全撤
  QPushButton* tbChoice;
  QPushButton* tbExit;

  ReceiptLines& lines() { return *m_lines; }
  // The receipt whose lines were confirmed (after OK).
  QString receiptId() const;

  void Edit1Change();
  void Edit1Exit();
  void Image1Click();
  void Choice(bool tick);
  void tbChoiceClick();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  std::unique_ptr<ReceiptLines> m_lines;
  bool m_changed = false;
};

}  // namespace jxc
