#pragma once
// The overage window 报溢单 (menu item KC_BYD, document kind BYD).
#include "stock/KC_BSDForm.h"

namespace jxc {

class TFormKC_BYD : public AdjustingDocForm {
  Q_OBJECT

 public:
  explicit TFormKC_BYD(QWidget* parent = nullptr);

  OverageDocument& overage() { return static_cast<OverageDocument&>(*m_doc); }

 protected:
  bool datesEditable() const override { return true; }
};

}  // namespace jxc
