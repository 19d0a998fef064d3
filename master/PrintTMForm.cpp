/*
 * Adds two ways of filling the list to the common label window: generating codes and taking over a
 * purchase receipt.
 */
#include "master/PrintTMForm.h"

#include <QPushButton>

#include "master/CX_RKDForm.h"
#include "master/PickerParts.h"

namespace jxc {

TFormPrintTM::TFormPrintTM() : TLabelWindow(LabelKind::Barcode, "FormPrintTM", "商品条码打印") {
  connect(tbGenerate, &QPushButton::clicked, this, &TFormPrintTM::tbGenerateClick);
  connect(btReference, &QPushButton::clicked, this, &TFormPrintTM::btReferenceClick);
}

void TFormPrintTM::tbGenerateClick() {
  RunReported(this, [this] { m_list->generate(); });
}

// Cancelling, or accepting without a receipt, leaves the list unchanged.
void TFormPrintTM::btReferenceClick() {
  TFormCX_RKD dlg(this);
  if (dlg.exec() != QDialog::Accepted || dlg.receiptId().isEmpty()) return;
  RunReported(this, [&] { m_list->extractFromReceipt(dlg.receiptId()); });
}

}  // namespace jxc
