/*
 * Sets up the overage window on the shared adjusting frame with an OverageDocument.
 */
#include "stock/KC_BYDForm.h"

#include "core/app/DMForm.h"

namespace jxc {

TFormKC_BYD::TFormKC_BYD(QWidget* parent)
    : AdjustingDocForm(std::make_unique<OverageDocument>(DM().MainConnection), parent) {
  setObjectName(QStringLiteral("FormKC_BYD"));
  finishSetup();
}

}  // namespace jxc
