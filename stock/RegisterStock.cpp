#include "stock/RegisterStock.h"

#include <QLineEdit>

#include "core/app/DocKinds.h"
#include "core/app/WindowFactories.h"
#include "core/app/WindowSlots.h"
#include "stock/CG_RKDForm.h"
#include "stock/CG_THDForm.h"
#include "stock/CX_JSLCForm.h"
#include "stock/JS_FKDForm.h"
#include "stock/JS_SKDForm.h"

namespace jxc {

namespace {

// The dispatcher puts the number into the box and runs its exit.
void loadInto(QWidget* w, const QString& id) {
  auto* form = qobject_cast<StockDocForm*>(w);
  if (!form) return;
  form->Edit_ID->setText(id);
  form->Edit_IDExit();
}

void loadSettlement(QWidget* w, const QString& id) {
  auto* form = qobject_cast<SettlementDocForm*>(w);
  if (!form) return;
  form->Edit_ID->setText(id);
  form->Edit_IDExit();
}

void showHistory(QWidget* owner, const QString& kind, DataSet& header) {
  std::unique_ptr<TFormCX_JSLC> dlg(TFormCX_JSLC::CreateForDoc(owner, kind, header));
  dlg->exec();
}

}  // namespace

void RegisterStockWindows() {
  RegisterMdiFactory(QStringLiteral("CG_RKD"), [] { return new TFormCG_RKD; });
  RegisterMdiFactory(QStringLiteral("CG_THD"), [] { return new TFormCG_THD; });
  RegisterDocumentLoader(QStringLiteral("RKD"), loadInto);
  RegisterDocumentLoader(QStringLiteral("THD"), loadInto);
  RegisterMdiFactory(QStringLiteral("JS_SKD"), [] { return new TFormJS_SKD; });
  RegisterMdiFactory(QStringLiteral("JS_FKD"), [] { return new TFormJS_FKD; });
  RegisterDocumentLoader(QStringLiteral("SKD"), loadSettlement);
  RegisterDocumentLoader(QStringLiteral("FKD"), loadSettlement);
  WindowSlots().showSettlementHistory = showHistory;
}

}  // namespace jxc
