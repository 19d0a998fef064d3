#pragma once
// The sales return window (销售退货单).
#include "sales/SalesDocumentForm.h"

namespace jxc {

class TFormXS_THD : public SalesDocumentForm {
  Q_OBJECT

 public:
  explicit TFormXS_THD(QWidget* parent = nullptr);
};

}  // namespace jxc
