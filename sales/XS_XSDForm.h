#pragma once
// The sales-out document window (销售出库单).
#include "sales/SalesDocumentForm.h"

namespace jxc {

class TFormXS_XSD : public SalesDocumentForm {
  Q_OBJECT

 public:
  explicit TFormXS_XSD(QWidget* parent = nullptr);
};

}  // namespace jxc
