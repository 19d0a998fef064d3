#pragma once
// The settlement split dialog of the counter return ("结算金额分配"): the cashier types the
// amount settled per payment method; the rules are the settlement split of PaymentSplit
// (sales/AssignJEPayments.h). With kind "XTD_POS" a return may carry one method only and
// no more than its amount due.
#include "sales/AssignJEDialog.h"

namespace jxc {

class TFormAssignJE1 : public AssignJEDialog {
  Q_OBJECT

 public:
  static TFormAssignJE1* CreateForDoc(QWidget* owner, DataSet& header, DataSet& payments,
                                      DataSet& methods, const QString& kind);
  ~TFormAssignJE1() override;

 protected:
  void setAmountText(const QString& text) override;
  void refresh() override;

 private:
  TFormAssignJE1(QWidget* owner, DataSet& header, DataSet& payments, DataSet& methods,
                 const QString& kind);
};

}  // namespace jxc
