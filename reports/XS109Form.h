#pragma once
// 销售收款明细表: settlements of sales minus refunds per handler, maker or auditor and
// payment method.
#include "reports/PurchaseSalesForm.h"

class QRadioButton;

namespace jxc {

class TFormXS109 : public TPurchaseSalesForm {
  Q_OBJECT

 public:
  explicit TFormXS109(QWidget* parent = nullptr);
  QRadioButton *RB1, *RB2, *RB3;
  // The person the rows are summed by, from the checked button.
  ReceiptPerson person() const;
  // The buttons' handler: empties the result and retitles the person column.
  void RBClick();

 protected:
  bool runReport(QString* error) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  bool m_creating = true;
};

}  // namespace jxc
