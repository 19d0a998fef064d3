/*
 * Fixes the shared sales document form to the return kind.
 */
#include "sales/XS_THDForm.h"

namespace jxc {

TFormXS_THD::TFormXS_THD(QWidget* parent) : SalesDocumentForm(SalesKind::Return, parent) {
  setObjectName(QStringLiteral("FormXS_THD"));
}

}  // namespace jxc
