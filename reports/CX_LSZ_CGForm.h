#pragma once
// 商品采购流水帐: purchase receipts and returns line by line.
#include "reports/JournalForm.h"

namespace jxc {

class TFormCX_LSZ_CG : public TJournalForm {
  Q_OBJECT

 public:
  explicit TFormCX_LSZ_CG(QWidget* parent = nullptr)
      : TJournalForm(JournalKind::Purchase, parent) {}
};

}  // namespace jxc
