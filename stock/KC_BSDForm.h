#pragma once
// The loss window 报损单 (menu item KC_BSD, document kind BSD) and what it shares with the
// overage window: the batch column's picker, the hot keys of the two.
#include "stock/LossOverageDocuments.h"
#include "stock/StockDocForm.h"

namespace jxc {

class AdjustingDocForm : public StockDocForm {
  Q_OBJECT

 public:
  using StockDocForm::StockDocForm;

 protected:
  QList<GridColumn> gridColumns() const override;
  bool acceptsCommand(int command) const override;
  // The production and expiry dates can be typed.
  virtual bool datesEditable() const = 0;
};

class TFormKC_BSD : public AdjustingDocForm {
  Q_OBJECT

 public:
  explicit TFormKC_BSD(QWidget* parent = nullptr);

  LossDocument& loss() { return static_cast<LossDocument&>(*m_doc); }

 protected:
  QList<GridColumn> gridColumns() const override;
  bool datesEditable() const override;
  void ellipsisClicked(const QString& field) override;
};

}  // namespace jxc
