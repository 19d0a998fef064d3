/*
 * Ties the report windows to the rest of the program, so that callers need a text key or a slot
 * instead of a window class. The keyed lambdas build a window with default settings, while the
 * functions put into the shared slot table open dialogs for given goods or a given report key. A
 * window is built when its lambda is called, not while it is registered. RegisterReportWindows has
 * to run before the first use of these keys and slots.
 */
#include "reports/RegisterReports.h"

#include <memory>

#include "core/app/Startup.h"
#include "core/app/WindowFactories.h"
#include "core/app/WindowSlots.h"
#include "core/base/LoginState.h"
#include "reports/CG101Form.h"
#include "reports/CG102Form.h"
#include "reports/CG103Form.h"
#include "reports/CX_FindDJForm.h"
#include "reports/CX_LSZ_CGForm.h"
#include "reports/CX_LSZ_XSForm.h"
#include "reports/CX_RKJLForm.h"
#include "reports/CX_TJForm.h"
#include "reports/CX_TZForm.h"
#include "reports/CX_XSJLForm.h"
#include "reports/JS101Form.h"
#include "reports/JS102Form.h"
#include "reports/JS103Form.h"
#include "reports/JS106Form.h"
#include "reports/JS107Form.h"
#include "reports/JS108Form.h"
#include "reports/JS301Form.h"
#include "reports/JS302Form.h"
#include "reports/Kc001Form.h"
#include "reports/Kc002Form.h"
#include "reports/Kc003Form.h"
#include "reports/Kc004Form.h"
#include "reports/Kc005Form.h"
#include "reports/Kc006Form.h"
#include "reports/Kc007Form.h"
#include "reports/Kc009Form.h"
#include "reports/XS101Form.h"
#include "reports/XS102Form.h"
#include "reports/XS105Form.h"
#include "reports/XS106Form.h"
#include "reports/XS108Form.h"
#include "reports/XS109Form.h"

namespace jxc {

void RegisterReportWindows() {
  RegisterMdiFactory(QStringLiteral("KC_TZ"), [] { return new TFormCX_TZ; });
  RegisterMdiFactory(QStringLiteral("CG_JJFX"), [] { return new TFormCG103; });
  RegisterMdiFactory(QStringLiteral("CG_KD_HZB"), [] { return new TFormCG101; });
  RegisterMdiFactory(QStringLiteral("CG_KD_MXB"), [] { return new TFormCG102; });
  RegisterMdiFactory(QStringLiteral("XS_KD_HZB"), [] { return new TFormXS101; });
  RegisterMdiFactory(QStringLiteral("XS_KD_MXB"), [] { return new TFormXS102; });
  RegisterMdiFactory(QStringLiteral("XS_ZX"), [] { return new TFormXS105; });
  RegisterMdiFactory(QStringLiteral("XS_LXB"), [] { return new TFormXS106; });
  RegisterMdiFactory(QStringLiteral("XS_KD_RBB"), [] { return new TFormXS108; });
  RegisterMdiFactory(QStringLiteral("XS_SK_MXB"), [] { return new TFormXS109; });
  RegisterMdiFactory(QStringLiteral("KC_KCMX"), [] { return new TFormKc001; });
  RegisterMdiFactory(QStringLiteral("KC_KCHZ"), [] { return new TFormKc002; });
  RegisterMdiFactory(QStringLiteral("KC_KCBJ"), [] { return new TFormKc003; });
  // The menu's instance comes from this factory, while the start-up alarm below builds the same
  // class through CreateForAlarm, so a change to TFormKc009 touches both.
  RegisterMdiFactory(QStringLiteral("KC_BZQBJ"), [] { return new TFormKc009; });
  RegisterMdiFactory(QStringLiteral("KC_KCFX"), [] { return new TFormKc005; });
  RegisterMdiFactory(QStringLiteral("KC_ZJBDB"), [] { return new TFormKc007; });
  RegisterMdiFactory(QStringLiteral("JS_SFKHZB"), [] { return new TFormJS101; });
  RegisterMdiFactory(QStringLiteral("JS_SFKMXB"), [] { return new TFormJS102; });
  RegisterMdiFactory(QStringLiteral("JS_SFKFXB"), [] { return new TFormJS107; });
  RegisterMdiFactory(QStringLiteral("JS_YSYFKMXB"), [] { return new TFormJS103; });
  RegisterMdiFactory(QStringLiteral("JS_YSYFKFXB"), [] { return new TFormJS106; });
  // Key prefix and class name differ here. Callers know the window by its key, so renaming the
  // class must leave the key alone.
  RegisterMdiFactory(QStringLiteral("CX_WJQDJQC"), [] { return new TFormJS108; });
  RegisterMdiFactory(QStringLiteral("CX_FindDJ"), [] { return new TFormCX_FindDJ; });
  RegisterMdiFactory(QStringLiteral("CX_LSZ_CG"), [] { return new TFormCX_LSZ_CG; });
  RegisterMdiFactory(QStringLiteral("CX_LSZ_XS"), [] { return new TFormCX_LSZ_XS; });
  // The start-up alarm opens beside the menu's instance, never as it.
  SetShelfLifeAlarmOpener([] { TFormKc009::CreateForAlarm(nullptr); });

  // Must stay a reference: with a copy, the assignments below would fill a local table that
  // vanishes when the function ends.
  WindowSlotTable& table = WindowSlots();
  table.showPurchaseRecords = [](QWidget* owner, const QString& warehouse,
                                 const QString& warehouseName, const QString& goods,
                                 const QString& goodsName) {
    // Read at each call, not once at registration, so a later change of the flag counts. The
    // caller gets neither a window nor a message.
    if (Pub_HideCost) return;  // purchase prices are cost
    std::unique_ptr<TFormCX_RKJL> w(
        TFormCX_RKJL::CreateForGoods(owner, warehouse, warehouseName, goods, goodsName));
    // exec() blocks until the window closes and the unique_ptr then deletes it, so the window must
    // not delete itself on close as well.
    w->exec();
  };
  table.showSalesRecords = [](QWidget* owner, const QString& warehouse,
                              const QString& warehouseName, const QString& goods,
                              const QString& goodsName) {
    std::unique_ptr<TFormCX_XSJL> w(
        TFormCX_XSJL::CreateForGoods(owner, warehouse, warehouseName, goods, goodsName));
    w->exec();
  };
  table.showStockDistribution = [](QWidget* owner, const QString& goods) {
    std::unique_ptr<TFormKc006> w(TFormKc006::CreateForGoods(owner, goods));
    w->exec();
  };
  table.chooseQueryConditions = [](QWidget* owner, const QString& reportKey, DataSet* query,
                                   QString& condition) {
    // The slot receives the key before the query, while CreateForReport takes the query first.
    std::unique_ptr<TFormCX_TJ> dlg(TFormCX_TJ::CreateForReport(owner, query, reportKey));
    // On cancel the caller's condition stays as it was. The text is copied out only after OK,
    // while the dialog still exists.
    if (dlg->exec() != QDialog::Accepted) return false;
    condition = dlg->ConditionText();
    return true;
  };
}

}  // namespace jxc
