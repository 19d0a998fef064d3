#pragma once
// 销售开单日报表 (one day's sales and returns by the hour of the document time, ranked on
// demand) and 销售收款明细表 (settlements of sales minus refunds per handler, maker or
// auditor and payment method).
#include "reports/PurchaseSalesForm.h"

class QRadioButton;

namespace jxc {

class TFormXS108 : public TPurchaseSalesForm {
  Q_OBJECT

 public:
  explicit TFormXS108(QWidget* parent = nullptr);

 protected:
  bool runReport(QString* error) override;
  QString printHeader() const override;
  QVariant reportVariable(const QString& name) const override;
};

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
