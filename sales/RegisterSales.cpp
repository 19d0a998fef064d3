/*
 * Ties the sales, counter and membership windows to the tables through which they are opened:
 * factories under a menu item name, loaders and dialogs under a document kind, and callables in
 * WindowSlots(). The window entries made here are lambdas that build their window when called, so
 * registering them opens nothing. Modal dialogs live on the stack or in a unique_ptr and are gone
 * when the lambda returns, while the MDI factories hand a bare new window to their caller.
 */
#include "sales/RegisterSales.h"

#include <memory>

#include "core/app/DocKinds.h"
#include "core/app/WindowFactories.h"
#include "core/app/WindowSlots.h"
#include "master/PickerParts.h"
#include "sales/CX_XFJLForm.h"
#include "sales/HYForm.h"
#include "sales/HY_DFDForm.h"
#include "sales/InputCardForm.h"
#include "sales/KC_CLD_POSForm.h"
#include "sales/Sms.h"
#include "sales/XS202Form.h"
#include "sales/XS203Form.h"
#include "sales/XS204Form.h"
#include "sales/XS_JBDForm.h"
#include "sales/XS_QDYHForm.h"
#include "sales/XS_THDForm.h"
#include "sales/XS_XSDForm.h"
#include "sales/XS_XSD_POSForm.h"

namespace jxc {

namespace {

// The shift handover (the menu's station "后台"; the counter program passes "前台" through
// the slot) and its lists; the counter program opens the two detail lists through
// "FZ_XS202" and "FZ_XS203".
void RegisterShiftWindows() {
  WindowSlots().shiftHandover = [](QWidget* owner, const QString& station) {
    std::unique_ptr<TFormXS_JBD> dlg(TFormXS_JBD::CreateWithKind(owner, station));
    return dlg->exec();
  };
  // The slot is looked up when the menu item is used, not now, so a handler put into shiftHandover
  // later is also the one this item opens.
  RegisterModalFactory(QStringLiteral("FZ_JB"), [](QWidget* owner) {
    return WindowSlots().shiftHandover(owner, QStringLiteral("后台"));
  });
  RegisterModalFactory(QStringLiteral("FZ_XS202"), [](QWidget* owner) {
    TFormXS202 dlg(owner);
    return dlg.exec();
  });
  RegisterModalFactory(QStringLiteral("FZ_XS203"), [](QWidget* owner) {
    TFormXS203 dlg(owner);
    return dlg.exec();
  });
  RegisterDocumentDialog(QStringLiteral("JBD"), [](const QString& id) {
    std::unique_ptr<TFormXS204> dlg(TFormXS204::CreateForDoc(nullptr, id));
    dlg->exec();
  });
}

}  // namespace

void RegisterSalesWindows() {
  WindowSlots().managerDiscount = [](QWidget* owner, const QString& docId) {
    std::unique_ptr<TFormXS_QDYH> f(TFormXS_QDYH::CreateForDoc(owner, docId));
    f->exec();
  };
  RegisterMdiFactory(QStringLiteral("XS_XSD"), [] { return new TFormXS_XSD; });
  RegisterMdiFactory(QStringLiteral("XS_THD"), [] { return new TFormXS_THD; });
  RegisterModalFactory(QStringLiteral("FZ_XS"), [](QWidget* owner) {
    TFormXS_XSD_POS dlg(owner);
    return dlg.exec();
  });
  RegisterMdiFactory(QStringLiteral("FZ_HY"), [] { return new TFormHY; });
  RegisterInputMemberCard();
  // The loader gets a plain QWidget; qobject_cast gives null for a window of another class, and
  // the request is then dropped without a message.
  RegisterDocumentLoader(QStringLiteral("XSD"), [](QWidget* w, const QString& id) {
    if (auto* f = qobject_cast<TFormXS_XSD*>(w)) f->openDocument(id);
  });
  RegisterDocumentDialog(QStringLiteral("DFD"), [](const QString& id) {
    std::unique_ptr<TFormHY_DFD> dlg(TFormHY_DFD::CreateForDoc(nullptr, id));
    dlg->exec();
  });
  WindowSlots().sendConsumptionSms = [](DataSet& member, const QString& cardNo, double amount,
                                        double points) {
    SendConsumptionSms(member, cardNo, amount, points);
  };
  WindowSlots().consumptionRecords = [](QWidget* owner, const QString& customer) {
    RunReported(owner, [&] {
      std::unique_ptr<TFormCX_XFJL> dlg(TFormCX_XFJL::CreateForCustomer(owner, customer));
      dlg->exec();
    });
  };
  WindowSlots().counterSplit = [](QWidget* owner, DataSet& header, DataSet& lines,
                                  QString& splitGoods, QString& pieceGoods, QString& pieceBatch) {
    // The result of exec is ignored: the three output strings are overwritten however the dialog
    // was closed, and they must be copied out before dlg is destroyed. SalesDocument::takeSplit
    // treats an empty splitGoods as nothing to do.
    std::unique_ptr<TFormKC_CLD_POS> dlg(TFormKC_CLD_POS::CreateForSale(owner, header, lines));
    dlg->exec();
    splitGoods = dlg->splitGoods();
    pieceGoods = dlg->pieceGoods();
    pieceBatch = dlg->pieceBatch();
  };
  RegisterDocumentLoader(QStringLiteral("XTD"), [](QWidget* w, const QString& id) {
    if (auto* f = qobject_cast<TFormXS_THD*>(w)) f->openDocument(id);
  });
  RegisterShiftWindows();
}

}  // namespace jxc
