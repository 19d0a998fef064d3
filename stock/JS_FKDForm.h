#pragma once
// The 付款单 window.
#include "stock/SettlementDocForm.h"

namespace jxc {

class TFormJS_FKD : public SettlementDocForm {
  Q_OBJECT

 public:
  explicit TFormJS_FKD(QWidget* parent = nullptr);
};

}  // namespace jxc
