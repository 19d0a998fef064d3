/*
 * Opens the shared settlement window with the receipt specification.
 */
#include "stock/JS_SKDForm.h"

namespace jxc {

TFormJS_SKD::TFormJS_SKD(QWidget* parent) : SettlementDocForm(SettlementSpec::Receipt(), parent) {}

}  // namespace jxc
