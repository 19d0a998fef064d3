#include "stock/RegisterStock.h"

#include <QLineEdit>

#include "core/app/DocKinds.h"
#include "core/app/WindowFactories.h"
#include "stock/CG_RKDForm.h"
#include "stock/CG_THDForm.h"
#include "stock/KC_PDDForm.h"

namespace jxc {

namespace {

// The dispatcher puts the number into the box and runs its exit.
void loadInto(QWidget* w, const QString& id) {
  auto* form = qobject_cast<StockDocForm*>(w);
  if (!form) return;
  form->Edit_ID->setText(id);
  form->Edit_IDExit();
}

}  // namespace

void RegisterStockWindows() {
  RegisterMdiFactory(QStringLiteral("CG_RKD"), [] { return new TFormCG_RKD; });
  RegisterMdiFactory(QStringLiteral("CG_THD"), [] { return new TFormCG_THD; });
  RegisterDocumentLoader(QStringLiteral("RKD"), loadInto);
  RegisterDocumentLoader(QStringLiteral("THD"), loadInto);
  RegisterMdiFactory(QStringLiteral("KC_PDD"), [] { return new TFormKC_PDD; });
  RegisterDocumentLoader(QStringLiteral("PDD"), loadInto);
}

}  // namespace jxc
