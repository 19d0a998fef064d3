#pragma once
// "商品条码打印": the operator's barcode-label list (SP_TMDY), filled by code, picker,
// generation or from a purchase receipt.
#include "master/LabelWindow.h"

namespace jxc {

class TFormPrintTM : public TLabelWindow {
  Q_OBJECT

 public:
  TFormPrintTM();

  void tbGenerateClick();
  void btReferenceClick();
};

}  // namespace jxc
