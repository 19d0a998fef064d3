#pragma once
// "商品价签打印": the operator's price-tag list (SP_JQDY), one tag a goods by default,
// extracted from the goods master (optionally only goods with stock).
#include "master/LabelWindow.h"

namespace jxc {

class TFormPrintJQ : public TLabelWindow {
  Q_OBJECT

 public:
  TFormPrintJQ();
};

}  // namespace jxc
