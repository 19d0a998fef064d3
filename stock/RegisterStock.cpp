/*
 * Connects the stock and settlement windows to the rest of the program through string keys.
 * RegisterStockWindows hands over factories that build a window on demand and loaders that bring a
 * document number into a window already built. A factory is keyed by window name and a loader by
 * document kind, so the two keys of one window usually differ. The helpers above it do the
 * loading, one for each way a form takes a number. Two dialogs, stock adjustment and settlement
 * history, are reached through function slots instead.
 */
#include "stock/RegisterStock.h"

#include <QLineEdit>
#include <memory>

#include "core/app/DocKinds.h"
#include "core/app/Rights.h"
#include "core/app/WindowFactories.h"
#include "core/app/WindowSlots.h"
#include "stock/CG_RKDForm.h"
#include "stock/CG_THDForm.h"
#include "stock/CX_JSLCForm.h"
#include "stock/JS_FKDForm.h"
#include "stock/JS_SKDForm.h"
#include "stock/KC_BSDForm.h"
#include "stock/KC_BYDForm.h"
#include "stock/KC_CLDForm.h"
#include "stock/KC_KCTZForm.h"
#include "stock/KC_PDDForm.h"
#include "stock/KC_ZZDForm.h"
#include "stock/QC_KCDForm.h"

namespace jxc {

namespace {

// The dispatcher puts the number into the box and runs its exit.
void loadInto(QWidget* w, const QString& id) {
  // A widget of another form class gives null here, and the number is then dropped without a
  // message.
  auto* form = qobject_cast<StockDocForm*>(w);
  if (!form) return;
  form->Edit_ID->setText(id);
  form->Edit_IDExit();
}

// The number into the box as a change, then its exit (the opening stock's combo box).
void openInto(QWidget* w, const QString& id) {
  if (auto* form = qobject_cast<StockDocForm*>(w)) form->openDocument(id);
}

// The settlement windows are cast to SettlementDocForm instead of StockDocForm, so loadInto cannot
// serve them although the steps are the same.
void loadSettlement(QWidget* w, const QString& id) {
  auto* form = qobject_cast<SettlementDocForm*>(w);
  if (!form) return;
  form->Edit_ID->setText(id);
  form->Edit_IDExit();
}

// The dialog is modal and is freed as soon as exec() returns, without waiting for its owner to go.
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

  RegisterMdiFactory(QStringLiteral("ZT_SPKC"), [] { return new TFormQC_KCD; });
  RegisterMdiFactory(QStringLiteral("KC_BSD"), [] { return new TFormKC_BSD; });
  RegisterMdiFactory(QStringLiteral("KC_BYD"), [] { return new TFormKC_BYD; });
  // The loader key is the document kind QCKCD, while the factory above uses the menu name ZT_SPKC.
  RegisterDocumentLoader(QStringLiteral("QCKCD"), openInto);
  RegisterDocumentLoader(QStringLiteral("BSD"), openInto);
  RegisterDocumentLoader(QStringLiteral("BYD"), openInto);
  RegisterMdiFactory(QStringLiteral("KC_CLD"), [] { return new TFormKC_CLD; });
  RegisterDocumentLoader(QStringLiteral("CLD"), loadInto);

  // The adjustment changes stock rows outside documents: its entry asks for the right
  // KCTZ whoever opens it.
  WindowSlots().showStockAdjustment = [](QWidget* owner, const QString& warehouse,
                                         const QString& warehouseName, const QString& goods,
                                         const QString& goodsName, const QString& batch) {
    // A true result means the right is refused, so the dialog is not even built.
    if (CheckOtherRight(owner, QStringLiteral("KCTZ"))) return;
    std::unique_ptr<TFormKC_KCTZ> dlg(
        TFormKC_KCTZ::CreateForStock(owner, warehouse, warehouseName, goods, goodsName, batch));
    dlg->exec();
  };

  RegisterMdiFactory(QStringLiteral("JS_SKD"), [] { return new TFormJS_SKD; });
  RegisterMdiFactory(QStringLiteral("JS_FKD"), [] { return new TFormJS_FKD; });
  RegisterDocumentLoader(QStringLiteral("SKD"), loadSettlement);
  RegisterDocumentLoader(QStringLiteral("FKD"), loadSettlement);
  WindowSlots().showSettlementHistory = showHistory;

  RegisterMdiFactory(QStringLiteral("KC_PDD"), [] { return new TFormKC_PDD; });
  RegisterDocumentLoader(QStringLiteral("PDD"), loadInto);

  RegisterMdiFactory(QStringLiteral("KC_ZZD"), [] { return new TFormKC_ZZD; });
  // The kind is ASS here although the window key is KC_ZZD.
  RegisterDocumentLoader(QStringLiteral("ASS"), loadInto);
}

}  // namespace jxc
