/*
 * Opens the shared sales document form as a sale, under its own object name.
 */
#include "sales/XS_XSDForm.h"

namespace jxc {

TFormXS_XSD::TFormXS_XSD(QWidget* parent) : SalesDocumentForm(SalesKind::Sale, parent) {
  setObjectName(QStringLiteral("FormXS_XSD"));
}

}  // namespace jxc
