#pragma once
// 商品销售流水帐: sales-out documents and sales returns line by line.
#include "reports/JournalForm.h"

namespace jxc {

class TFormCX_LSZ_XS : public TJournalForm {
  Q_OBJECT

 public:
  explicit TFormCX_LSZ_XS(QWidget* parent = nullptr) : TJournalForm(JournalKind::Sales, parent) {}
};

}  // namespace jxc
