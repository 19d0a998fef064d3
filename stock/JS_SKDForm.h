#pragma once
// The 收款单 window.
#include "stock/SettlementDocForm.h"

namespace jxc {

class TFormJS_SKD : public SettlementDocForm {
  Q_OBJECT

 public:
  explicit TFormJS_SKD(QWidget* parent = nullptr);
};

}  // namespace jxc
