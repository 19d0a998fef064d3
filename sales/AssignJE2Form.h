#pragma once
// The payment split dialog of the counter sale ("结算金额分配"): the cashier types what the
// customer hands over per payment method; the rules are those of PaymentSplit
// (sales/AssignJEPayments.h). In counter mode a panel shows due, received, unpaid and
// change in a large font, and a sale may carry one payment method only.
#include "sales/AssignJEDialog.h"

class QLabel;

namespace jxc {

class TFormAssignJE2 : public AssignJEDialog {
  Q_OBJECT

 public:
  static TFormAssignJE2* CreateForDoc(QWidget* owner, DataSet& header, DataSet& payments,
                                      DataSet& methods, PaymentSplit::Callback callback,
                                      bool counterMode);
  ~TFormAssignJE2() override;

  QLabel* lbYJS = nullptr;
  QLabel* lbSK = nullptr;
  QLabel* lbWJS = nullptr;
  QLabel* lbZL = nullptr;

 protected:
  void setAmountText(const QString& text) override;
  void enterInGrid() override;
  void refresh() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  TFormAssignJE2(QWidget* owner, DataSet& header, DataSet& payments, DataSet& methods,
                 PaymentSplit::Callback callback, bool counterMode);
};

}  // namespace jxc
