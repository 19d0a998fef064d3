#pragma once
// The settlement split dialog of the counter return ("结算金额分配"): the cashier types the
// amount settled per payment method; the rules are the settlement split of PaymentSplit
// (sales/AssignJEPayments.h). With kind "XTD_POS" a return may carry one method only and
// no more than its amount due.
#include <QDialog>
#include <memory>

#include "sales/AssignJEPayments.h"

class QPushButton;

namespace jxc {

class DataGrid;
class DataSet;

class TFormAssignJE1 : public QDialog {
  Q_OBJECT

 public:
  static TFormAssignJE1* CreateForDoc(QWidget* owner, DataSet& header, DataSet& payments,
                                      DataSet& methods, const QString& kind);
  ~TFormAssignJE1() override;

  PaymentSplit& split() { return *m_split; }
  DataGrid* DBGridEh1 = nullptr;
  QPushButton* btOK = nullptr;
  QPushButton* btReset = nullptr;

  void btOKClick();
  void btResetClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void done(int result) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  TFormAssignJE1(QWidget* owner, DataSet& header, DataSet& payments, DataSet& methods,
                 const QString& kind);
  void refresh();
  void detach();

  DataSet& m_payments;
  std::unique_ptr<PaymentSplit> m_split;
  bool m_confirmed = false;
  bool m_shown = false;
};

}  // namespace jxc
