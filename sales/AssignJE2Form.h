#pragma once
// The payment split dialog of the counter sale ("结算金额分配"): the cashier types what the
// customer hands over per payment method; the rules are those of PaymentSplit
// (sales/AssignJEPayments.h). In counter mode a panel shows due, received, unpaid and
// change in a large font, and a sale may carry one payment method only.
#include <QDialog>
#include <memory>

#include "sales/AssignJEPayments.h"

class QLabel;
class QPushButton;

namespace jxc {

class DataGrid;
class DataSet;

class TFormAssignJE2 : public QDialog {
  Q_OBJECT

 public:
  static TFormAssignJE2* CreateForDoc(QWidget* owner, DataSet& header, DataSet& payments,
                                      DataSet& methods, PaymentSplit::Callback callback,
                                      bool counterMode);
  ~TFormAssignJE2() override;

  PaymentSplit& split() { return *m_split; }
  DataGrid* DBGridEh1 = nullptr;
  QLabel* lbYJS = nullptr;
  QLabel* lbSK = nullptr;
  QLabel* lbWJS = nullptr;
  QLabel* lbZL = nullptr;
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
  TFormAssignJE2(QWidget* owner, DataSet& header, DataSet& payments, DataSet& methods,
                 PaymentSplit::Callback callback, bool counterMode);
  void refresh();

  DataSet& m_header;
  DataSet& m_payments;
  std::unique_ptr<PaymentSplit> m_split;
  bool m_confirmed = false;
  bool m_shown = false;
};

}  // namespace jxc
