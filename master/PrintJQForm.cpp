/*
 * Sets up the common label window for price tags.
 */
#include "master/PrintJQForm.h"

namespace jxc {

TFormPrintJQ::TFormPrintJQ() : TLabelWindow(LabelKind::PriceTag, "FormPrintJQ", "商品价签打印") {}

}  // namespace jxc
