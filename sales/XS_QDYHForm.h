#pragma once
// TFormXS_QDYH "店长签单优惠": a manager changes the prices of a saved sale's lines and
// signs them (logic in sales/ManagerDiscount.h).
#include <QDialog>

#include "sales/ManagerDiscount.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace jxc {

class DataGrid;

class TFormXS_QDYH : public QDialog {
  Q_OBJECT

 public:
  // Opens the document Number on the main connection.
  static TFormXS_QDYH* CreateForDoc(QWidget* owner, const QString& number);
  ~TFormXS_QDYH() override;

  ManagerDiscount& discount() { return m_discount; }

  DataGrid* DBGridEh1 = nullptr;
  QComboBox* DBLookupComboboxEh_QDR = nullptr;
  QLineEdit* Edit_QDRMC = nullptr;
  QLineEdit* Edit_MM = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

  void BitBtn1Click();
  void BitBtn2Click();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  explicit TFormXS_QDYH(QWidget* owner);
  QString signerCode() const;

  ManagerDiscount m_discount;
};

}  // namespace jxc
