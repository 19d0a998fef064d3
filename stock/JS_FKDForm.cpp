/*
 * Opens the shared settlement window with the payment specification.
 */
#include "stock/JS_FKDForm.h"

namespace jxc {

TFormJS_FKD::TFormJS_FKD(QWidget* parent) : SettlementDocForm(SettlementSpec::Payment(), parent) {}

}  // namespace jxc
